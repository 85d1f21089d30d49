#ifndef KESTRINE_FILEOPS_FILEOPERATION_H
#define KESTRINE_FILEOPS_FILEOPERATION_H

#include "fileops/fileguard.h"
#include "fileops/fileopkind.h"
#include "fileops/fileplan.h"
#include "platform/shellfileop.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class wxProgressDialogEx;
class wxWindow;

// One copy, move or delete over a list of files. For every source (and its
// destination) it settles whether an existing destination may be replaced,
// asking where needed, carries the operation out and records one result line;
// when anything failed it shows all lines in an error report. A delete can
// instead be handed whole to the desktop's delete service (m_useShell).
class CFileOperation
{
public:
    CFileOperation();
    ~CFileOperation();
    CFileOperation(const CFileOperation&) = delete;
    CFileOperation& operator=(const CFileOperation&) = delete;

    // A null argument adds nothing to its list. Copy and move pass both,
    // delete only the source.
    void AddFile(const wxChar* source, const wxChar* destination);
    void SetShowProgress(bool show);
    void SetAllowUndo(bool allow);
    bool WasAborted() const;
    // What each source (by index) must still be when its turn comes; a source
    // without a guard, or one whose guard is not known, is not checked. A
    // source that fails its guard is left alone and reported as an error.
    // A delete also needs a kept copy proven identical byte for byte.
    void SetGuards(std::vector<CSourceGuard> guards) { m_guards = std::move(guards); }
    // Folders whose files a copy or move never replaces (the system's bytes).
    void SetKeepFolders(const std::vector<std::string>& folders) { m_keepFolders = IdentifyFolders(folders); }

    // False when nothing was done: no sources, a destination count that
    // differs (copy, move), a cancelled preview, a refused delete confirmation
    // or a failed call of the delete service. True once the loop ran, also when
    // files failed or the user stopped part-way.
    bool Run(FileOpKind operation, wxWindow* parent, bool prompts, bool preview);

    const wxArrayString& GetSources() const { return m_sources; }
    const wxArrayString& GetDestinations() const { return m_destinations; }
    const wxArrayString& GetResults() const { return m_results; }
    unsigned short GetFlags() const { return m_shellOp.flags; }

    // Whether a path lies on a removable drive; tests replace the probe.
    typedef bool (*RemovableDriveTest)(const wxString& path);
    static void SetRemovableDriveTest(RemovableDriveTest test);
    // Whether a replaced file can go to the Trash; tests replace the probe.
    typedef bool (*TrashTest)(const wxString& path);
    static void SetTrashTest(TrashTest test);

    // What the last run's proofs read, and what its deletes freed.
    uint64_t GetBytesCompared() const { return m_bytesCompared; }
    uint64_t GetBytesDeleted() const { return m_bytesDeleted; }

    bool m_useShell;

private:
    // What one run keeps between its sources.
    struct RunState
    {
        explicit RunState(bool prompts);
        ~RunState();
        wxWindow* parent = nullptr;
        std::unique_ptr<wxProgressDialogEx> progress;
        int base = 0; // the progress value at the current source
        int errors = 0;
        bool stop = false;     // the run ends after this source's line
        bool skipLine = false; // the run ends before this source's line
        wxString stopText;     // why it stopped, for the user
        AnswersSoFar answers;
        // Where this run has moved files to: the source of such a file is
        // gone, so the copy there is its only one and must not be replaced.
        std::set<wxString> movedHere;
    };

    bool RunShell(FileOpKind operation, wxWindow* parent, bool prompts);
    GuardVerdict CheckSource(size_t index) const;
    static CompareProgress ComparisonProgress(RunState& run);
    wxString DeleteOne(size_t i, RunState& run);
    wxString CopyOne(FileOpKind operation, size_t i, RunState& run);
    CopyFacts FactsFor(FileOpKind operation, size_t i, const RunState& run) const;
    ReplaceAnswer Ask(ReplaceQuestion question, size_t i, const CopyFacts& facts, RunState& run) const;
    static wxString CopyOver(const wxString& source, const wxString& destination, bool overwrite,
                             RunState& run);
    static wxString CopyReplacingToTrash(const wxString& source, const wxString& destination, RunState& run);

    wxArrayString m_sources;
    wxArrayString m_destinations;
    wxArrayString m_results;
    std::vector<CSourceGuard> m_guards;
    std::vector<FolderIdentity> m_keepFolders;
    uint64_t m_bytesCompared = 0;
    uint64_t m_bytesDeleted = 0;
    // The shell's run: the proof of the file last let through, checked once
    // that file is gone.
    std::vector<DeleteProof> m_shellProofs;
    ShellFileOpBlock m_shellOp;
    std::wstring m_shellSources; // every path closed by a NUL, then one more NUL
};

// Before a delete (move: true, a move) of the chosen files: when it would
// take away every listed copy of some groups, asks whether to go on, naming
// them; stopping is the default. True when there is nothing to ask or the
// user chose to go on.
bool ConfirmLastCopies(wxWindow* parent, const CChosenFiles& chosen, bool move);

// After a move or delete, or instead of one that had nothing else to do:
// names the files of reference folders it left alone (none: shows nothing).
void ReportReferenceFilesKept(wxWindow* parent, const wxArrayString& kept);

// Creates the missing folders above path, outermost first: 0, or the errno
// value of the first that could not be made.
int MakeParentDirectories(const wxString& path);

#endif
