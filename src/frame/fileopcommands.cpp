// The frame's file commands: Copy Files and Move Files through the File
// Operations dialog, Delete Files through a job of its own.
#include "frame/kestrine.h"

#include "engine/formatting.h"
#include "engine/samefile.h"
#include "fileops/fileguard.h"
#include "fileops/fileoperation.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoppaths.h"
#include "frame/resultcommands.h"
#include "view/vmlistview.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"

#include "engine/longpath.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/stat.h>

namespace
{
// The marked rows' files with their groups; the groups in list order.
enum class RowOrder
{
    TopDown,  // as the list shows them: what a dialog lists
    BottomUp, // from the last marked row up to the first: how Delete hands them on
};

CChosenFiles MarkedFiles(const CVmListView* list, RowOrder order)
{
    CChosenFiles chosen;
    std::vector<std::pair<size_t, size_t>> files; // group, member
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        size_t member = 0;
        const CDuplicateGroup* group = list->GetRowGroup(row, &member);
        if (group && list->IsItemMarked(row))
            files.emplace_back(chosen.AddGroup(*group), member);
    }
    if (order == RowOrder::BottomUp)
        std::reverse(files.begin(), files.end());
    for (const auto& file : files)
        chosen.Choose(file.first, file.second);
    return chosen;
}

void ShowFileOperations(Kestrine* frame, FileOpKind operation)
{
    FileOperations dialog(frame, ID_FILEOPERATIONS, _("File Operations"), wxDefaultPosition, wxDefaultSize,
                          SYMBOL_FILEOPERATIONS_STYLE);
    // Every start folder, each as the search wrote the paths below it.
    for (const wxString& path : frame->GetSearchPaths())
        dialog.m_startPaths.Add(NormalizeStartPath(path));
    dialog.m_files = MarkedFiles(frame->GetList(), RowOrder::TopDown);
    if (dialog.m_files.IsEmpty())
        return;
    // The structure can be kept when each file lies below a start folder;
    // whole folder names count: files of /photos2 do not lie below /photos.
    dialog.m_canPreserve = true;
    for (const wxString& path : dialog.m_files.GetPaths())
    {
        bool below = false;
        for (const wxString& start : dialog.m_startPaths)
            below = below || IsPathBelow(path, start);
        if (!below)
            dialog.m_canPreserve = false;
    }
    dialog.m_operation = operation;
    for (const wxString& folder : frame->GetReferencePaths())
        dialog.m_keepFolders.push_back(std::string(folder.fn_str()));
    dialog.ShowModal();
    // Whatever the dialog deleted or moved is gone from the list too, so that
    // nobody trusts a row whose file is no longer there.
    if (dialog.m_filesChanged)
        frame->RemoveRowsOfGoneFiles();
}

// Whether a file is gone (a folder in its place counts as gone), by the
// exact bytes of its name, whatever their length: a file that cannot be
// looked at is still there.
bool FileGone(const CFileData& record)
{
    struct stat st;
    if (LstatLongPath(record.GetPathBytes().str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISDIR(st.st_mode);
}

// Takes the files that are gone, whoever removed them, out of their groups
// (a group left with one member leaves too) in one pass; the selection
// summary then counts the marked rows that remain.
void RemoveGoneRows(CVmListView* list, int& selectedCount, uint64_t& selectedBytes)
{
    std::vector<size_t> gone;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        const CFileData* record = list->GetRowData(row);
        if (record && FileGone(*record))
            gone.push_back(static_cast<size_t>(row));
    }
    list->RemoveFiles(gone);
    selectedCount = 0;
    selectedBytes = 0;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        if (!list->IsItemMarked(row))
            continue;
        ++selectedCount;
        selectedBytes += list->GetRowData(row)->m_size;
    }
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
    CChosenFiles chosen = MarkedFiles(m_list, RowOrder::BottomUp);
    if (chosen.IsEmpty())
        return;
    // Files of reference folders stay, whatever was selected; they are named
    // once the rest is done.
    const wxArrayString kept = chosen.TakeReferenceFiles();
    if (chosen.IsEmpty())
    {
        ReportReferenceFilesKept(this, kept);
        return;
    }
    if (!ConfirmLastCopies(this, chosen, false))
        return;

    CFileOperation job;
    job.m_useShell = m_useNativeFileOps;
    for (const wxString& path : chosen.GetPaths())
        job.AddFile(path.wc_str(), nullptr);
    job.SetAllowUndo(allowUndo);
    job.SetGuards(chosen.Guards());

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
