/*
 * Decides what a guarded delete or a single copy or move step may do, and phrases each outcome for
 * the user. ProveDeletable checks a source's stamp, then looks among its kept copies for one that
 * is unchanged and byte-identical. It returns a DeleteProof whose reason and twin
 * DeleteProofReason, DeleteProofLine and TwinVanishedText turn into text, and TwinStillThere
 * rechecks the named twin. PlanCopyStep picks an action from the CopyFacts gathered for one file
 * and the answers given so far, and AnswerCopyStep records the reply to the question it asked.
 * Keep folders are recognised by device and inode through IdentifyFolders and LiesInFolders, not
 * by name.
 */
#include "fileops/fileplan.h"

#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/formatting.h"
#include "engine/longpath.h"

#include <wx/intl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string BytesOf(const CFileStamp& stamp)
{
    // A stamp seen during the search carries its exact bytes; otherwise the path is converted with
    // the file name encoding.
    return stamp.seen ? stamp.pathBytes : std::string(stamp.path.fn_str());
}

DeleteProof Refused(DeleteReason reason)
{
    DeleteProof proof;
    proof.reason = reason;
    return proof;
}

DeleteReason ReasonOf(FileState state)
{
    // Unchanged maps to Go, so callers can test a single value.
    switch (state)
    {
    case FileState::Missing:
        return DeleteReason::Missing;
    case FileState::Changed:
        return DeleteReason::Changed;
    case FileState::Unreachable:
        return DeleteReason::Unreachable;
    case FileState::Unchanged:
        break;
    }
    return DeleteReason::Go;
}

CopyStep Step(CopyAction action, CopyReason reason = CopyReason::None,
              ReplaceQuestion question = ReplaceQuestion::None)
{
    CopyStep step;
    step.action = action;
    step.reason = reason;
    step.question = question;
    return step;
}

CopyStep Replace(const CopyFacts& facts)
{
    // Whether the replaced file goes to the Trash depends only on the destination's volume.
    return Step(facts.destinationHasTrash ? CopyAction::ReplaceToTrash : CopyAction::ReplacePermanently);
}

wxString Described(const FileFacts& file)
{
    wxString sizeAndDate = _("<SIZE>, modified <DATE>");
    sizeAndDate.Replace(wxS("<SIZE>"), FormatSizeText(file.size));
    sizeAndDate.Replace(wxS("<DATE>"), file.modified);
    // The surrounding newlines set each described file apart inside the question text.
    return wxS("\n") + FileNameDisplayText(file.path) + wxS("\n") + sizeAndDate + wxS("\n");
}

bool IdentityOf(const std::string& path, FolderIdentity* identity)
{
    // O_PATH needs no read permission on the target and is enough for fstat. Without O_NOFOLLOW, a
    // symbolic link yields its target's identity.
    const int fd = OpenLongPath(AT_FDCWD, path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok)
    {
        identity->device = static_cast<uint64_t>(st.st_dev);
        identity->inode = static_cast<uint64_t>(st.st_ino);
    }
    return ok;
}
} // namespace

DeleteProof ProveDeletable(const CSourceGuard& guard, const CompareProgress& progress)
{
    // An unknown guard and a guard without kept copies both return a default proof without reading
    // any file.
    if (!guard.known)
        return DeleteProof();
    // Reference files are refused before their stamp is even checked.
    if (guard.stamp.reference)
        return Refused(DeleteReason::Reference);
    const DeleteReason state = ReasonOf(CheckStamp(guard.stamp));
    if (state != DeleteReason::Go)
        return Refused(state);
    // The user chose to delete the whole group and was asked about it.
    if (guard.keptCopies.empty())
        return DeleteProof();

    // The proof starts at NoCopyLeft and is raised only by evidence. Different sets NotIdentical
    // over anything else, Unreadable applies only over NoCopyLeft, and an unchanged identical copy
    // ends the search with Go. Example: copy A differs and copy B is unreadable; in either order
    // the result is NotIdentical, naming A.
    DeleteProof proof;
    proof.reason = DeleteReason::NoCopyLeft;
    const std::string source = BytesOf(guard.stamp);
    for (const CFileStamp& kept : guard.keptCopies)
    {
        // Another name of this very file would vanish with it.
        if (SameFileStamps(kept, guard.stamp))
            continue;
        const FileState keptState = CheckStamp(kept);
        if (keptState != FileState::Unchanged)
        {
            // The first changed or missing copy is remembered only while nothing better is known,
            // so the message can name why no copy counted.
            if (proof.reason == DeleteReason::NoCopyLeft && proof.twin.path.empty())
            {
                proof.twin = kept;
                proof.twinState = keptState;
            }
            continue;
        }
        const ContentComparison compared = CompareFileContents(source, BytesOf(kept), progress);
        // Bytes read add up over every comparison, including those that found no match.
        proof.bytesRead += compared.bytesRead;
        switch (compared.match)
        {
        case ContentMatch::Identical:
        {
            // Either file may have been written to while it was read.
            const DeleteReason after = ReasonOf(CheckStamp(guard.stamp));
            if (after != DeleteReason::Go)
            {
                proof.reason = after;
                return proof;
            }
            // A copy that changed while it was read is skipped, just like one found changed
            // beforehand, and the search goes on.
            if (CheckStamp(kept) != FileState::Unchanged)
                continue;
            proof.reason = DeleteReason::Go;
            proof.twin = kept;
            return proof;
        }
        case ContentMatch::Different:
            if (proof.reason != DeleteReason::NotIdentical)
            {
                proof.reason = DeleteReason::NotIdentical;
                proof.twin = kept;
                proof.twinState = FileState::Unchanged;
            }
            break;
        case ContentMatch::Unreadable:
            if (proof.reason == DeleteReason::NoCopyLeft)
            {
                proof.reason = DeleteReason::Unreadable;
                proof.twin = kept;
                proof.twinState = FileState::Unchanged;
            }
            break;
        case ContentMatch::Cancelled:
            // Cancelling ends the search at once, and the twin is cleared so that no file is
            // named.
            proof.reason = DeleteReason::Cancelled;
            proof.twin = CFileStamp();
            return proof;
        }
    }
    return proof;
}

bool TwinStillThere(const DeleteProof& proof)
{
    // Only a Go proof that names a twin has anything to recheck; every other proof counts as still
    // there.
    if (proof.reason != DeleteReason::Go || (!proof.twin.seen && proof.twin.path.empty()))
        return true;
    return CheckStamp(proof.twin) != FileState::Missing;
}

wxString DeleteProofReason(const DeleteProof& proof)
{
    wxString reason;
    // Reasons from the stamp check reuse the guard verdict texts; the remaining reasons name the
    // twin in <FILE_NAME>, filled in below.
    switch (proof.reason)
    {
    case DeleteReason::Go:
        break;
    case DeleteReason::Reference:
        return GuardVerdictReason(GuardVerdict::Reference);
    case DeleteReason::Missing:
        return GuardVerdictReason(GuardVerdict::Missing);
    case DeleteReason::Changed:
        return GuardVerdictReason(GuardVerdict::Changed);
    case DeleteReason::Unreachable:
        return GuardVerdictReason(GuardVerdict::Unreachable);
    case DeleteReason::NotIdentical:
        reason = _("no longer identical to <FILE_NAME>");
        break;
    case DeleteReason::NoCopyLeft:
        // With no twin remembered there is nothing to name. Otherwise a Missing twin is reported
        // as gone, and any other state as changed.
        if (proof.twin.path.empty())
            return _("no other copy left");
        reason = proof.twinState == FileState::Missing
                     ? _("no other copy left: <FILE_NAME> is gone")
                     : _("no other copy left: <FILE_NAME> changed since the search");
        break;
    case DeleteReason::Unreadable:
        reason = _("it could not be compared with <FILE_NAME>");
        break;
    case DeleteReason::Cancelled:
        return _("the comparison was cancelled");
    }
    reason.Replace(wxS("<FILE_NAME>"), FileNameDisplayText(proof.twin.path));
    return reason;
}

wxString DeleteProofLine(const DeleteProof& proof)
{
    // <FromFileName> is left in the line for the caller to fill.
    wxString line = _("File <FromFileName> was left alone: <REASON>");
    line.Replace(wxS("<REASON>"), DeleteProofReason(proof));
    return line;
}

wxString TwinVanishedText(const wxString& source, const DeleteProof& proof)
{
    wxString text = _("The run stopped: when <FILE_NAME> was deleted, the copy kept of it, <KEPT_NAME>, "
                      "vanished too (one file under two names or through two mounts). Nothing more was "
                      "deleted.");
    text.Replace(wxS("<FILE_NAME>"), FileNameDisplayText(source));
    text.Replace(wxS("<KEPT_NAME>"), FileNameDisplayText(proof.twin.path));
    return text;
}

CopyStep PlanCopyStep(const CopyFacts& facts, const AnswersSoFar& answers)
{
    // The checks run in a fixed order and the first that applies decides. So a folder or missing
    // source wins over everything, and a Keep folder wins over any answer given.
    if (facts.sourceIsFolder)
        return Step(CopyAction::LeaveAlone, CopyReason::SourceFolder);
    if (!facts.sourceExists)
        return Step(CopyAction::LeaveAlone, CopyReason::SourceMissing);
    if (!facts.destinationExists)
        return Step(CopyAction::Write);
    if (facts.destinationMovedHere)
        return Step(CopyAction::LeaveAlone, CopyReason::MovedHere);
    if (facts.sameFile)
        return Step(CopyAction::LeaveAlone, CopyReason::SameFile);
    // No answer reaches a Keep folder's file, not even Yes to All.
    if (facts.destinationInKeepFolder)
        return Step(CopyAction::LeaveAlone, CopyReason::KeepFolder);
    // No to All on the read-only question already answered for this file.
    if (facts.destinationProtected && answers.readOnlySettled && !answers.readOnlyYes)
        return Step(CopyAction::LeaveAlone, CopyReason::AnsweredNo);
    // Example: with a protected destination and neither question settled, the read-only question
    // is asked in place of the plain one. If Replace was answered Yes to All but read-only is
    // still open, the replace checks pass and the read-only question follows.
    const bool askReadOnly = facts.destinationProtected && !answers.readOnlySettled;
    if (!answers.replaceSettled)
        return Step(CopyAction::Ask, CopyReason::None,
                    askReadOnly ? ReplaceQuestion::ReadOnly : ReplaceQuestion::Replace);
    if (!answers.replaceYes)
        return Step(CopyAction::LeaveAlone, CopyReason::AnsweredNo);
    if (askReadOnly)
        return Step(CopyAction::Ask, CopyReason::None, ReplaceQuestion::ReadOnly);
    if (facts.destinationProtected && !answers.readOnlyYes)
        return Step(CopyAction::LeaveAlone, CopyReason::AnsweredNo);
    return Replace(facts);
}

CopyStep AnswerCopyStep(const CopyFacts& facts, ReplaceQuestion question, ReplaceAnswer answer,
                        AnswersSoFar* answers)
{
    if (answer == ReplaceAnswer::Cancel)
        return Step(CopyAction::Stop, CopyReason::Cancelled);
    // Yes and No apply to this file only; the To All answers also settle the question for later
    // files. Once settled, the question stays settled, and the stored yes or no follows the latest
    // answer. Example: No to All on Replace makes later PlanCopyStep calls return AnsweredNo.
    const bool yes = answer == ReplaceAnswer::Yes || answer == ReplaceAnswer::YesToAll;
    const bool all = answer == ReplaceAnswer::YesToAll || answer == ReplaceAnswer::NoToAll;
    if (question == ReplaceQuestion::ReadOnly)
    {
        answers->readOnlyYes = yes;
        answers->readOnlySettled = answers->readOnlySettled || all;
    }
    else
    {
        answers->replaceYes = yes;
        answers->replaceSettled = answers->replaceSettled || all;
    }
    return yes ? Replace(facts) : Step(CopyAction::LeaveAlone, CopyReason::AnsweredNo);
}

bool CopyStepIsError(const CopyStep& step)
{
    // Leaving a file alone because the user said No, or because the source was a folder, is not
    // counted as an error.
    return step.reason == CopyReason::SourceMissing || step.reason == CopyReason::MovedHere ||
           step.reason == CopyReason::SameFile || step.reason == CopyReason::KeepFolder;
}

wxString CopyStepLine(const CopyStep& step, bool move)
{
    wxString failure;
    switch (step.reason)
    {
    case CopyReason::None:
    case CopyReason::SourceFolder:
    case CopyReason::Cancelled:
        // An empty line means there is nothing to report.
        return wxString();
    case CopyReason::SourceMissing:
        return GuardVerdictLine(GuardVerdict::Missing);
    case CopyReason::AnsweredNo:
        return move ? _("User aborted replacing file <ToFileName> with <FromFileName>")
                    : _("User aborted copying over file <ToFileName> with <FromFileName>");
    case CopyReason::KeepFolder:
        return move ? _("File <FromFileName> was left where it is: <ToFileName> lies in a Keep folder and is "
                        "never replaced")
                    : _("File <FromFileName> was not copied: <ToFileName> lies in a Keep folder and is never "
                        "replaced");
    case CopyReason::MovedHere:
        failure = _("another file of this operation was moved there");
        break;
    case CopyReason::SameFile:
        failure = _("the source and the destination are the same file");
        break;
    }
    // Only the failure is formatted in; <FromFileName> and <ToFileName> remain for the caller to
    // fill.
    return wxString::Format(move ? _("Error <%s> moving file <FromFileName> to <ToFileName>")
                                 : _("Error <%s> copying file <FromFileName> to <ToFileName>"),
                            failure);
}

wxString ReplaceQuestionText(ReplaceQuestion question, const FileFacts& source, const FileFacts& destination,
                             bool identical, bool toTrash)
{
    wxString text =
        question == ReplaceQuestion::ReadOnly
            ? _("Are you sure you want to replace read-only file <ToFileName> with <FromFileName>?")
            : _("Are you sure you want to replace file <ToFileName> with <FromFileName>?");
    text.Replace(wxS("<FromFileName>"), Described(source));
    text.Replace(wxS("<ToFileName>"), Described(destination));
    // The note on identical files tells the user that replacing changes no content.
    if (identical)
        text += wxS("\n") + wxString(_("The two files are identical."));
    text += wxS("\n") + wxString(toTrash ? _("The replaced file will be moved to the Trash.")
                                         : _("Its volume has no Trash: the replaced file will be deleted "
                                             "permanently."));
    return text;
}

std::vector<FolderIdentity> IdentifyFolders(const std::vector<std::string>& folderBytes)
{
    std::vector<FolderIdentity> folders;
    for (const std::string& folder : folderBytes)
    {
        FolderIdentity identity;
        // Empty names and folders that cannot be opened are dropped, so the result can be shorter
        // than the input.
        if (!folder.empty() && IdentityOf(folder, &identity))
            folders.push_back(identity);
    }
    return folders;
}

bool LiesInFolders(const std::string& pathBytes, const std::vector<FolderIdentity>& folders)
{
    if (folders.empty())
        return false;
    // Walks up from the path's parent, comparing each ancestor's device and inode with the Keep
    // folders; the path itself is never tested. Ancestors that cannot be opened are passed over.
    // Example: "a/b/c" tests "a/b", then "a", then "."; "/x/y" tests "/x", then "/".
    std::string folder = pathBytes;
    for (;;)
    {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            folder = ".";
        else
            folder.resize(slash == 0 ? 1 : slash);
        FolderIdentity identity;
        if (IdentityOf(folder, &identity))
        {
            for (const FolderIdentity& keep : folders)
            {
                if (keep.device == identity.device && keep.inode == identity.inode)
                    return true;
            }
        }
        if (folder == "/" || folder == ".")
            return false;
    }
}
