#ifndef KESTRINE_ENGINE_DUPLICATES_H
#define KESTRINE_ENGINE_DUPLICATES_H

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/filedata.h"
#include "engine/matchoptions.h"
#include "engine/skippeditems.h"

class CProgressSink;

// One set of files with equal content, owning its records. The members are
// in their final order: reference members (CFileData::m_reference) first,
// so a group that has one is led by one; the first member is the group's
// leader, whose size and digests stand for the group.
struct CDuplicateGroup
{
    std::vector<std::unique_ptr<CFileData>> members;

    size_t size() const { return members.size(); }
    bool empty() const { return members.empty(); }
    CFileData* operator[](size_t i) const { return members[i].get(); }
    const CFileData& Leader() const { return *members.front(); }
    // The size of every member.
    uint64_t FileSize() const { return members.front()->m_size; }
};

// The outcome of one matching run. The records of the groups have left the
// file list and belong to their groups.
struct CMatchResult
{
    // Groups in their final order; a group of reference members only is not
    // listed.
    std::vector<CDuplicateGroup> groups;
    // The members a user can act on: every member that is not a reference,
    // except, in a group without a reference member, the first.
    uint64_t duplicateCount = 0;
    uint64_t duplicateBytes = 0; // the sizes of those members
    // Groups left out because every member is a reference.
    uint64_t referenceOnlyGroups = 0;
    // What the search's scan met but did not search, in the order met:
    // failures and items passed over on purpose (ScanAndMatch fills it).
    CSkippedItems skipped;

    // Deletes the records at once and empties the groups.
    void DeleteRecords() { groups.clear(); }
};

// What an order sorts by; GetSortFunction adds the direction.
enum SortKind
{
    SORT_KIND_PATH,
    SORT_KIND_DATE,
    SORT_KIND_SIZE
};

// Sorts the file list, compares the contents of files where sizes meet and
// moves every record that has a byte-identical duplicate out of the list
// into a group. digests: whether the groups' records get the digests of the
// algorithm (computed once per distinct content); without them nothing is
// hashed. progress may be null; cancel may be null, otherwise it is read
// before every candidate and set when the progress sink reports Cancel (the
// groups found so far are still returned, closed and sorted). The result's
// skipped items are the files whose content could not be opened.
CMatchResult MatchDuplicates(CFileDataArray& files, MatchAlgorithm algorithm, SortOrder order,
                             CProgressSink* progress, bool* cancel, bool digests = true);

// Orders a group's members as the matching does: by the sort order (kept as
// they are for "Size - Descending"), then the reference members first.
void OrderGroupMembers(std::vector<std::unique_ptr<CFileData>>& members, SortOrder order);

// Whether "Select All Duplicates" keeps a member of a group: a reference
// member, and the first of a group without one (reference members lead).
inline bool IsKeptMember(const CFileData& record, bool firstOfGroup)
{
    return firstOfGroup || record.m_reference;
}

// "Found <NUM_DUPS> duplicate files, <DUP_BYTES>" filled in (translated).
wxString FormatFoundText(uint64_t count, uint64_t bytes);
// The status text of a search: the found text, and when groups were left
// out for holding only reference files, ", N groups only in reference folders".
wxString FormatSearchStatusText(const CMatchResult& result);

// The group comparator of a sort order, or null for "Size - Descending"
// (groups and members stay in the order found).
CFileDataArray::CMPFUNC GetGroupComparator(SortOrder order);
CFileDataArray::CMPFUNC GetSortFunction(SortKind kind, bool ascending);

// The orders of the records, each a total preorder (a strict weak order for
// a sort): directories first, then by path (see duplicates.cpp: the folder
// below the start folder, the name, the whole path, without regard to case,
// the separator before every other character), or by time or size and then
// by path. Records whose keys are all equal compare equal; a stable sort
// keeps them in the order given.
int ComparePath(CFileData** a, CFileData** b);
int ComparePathDesc(CFileData** a, CFileData** b);
int CompareDate(CFileData** a, CFileData** b);
int CompareDateDesc(CFileData** a, CFileData** b);
int CompareSize(CFileData** a, CFileData** b);
int CompareSizeDesc(CFileData** a, CFileData** b);

#endif
