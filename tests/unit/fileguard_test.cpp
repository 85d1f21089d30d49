// The checks before a delete or move of duplicates: which groups would lose
// every listed copy, and whether a file is still the one the search saw, with
// a copy of it still there.
#include <gtest/gtest.h>

#include "engine/filedata.h"
#include "fileops/fileguard.h"
#include "scratchdir.h"
#include "view/groupmark.h"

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

TEST(ResultGroups, GroupsTakenWholeAreNamedByTheirFirstPaths)
{
    // Three groups: /g1/a /g1/b | /g2/a /g2/b /g2/c | /g3/a /g3/b
    CResultGroups groups;
    const std::pair<int, const char*> rows[] = {
        {GROUP_MARK_FIRST, "/g1/a"}, {GROUP_MARK_LAST, "/g1/b"}, {GROUP_MARK_FIRST, "/g2/a"},
        {GROUP_MARK_INNER, "/g2/b"}, {GROUP_MARK_LAST, "/g2/c"}, {GROUP_MARK_FIRST, "/g3/a"},
        {GROUP_MARK_LAST, "/g3/b"},
    };
    for (const auto& row : rows)
        groups.AddRow(row.first, Named(row.second));

    const struct
    {
        const char* what;
        wxArrayString sources;
        wxArrayString whole;
    } cases[] = {
        {"nothing marked", Paths({}), Paths({})},
        {"duplicates only (every group keeps its first)", Paths({"/g1/b", "/g2/b", "/g2/c", "/g3/b"}),
         Paths({})},
        {"one group fully marked", Paths({"/g1/a", "/g1/b"}), Paths({"/g1/a"})},
        {"a group partly marked, its first included", Paths({"/g2/a", "/g2/c"}), Paths({})},
        {"several groups at once, in list order", Paths({"/g3/b", "/g3/a", "/g2/b", "/g1/b", "/g1/a"}),
         Paths({"/g1/a", "/g3/a"})},
        {"everything (Select All)", Paths({"/g1/a", "/g1/b", "/g2/a", "/g2/b", "/g2/c", "/g3/a", "/g3/b"}),
         Paths({"/g1/a", "/g2/a", "/g3/a"})},
        {"paths that are no rows change nothing", Paths({"/elsewhere", "/g1/a"}), Paths({})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(groups.GroupsTakenWhole(c.sources), c.whole);
    }
}

TEST(ResultGroups, EachSourceIsGuardedByTheMembersThatStay)
{
    CResultGroups groups;
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const char* names[] = {"a", "b", "c", "d", "e"};
    const int marks[] = {GROUP_MARK_FIRST, GROUP_MARK_INNER, GROUP_MARK_LAST, GROUP_MARK_FIRST,
                         GROUP_MARK_LAST};
    for (size_t i = 0; i < 5; ++i)
    {
        Write(dir / names[i], "x");
        groups.AddRow(marks[i], StampNow(dir / names[i]));
    }
    wxArrayString sources;
    for (const wxString& source :
         {dir.wx("c"), dir.wx("b"), dir.wx("d"), dir.wx("e"), wxString("/not/a/row")})
        sources.push_back(source);
    const std::vector<CSourceGuard> guards = groups.GuardsFor(sources);
    ASSERT_EQ(guards.size(), sources.size());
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
    EXPECT_FALSE(guards[4].known);

    // Rows without a record (only a path) need only exist.
    CResultGroups bare;
    bare.AddRow(GROUP_MARK_FIRST, Named("/a"));
    EXPECT_FALSE(bare.GuardsFor(Paths({"/a"}))[0].known);
}

// A file of a reference folder is taken out of any move or delete, and its
// guard stops it even when it reaches a job, unchanged and with copies.
TEST(ResultGroups, ReferenceFilesAreTakenOutAndNeverGo)
{
    CResultGroups groups;
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const struct
    {
        const char* name;
        int mark;
        bool reference;
    } rows[] = {
        {"lib", GROUP_MARK_FIRST, true}, {"b", GROUP_MARK_INNER, false}, {"c", GROUP_MARK_LAST, false}};
    for (const auto& row : rows)
    {
        Write(dir / row.name, "x");
        CFileStamp stamp = StampNow(dir / row.name);
        stamp.reference = row.reference;
        groups.AddRow(row.mark, stamp);
    }
    wxArrayString sources = Paths({dir.wx("c"), dir.wx("lib"), dir.wx("b")});
    const std::vector<CSourceGuard> guards = groups.GuardsFor(sources);
    EXPECT_EQ(CheckGuard(guards[1]), GuardVerdict::Reference);
    EXPECT_EQ(CheckGuard(guards[0]), GuardVerdict::Go);
    EXPECT_EQ(GuardVerdictReason(GuardVerdict::Reference), "it lies in a reference folder");

    EXPECT_EQ(groups.TakeReferenceFiles(sources), Paths({dir.wx("lib")}));
    EXPECT_EQ(sources, Paths({dir.wx("c"), dir.wx("b")}));
    EXPECT_TRUE(groups.TakeReferenceFiles(sources).empty());
    EXPECT_EQ(sources, Paths({dir.wx("c"), dir.wx("b")}));
}

TEST(ResultGroups, TheWarningCountsTheGroupsAndNamesTheFirstFew)
{
    EXPECT_EQ(LastCopyWarningText(Paths({"/g1/a", "/g2/a"}), false),
              "This would delete every listed copy of 2 group(s):\n\n/g1/a\n/g2/a");
    EXPECT_EQ(LastCopyWarningText(Paths({"/1", "/2", "/3", "/4", "/5", "/6", "/7"}), true),
              "This would move away every listed copy of 7 group(s):\n\n/1\n/2\n/3\n/4\n/5\nand 2 more");
}
