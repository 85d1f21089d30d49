// The frame's file commands: Copy Files and Move Files through the File
// Operations dialog, Delete Files through a job of its own.
#include "frame/kestrine.h"

#include "engine/formatting.h"
#include "engine/samefile.h"
#include "fileops/fileguard.h"
#include "fileops/fileoperation.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoppaths.h"
#include "fileops/removedrows.h"
#include "frame/resultcommands.h"
#include "view/vmlistview.h"
#include "engine/filedata.h"

#include <wx/filefn.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace
{
// The marked rows' paths, from the last marked row up to the first, which
// is the order the file commands hand them on.
wxArrayString MarkedPathsBottomUp(const CVmListView* list)
{
    wxArrayString paths;
    for (long row = list->GetPrevMarkedItem(list->GetItemCount()); row != -1;
         row = list->GetPrevMarkedItem(row))
        paths.push_back(RowFilePath(list, row));
    return paths;
}

// The rows as groups, with what the search saw of each file.
CResultGroups ResultGroupsOf(const CVmListView* list)
{
    CResultGroups groups;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        const CFileData* record = list->GetRowData(row);
        CFileStamp stamp;
        if (record)
            stamp = StampOf(*record);
        else
            stamp.path = RowFilePath(list, row);
        groups.AddRow(list->GetGroupMark(row), stamp);
    }
    return groups;
}

void ShowFileOperations(Kestrine* frame, FileOpKind operation)
{
    FileOperations dialog(frame, ID_FILEOPERATIONS, _("File Operations"), wxDefaultPosition, wxDefaultSize,
                          SYMBOL_FILEOPERATIONS_STYLE);
    const wxArrayString& searchPaths = frame->GetSearchPaths();
    // The paths below it are shown the way the search wrote them.
    dialog.m_searchPath = searchPaths.empty() ? wxString() : NormalizeStartPath(searchPaths[0]);
    dialog.m_files = MarkedPathsBottomUp(frame->GetList());
    // Whole folder names count: files of /photos2 do not lie below /photos.
    dialog.m_canPreserve = true;
    for (const wxString& path : dialog.m_files)
    {
        if (!IsPathBelow(path, dialog.m_searchPath))
            dialog.m_canPreserve = false;
    }
    if (dialog.m_files.empty())
        return;
    dialog.m_operation = operation;
    dialog.m_groups = ResultGroupsOf(frame->GetList());
    dialog.ShowModal();
    // Whatever the dialog deleted or moved is gone from the list too, so that
    // nobody trusts a row whose file is no longer there.
    if (dialog.m_filesChanged)
        frame->RemoveRowsOfGoneFiles();
}

// Removes the rows of files that are gone and keeps the groups consistent.
// Records go with their rows, and a row that counted in the selection summary
// leaves it.
void RemoveGoneRows(CVmListView* list, int& selectedCount, uint64_t& selectedBytes)
{
    const long count = list->GetItemCount();
    std::vector<int> marks(static_cast<size_t>(count));
    std::vector<bool> marked(static_cast<size_t>(count)), gone(static_cast<size_t>(count));
    for (long row = 0; row < count; ++row)
    {
        const size_t i = static_cast<size_t>(row);
        marks[i] = list->GetGroupMark(row);
        marked[i] = list->IsItemMarked(row);
        gone[i] = marked[i] && !wxFileExists(RowFilePath(list, row));
    }

    const RowRemovalPlan plan = PlanRowRemoval(marks, marked, gone);
    for (const auto& change : plan.changedMarks)
        list->SetGroupMark(static_cast<long>(change.first), change.second);
    for (size_t row : plan.removedRows)
    {
        const long r = static_cast<long>(row);
        if (list->IsItemMarked(r) && selectedCount > 0)
        {
            --selectedCount;
            const CFileData* record = list->GetRowData(r);
            const uint64_t size = record ? record->m_size : 0;
            selectedBytes = selectedBytes > size ? selectedBytes - size : 0;
        }
    }
    // One pass; the records go with their rows.
    list->RemoveRows(plan.removedRows);
}
} // namespace

void Kestrine::OnCopyFiles(wxCommandEvent& WXUNUSED(event))
{
    ShowFileOperations(this, FileOpKind::Copy);
}

void Kestrine::OnMoveFiles(wxCommandEvent& WXUNUSED(event))
{
    ShowFileOperations(this, FileOpKind::Move);
}

void Kestrine::OnDeleteFiles(wxCommandEvent& WXUNUSED(event))
{
    DeleteMarkedFiles(!wxGetKeyState(WXK_SHIFT));
}

void Kestrine::DeleteMarkedFiles(bool allowUndo)
{
    wxArrayString paths = MarkedPathsBottomUp(m_list);
    if (paths.empty())
        return;
    const CResultGroups groups = ResultGroupsOf(m_list);
    // Files of reference folders stay, whatever was selected; they are named
    // once the rest is done.
    const wxArrayString kept = groups.TakeReferenceFiles(paths);
    if (paths.empty())
    {
        ReportReferenceFilesKept(this, kept);
        return;
    }
    if (!ConfirmLastCopies(this, groups, paths, false))
        return;

    CFileOperation job;
    job.m_useShell = m_useNativeFileOps;
    for (const wxString& path : paths)
        job.AddFile(path.wc_str(), nullptr);
    job.SetAllowUndo(allowUndo);
    job.SetGuards(groups.GuardsFor(paths));

    if (!job.Run(FileOpKind::Delete, this, true, false))
        return;
    RemoveRowsOfGoneFiles();
    ReportReferenceFilesKept(this, kept);
}

void Kestrine::RemoveRowsOfGoneFiles()
{
    RemoveGoneRows(m_list, m_selectedCount, m_selectedBytes);
    m_summaryPending = false; // the text below is the one wanted

    wxString summary;
    if (m_selectedCount != 0)
        summary = FormatSelectionText(m_selectedCount, m_selectedBytes);
    ShowStatusText(summary);
    m_list->Refresh(true);
    // The commands that need marked rows go grey now, not at the next idle
    // time, when nothing is marked any more.
    UpdateWindowUI();
}
