#include "fileops/fileoperation.h"

#include "fileops/allpromptdlg.h"
#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/formatting.h"
#include "fileops/fileoperationspreview.h"
#include "fileops/shelldeletedialogs.h"
#include "platform/fileattributes.h"
#include "platform/filecopy.h"
#include "platform/removable.h"
#include "wxext/progressdialogex.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
CFileOperation::RemovableDriveTest s_removableTest = &IsOnRemovableDrive;

// Collects the entries of a folder for DeleteDirectoryContents.
class wxDirTraverserDelete : public wxDirTraverser
{
public:
    wxDirTraverseResult OnFile(const wxString& filename) override
    {
        m_files.push_back(filename);
        return wxDIR_CONTINUE;
    }
    wxDirTraverseResult OnDir(const wxString& dirname) override
    {
        m_dirs.push_back(dirname);
        return wxDIR_CONTINUE;
    }

    wxArrayString m_files;
    wxArrayString m_dirs;
};

// The progress of one source's copy: the window moves from base to
// base + 100 over the file; a Cancel there cancels the copy, which then
// fails, also when the window's update gate swallowed the update that would
// report it.
CopyProgressCallback FileProgress(wxProgressDialogEx* progress, int base)
{
    return [progress, base](uint64_t copied, uint64_t total)
    {
        if (!progress || total == 0)
            return true;
        const int value = base + static_cast<int>(100 * std::min(copied, total) / total);
        return progress->Update(value) && !progress->WasCancelled();
    };
}

// Linux keeps no settable creation time: the copy keeps the mode and the
// access and modification times, and that is all there is to keep.
bool CopyFileKeepingCreationTime(const wxString& source, const wxString& destination, bool overwrite,
                                 wxProgressDialogEx* progress, int base, int* error)
{
    return CopyFileWithProgress(source, destination, !overwrite, FileProgress(progress, base), error);
}

// A rename within one file system, a copy checked against changes otherwise.
MoveOutcome MoveFileKeepingCreationTime(const wxString& source, const wxString& destination, bool overwrite,
                                        wxProgressDialogEx* progress, int base, int* error)
{
    return MoveFileWithProgress(source, destination, !overwrite, FileProgress(progress, base), error);
}

bool SameFile(const wxString& a, const wxString& b)
{
    struct stat sa, sb;
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Removes a file and returns 0 or the errno of the failure.
int RemoveFile(const wxString& path)
{
    return ::unlink(path.fn_str()) == 0 ? 0 : errno;
}

wxString TimeText(const wxString& path)
{
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0)
        return wxString();
    wxDateTime modTime;
    ConvertFileTimeToWx(&modTime, st.st_mtim);
    return FormatDateColumn(modTime);
}

wxString PathWithTime(const wxString& path)
{
    return wxS("\n") + FileNameDisplayText(path) + wxS("\n") + TimeText(path) + wxS("\n");
}

wxString ErrorLine(const wxString& message, int error)
{
    return wxString::Format(message, SystemErrorText(error));
}

wxString AppName()
{
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}
} // namespace

void CFileOperation::SetRemovableDriveTest(RemovableDriveTest test)
{
    s_removableTest = test ? test : &IsOnRemovableDrive;
}

void ReportReferenceFilesKept(wxWindow* parent, const wxArrayString& kept)
{
    if (kept.empty())
        return;
    FileOperationsPreview report(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                 wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
    report.m_message = _("Files in reference folders were left alone:");
    report.m_fromFiles = kept;
    for (const wxString& path : kept)
    {
        wxString line = GuardVerdictLine(GuardVerdict::Reference);
        line.Replace(wxS("<FromFileName>"), path);
        report.m_resultLines.push_back(line);
    }
    report.ShowModal();
}

bool ConfirmLastCopies(wxWindow* parent, const CChosenFiles& chosen, bool move)
{
    const wxArrayString whole = chosen.GroupsTakenWhole();
    if (whole.empty())
        return true;
    wxMessageDialog dialog(parent, LastCopyWarningText(whole, move), AppName(),
                           wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    dialog.SetYesNoLabels(_("&Go On"), _("&Stop"));
    return dialog.ShowModal() == wxID_YES;
}

void MakeParentDirectories(const wxString& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == wxString::npos || slash == 0)
        return;
    const wxString dir = path.Left(slash);
    if (wxDirExists(dir))
        return;
    MakeParentDirectories(dir);
    wxMkdir(dir);
}

bool DeleteDirectoryContents(const wxString& directory)
{
    if (!wxDirExists(directory))
        return true;
    wxDir dir(directory);
    if (!dir.IsOpened())
        return false;
    wxDirTraverserDelete traverser;
    // Without following links: a link to a folder elsewhere is removed as a
    // link, and what it points to is left alone.
    dir.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
    for (const wxString& file : traverser.m_files)
    {
        if (::unlink(file.fn_str()) != 0)
            return false;
    }
    // The traversal lists a folder before what is inside it.
    for (size_t i = traverser.m_dirs.size(); i-- > 0;)
    {
        const wxString& sub = traverser.m_dirs[i];
        struct stat st;
        const bool isLink = ::lstat(sub.fn_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if ((isLink ? ::unlink(sub.fn_str()) : ::rmdir(sub.fn_str())) != 0)
            return false;
    }
    return true;
}

CFileOperation::CFileOperation() : m_useShell(true) {}

CFileOperation::~CFileOperation() = default;

void CFileOperation::AddFile(const wxChar* source, const wxChar* destination)
{
    if (source)
        m_sources.push_back(source);
    if (destination)
        m_destinations.push_back(destination);
}

void CFileOperation::SetShowProgress(bool show)
{
    if (show)
        m_shellOp.flags &= static_cast<unsigned short>(~FOF_SILENT);
    else
        m_shellOp.flags |= FOF_SILENT;
}

void CFileOperation::SetAllowUndo(bool allow)
{
    if (allow)
        m_shellOp.flags |= FOF_ALLOWUNDO;
    else
        m_shellOp.flags &= static_cast<unsigned short>(~FOF_ALLOWUNDO);
}

bool CFileOperation::WasAborted() const
{
    return m_shellOp.anyOperationsAborted;
}

GuardVerdict CFileOperation::CheckSource(size_t index) const
{
    return index < m_guards.size() ? CheckGuard(m_guards[index]) : GuardVerdict::Go;
}

bool CFileOperation::RunShell(FileOpKind operation, wxWindow* parent, bool prompts)
{
    m_shellSources.clear();
    for (const wxString& source : m_sources)
    {
        m_shellSources += source.ToStdWstring();
        m_shellSources += L'\0';
    }
    m_shellSources += L'\0';

    // The service offers only deletes; anything else it refuses.
    m_shellOp.function = operation == FileOpKind::Delete ? FO_DELETE : 0;
    m_shellOp.from = m_shellSources.c_str();
    m_shellOp.to = nullptr;
    if (prompts)
        m_shellOp.flags &= static_cast<unsigned short>(~FOF_NOCONFIRMATION);
    else
        m_shellOp.flags |= FOF_NOCONFIRMATION;
    // The service checks each file just before it acts on it.
    m_shellOp.vet = [this](size_t index, wxString* reason)
    {
        const GuardVerdict verdict = CheckSource(index);
        if (verdict == GuardVerdict::Go)
            return true;
        *reason = GuardVerdictReason(verdict);
        return false;
    };
    AttachShellDeleteDialogs(m_shellOp, parent);
    const bool done = ShellFileOperation(&m_shellOp) == 0;
    m_shellOp.vet = nullptr;
    m_shellOp.confirm = nullptr;
    m_shellOp.progress = nullptr; // closes the progress window
    m_shellOp.reportLeftInPlace = nullptr;
    return done;
}

bool CFileOperation::Run(FileOpKind operation, wxWindow* parent, bool prompts, bool preview)
{
    if (m_sources.empty() || (operation != FileOpKind::Delete && m_destinations.size() != m_sources.size()))
        return false;

    // Failures reach the user through the result lines only.
    wxLogNull noLog;

    if (m_useShell)
        return RunShell(operation, parent, prompts);

    bool replaceSettled = !prompts;
    bool readOnlySettled = !prompts;

    if (operation == FileOpKind::Delete && prompts)
    {
        FileOperationsPreview confirm(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                      wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        // The job's own delete never uses the Trash: the question says so.
        confirm.m_message = wxString::Format(
            _("Are you sure you want to delete %d file(s) permanently? They cannot be restored."),
            static_cast<int>(m_sources.size()));
        confirm.m_cancelIsDefault = true;
        confirm.m_fromFiles = m_sources;
        if (confirm.ShowModal() != wxID_OK)
        {
            m_shellOp.anyOperationsAborted = true;
            return false;
        }
        replaceSettled = true;
        preview = false;
    }

    wxString operationText;
    switch (operation)
    {
    case FileOpKind::Copy:
        operationText = _("Copying files...");
        break;
    case FileOpKind::Move:
        operationText = _("Moving files...");
        break;
    default:
        operationText = _("Deleting files...");
        break;
    }

    if (preview)
    {
        FileOperationsPreview dialog(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                     wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        dialog.m_message = operationText;
        dialog.m_fromFiles = m_sources;
        if (operation != FileOpKind::Delete)
            dialog.m_toFiles = m_destinations;
        if (dialog.ShowModal() == wxID_CANCEL)
            return false;
    }

    std::unique_ptr<wxProgressDialogEx> progress;
    if ((!(m_shellOp.flags & FOF_SILENT) && m_sources.size() > 3) || s_removableTest(m_sources[0]))
    {
        progress.reset(new wxProgressDialogEx(
            _("File Operations"), operationText, 100 * static_cast<int>(m_sources.size()), parent,
            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH));
        progress->Show();
    }

    m_results.clear();
    int errorCount = 0;
    // Where this run has moved files to: the source of such a file is gone,
    // so the copy there is its only one and must not be replaced.
    std::set<wxString> movedHere;
    readOnlySettled = replaceSettled;
    bool replaceAnswer = true;
    bool readOnlyAnswer = true;

    for (size_t i = 0; i < m_sources.size(); ++i)
    {
        const wxString& source = m_sources[i];
        const bool hasDestination = i < m_destinations.size();
        const wxString destination = hasDestination ? m_destinations[i] : wxString();

        const int base = 100 * static_cast<int>(i);
        // The window lets only two updates a second through; asking it
        // directly makes a Cancel stop the run before the next file.
        if (progress && (!progress->Update(base) || progress->WasCancelled()))
            break;

        const auto record = [&](wxString line)
        {
            line.Replace(wxS("<FromFileName>"), source);
            if (hasDestination)
                line.Replace(wxS("<ToFileName>"), destination);
            m_results.push_back(line);
        };

        // A file deleted or moved as a duplicate must still be the file the
        // search saw, and a copy of it must still be there; no question is
        // asked about a file that will be left alone.
        const GuardVerdict verdict = operation == FileOpKind::Copy ? GuardVerdict::Go : CheckSource(i);
        if (verdict != GuardVerdict::Go)
        {
            record(GuardVerdictLine(verdict));
            ++errorCount;
            continue;
        }

        const PathState from = GetPathState(source);
        const PathState to = operation == FileOpKind::Delete ? PathState() : GetPathState(destination);
        if (operation != FileOpKind::Delete && !from.exists)
        {
            record(GuardVerdictLine(GuardVerdict::Missing));
            ++errorCount;
            continue;
        }
        // Two files of one name moved into one folder: the second is left
        // where it is, without a replace question the user cannot judge.
        if (operation == FileOpKind::Move && to.exists && movedHere.count(destination))
        {
            record(wxString::Format(_("Error <%s> moving file <FromFileName> to <ToFileName>"),
                                    _("another file of this operation was moved there")));
            ++errorCount;
            continue;
        }

        if (!(replaceSettled && readOnlySettled))
        {
            if (!replaceSettled)
                replaceAnswer = true;
            if (!readOnlySettled)
                readOnlyAnswer = false;
            if (to.exists && (!replaceSettled || (replaceAnswer && to.isProtected)))
            {
                const bool readOnlyPrompt = !readOnlySettled && to.isProtected;
                AllPromptDlg prompt(parent, ID_ALLPROMPTDLG, _("Prompt"), wxDefaultPosition, wxSize(228, 150),
                                    SYMBOL_ALLPROMPTDLG_STYLE);
                prompt.m_caption = AppName();
                if (readOnlyPrompt)
                {
                    prompt.m_message = _("Are you sure you want to overwrite read-only file <ToFileName>?");
                    prompt.m_message.Replace(wxS("<ToFileName>"),
                                             wxS("\n") + FileNameDisplayText(destination));
                }
                else
                {
                    prompt.m_message =
                        _("Are you sure you want to replace file <ToFileName> with <FromFileName>?");
                    prompt.m_message.Replace(wxS("<FromFileName>"), PathWithTime(source));
                    prompt.m_message.Replace(wxS("<ToFileName>"), PathWithTime(destination));
                }
                const int answer = prompt.ShowModal();
                if (answer == wxID_CANCEL)
                    break;
                const bool yes = answer == wxID_YES || answer == wxID_YESTOALL;
                const bool all = answer == wxID_YESTOALL || answer == wxID_NOTOALL;
                if (readOnlyPrompt)
                {
                    readOnlyAnswer = yes;
                    readOnlySettled = readOnlySettled || all;
                }
                else
                {
                    replaceAnswer = yes;
                    replaceSettled = replaceSettled || all;
                }
            }
        }

        wxString line;
        if (operation == FileOpKind::Copy || operation == FileOpKind::Move)
        {
            const bool move = operation == FileOpKind::Move;
            if (from.isDirectory)
            {
                // folders are not copied; the line stays empty
            }
            else if (to.exists && (!replaceAnswer || (to.isProtected && !readOnlyAnswer)))
            {
                line = move ? _("User aborted replacing file <ToFileName> with <FromFileName>")
                            : _("User aborted copying over file <ToFileName> with <FromFileName>");
            }
            else
            {
                // Replacing a file by itself would lose it once a move removes
                // the source.
                const bool sameFile = to.exists && SameFile(source, destination);
                // A protected destination needs no unprotecting: the copy is
                // renamed over it, so neither its mode nor that of a file a
                // link there points to is ever touched.
                if (!to.exists)
                    MakeParentDirectories(destination);
                wxString failure;
                int error = 0;
                MoveOutcome moved = MoveOutcome::Failed;
                if (sameFile)
                {
                    failure = _("the source and the destination are the same file");
                }
                else if (move)
                {
                    moved = MoveFileKeepingCreationTime(source, destination, replaceAnswer, progress.get(),
                                                        base, &error);
                    if (moved == MoveOutcome::Failed)
                        failure = SystemErrorText(error);
                    else if (moved == MoveOutcome::SourceChanged)
                        failure = _("the file changed while it was being moved; it was left where it was");
                }
                else if (!CopyFileKeepingCreationTime(source, destination, replaceAnswer, progress.get(),
                                                      base, &error))
                {
                    failure = SystemErrorText(error);
                }
                if (!failure.empty())
                {
                    line =
                        wxString::Format(move ? _("Error <%s> moving file <FromFileName> to <ToFileName>")
                                              : _("Error <%s> copying file <FromFileName> to <ToFileName>"),
                                         failure);
                    ++errorCount;
                }
                else if (!move)
                {
                    line = _("File <FromFileName> was copied to <ToFileName>");
                }
                else
                {
                    movedHere.insert(destination);
                    if (moved == MoveOutcome::Moved)
                    {
                        line = _("File <FromFileName> was moved to <ToFileName>");
                    }
                    else
                    {
                        line = ErrorLine(
                            _("Error <%s> deleting file while moving <FromFileName> to <ToFileName>"), error);
                        ++errorCount;
                    }
                }
            }
        }
        else
        {
            if (from.isDirectory)
            {
                DeleteDirectoryContents(source);
            }
            else if (!from.exists)
            {
                line = _("File <FromFileName> was already deleted");
            }
            else
            {
                if (from.isProtected)
                    ClearReadOnly(source);
                const int removeError = RemoveFile(source);
                if (removeError == 0)
                {
                    line = _("File <FromFileName> was deleted");
                }
                else
                {
                    line = ErrorLine(_("Error <%s> deleting file <FromFileName>"), removeError);
                    ++errorCount;
                }
            }
        }

        record(line);
    }

    progress.reset();

    if (errorCount > 0 && prompts)
    {
        FileOperationsPreview report(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                     wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        report.m_message = _("File Operations Errors");
        report.m_fromFiles = m_sources;
        report.m_resultLines = m_results;
        report.ShowModal();
    }
    return true;
}
