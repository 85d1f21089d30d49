#ifndef KESTRINE_FILEOPS_FILEGUARD_H
#define KESTRINE_FILEOPS_FILEGUARD_H

// The checks that keep a delete or move of duplicates from costing the user a
// file: a file is acted on only while it is still the file the search saw,
// and only while another copy of its content is still there; and an operation
// that would take every listed copy of a group away is named before it runs.
// Plain functions and data, no windows.

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class CFileData;

// What the search saw of one file.
struct CFileStamp
{
    bool seen = false;     // false: only the path is known; it need only exist
    wxString path;         // as the list shows it
    std::string pathBytes; // as the system names it
    uint64_t device = 0;
    uint64_t inode = 0; // 0: unknown, not compared
    uint64_t size = 0;
    wxDateTime modTime;
    bool reference = false; // found in a reference folder: never moved or deleted
};

CFileStamp StampOf(const CFileData& record);

enum class FileState
{
    Unchanged,
    Changed, // replaced, or its size or modification time differ
    Missing
};

// Looks at the file now. A stamp not seen is Unchanged while its path exists.
FileState CheckStamp(const CFileStamp& stamp);

// What a source of an operation must still be for the operation to touch it.
struct CSourceGuard
{
    bool known = false; // false: the source is not a row of the results; no check
    CFileStamp stamp;
    // The members of its group that the operation leaves where they are. When
    // there are any, at least one must still be there unchanged: the user
    // acts on this file trusting that copy to remain.
    std::vector<CFileStamp> keptCopies;
};

enum class GuardVerdict
{
    Go,
    Changed,    // "changed since the search"
    Missing,    // "no longer exists"
    NoKeptCopy, // no kept copy of its content is still there unchanged
    Reference   // it lies in a reference folder
};

GuardVerdict CheckGuard(const CSourceGuard& guard);

// Why the guard stopped a source, in a few words.
wxString GuardVerdictReason(GuardVerdict verdict);
// The result line of a source the guard stopped ("<FromFileName>" left in).
wxString GuardVerdictLine(GuardVerdict verdict);

// The rows of the results list as groups: every row's group mark (0 first,
// 1 inner, 2 last) and what the search saw of its file, in list order.
class CResultGroups
{
public:
    void AddRow(int groupMark, const CFileStamp& stamp);
    bool IsEmpty() const { return m_rows.empty(); }

    // The groups that an operation on these sources would leave without any
    // of their listed members, in list order, by their first rows' paths.
    wxArrayString GroupsTakenWhole(const wxArrayString& sources) const;

    // One guard per source, parallel to sources.
    std::vector<CSourceGuard> GuardsFor(const wxArrayString& sources) const;

    // Takes the files of reference folders out of sources (keeping the
    // order of the rest) and returns them, in their order: a move or delete
    // leaves them alone whatever was selected.
    wxArrayString TakeReferenceFiles(wxArrayString& sources) const;

private:
    struct Row
    {
        size_t group;
        CFileStamp stamp;
    };
    std::vector<Row> m_rows;
    size_t m_groups = 0;
};

// The question asked before an operation takes every copy of some groups
// away: how many groups, and the first paths of the first few.
wxString LastCopyWarningText(const wxArrayString& firstPaths, bool move);

#endif
