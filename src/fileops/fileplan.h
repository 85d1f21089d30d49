#ifndef KESTRINE_FILEOPS_FILEPLAN_H
#define KESTRINE_FILEOPS_FILEPLAN_H

// What a file operation does to each file, decided before the file is
// touched: plain data in, one step with its reason out. The job looks at the
// disk, asks the user where a step says so, and carries the step out; every
// rule lives here, so a table of cases tests it.

#include "engine/filecompare.h"
#include "fileops/fileguard.h"
#include "fileops/fileopkind.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Deletes: a duplicate goes only while a copy of its bytes is proven to stay.

enum class DeleteReason
{
    Go,
    Reference,    // it lies in a Keep folder
    Missing,      // it is gone already
    Changed,      // not the file the search saw
    Unreachable,  // it cannot be looked at
    NotIdentical, // its bytes differ from every copy that stays
    NoCopyLeft,   // no copy that stays is still there unchanged
    Unreadable,   // the comparison could not read it or the copies
    Cancelled     // the user stopped the comparison
};

struct DeleteProof
{
    DeleteReason reason = DeleteReason::Go;
    // Go: the copy proven identical, which must outlive the delete (not
    // seen: nothing was to be proven). NotIdentical: the first copy that
    // differs. Unreadable: the copy that could not be read. NoCopyLeft: the
    // first copy that changed or went, in twinState.
    CFileStamp twin;
    FileState twinState = FileState::Unchanged;
    uint64_t bytesRead = 0; // by the comparisons, both files counted
};

// Decides whether guard's file may be deleted as a duplicate. Its group's
// members that stay (guard.keptCopies, list order) are tried in turn: a
// member still unchanged since the search and not another name of the same
// file is compared byte for byte, and the first identical one is the twin.
// A file not in the results, or one whose whole group the user chose to
// delete (no member stays), needs no twin.
DeleteProof ProveDeletable(const CSourceGuard& guard, const CompareProgress& progress = CompareProgress());

// The backstop after a delete: the twin the proof relied on must still be
// there. True when there was no twin to rely on.
bool TwinStillThere(const DeleteProof& proof);

// The result line of a file the proof leaves alone ("<FromFileName>" left in).
wxString DeleteProofLine(const DeleteProof& proof);
// The reason alone, for reports that name the file themselves.
wxString DeleteProofReason(const DeleteProof& proof);
// What the run says when it stops because source's twin vanished with it.
wxString TwinVanishedText(const wxString& source, const DeleteProof& proof);

// ---------------------------------------------------------------------------
// Copy and move: what happens to a destination that is already there.

// What the job found before the step of one source.
struct CopyFacts
{
    bool sourceExists = true;
    bool sourceIsFolder = false;
    bool destinationExists = false;
    bool destinationProtected = false; // read-only
    bool destinationInKeepFolder = false;
    bool destinationMovedHere = false; // this run moved another file there
    bool sameFile = false;             // source and destination are one file
    bool destinationHasTrash = false;  // its volume has a Trash
};

enum class ReplaceQuestion
{
    None,
    Replace, // replace this file?
    ReadOnly // replace this read-only file?
};

enum class ReplaceAnswer
{
    Yes,
    YesToAll,
    No,
    NoToAll,
    Cancel
};

// The answers of this run so far. Without prompts every question counts as
// answered Yes to All (the rules below still hold).
struct AnswersSoFar
{
    explicit AnswersSoFar(bool prompts = true)
        : replaceSettled(!prompts), readOnlySettled(!prompts), replaceYes(!prompts), readOnlyYes(!prompts)
    {
    }
    bool replaceSettled;
    bool readOnlySettled;
    bool replaceYes;
    bool readOnlyYes;
};

enum class CopyAction
{
    Write,              // no destination: copy (or move) there
    Ask,                // ask the question, then call AnswerCopyStep
    ReplaceToTrash,     // the destination goes to the Trash, the copy takes its place
    ReplacePermanently, // the copy is written over the destination
    LeaveAlone,         // nothing happens to either file
    Stop                // the run ends here
};

enum class CopyReason
{
    None,
    SourceFolder,  // folders are not copied
    SourceMissing, // the source is gone
    MovedHere,     // another file of this run was moved there
    SameFile,      // source and destination are one file
    KeepFolder,    // the destination lies in a Keep folder
    AnsweredNo,    // the user said No
    Cancelled      // the user said Cancel
};

struct CopyStep
{
    CopyAction action = CopyAction::LeaveAlone;
    CopyReason reason = CopyReason::None;
    ReplaceQuestion question = ReplaceQuestion::None; // with Ask
};

// The step for one source given the answers so far.
CopyStep PlanCopyStep(const CopyFacts& facts, const AnswersSoFar& answers);
// The step once the question of an Ask step was answered; records the answer
// (and a "to All") in answers.
CopyStep AnswerCopyStep(const CopyFacts& facts, ReplaceQuestion question, ReplaceAnswer answer,
                        AnswersSoFar* answers);

// Whether a step that leaves both files alone is one the report must show.
bool CopyStepIsError(const CopyStep& step);

// The result line of a step that leaves both files alone ("<FromFileName>"
// and "<ToFileName>" left in); empty for a folder.
wxString CopyStepLine(const CopyStep& step, bool move);

// What the replace question shows of two files.
struct FileFacts
{
    wxString path;
    uint64_t size = 0;
    wxString modified; // as the list shows dates
};
// The question's text: both files with size and date, whether their bytes
// are identical, and where the replaced file goes.
wxString ReplaceQuestionText(ReplaceQuestion question, const FileFacts& source, const FileFacts& destination,
                             bool identical, bool toTrash);

// ---------------------------------------------------------------------------
// Keep folders, by what they are rather than by how they are spelled.

struct FolderIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The folders that exist, as device and inode.
std::vector<FolderIdentity> IdentifyFolders(const std::vector<std::string>& folderBytes);

// Whether path (the system's bytes) lies below one of folders: any folder on
// its parent chain that exists (the path itself need not) is one of them.
bool LiesInFolders(const std::string& pathBytes, const std::vector<FolderIdentity>& folders);

#endif
