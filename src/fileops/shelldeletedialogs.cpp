/*
 * Gives a delete request its three wx windows. The confirm callback asks a Yes/No question that
 * names one file or counts several, and adds a warning when the delete cannot be undone. The
 * progress callback opens a window only after half a second, and its Cancel makes the callback
 * return false. The report callback warns about the files left in place, listing at most twenty of
 * them with their reasons. The progress title reads the Trash mode from the request's flags once;
 * confirm and report get the mode as an argument each time they are called.
 */
#include "fileops/shelldeletedialogs.h"

#include "engine/filenames.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include <memory>

namespace
{
// Longer lists are cut in the report; the count says how many there are.
const size_t kMaxReportedPaths = 20;

wxString Caption()
{
    // Without an application object the dialogs get an empty caption.
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

wxString FileNameOf(const wxString& path)
{
    // Only the part after the last '/' is shown; a path without a slash is shown whole.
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
    // wxNO_DEFAULT makes No the default button, so pressing Enter does not start the delete.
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
    // reasons is read at the same index as leftInPlace, so it must hold at least as many entries
    // as the paths listed here.
    for (size_t i = 0; i < outcome.leftInPlace.size() && i < kMaxReportedPaths; ++i)
    {
        details += FileNameDisplayText(outcome.leftInPlace[i]);
        if (!outcome.reasons[i].empty())
            details += wxS(": ") + outcome.reasons[i];
        details += wxS('\n');
    }
    // With 25 files, for example, the message says 25, the details list the first 20 and end with
    // "...".
    if (outcome.leftInPlace.size() > kMaxReportedPaths)
        details += wxS("...\n");
    wxMessageDialog dialog(owner, message, Caption(), wxOK | wxICON_WARNING);
    dialog.SetExtendedMessage(details);
    dialog.ShowModal();
}

// The progress window appears only when the run takes a while; it goes when
// the request lets go of its callbacks.
class DeleteProgress
{
public:
    explicit DeleteProgress(wxWindow* owner) : m_owner(owner) {}

    bool Update(size_t done, size_t count, const wxString& path, bool toTrash)
    {
        // The window is created on the first call at or after 500 ms on the stopwatch, which
        // starts with the object. Calls before that return true and show nothing.
        if (!m_window && m_watch.Time() >= 500)
        {
            m_window.reset(new wxGenericProgressDialog(
                toTrash ? _("Moving to the Trash") : _("Deleting files"), FileNameOf(path),
                static_cast<int>(count), m_owner, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE));
        }
        // With no window yet the run goes on. Otherwise the dialog's Update returns false once
        // Cancel was pressed, and that false stops the run.
        return !m_window || m_window->Update(static_cast<int>(done), FileNameOf(path));
    }

private:
    wxWindow* m_owner;
    wxStopWatch m_watch;
    std::unique_ptr<wxGenericProgressDialog> m_window;
};
} // namespace

void AttachShellDeleteDialogs(ShellFileOpBlock& op, wxWindow* owner)
{
    // Read once here, so the progress title keeps the mode the request had when the dialogs were
    // attached.
    const bool toTrash = (op.flags & FOF_ALLOWUNDO) != 0;
    op.confirm = [owner](const wxArrayString& paths, bool trash) { return Confirm(owner, paths, trash); };
    // Held by shared pointer inside the callback, so the stopwatch and the window live as long as
    // some copy of op.progress does.
    auto progress = std::make_shared<DeleteProgress>(owner);
    op.progress = [progress, toTrash](size_t done, size_t count, const wxString& path)
    { return progress->Update(done, count, path, toTrash); };
    op.reportLeftInPlace = [owner](const DeleteOutcome& outcome, bool trash)
    { ReportLeftInPlace(owner, outcome, trash); };
}
