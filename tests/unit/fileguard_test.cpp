// The checks before a delete or move of duplicates: which groups would lose
// every listed copy, and whether a file is still the one the search saw, with
// a copy of it still there.
#include <gtest/gtest.h>

#include "engine/filedata.h"
#include "fileops/fileguard.h"
#include "scratchdir.h"
#include "engine/duplicates.h"

#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a search would have recorded of the file now.
CFileStamp StampNow(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    CFileEntry entry;
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.modTime = st.st_mtim;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return StampOf(CFileData(wxString::FromUTF8(path), entry));
}

void SetModTime(const std::string& path, time_t seconds)
{
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

CFileStamp Named(const char* path)
{
    CFileStamp stamp;
    stamp.path = path;
    return stamp;
}

wxArrayString Paths(std::initializer_list<wxString> paths)
{
    wxArrayString out;
    for (const wxString& p : paths)
        out.push_back(p);
    return out;
}
} // namespace

TEST(FileGuard, ASourceIsTouchedOnlyWhileItAndACopyOfItAreUnchanged)
{
    const struct
    {
        const char* what;
        std::function<void(ScratchDir&)> after; // what happens after the search
        bool keepsCopies;                       // the group keeps b (and c)
        GuardVerdict expected;
    } cases[] = {
        {"nothing changed", [](ScratchDir&) {}, true, GuardVerdict::Go},
        {"size changed", [](ScratchDir& d) { Write(d / "a", "same bytes, and more"); }, true,
         GuardVerdict::Changed},
        {"only the time changed", [](ScratchDir& d) { SetModTime(d / "a", 1000000000); }, true,
         GuardVerdict::Changed},
        {"replaced by another file of the same size and time",
         [](ScratchDir& d)
         {
             struct stat st;
             ::stat((d / "a").c_str(), &st);
             Write(d / "new", "same bytes");
             struct timespec times[2] = {st.st_atim, st.st_mtim};
             ::utimensat(AT_FDCWD, (d / "new").c_str(), times, 0);
             ::rename((d / "new").c_str(), (d / "a").c_str());
         },
         true, GuardVerdict::Changed},
        {"replaced by a symbolic link",
         [](ScratchDir& d)
         {
             ::unlink((d / "a").c_str());
             ASSERT_EQ(0, ::symlink((d / "b").c_str(), (d / "a").c_str()));
         },
         true, GuardVerdict::Changed},
        {"vanished", [](ScratchDir& d) { ::unlink((d / "a").c_str()); }, true, GuardVerdict::Missing},
        {"the kept copies changed",
         [](ScratchDir& d)
         {
             Write(d / "b", "other bytes");
             SetModTime(d / "c", 1000000000);
         },
         true, GuardVerdict::NoKeptCopy},
        {"the kept copies are gone",
         [](ScratchDir& d)
         {
             ::unlink((d / "b").c_str());
             ::unlink((d / "c").c_str());
         },
         true, GuardVerdict::NoKeptCopy},
        {"one kept copy is gone, the other is there", [](ScratchDir& d) { ::unlink((d / "b").c_str()); },
         true, GuardVerdict::Go},
        {"the whole group is taken (the user agreed): no copy needed",
         [](ScratchDir& d) { ::unlink((d / "b").c_str()); }, false, GuardVerdict::Go},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        for (const char* name : {"a", "b", "c"})
            Write(dir / name, "same bytes");
        CSourceGuard guard;
        guard.known = true;
        guard.stamp = StampNow(dir / "a");
        if (c.keepsCopies)
            guard.keptCopies = {StampNow(dir / "b"), StampNow(dir / "c")};
        c.after(dir);
        EXPECT_EQ(CheckGuard(guard), c.expected);
    }
}

TEST(FileGuard, AnotherNameOfTheSourceIsNoCopy)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    Write(dir / "a", "linked");
    ASSERT_EQ(::link((dir / "a").c_str(), (dir / "b").c_str()), 0);
    CSourceGuard guard;
    guard.known = true;
    guard.stamp = StampNow(dir / "a");
    guard.keptCopies = {StampNow(dir / "b")};
    EXPECT_EQ(CheckGuard(guard), GuardVerdict::NoKeptCopy);
}

TEST(FileGuard, SourcesThatAreNotRowsAreNotChecked)
{
    CSourceGuard guard; // not known
    guard.stamp.path = "/no/such/file";
    EXPECT_EQ(CheckGuard(guard), GuardVerdict::Go);
    EXPECT_EQ(GuardVerdictLine(GuardVerdict::Changed),
              "File <FromFileName> was left alone: changed since the search");
    EXPECT_EQ(GuardVerdictLine(GuardVerdict::Missing),
              "File <FromFileName> was left alone: no longer exists");
}

namespace
{
// Three groups: /g1/a /g1/b | /g2/a /g2/b /g2/c | /g3/a /g3/b
CChosenFiles ThreeGroups(const std::vector<std::pair<size_t, size_t>>& chosen)
{
    CChosenFiles files;
    files.AddGroup({Named("/g1/a"), Named("/g1/b")});
    files.AddGroup({Named("/g2/a"), Named("/g2/b"), Named("/g2/c")});
    files.AddGroup({Named("/g3/a"), Named("/g3/b")});
    for (const auto& file : chosen)
        files.Choose(file.first, file.second);
    return files;
}
} // namespace

TEST(ChosenFiles, GroupsTakenWholeAreNamedByTheirFirstPaths)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<size_t, size_t>> chosen; // group, member
        wxArrayString whole;
    } cases[] = {
        {"nothing chosen", {}, Paths({})},
        {"duplicates only (every group keeps its first)", {{0, 1}, {1, 1}, {1, 2}, {2, 1}}, Paths({})},
        {"one group whole", {{0, 0}, {0, 1}}, Paths({"/g1/a"})},
        {"a group partly, its first included", {{1, 0}, {1, 2}}, Paths({})},
        {"several groups at once, in the groups' order",
         {{2, 1}, {2, 0}, {1, 1}, {0, 1}, {0, 0}},
         Paths({"/g1/a", "/g3/a"})},
        {"everything (Select All)",
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}},
         Paths({"/g1/a", "/g2/a", "/g3/a"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThreeGroups(c.chosen).GroupsTakenWhole(), c.whole);
    }
    // Paths alone belong to no group and take none whole.
    EXPECT_TRUE(CChosenFiles::OfPaths(Paths({"/g1/a", "/g1/b"})).GroupsTakenWhole().empty());
}

TEST(ChosenFiles, EachFileIsGuardedByTheMembersThatStay)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const char* names[] = {"a", "b", "c", "d", "e"};
    std::vector<CFileStamp> stamps;
    for (const char* name : names)
    {
        Write(dir / name, "x");
        stamps.push_back(StampNow(dir / name));
    }
    CChosenFiles chosen;
    const size_t first = chosen.AddGroup({stamps[0], stamps[1], stamps[2]});
    const size_t second = chosen.AddGroup({stamps[3], stamps[4]});
    chosen.Choose(first, 2);
    chosen.Choose(first, 1);
    chosen.Choose(second, 0);
    chosen.Choose(second, 1);
    EXPECT_EQ(chosen.GetPaths(), Paths({dir.wx("c"), dir.wx("b"), dir.wx("d"), dir.wx("e")}));
    const std::vector<CSourceGuard> guards = chosen.Guards();
    ASSERT_EQ(guards.size(), 4u);
    const auto keptPaths = [](const CSourceGuard& g)
    {
        std::vector<wxString> paths;
        for (const CFileStamp& s : g.keptCopies)
            paths.push_back(s.path);
        return paths;
    };
    EXPECT_TRUE(guards[0].known);
    EXPECT_EQ(guards[0].stamp.path, dir.wx("c"));
    EXPECT_EQ(keptPaths(guards[0]), std::vector<wxString>{dir.wx("a")});
    EXPECT_EQ(keptPaths(guards[1]), std::vector<wxString>{dir.wx("a")});
    // d and e are the whole second group: nothing stays to guard them.
    EXPECT_TRUE(guards[2].known);
    EXPECT_TRUE(guards[2].keptCopies.empty());
    EXPECT_TRUE(guards[3].keptCopies.empty());

    // A subset (the rows the user kept selected in a dialog) guards by the
    // members it leaves: b stays now, so c keeps two copies.
    const CChosenFiles some = chosen.Subset({0, 3});
    EXPECT_EQ(some.GetPaths(), Paths({dir.wx("c"), dir.wx("e")}));
    EXPECT_EQ(keptPaths(some.Guards()[0]), (std::vector<wxString>{dir.wx("a"), dir.wx("b")}));
    EXPECT_EQ(keptPaths(some.Guards()[1]), std::vector<wxString>{dir.wx("d")});

    // Paths alone need only exist.
    const CChosenFiles bare = CChosenFiles::OfPaths(Paths({"/a"}));
    EXPECT_EQ(bare.GetPaths(), Paths({"/a"}));
    EXPECT_FALSE(bare.Guards()[0].known);
}

// Members are told apart by their place in their group: two names whose
// path texts are equal (undecodable bytes shown alike) are still two files,
// and choosing one keeps the other as a copy.
TEST(ChosenFiles, MembersWithEqualPathTextsAreTwoFiles)
{
    CFileStamp one = Named("/d/\\xff");
    one.seen = true;
    one.pathBytes = "/d/\xff";
    CFileStamp other = one;
    other.pathBytes = "/d/\\xff";
    CChosenFiles chosen;
    chosen.Choose(chosen.AddGroup({one, other}), 1);
    EXPECT_TRUE(chosen.GroupsTakenWhole().empty());
    ASSERT_EQ(chosen.Guards().size(), 1u);
    EXPECT_EQ(chosen.Guards()[0].stamp.pathBytes, "/d/\\xff");
    ASSERT_EQ(chosen.Guards()[0].keptCopies.size(), 1u);
    EXPECT_EQ(chosen.Guards()[0].keptCopies[0].pathBytes, "/d/\xff");
}

// A group of the result is taken in once, with what the search saw of
// each member, however many of its files are chosen.
TEST(ChosenFiles, GroupsOfTheResultAreTakenInOnce)
{
    CDuplicateGroup group;
    for (const char* path : {"/r/a", "/r/b", "/r/c"})
    {
        CFileEntry entry;
        entry.size = 7;
        entry.inode = 11;
        group.members.emplace_back(new CFileData(path, entry));
    }
    group.members[0]->m_reference = true;
    CChosenFiles chosen;
    const size_t index = chosen.AddGroup(group);
    EXPECT_EQ(chosen.AddGroup(group), index);
    chosen.Choose(index, 2);
    chosen.Choose(index, 0);
    EXPECT_EQ(chosen.GetStamp(0).path, "/r/c");
    EXPECT_EQ(chosen.GetStamp(0).size, 7u);
    EXPECT_EQ(chosen.GetStamp(0).inode, 11u);
    EXPECT_TRUE(chosen.GetStamp(0).seen);
    EXPECT_EQ(chosen.Guards()[0].keptCopies.size(), 1u); // b; a is chosen too
}

// A file of a reference folder is taken out of any move or delete, and its
// guard stops it even when it reaches a job, unchanged and with copies.
TEST(ChosenFiles, ReferenceFilesAreTakenOutAndNeverGo)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<CFileStamp> stamps;
    for (const char* name : {"lib", "b", "c"})
    {
        Write(dir / name, "x");
        stamps.push_back(StampNow(dir / name));
    }
    stamps[0].reference = true;
    CChosenFiles chosen;
    const size_t group = chosen.AddGroup(stamps);
    chosen.Choose(group, 2);
    chosen.Choose(group, 0);
    chosen.Choose(group, 1);
    const std::vector<CSourceGuard> guards = chosen.Guards();
    EXPECT_EQ(CheckGuard(guards[1]), GuardVerdict::Reference);
    EXPECT_EQ(CheckGuard(guards[0]), GuardVerdict::Go);
    EXPECT_EQ(GuardVerdictReason(GuardVerdict::Reference), "it lies in a reference folder");

    EXPECT_EQ(chosen.TakeReferenceFiles(), Paths({dir.wx("lib")}));
    EXPECT_EQ(chosen.GetPaths(), Paths({dir.wx("c"), dir.wx("b")}));
    EXPECT_TRUE(chosen.TakeReferenceFiles().empty());
    EXPECT_EQ(chosen.GetPaths(), Paths({dir.wx("c"), dir.wx("b")}));
    // The reference file, no longer chosen, counts as a copy that stays.
    EXPECT_EQ(chosen.Guards()[0].keptCopies.size(), 1u);
}

TEST(ChosenFiles, TheWarningCountsTheGroupsAndNamesTheFirstFew)
{
    EXPECT_EQ(LastCopyWarningText(Paths({"/g1/a", "/g2/a"}), false),
              "This would delete every listed copy of 2 groups:\n\n/g1/a\n/g2/a");
    EXPECT_EQ(LastCopyWarningText(Paths({"/1", "/2", "/3", "/4", "/5", "/6", "/7"}), true),
              "This would move away every listed copy of 7 groups:\n\n/1\n/2\n/3\n/4\n/5\nand 2 more");
    EXPECT_EQ(LastCopyWarningText(Paths({"/g1/a"}), false),
              "This would delete every listed copy of 1 group:\n\n/g1/a");
}
