// Reference folders: their files lead their groups, are never counted as
// duplicates to act on, and a group made of them alone is dropped and counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "engine/duplicates.h"
#include "engine/search.h"
#include "engine_testutil.h"

namespace
{
using enginetest::MakeRecord;
using enginetest::TempDir;

typedef std::vector<std::vector<std::string>> Groups;

// A group's members as "*name" for a reference member and "name" otherwise;
// names are relative to root when root is given, else the record's own.
// Records is a list's records or a group's members.
template <typename Records>
std::vector<std::string> Names(const Records& records, const std::string& root = std::string())
{
    std::vector<std::string> names;
    for (const auto& record : records)
    {
        std::string name = root.empty() ? FileNameToBytes(record->GetRelativePath())
                                        : FileNameToBytes(record->GetFullPath()).substr(root.size() + 1);
        names.push_back((record->m_reference ? "*" : "") + name);
    }
    return names;
}

TEST(ReferenceMatch, ReferenceMembersLeadEveryGroupInEverySortOrder)
{
    // Group P of 10 bytes (two references), Q of 20 (none), R of 30 (only
    // references); times T0 < ... < T4.
    auto build = [](CFileArray& files)
    {
        const int64_t T[] = {1000, 2000, 3000, 4000, 5000};
        const struct
        {
            const char* rel;
            uint64_t size;
            int time;
            int digest;
            bool reference;
        } rows[] = {
            {"/d/p2", 10, 3, 1, true}, {"/d/p1", 10, 1, 1, false},  {"/p3", 10, 2, 1, true},
            {"/q1", 20, 4, 2, false},  {"/e/a2", 20, 0, 2, false},  {"/r1", 30, 0, 3, true},
            {"/r2", 30, 1, 3, true},   {"/lonely", 20, 0, 4, true},
        };
        uint64_t inode = 1;
        for (const auto& row : rows)
        {
            CFileData* record =
                MakeRecord("/nonexistent-kestrine-root", row.rel, row.size, T[row.time], row.digest, inode++);
            record->m_reference = row.reference;
            files.Add(record);
        }
    };
    const std::pair<SortOrder, Groups> cases[] = {
        {SORT_PATH_ASC, {{"*/p3", "*/d/p2", "/d/p1"}, {"/q1", "/e/a2"}}},
        {SORT_PATH_DESC, {{"/e/a2", "/q1"}, {"*/d/p2", "*/p3", "/d/p1"}}},
        {SORT_DATE_ASC, {{"/e/a2", "/q1"}, {"*/p3", "*/d/p2", "/d/p1"}}},
        {SORT_DATE_DESC, {{"/q1", "/e/a2"}, {"*/d/p2", "*/p3", "/d/p1"}}},
        {SORT_SIZE_ASC, {{"*/p3", "*/d/p2", "/d/p1"}, {"/q1", "/e/a2"}}},
        // As found (path order), the references moved to the front.
        {SORT_SIZE_DESC, {{"/q1", "/e/a2"}, {"*/p3", "*/d/p2", "/d/p1"}}},
    };
    for (const auto& c : cases)
    {
        for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
        {
            CFileArray files;
            build(files);
            CMatchResult result = MatchDuplicates(files, algorithm, c.first, nullptr, nullptr);
            Groups got;
            for (const auto& group : result.groups)
                got.push_back(Names(group.members));
            EXPECT_EQ(got, c.second) << "sort order " << c.first;
            // What can be acted on: /d/p1 and one of Q.
            EXPECT_EQ(result.duplicateCount, 2u);
            EXPECT_EQ(result.duplicateBytes, 10u + 20u);
            EXPECT_EQ(result.referenceOnlyGroups, 1u);
            // The dropped group's records are gone, not back in the list.
            EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"*/lonely"}));
            result.DeleteRecords();
        }
    }
}

// Start paths and reference paths that nest and overlap, on real files: a
// file reached through any reference path is a reference, whichever path
// reached it first.
TEST(ReferenceSearch, NestedAndOverlappingStartPaths)
{
    TempDir dir;
    const std::string root = dir.Bytes();
    for (const char* folder : {"lib", "lib/inner", "other", "other/deep"})
        dir.MakeDir(folder);
    const std::pair<const char*, const char*> files[] = {
        {"lib/x", "X"},   {"lib/y", "YY"},   {"lib/z", "ZZZ"},        {"lib/inner/x2", "X"},
        {"other/x", "X"}, {"other/y", "YY"}, {"other/deep/z", "ZZZ"},
    };
    for (const auto& file : files)
        ASSERT_TRUE(dir.Write(file.first, file.second));
    ASSERT_EQ(::symlink((root + "/lib").c_str(), (root + "/liblink").c_str()), 0);

    const Groups libReference = {
        {"*lib/x", "*lib/inner/x2", "other/x"}, {"*lib/y", "other/y"}, {"*lib/z", "other/deep/z"}};
    const struct
    {
        const char* what;
        std::vector<std::string> start;
        std::vector<std::string> reference;
        Groups groups; // in the groups' path order
        uint64_t count;
        uint64_t referenceOnly;
        const char* mask = "*.*";
    } cases[] = {
        {"reference inside a start path", {""}, {"lib"}, libReference, 3, 0},
        {"disjoint", {"other"}, {"lib"}, libReference, 3, 0},
        {"reference given twice, once as a start path", {"", "lib"}, {"lib/", "lib"}, libReference, 3, 0},
        {"reference through a link, met first under the start path", {""}, {"liblink"}, libReference, 3, 0},
        {"start path inside a reference: everything is kept", {"lib"}, {""}, {}, 0, 3},
        {"reference only", {}, {"lib"}, {}, 0, 1},
        {"no reference",
         {""},
         {},
         {{"lib/x", "lib/inner/x2", "other/x"}, {"lib/y", "other/y"}, {"lib/z", "other/deep/z"}},
         4,
         0},
        {"deep reference",
         {""},
         {"other/deep"},
         {{"lib/x", "lib/inner/x2", "other/x"}, {"lib/y", "other/y"}, {"*other/deep/z", "lib/z"}},
         4,
         0},
        // Folder rules are relative to each start path, so the Keep folder's
        // own walk and the enclosing one's see different files; where a file
        // lies decides, not which walk found it.
        {"folder rules name the Keep folder from the top only",
         {""},
         {"lib"},
         {{"*lib/x", "other/x"}, {"*lib/y", "other/y"}},
         2,
         0,
         "\\lib\\*.*;\\other\\*.*"},
        {"the same, the Keep folder named through a link",
         {""},
         {"liblink"},
         {{"*lib/x", "other/x"}, {"*lib/y", "other/y"}},
         2,
         0,
         "\\lib\\*.*;\\other\\*.*"},
        {"an exclusion applies in the Keep folder's own walk only",
         {""},
         {"lib"},
         libReference,
         3,
         0,
         "*.*;~\\inner\\*.*"},
        {"folder rules and a start path inside the Keep folder",
         {"lib/inner", "other"},
         {"lib"},
         {{"*lib/inner/x2", "*lib/x", "other/x"}, {"*lib/y", "other/y"}},
         2,
         0,
         "\\*.*"},
    };
    for (const auto& c : cases)
    {
        CSearchRequest request;
        for (const std::string& p : c.start)
            request.startPaths.push_back(FileNameFromBytes(p.empty() ? root : root + "/" + p));
        for (const std::string& p : c.reference)
            request.referencePaths.push_back(FileNameFromBytes(p.empty() ? root : root + "/" + p));
        request.fileMask = c.mask;
        request.sortOrder = SORT_PATH_ASC;
        CFileArray found;
        CMatchResult result;
        ASSERT_TRUE(ScanAndMatch(request, found, nullptr, nullptr, result)) << c.what;
        Groups got;
        for (const auto& group : result.groups)
            got.push_back(Names(group.members, root));
        EXPECT_EQ(got, c.groups) << c.what;
        EXPECT_EQ(result.duplicateCount, c.count) << c.what;
        EXPECT_EQ(result.referenceOnlyGroups, c.referenceOnly) << c.what;
        result.DeleteRecords();
    }
}
} // namespace
