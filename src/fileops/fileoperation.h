#ifndef KESTRINE_FILEOPS_FILEOPERATION_H
#define KESTRINE_FILEOPS_FILEOPERATION_H

#include "fileops/fileguard.h"
#include "fileops/fileopkind.h"
#include "platform/shellfileop.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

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
    void SetGuards(std::vector<CSourceGuard> guards) { m_guards = std::move(guards); }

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

    bool m_useShell;

private:
    bool RunShell(FileOpKind operation, wxWindow* parent, bool prompts);
    GuardVerdict CheckSource(size_t index) const;

    wxArrayString m_sources;
    wxArrayString m_destinations;
    wxArrayString m_results;
    std::vector<CSourceGuard> m_guards;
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

// Creates the missing folders above path, outermost first. Failures are left
// to the copy that follows.
void MakeParentDirectories(const wxString& path);

// Removes everything inside directory (files first, then folders, innermost
// first); the directory itself stays. Symbolic links are removed, never
// followed. False at the first removal that fails.
bool DeleteDirectoryContents(const wxString& directory);

#endif
