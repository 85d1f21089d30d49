/*
 * Carries out a delete request laid out for the desktop's file operation service: the double-NUL
 * path list is split, confirm is asked unless the flags waive it, and DeleteFiles does the work
 * while progress, vet and done are passed through.
 */
#include "platform/shellfileop.h"

#include <cerrno>

wxArrayString SplitPathList(const wchar_t* list)
{
    wxArrayString paths;
    if (!list)
        return paths;
    while (*list)
    {
        const wxString path(list);
        paths.push_back(path);
        // Skips the path and its NUL; an empty string, the second NUL, ends the loop: L"a\0bc\0\0"
        // gives "a" and "bc".
        list += path.length() + 1;
    }
    return paths;
}

int ShellFileOperation(ShellFileOpBlock* op)
{
    if (!op || op->function != FO_DELETE)
        return EINVAL;
    const wxArrayString paths = SplitPathList(op->from);
    if (paths.empty())
        return EINVAL;

    const bool toTrash = (op->flags & FOF_ALLOWUNDO) != 0;
    if (!(op->flags & FOF_NOCONFIRMATION) && !(op->confirm && op->confirm(paths, toTrash)))
    {
        op->anyOperationsAborted = true;
        return ECANCELED;
    }

    const bool silent = (op->flags & FOF_SILENT) != 0;
    // Silent or without a callback the run always goes on; paths[done] is the file about to go.
    const auto progress = [&](size_t done, size_t count)
    { return silent || !op->progress || op->progress(done, count, paths[done]); };
    const DeleteOutcome outcome = DeleteFiles(paths, toTrash, progress, op->vet, op->done);

    if (outcome.cancelled || outcome.stopped)
        op->anyOperationsAborted = true;
    if (!outcome.leftInPlace.empty() && op->reportLeftInPlace)
        op->reportLeftInPlace(outcome, toTrash);
    // Also 0 after a cancel or stop: the caller reads anyOperationsAborted and the outcome
    // reports.
    return 0;
}
