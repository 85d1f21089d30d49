#ifndef KESTRINE_ENGINE_KEEPRULES_H
#define KESTRINE_ENGINE_KEEPRULES_H

// Which member of a group of duplicates stays when the others are acted on
// (listed by --omit-first, replaced by links). Plain decisions on the
// records as the search found them; nothing here looks at the disk.

#include <wx/string.h>

#include <cstddef>
#include <vector>

struct CDuplicateGroup;

enum class KeepRule
{
    First,           // the first member in the list's order
    Newest,          // the latest modification time
    Oldest,          // the earliest modification time
    ShortestPath,    // the fewest characters in its whole path
    LongestPath,     // the most characters in its whole path
    FirstStartFolder // the member below the start folder named first
};

struct CKeepPolicy
{
    KeepRule rule = KeepRule::First;
    // For FirstStartFolder: the start folders in the order the user named
    // them, as typed (they are normalised as the search normalises them).
    std::vector<wxString> startFolders;
};

// The rules by the names the command line gives them ("first", "newest",
// "oldest", "shortest-path", "longest-path", "first-start-folder").
bool ParseKeepRule(const wxString& text, KeepRule& rule);
const char* KeepRuleName(KeepRule rule);

// The member a rule keeps in a group without reference members: its index
// in the group's order. Ties go to the member listed first, and so does a
// member below none of the start folders lose to one below any. An empty
// group gives 0.
size_t KeptMemberIndex(const CDuplicateGroup& group, const CKeepPolicy& policy);

// For each member of a group, whether it stays: every reference member,
// whatever the rule; in a group without one, the member KeptMemberIndex
// picks. With the rule First this is IsKeptMember's choice.
std::vector<bool> KeptMembers(const CDuplicateGroup& group, const CKeepPolicy& policy);

#endif
