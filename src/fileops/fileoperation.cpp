/*
 * Carries out one copy, move or delete over parallel lists of sources and destinations, one source
 * at a time. Run either hands a delete whole to the shell operation block through RunShell, which
 * calls back vet before each file and done after it, or loops itself, calling DeleteOne or CopyOne
 * for each index. The loop passes a RunState that carries the progress window, error count, the
 * answers given so far and the destinations moved into. CopyOne gathers facts with FactsFor, lets
 * PlanCopyStep decide, asks through Ask when the plan needs an answer, then moves, copies, or
 * copies beside the old file before sending it to the Trash. Each per-file method returns a line
 * template whose placeholders Run fills in and collects.
 */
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
#include "platform/trash.h"
#include "engine/longpath.h"
#include "wxext/progressdialogex.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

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
// The probes used by Run and FactsFor, shared by every CFileOperation; the static setters swap
// them, and a null argument there restores these defaults.
CFileOperation::RemovableDriveTest s_removableTest = &IsOnRemovableDrive;
CFileOperation::TrashTest s_trashTest = &CanMoveToTrash;

// The progress of one source's copy: the window moves from base to
// base + 100 over the file; a Cancel there cancels the copy, which then
// fails, also when the window's update gate swallowed the update that would
// report it.
CopyProgressCallback FileProgress(wxProgressDialogEx* progress, int base)
{
    return [progress, base](uint64_t copied, uint64_t total)
    {
        // With no window, or an empty file, the copy goes on and the window is left untouched; a
        // zero total would also divide by zero below.
        if (!progress || total == 0)
            return true;
        // The min clamps an overshooting count so the value never passes base + 100. Example: base
        // 200, 30 of 120 bytes copied gives 200 + 25 = 225.
        const int value = base + static_cast<int>(100 * std::min(copied, total) / total);
        // False here is what cancels the copy; WasCancelled is asked as well because Update may
        // return true while swallowing an update.
        return progress->Update(value) && !progress->WasCancelled();
    };
}

// Linux keeps no settable creation time: the copy keeps the mode and the
// access and modification times, and that is all there is to keep.
bool CopyFileKeepingCreationTime(const wxString& source, const wxString& destination, bool overwrite,
                                 wxProgressDialogEx* progress, int base, int* error)
{
    // The third argument is the inverse of overwrite.
    return CopyFileWithProgress(source, destination, !overwrite, FileProgress(progress, base), error);
}

// A rename within one file system, a copy checked against changes otherwise.
MoveOutcome MoveFileKeepingCreationTime(const wxString& source, const wxString& destination, bool overwrite,
                                        wxProgressDialogEx* progress, int base, int* error,
                                        std::string* restoredTo)
{
    return MoveFileWithProgress(source, destination, !overwrite, FileProgress(progress, base), error,
                                restoredTo);
}

bool SameFile(const wxString& a, const wxString& b)
{
    struct stat sa, sb;
    // True only when both paths exist and share device and inode; stat follows links, so a link to
    // the source counts as the same file.
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Removes a file, whatever the length of its path, and returns 0 or the
// errno of the failure.
int RemoveFile(const std::string& path)
{
    // errno is read straight after the failed call, before anything else can change it.
    return UnlinkLongPath(path) == 0 ? 0 : errno;
}

FileFacts FileFactsOf(const wxString& path)
{
    FileFacts facts;
    facts.path = path;
    struct stat st;
    // When stat fails, only the path is set and size and modified keep FileFacts defaults.
    if (::stat(path.fn_str(), &st) != 0)
        return facts;
    facts.size = static_cast<uint64_t>(st.st_size);
    wxDateTime modTime;
    ConvertFileTimeToWx(&modTime, st.st_mtim);
    facts.modified = FormatDateColumn(modTime);
    return facts;
}

// A name beside destination that nothing else uses.
wxString StagingPathFor(const wxString& destination)
{
    // Shared by every call in the process and only ever counts up; the process id in the name
    // keeps two processes apart.
    static unsigned counter = 0;
    const size_t slash = destination.find_last_of('/');
    // The slash is kept, so "/a/b.txt" gives folder "/a/"; a bare name gives an empty folder and a
    // staged name relative to the working directory.
    const wxString folder = slash == wxString::npos ? wxString() : destination.Left(slash + 1);
    for (;;)
    {
        const wxString staged = folder + wxString::Format(wxS(".kestrine-replacing-%ld-%u"),
                                                          static_cast<long>(::getpid()), ++counter);
        struct stat st;
        // lstat counts even a dangling link as taken; only ENOENT counts as free, and any other
        // result tries the next counter.
        if (::lstat(staged.fn_str(), &st) != 0 && errno == ENOENT)
            return staged;
    }
}

wxString ErrorLine(const wxString& message, int error)
{
    // The message's %s takes the error text; its other placeholders pass through for Run to
    // replace.
    return wxString::Format(message, SystemErrorText(error));
}

wxString AppName()
{
    // An empty caption when no application object exists.
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

// Sends a destination about to be replaced to the Trash; the reason it
// could not, or nothing.
wxString TrashReplaced(const wxString& destination)
{
    wxString reason;
    // The empty string means the file went; callers test for empty, not for a flag.
    if (MoveToTrash(destination, &reason))
        return wxString();
    // The placeholder is replaced rather than formatted, so a reason holding % signs is inserted
    // as it stands.
    wxString failure = _("the replaced file could not be moved to the Trash: <REASON>");
    failure.Replace(wxS("<REASON>"), reason);
    return failure;
}
} // namespace

void CFileOperation::SetRemovableDriveTest(RemovableDriveTest test)
{
    // Null restores the real probe, so a test can put back what it replaced.
    s_removableTest = test ? test : &IsOnRemovableDrive;
}

void CFileOperation::SetTrashTest(TrashTest test)
{
    s_trashTest = test ? test : &CanMoveToTrash;
}

// The answers start from prompts; the rest of the state takes its member defaults.
CFileOperation::RunState::RunState(bool prompts) : answers(prompts) {}

CFileOperation::RunState::~RunState() = default;

void ReportReferenceFilesKept(wxWindow* parent, const wxArrayString& kept)
{
    // An empty list shows nothing at all.
    if (kept.empty())
        return;
    FileOperationsPreview report(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Report"),
                                 wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
    report.m_isReport = true;
    report.m_message = _("Files in reference folders were left alone:");
    report.m_fromFiles = kept;
    for (const wxString& path : kept)
    {
        // Each line starts from the Reference verdict's template, with the path put in for the
        // source placeholder.
        wxString line = GuardVerdictLine(GuardVerdict::Reference);
        line.Replace(wxS("<FromFileName>"), path);
        report.m_resultLines.push_back(line);
    }
    report.ShowModal();
}

bool ConfirmLastCopies(wxWindow* parent, const CChosenFiles& chosen, bool move)
{
    // Groups whose every copy is among the chosen files; with none there is nothing to ask.
    const wxArrayString whole = chosen.GroupsTakenWhole();
    if (whole.empty())
        return true;
    wxMessageDialog dialog(parent, LastCopyWarningText(whole, move), AppName(),
                           wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    // No is the default, so Enter picks Stop.
    dialog.SetYesNoLabels(_("&Go On"), _("&Stop"));
    return dialog.ShowModal() == wxID_YES;
}

namespace
{
int MakeFolders(const std::string& dir)
{
    struct stat st;
    // An empty path, or one that exists as anything at all, needs nothing made.
    if (dir.empty() || ::stat(dir.c_str(), &st) == 0)
        return 0;
    const size_t slash = dir.find_last_of('/');
    // Recurses on the parent first, so folders are made outermost first; slash > 0 stops before
    // the root. Example: "/a/b/c" with "/a" present recurses to "/a/b", then to "/a" (exists),
    // then makes "/a/b" and "/a/b/c".
    if (slash != std::string::npos && slash > 0)
    {
        const int error = MakeFolders(dir.substr(0, slash));
        if (error != 0)
            return error;
    }
    // EEXIST counts as success, so a folder made meanwhile by someone else does not fail the call.
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}
} // namespace

int MakeParentDirectories(const wxString& path)
{
    const std::string bytes(path.fn_str());
    const size_t slash = bytes.find_last_of('/');
    // A path without a slash, or directly under the root, has no parent to make.
    if (slash == std::string::npos || slash == 0)
        return 0;
    // Only the last component is dropped: "/x/y/f.txt" makes "/x/y".
    return MakeFolders(bytes.substr(0, slash));
}

// A new object hands deletes to the shell service unless m_useShell is cleared.
CFileOperation::CFileOperation() : m_useShell(true) {}

CFileOperation::~CFileOperation() = default;

void CFileOperation::AddFile(const wxChar* source, const wxChar* destination)
{
    // The lists grow independently and can fall out of step; Run checks their counts before doing
    // anything.
    if (source)
        m_sources.push_back(source);
    if (destination)
        m_destinations.push_back(destination);
}

void CFileOperation::SetShowProgress(bool show)
{
    // A clear FOF_SILENT means progress is shown; Run also reads this flag to decide whether to
    // open its own window.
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
    // Set by the shell service, or by Run when the user refuses its delete confirmation.
    return m_shellOp.anyOperationsAborted;
}

GuardVerdict CFileOperation::CheckSource(size_t index) const
{
    // An index past the guards counts as Go, so an unguarded source is never held back.
    return index < m_guards.size() ? CheckGuard(m_guards[index]) : GuardVerdict::Go;
}

bool CFileOperation::RunShell(FileOpKind operation, wxWindow* parent, bool prompts)
{
    // m_shellSources is a member so the pointer stored at from stays valid for the whole service
    // call.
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
    // The service asks for each file's proof just before it acts on it; a
    // long comparison shows a window of its own, where it can be cancelled.
    m_bytesCompared = 0;
    m_bytesDeleted = 0;
    // One proof per source, written by vet for each file it lets through and read by done for the
    // same index.
    m_shellProofs.assign(m_sources.size(), DeleteProof());
    // These locals are captured by reference in the callbacks, which is why the callbacks are
    // cleared before return.
    std::unique_ptr<wxGenericProgressDialog> window;
    wxStopWatch watch;
    bool cancelled = false;
    wxString stopText;
    m_shellOp.vet = [&](size_t index, wxString* reason)
    {
        // Once one comparison has been cancelled, every later file is refused with the same reason
        // without comparing.
        if (cancelled)
        {
            *reason = _("the run was cancelled");
            return false;
        }
        const CSourceGuard guard = index < m_guards.size() ? m_guards[index] : CSourceGuard();
        // The watch restarts for each file; the window opens only after one comparison has run 500
        // ms, then stays open for later files until the call returns.
        watch.Start();
        const CompareProgress progress = [&](uint64_t compared, uint64_t total)
        {
            if (!window && watch.Time() >= 500)
                window.reset(new wxGenericProgressDialog(
                    _("Comparing files"), _("Checking that a copy of each file stays..."), 100, parent,
                    wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE));
            // The bar stops at 99 so wxPD_AUTO_HIDE never hides the window mid-run; 50 of 200
            // bytes shows 24. Without a window the comparison simply goes on.
            return !window ||
                   window->Update(total == 0 ? 0 : static_cast<int>(99 * std::min(compared, total) / total));
        };
        const DeleteProof proof = ProveDeletable(guard, progress);
        m_bytesCompared += proof.bytesRead;
        // Resets the bar for the next file's comparison.
        if (window)
            window->Update(0);
        if (proof.reason == DeleteReason::Cancelled)
            cancelled = true;
        if (proof.reason != DeleteReason::Go)
        {
            *reason = DeleteProofReason(proof);
            return false;
        }
        // Only a proof that let the file through is stored; done reads it once the file is gone.
        m_shellProofs[index] = proof;
        return true;
    };
    m_shellOp.done = [&](size_t index)
    {
        const DeleteProof& proof = m_shellProofs[index];
        // The freed size is counted before the twin check, so a delete whose kept copy vanished
        // still counts.
        m_bytesDeleted += index < m_guards.size() && m_guards[index].known ? m_guards[index].stamp.size : 0;
        if (TwinStillThere(proof))
            return true;
        // Returning false leaves stopText set; the text is shown once the service call has
        // returned.
        stopText = TwinVanishedText(m_sources[index], proof);
        return false;
    };
    AttachShellDeleteDialogs(m_shellOp, parent);
    // Success is only a zero return from the service.
    const bool done = ShellFileOperation(&m_shellOp) == 0;
    window.reset();
    // Each callback captures locals of this call, so none may stay in the block after it returns.
    m_shellOp.vet = nullptr;
    m_shellOp.confirm = nullptr;
    m_shellOp.progress = nullptr; // closes the progress window
    m_shellOp.reportLeftInPlace = nullptr;
    m_shellOp.done = nullptr;
    // Shown only after the window above is closed, so the message is not hidden behind it.
    if (!stopText.empty())
        wxMessageBox(stopText, AppName(), wxOK | wxICON_ERROR, parent);
    return done;
}

bool CFileOperation::Run(FileOpKind operation, wxWindow* parent, bool prompts, bool preview)
{
    // A delete needs no destinations; a copy or move needs exactly one per source.
    if (m_sources.empty() || (operation != FileOpKind::Delete && m_destinations.size() != m_sources.size()))
        return false;

    // Failures reach the user through the result lines only.
    wxLogNull noLog;

    // The shell path skips this method's own confirmation, preview and result report.
    if (m_useShell)
        return RunShell(operation, parent, prompts);

    // For a prompted delete this confirmation replaces the preview, which is turned off below so
    // the user is not asked twice.
    if (operation == FileOpKind::Delete && prompts)
    {
        FileOperationsPreview confirm(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                      wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        // The job's own delete never uses the Trash: the question says so.
        confirm.m_message = wxString::Format(
            _("Are you sure you want to delete %d file(s) permanently? They cannot be restored."),
            static_cast<int>(m_sources.size()));
        // Cancel is the default, so Enter does not delete.
        confirm.m_cancelIsDefault = true;
        confirm.m_fromFiles = m_sources;
        if (confirm.ShowModal() != wxID_OK)
        {
            // Records the refusal so WasAborted reports it.
            m_shellOp.anyOperationsAborted = true;
            return false;
        }
        preview = false;
    }

    const wxString operationText = operation == FileOpKind::Copy   ? _("Copying files...")
                                   : operation == FileOpKind::Move ? _("Moving files...")
                                                                   : _("Deleting files...");
    if (preview)
    {
        FileOperationsPreview dialog(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Preview"),
                                     wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        dialog.m_message = operationText;
        dialog.m_fromFiles = m_sources;
        if (operation != FileOpKind::Delete)
            dialog.m_toFiles = m_destinations;
        // Only Cancel stops; any other closing continues the run.
        if (dialog.ShowModal() == wxID_CANCEL)
            return false;
    }

    RunState run(prompts);
    run.parent = parent;
    // A window opens when progress is shown and there are more than three sources, or whenever the
    // first source lies on a removable drive. Its range is 100 per source: five sources give 0 to
    // 500.
    if ((!(m_shellOp.flags & FOF_SILENT) && m_sources.size() > 3) || s_removableTest(m_sources[0]))
    {
        run.progress.reset(new wxProgressDialogEx(
            _("File Operations"), operationText, 100 * static_cast<int>(m_sources.size()), parent,
            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH));
        run.progress->Show();
    }

    // Results and byte counts cover only the latest run.
    m_results.clear();
    m_bytesCompared = 0;
    m_bytesDeleted = 0;
    for (size_t i = 0; i < m_sources.size() && !run.stop; ++i)
    {
        // Source 3 starts at 300; the file's own progress moves within 300 to 400.
        run.base = 100 * static_cast<int>(i);
        // The window lets only two updates a second through; asking it
        // directly makes a Cancel stop the run before the next file.
        if (run.progress && (!run.progress->Update(run.base) || run.progress->WasCancelled()))
            break;
        wxString line = operation == FileOpKind::Delete ? DeleteOne(i, run) : CopyOne(operation, i, run);
        // skipLine means the user stopped on this source: it gets no line and the loop ends.
        if (run.skipLine)
        {
            run.skipLine = false;
            break;
        }
        // Placeholders are replaced here, so every per-file method returns a template.
        line.Replace(wxS("<FromFileName>"), m_sources[i]);
        // A delete has no destinations, so its lines keep only the source name.
        if (i < m_destinations.size())
            line.Replace(wxS("<ToFileName>"), m_destinations[i]);
        m_results.push_back(line);
    }
    // Closes the progress window before any message or report opens.
    run.progress.reset();

    // Without prompts, the reason for stopping and the error report are not shown; the result
    // lines still hold them.
    if (!run.stopText.empty() && prompts)
        wxMessageBox(run.stopText, AppName(), wxOK | wxICON_ERROR, parent);
    if (run.errors > 0 && prompts)
    {
        FileOperationsPreview report(parent, ID_FILEOPERATIONSPREVIEW, _("File Operation Report"),
                                     wxDefaultPosition, wxDefaultSize, SYMBOL_FILEOPERATIONSPREVIEW_STYLE);
        report.m_isReport = true;
        report.m_message = _("File Operations Errors");
        report.m_fromFiles = m_sources;
        report.m_resultLines = m_results;
        report.ShowModal();
    }
    return true;
}

CompareProgress CFileOperation::ComparisonProgress(RunState& run)
{
    // Captures run by reference, so the callback is valid only while run lives. It maps progress
    // as FileProgress does: base plus 0 to 100.
    return [&run](uint64_t compared, uint64_t total)
    {
        if (!run.progress)
            return true;
        const int value =
            run.base + (total == 0 ? 0 : static_cast<int>(100 * std::min(compared, total) / total));
        return run.progress->Update(value) && !run.progress->WasCancelled();
    };
}

wxString CFileOperation::DeleteOne(size_t i, RunState& run)
{
    const wxString& source = m_sources[i];
    const CSourceGuard guard = i < m_guards.size() ? m_guards[i] : CSourceGuard();
    // The proof comes first: nothing is removed unless a kept copy is proven identical, or the
    // guard is not known.
    const DeleteProof proof = ProveDeletable(guard, ComparisonProgress(run));
    m_bytesCompared += proof.bytesRead;
    // A cancelled comparison ends the run without a line for this source.
    if (proof.reason == DeleteReason::Cancelled)
    {
        run.skipLine = true;
        return wxString();
    }
    if (proof.reason != DeleteReason::Go)
    {
        ++run.errors;
        return DeleteProofLine(proof);
    }

    // The path's state is read after the proof, so it reflects what is there at the moment of
    // removal.
    const PathState from = GetPathState(source);
    // A finder of duplicate files never removes a folder, whatever took the
    // file's place.
    if (from.isDirectory)
    {
        ++run.errors;
        return _("File <FromFileName> is a folder now and was left alone");
    }
    // A file already gone is reported but not counted as an error.
    if (!from.exists)
        return _("File <FromFileName> was already deleted");
    if (from.isProtected)
        ClearReadOnly(source);
    // With a known guard, the path bytes stored in it are removed rather than a fresh conversion
    // of the display string.
    const int removeError = RemoveFile(guard.known ? guard.stamp.pathBytes : std::string(source.fn_str()));
    if (removeError != 0)
    {
        ++run.errors;
        return ErrorLine(_("Error <%s> deleting file <FromFileName>"), removeError);
    }
    m_bytesDeleted += guard.known ? guard.stamp.size : 0;
    // The kept copy is checked after the removal; run.stop lets this line be recorded and then
    // ends the loop.
    if (!TwinStillThere(proof))
    {
        // Whatever took the kept copy with it may take the next one too.
        run.stop = true;
        run.stopText = TwinVanishedText(source, proof);
        ++run.errors;
        return _("File <FromFileName> was deleted, and the copy kept of it vanished with it");
    }
    return _("File <FromFileName> was deleted");
}

CopyFacts CFileOperation::FactsFor(FileOpKind operation, size_t i, const RunState& run) const
{
    const wxString& source = m_sources[i];
    const wxString& destination = m_destinations[i];
    const PathState from = GetPathState(source);
    const PathState to = GetPathState(destination);
    CopyFacts facts;
    facts.sourceExists = from.exists;
    facts.sourceIsFolder = from.isDirectory;
    facts.destinationExists = to.exists;
    facts.destinationProtected = to.isProtected;
    // The destination's finer facts are only gathered when it exists; otherwise they keep
    // CopyFacts defaults.
    if (to.exists)
    {
        // movedHere only matters for moves: a destination this run already moved into holds the
        // only copy of a file.
        facts.destinationMovedHere = operation == FileOpKind::Move && run.movedHere.count(destination);
        facts.sameFile = SameFile(source, destination);
        facts.destinationInKeepFolder = LiesInFolders(std::string(destination.fn_str()), m_keepFolders);
        facts.destinationHasTrash = s_trashTest(destination);
    }
    return facts;
}

ReplaceAnswer CFileOperation::Ask(ReplaceQuestion question, size_t i, const CopyFacts& facts,
                                  RunState& run) const
{
    const wxString& source = m_sources[i];
    const wxString& destination = m_destinations[i];
    const FileFacts from = FileFactsOf(source), to = FileFactsOf(destination);
    // Only files of one size can be identical; the answer is worth a read.
    const bool identical =
        from.size == to.size &&
        CompareFileContents(std::string(source.fn_str()), std::string(destination.fn_str())).match ==
            ContentMatch::Identical;
    AllPromptDlg prompt(run.parent, ID_ALLPROMPTDLG, _("Prompt"), wxDefaultPosition, wxSize(228, 150),
                        SYMBOL_ALLPROMPTDLG_STYLE);
    prompt.m_caption = AppName();
    prompt.m_message = ReplaceQuestionText(question, from, to, identical, facts.destinationHasTrash);
    // Any other result, including closing the dialog, counts as No.
    switch (prompt.ShowModal())
    {
    case wxID_YES:
        return ReplaceAnswer::Yes;
    case wxID_YESTOALL:
        return ReplaceAnswer::YesToAll;
    case wxID_NOTOALL:
        return ReplaceAnswer::NoToAll;
    case wxID_CANCEL:
        return ReplaceAnswer::Cancel;
    default:
        return ReplaceAnswer::No;
    }
}

wxString CFileOperation::CopyOne(FileOpKind operation, size_t i, RunState& run)
{
    const bool move = operation == FileOpKind::Move;
    // A file moved as a duplicate must still be the file the search saw, and
    // a copy of it must still be there; no question is asked about a file
    // that will be left alone.
    const GuardVerdict verdict = move ? CheckSource(i) : GuardVerdict::Go;
    if (verdict != GuardVerdict::Go)
    {
        ++run.errors;
        return GuardVerdictLine(verdict);
    }

    const CopyFacts facts = FactsFor(operation, i, run);
    // PlanCopyStep reads the answers so far, so an earlier Yes to All or No to All settles this
    // file without a question; AnswerCopyStep records any new all-answer.
    CopyStep step = PlanCopyStep(facts, run.answers);
    if (step.action == CopyAction::Ask)
        step = AnswerCopyStep(facts, step.question, Ask(step.question, i, facts, run), &run.answers);
    switch (step.action)
    {
    case CopyAction::Stop:
        // A Stop ends the run with no line for this source.
        run.skipLine = true;
        return wxString();
    case CopyAction::Ask: // answered above
    case CopyAction::LeaveAlone:
        if (CopyStepIsError(step))
            ++run.errors;
        return CopyStepLine(step, move);
    case CopyAction::Write:
    case CopyAction::ReplaceToTrash:
    case CopyAction::ReplacePermanently:
        break;
    }

    const wxString& source = m_sources[i];
    const wxString& destination = m_destinations[i];
    wxString failure;
    // Parent folders are only made when the destination is missing.
    int error = facts.destinationExists ? 0 : MakeParentDirectories(destination);
    // Why the folder could not be made is the error, not that the file then
    // found no folder.
    if (error != 0)
        failure = SystemErrorText(error);
    // Stays Failed on the copy path, where moved is never read.
    MoveOutcome moved = MoveOutcome::Failed;
    std::string restoredTo;
    if (failure.empty() && move)
    {
        // The replaced file goes to the Trash first; the move then creates
        // the name anew and so never replaces what may appear there meanwhile.
        if (step.action == CopyAction::ReplaceToTrash)
            failure = TrashReplaced(destination);
        if (failure.empty())
        {
            // Overwrite is only asked for ReplacePermanently; for ReplaceToTrash the old file is
            // already gone.
            moved = MoveFileKeepingCreationTime(source, destination,
                                                step.action == CopyAction::ReplacePermanently,
                                                run.progress.get(), run.base, &error, &restoredTo);
            if (moved == MoveOutcome::Failed)
                failure = SystemErrorText(error);
            else if (moved == MoveOutcome::SourceChanged)
                failure = _("the file changed while it was being moved; it was left where it was");
        }
    }
    else if (failure.empty())
    {
        // A copy replacing to the Trash stages its content first; any other copy writes over the
        // destination directly.
        failure = step.action == CopyAction::ReplaceToTrash
                      ? CopyReplacingToTrash(source, destination, run)
                      : CopyOver(source, destination, step.action == CopyAction::ReplacePermanently, run);
    }
    if (!failure.empty())
    {
        ++run.errors;
        return wxString::Format(move ? _("Error <%s> moving file <FromFileName> to <ToFileName>")
                                     : _("Error <%s> copying file <FromFileName> to <ToFileName>"),
                                failure);
    }
    if (!move)
        return _("File <FromFileName> was copied to <ToFileName>");
    // Every move that reached here put a file at destination, even one that ended in an error
    // below.
    run.movedHere.insert(destination);
    // The file arrived but the source could not be removed; error holds the errno of that failure.
    if (moved == MoveOutcome::SourceKept)
    {
        ++run.errors;
        return ErrorLine(_("Error <%s> deleting file while moving <FromFileName> to <ToFileName>"), error);
    }
    // The source was written to during the move: the destination holds the earlier content, and
    // restoredTo names where the newer content went, if anywhere.
    if (moved == MoveOutcome::ChangedAsRemoved)
    {
        ++run.errors;
        if (restoredTo.empty())
            return ErrorLine(
                _("Error <%s> putting back file <FromFileName>: it was written to as it was moved; "
                  "<ToFileName> holds it as it was before"),
                error);
        wxString line =
            _("File <FromFileName> was written to as it was moved: <ToFileName> holds it as it was "
              "before, and its new content was put back as <RESTORED>");
        // The restored name is shown from its stored bytes.
        line.Replace(wxS("<RESTORED>"), FileNameFromBytes(restoredTo));
        return line;
    }
    return _("File <FromFileName> was moved to <ToFileName>");
}

wxString CFileOperation::CopyOver(const wxString& source, const wxString& destination, bool overwrite,
                                  RunState& run)
{
    // A protected destination needs no unprotecting: the copy is renamed over
    // it, so neither its mode nor that of a file a link there points to is
    // ever touched.
    int error = 0;
    // An empty return means success; otherwise the system's text for the errno.
    if (!CopyFileKeepingCreationTime(source, destination, overwrite, run.progress.get(), run.base, &error))
        return SystemErrorText(error);
    return wxString();
}

wxString CFileOperation::CopyReplacingToTrash(const wxString& source, const wxString& destination,
                                              RunState& run)
{
    // The new content is complete beside the old file before the old file
    // goes to the Trash, and it takes the old name only then: a failure at
    // any point leaves the old file where it was or in the Trash.
    const wxString staged = StagingPathFor(destination);
    int error = 0;
    // The staged name is new, so the copy is never asked to overwrite.
    if (!CopyFileKeepingCreationTime(source, staged, false, run.progress.get(), run.base, &error))
        return SystemErrorText(error);
    // If the old file cannot go to the Trash, the staged copy is removed and the old file stays
    // where it was.
    const wxString failure = TrashReplaced(destination);
    if (!failure.empty())
    {
        ::unlink(staged.fn_str());
        return failure;
    }
    // Only now does the new content take the old name.
    if (::rename(staged.fn_str(), destination.fn_str()) != 0)
    {
        error = errno;
        // A failed rename leaves the new content under the staged name, which is reported so the
        // user can find it.
        wxString kept = _("the new copy stays as <FILE_NAME>: <REASON>");
        kept.Replace(wxS("<FILE_NAME>"), FileNameDisplayText(staged));
        kept.Replace(wxS("<REASON>"), SystemErrorText(error));
        return kept;
    }
    return wxString();
}
