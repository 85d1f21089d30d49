#ifndef KESTRINE_FILEOPS_FILEGUARD_H
#define KESTRINE_FILEOPS_FILEGUARD_H

// The checks that keep a delete or move of duplicates from costing the user a
// file: a file is acted on only while it is still the file the search saw,
// and only while another copy of its content is still there; and an operation
// that would take every listed copy of a group away is named before it runs.
// Plain functions and data, no windows.

#include "engine/filestamp.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CFileData;
struct CDuplicateGroup;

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
    Changed,     // "changed since the search"
    Missing,     // "no longer exists"
    Unreachable, // "cannot be looked at"
    NoKeptCopy,  // no kept copy of its content is still there unchanged
    Reference    // it lies in a reference folder
};

GuardVerdict CheckGuard(const CSourceGuard& guard);

// Why the guard stopped a source, in a few words.
wxString GuardVerdictReason(GuardVerdict verdict);
// The result line of a source the guard stopped ("<FromFileName>" left in).
wxString GuardVerdictLine(GuardVerdict verdict);

// The files a command acts on, in the order it hands them on, each with
// its group as the search found it: what the search saw of every member.
// Files are told apart by their place in their group, never by path text.
class CChosenFiles
{
public:
    // Paths alone (the rows of no search result): no group, nothing checked
    // beyond the path's existence, never named as a group taken whole.
    static CChosenFiles OfPaths(const wxArrayString& paths);

    // Takes in a group of the result (the stamps of its members) unless it
    // is in already; returns its index. Groups keep the order of their
    // first addition.
    size_t AddGroup(const CDuplicateGroup& group);
    // A group given by its members' stamps.
    size_t AddGroup(std::vector<CFileStamp> members);
    // Chooses a member of a group taken in.
    void Choose(size_t group, size_t member);

    size_t GetCount() const { return m_files.size(); }
    bool IsEmpty() const { return m_files.empty(); }
    const CFileStamp& GetStamp(size_t i) const;
    wxString GetPath(size_t i) const { return GetStamp(i).path; }
    wxArrayString GetPaths() const;

    // Some of the files, by index, in the order given, with their groups.
    CChosenFiles Subset(const std::vector<size_t>& indices) const;
    // Takes the files of reference folders out (keeping the order of the
    // rest) and returns their paths, in their order: a move or delete
    // leaves them alone whatever was selected.
    wxArrayString TakeReferenceFiles();

    // The groups that acting on every chosen file would leave without any
    // of their members, in the order of the groups, by their first members'
    // paths.
    wxArrayString GroupsTakenWhole() const;
    // One guard per chosen file, in their order: its stamp, and the members
    // of its group that are not chosen.
    std::vector<CSourceGuard> Guards() const;

private:
    static const size_t kNoGroup = static_cast<size_t>(-1);
    struct File
    {
        size_t group; // kNoGroup: a path alone
        size_t member;
    };
    // For each group, which of its members are chosen.
    std::vector<std::vector<char>> ChosenMembers() const;

    std::vector<std::vector<CFileStamp>> m_groups;
    // Each group's index by its origin: a command over every group (Select
    // All Duplicates, then Delete) must not search the groups seen so far.
    std::unordered_map<const CDuplicateGroup*, size_t> m_sources;
    std::vector<File> m_files;
    std::vector<CFileStamp> m_alone; // the stamps of the paths alone, by member
};

// The question asked before an operation takes every copy of some groups
// away: how many groups, and the first paths of the first few.
wxString LastCopyWarningText(const wxArrayString& firstPaths, bool move);

#endif
