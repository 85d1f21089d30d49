// The frame's file commands: Copy Files and Move Files through the File
// Operations dialog, Delete Files through a job of its own.
#include "frame/kestrine.h"

#include "engine/formatting.h"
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
        paths.push_back(list->GetCellText(row, 0));
    return paths;
}

void ShowFileOperations(Kestrine* frame, int operation)
{
    FileOperations dialog(frame, ID_FILEOPERATIONS, _("File Operations"), wxDefaultPosition, wxDefaultSize,
                          SYMBOL_FILEOPERATIONS_STYLE);
    const wxArrayString& searchPaths = frame->GetSearchPaths();
    dialog.m_searchPath = searchPaths.empty() ? wxString() : searchPaths[0];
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
    if (operation == CFileOperation::OP_MOVE)
        dialog.m_operation = 1;
    dialog.ShowModal();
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
        gone[i] = marked[i] && !wxFileExists(list->GetCellText(row, 0));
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
    ShowFileOperations(this, CFileOperation::OP_COPY);
}

void Kestrine::OnMoveFiles(wxCommandEvent& WXUNUSED(event))
{
    ShowFileOperations(this, CFileOperation::OP_MOVE);
}

void Kestrine::OnDeleteFiles(wxCommandEvent& WXUNUSED(event))
{
    DeleteMarkedFiles(!wxGetKeyState(WXK_SHIFT));
}

void Kestrine::DeleteMarkedFiles(bool allowUndo)
{
    CFileOperation job;
    job.m_useShell = m_useNativeFileOps;
    for (const wxString& path : MarkedPathsBottomUp(m_list))
        job.AddFile(path.wc_str(), nullptr);
    job.SetAllowUndo(allowUndo);

    if (!job.Run(CFileOperation::OP_DELETE, this, true, false))
        return;

    RemoveGoneRows(m_list, m_selectedCount, m_selectedBytes);
    m_summaryPending = false; // the text below is the one wanted

    wxString summary;
    if (m_selectedCount != 0)
        summary = FormatSelectionText(m_selectedCount, m_selectedBytes);
    if (m_statusBar)
        m_statusBar->SetStatusText(summary, 0);
    m_list->Refresh(true);
}
