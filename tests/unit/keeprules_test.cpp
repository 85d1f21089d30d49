// Which member of a group stays under each keep rule: ties fall back to the
// list's order, and reference members stay whatever the rule says.
#include <gtest/gtest.h>

#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/keeprules.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// One test member: its path, its modification time as seconds plus nanoseconds, and whether it is
// a reference.
struct Member
{
    const char* path;
    int64_t modSeconds;
    int modNanoseconds;
    bool reference;
};

// Every member gets size 5 on device 1 with inodes counting up from 101, so the rules can only
// tell members apart by path, time and reference flag.
CDuplicateGroup GroupOf(const std::vector<Member>& members)
{
    CDuplicateGroup group;
    uint64_t inode = 100;
    for (const Member& m : members)
    {
        CFileEntry entry;
        entry.size = 5;
        entry.modTime.tv_sec = m.modSeconds;
        entry.modTime.tv_nsec = m.modNanoseconds;
        entry.device = 1;
        entry.inode = ++inode;
        auto record = std::make_unique<CFileData>(wxString::FromUTF8(m.path), entry);
        // The reference flag is set on the record after construction, because CFileEntry does not
        // carry it.
        record->m_reference = m.reference;
        group.members.push_back(std::move(record));
    }
    return group;
}

// The kept members as a string of 'k' and '-', in list order.
std::string Kept(const CDuplicateGroup& group, const CKeepPolicy& policy)
{
    // KeptMembers returns one flag per member in group order; keeping only the second of three
    // members gives "-k-".
    std::string marks;
    for (bool kept : KeptMembers(group, policy))
        marks += kept ? 'k' : '-';
    return marks;
}
} // namespace

TEST(KeepRules, EachRulePicksItsMemberAndTiesGoToTheListOrder)
{
    // The start folders are in priority order. "/data//a/" has a doubled and a trailing slash yet
    // still matches "/data/a/x". "/data" comes last, so a member found only under it loses to one
    // under "/data/b" or "/data/a". "/data/bb/x" is not under "/data/b", so it counts only for
    // "/data".
    const std::vector<wxString> starts = {"/data/b", "/data//a/", "/data"};
    // Each case names what it checks and gives a rule, the members in list order and the expected
    // marks.
    const struct
    {
        const char* what;
        KeepRule rule;
        std::vector<Member> members;
        const char* expected;
    } cases[] = {
        {"first", KeepRule::First, {{"/x/long/name", 5, 0, false}, {"/y", 9, 0, false}}, "k-"},
        {"newest", KeepRule::Newest, {{"/a", 5, 0, false}, {"/b", 9, 0, false}, {"/c", 7, 0, false}}, "-k-"},
        {"oldest", KeepRule::Oldest, {{"/a", 5, 0, false}, {"/b", 9, 0, false}, {"/c", 3, 0, false}}, "--k"},
        {"newest by nanoseconds within one second",
         KeepRule::Newest,
         {{"/a", 5, 100, false}, {"/b", 5, 101, false}, {"/c", 5, 99, false}},
         "-k-"},
        {"newest before 1970", KeepRule::Newest, {{"/a", -50, 0, false}, {"/b", -20, 0, false}}, "-k"},
        {"equal dates: newest keeps the first listed",
         KeepRule::Newest,
         {{"/a", 5, 0, false}, {"/b", 9, 0, false}, {"/c", 9, 0, false}},
         "-k-"},
        {"equal dates: oldest keeps the first listed",
         KeepRule::Oldest,
         {{"/a", 9, 0, false}, {"/b", 5, 0, false}, {"/c", 5, 0, false}},
         "-k-"},
        {"shortest path", KeepRule::ShortestPath, {{"/aa/bb", 1, 0, false}, {"/a/b", 1, 0, false}}, "-k"},
        {"longest path", KeepRule::LongestPath, {{"/a/b", 1, 0, false}, {"/aa/bb", 1, 0, false}}, "-k"},
        {"equal path lengths: shortest keeps the first listed",
         KeepRule::ShortestPath,
         {{"/abc/d", 1, 0, false}, {"/ab/cd", 1, 0, false}, {"/a", 1, 0, false}, {"/b", 1, 0, false}},
         "--k-"},
        {"equal path lengths: longest keeps the first listed",
         KeepRule::LongestPath,
         {{"/a", 1, 0, false}, {"/abc/d", 1, 0, false}, {"/ab/cd", 1, 0, false}},
         "-k-"},
        // Characters, not bytes: "é" is two bytes and one character.
        {"path length in characters",
         KeepRule::ShortestPath,
         {{"/\xc3\xa9\xc3\xa9\xc3\xa9", 1, 0, false}, {"/abcd", 1, 0, false}},
         "k-"},
        {"first start folder: the earliest listed wins over the list order",
         KeepRule::FirstStartFolder,
         {{"/data/a/x", 1, 0, false}, {"/data/c/x", 1, 0, false}, {"/data/b/x", 1, 0, false}},
         "--k"},
        {"first start folder: a nested start folder named first wins",
         KeepRule::FirstStartFolder,
         {{"/data/x", 1, 0, false}, {"/data/a/x", 1, 0, false}},
         "-k"},
        {"first start folder: a name that only begins like a folder is not below it",
         KeepRule::FirstStartFolder,
         {{"/data/bb/x", 1, 0, false}, {"/data/a/x", 1, 0, false}},
         "-k"},
        {"first start folder: two below the same folder keep the first listed",
         KeepRule::FirstStartFolder,
         {{"/data/c/x", 1, 0, false}, {"/data/b/y", 1, 0, false}, {"/data/b/x", 1, 0, false}},
         "-k-"},
        {"first start folder: below none of them loses",
         KeepRule::FirstStartFolder,
         {{"/elsewhere/x", 1, 0, false}, {"/data/x", 1, 0, false}},
         "-k"},
        {"references stay whatever the rule",
         KeepRule::Newest,
         {{"/ref/a", 1, 0, true}, {"/ref/b", 2, 0, true}, {"/c", 9, 0, false}},
         "kk-"},
        {"a reference stays even where the rule would pick another",
         KeepRule::LongestPath,
         {{"/r", 1, 0, true}, {"/a/very/long/path", 1, 0, false}},
         "k-"},
        {"first with a reference: IsKeptMember's choice",
         KeepRule::First,
         {{"/r", 1, 0, true}, {"/a", 1, 0, false}},
         "k-"},
        {"a group of one", KeepRule::Oldest, {{"/a", 1, 0, false}}, "k"},
    };
    for (const auto& c : cases)
    {
        const CDuplicateGroup group = GroupOf(c.members);
        CKeepPolicy policy;
        policy.rule = c.rule;
        policy.startFolders = starts;
        EXPECT_EQ(Kept(group, policy), c.expected) << c.what;
        // For the First rule, KeptMembers must agree with IsKeptMember when it is told whether the
        // member is the first listed.
        if (c.rule == KeepRule::First)
        {
            for (size_t i = 0; i < group.size(); ++i)
                EXPECT_EQ(KeptMembers(group, policy)[i], IsKeptMember(*group[i], i == 0)) << c.what;
        }
    }
}

TEST(KeepRules, RootAndRelativeStartFoldersMatchTheirPaths)
{
    // One relative path and one absolute path.
    const CDuplicateGroup group = GroupOf({{"./sub/x", 1, 0, false}, {"/abs/x", 1, 0, false}});
    CKeepPolicy policy;
    policy.rule = KeepRule::FirstStartFolder;
    // "/" is listed first and matches only "/abs/x", not "./sub/x", so the second member is kept.
    policy.startFolders = {"/", "."};
    EXPECT_EQ(Kept(group, policy), "-k");
    // ".//" matches "./sub/x" just as "." would, and now comes first, so the first member is kept.
    policy.startFolders = {".//", "/"};
    EXPECT_EQ(Kept(group, policy), "k-");
}

TEST(KeepRules, NamesReadBackAsTheirRules)
{
    // The name of each rule must parse back to that same rule.
    for (KeepRule rule : {KeepRule::First, KeepRule::Newest, KeepRule::Oldest, KeepRule::ShortestPath,
                          KeepRule::LongestPath, KeepRule::FirstStartFolder})
    {
        KeepRule parsed = KeepRule::First;
        ASSERT_TRUE(ParseKeepRule(wxString::FromAscii(KeepRuleName(rule)), parsed)) << KeepRuleName(rule);
        EXPECT_EQ(parsed, rule);
    }
    // The rule starts as Oldest, so the final check shows that every refused text left it
    // unchanged.
    KeepRule rule = KeepRule::Oldest;
    for (const char* bad : {"", "Newest", "newest ", "shortest", "last"})
        EXPECT_FALSE(ParseKeepRule(wxString::FromAscii(bad), rule)) << bad;
    EXPECT_EQ(rule, KeepRule::Oldest);
}
