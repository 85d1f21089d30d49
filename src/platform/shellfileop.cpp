#include "platform/shellfileop.h"

#include "engine/filenames.h"
#include "platform/trash.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include <cerrno>
#include <memory>

namespace
{
// Longer lists are cut in the report; the count says how many there are.
const size_t kMaxReportedPaths = 20;

wxString Caption()
{
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

wxString FileNameOf(const wxString& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

bool Confirm(wxWindow* owner, const wxArrayString& paths, bool toTrash)
{
    wxString message;
    if (paths.size() == 1)
    {
        message = toTrash ? _("Do you want to move \"<FILE_NAME>\" to the Trash?")
                          : _("Do you want to delete \"<FILE_NAME>\" permanently?");
        message.Replace(wxS("<FILE_NAME>"), FileNameDisplayText(FileNameOf(paths[0])));
    }
    else
    {
        message = toTrash ? _("Do you want to move these <NUM_FILES> files to the Trash?")
                          : _("Do you want to delete these <NUM_FILES> files permanently?");
        message.Replace(wxS("<NUM_FILES>"), wxString::Format(wxS("%zu"), paths.size()));
    }
    wxMessageDialog dialog(owner, message, Caption(), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (!toTrash)
        dialog.SetExtendedMessage(_("Files deleted permanently cannot be restored."));
    return dialog.ShowModal() == wxID_YES;
}

void ReportLeftInPlace(wxWindow* owner, const DeleteOutcome& outcome, bool toTrash)
{
    wxString message = toTrash
                           ? _("<NUM_FILES> file(s) could not be moved to the Trash and were left in place.")
                           : _("<NUM_FILES> file(s) could not be deleted.");
    message.Replace(wxS("<NUM_FILES>"), wxString::Format(wxS("%zu"), outcome.leftInPlace.size()));
    wxString details;
    for (size_t i = 0; i < outcome.leftInPlace.size() && i < kMaxReportedPaths; ++i)
    {
        details += FileNameDisplayText(outcome.leftInPlace[i]);
        if (!outcome.reasons[i].empty())
            details += wxS(": ") + outcome.reasons[i];
        details += wxS('\n');
    }
    if (outcome.leftInPlace.size() > kMaxReportedPaths)
        details += wxS("...\n");
    wxMessageDialog dialog(owner, message, Caption(), wxOK | wxICON_WARNING);
    dialog.SetExtendedMessage(details);
    dialog.ShowModal();
}
} // namespace

wxArrayString SplitPathList(const wchar_t* list)
{
    wxArrayString paths;
    if (!list)
        return paths;
    while (*list)
    {
        const wxString path(list);
        paths.push_back(path);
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
    if (!(op->flags & FOF_NOCONFIRMATION) && !Confirm(op->owner, paths, toTrash))
    {
        op->anyOperationsAborted = true;
        return ECANCELED;
    }

    // The progress window appears only when the run takes a while.
    std::unique_ptr<wxGenericProgressDialog> progressWindow;
    wxStopWatch watch;
    const bool silent = (op->flags & FOF_SILENT) != 0;
    const auto progress = [&](size_t done, size_t count)
    {
        if (silent)
            return true;
        if (!progressWindow && watch.Time() >= 500)
        {
            progressWindow.reset(new wxGenericProgressDialog(
                toTrash ? _("Moving to the Trash") : _("Deleting files"), FileNameOf(paths[done]),
                static_cast<int>(count), op->owner, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE));
        }
        return !progressWindow || progressWindow->Update(static_cast<int>(done), FileNameOf(paths[done]));
    };
    const DeleteOutcome outcome = DeleteFiles(paths, toTrash, progress, op->vet);
    progressWindow.reset();

    if (outcome.cancelled)
        op->anyOperationsAborted = true;
    if (!outcome.leftInPlace.empty())
        ReportLeftInPlace(op->owner, outcome, toTrash);
    return 0;
}
