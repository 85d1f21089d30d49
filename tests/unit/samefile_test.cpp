// One row per file: a file reached by two paths (the same start path twice, a
// start path inside another, "dir//", a bind mount, hard links) is matched
// once, under the path by which the scan met it first.
#include <gtest/gtest.h>

#include "engine/filedata.h"
#include "engine/samefile.h"
#include "engine/search.h"
#include "scratchdir.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <sys/mount.h>
#include <unistd.h>

namespace
{
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The groups of a search, each as its paths relative to root, sorted.
struct Found
{
    std::vector<std::vector<std::string>> groups;
    uint64_t count = 0;
    uint64_t bytes = 0;
    size_t unmatched = 0;
    std::set<uint64_t> referenceFiles; // inodes
};

Found Search(const std::string& root, const std::vector<std::string>& startPaths, bool allNames = false,
             const std::vector<std::string>& referencePaths = {})
{
    CSearchRequest request;
    for (const std::string& p : startPaths)
        request.startPaths.push_back(wxString::FromUTF8(p));
    for (const std::string& p : referencePaths)
        request.referencePaths.push_back(wxString::FromUTF8(p));
    request.fileMask = "*.*";
    request.allNames = allNames;
    // The last member first: a name may lead its group, and must show the
    // group's digest as well as any member.
    request.sortOrder = SORT_PATH_DESC;
    CFileArray files;
    CMatchResult result;
    EXPECT_TRUE(ScanAndMatch(request, files, nullptr, nullptr, result));
    Found found;
    for (const auto& group : result.groups)
        for (const auto& record : group.members)
            if (record->m_reference)
                found.referenceFiles.insert(record->m_inode);
    for (const auto& group : result.groups)
    {
        std::vector<std::string> paths;
        for (const auto& record : group.members)
        {
            EXPECT_TRUE(record->m_md5 && group.Leader().m_md5 && *record->m_md5 == *group.Leader().m_md5)
                << record->GetFullPath();
            // A file is kept by any of its names: each name carries the flag.
            EXPECT_EQ(record->m_reference, found.referenceFiles.count(record->m_inode) != 0)
                << record->GetFullPath();
            std::string path = record->GetFullPath().utf8_string();
            if (path.compare(0, root.size(), root) == 0)
                path = path.substr(root.size());
            paths.push_back(path);
        }
        std::sort(paths.begin(), paths.end());
        found.groups.push_back(paths);
    }
    std::sort(found.groups.begin(), found.groups.end());
    found.count = result.duplicateCount;
    found.bytes = result.duplicateBytes;
    found.unmatched = files.GetCount();
    result.DeleteRecords();
    return found;
}

// Unmounts a bind mount when the test ends, before the folder is removed.
class BindMount
{
public:
    BindMount(const std::string& from, const std::string& to) : m_to(to)
    {
        m_mounted = ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(m_to.c_str(), MNT_DETACH);
    }
    bool ok() const { return m_mounted; }

private:
    std::string m_to;
    bool m_mounted = false;
};
} // namespace

TEST(NormalizeStartPath, CollapsesSeparatorsAndDropsTheTrailingOne)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/home/u/dir", "/home/u/dir"},
        {"/home/u/dir/", "/home/u/dir"},
        {"/home/u/dir//", "/home/u/dir"},
        {"/home//u///dir", "/home/u/dir"},
        {"/", "/"},
        {"//", "/"},
        {"///", "/"},
        {"dir//sub/", "dir/sub"},
        {"", ""},
        // A backslash is part of a name, never a separator.
        {"/tmp/x\\", "/tmp/x\\"},
        {"/tmp/x\\/", "/tmp/x\\"},
        {"/tmp/x\\\\//", "/tmp/x\\\\"},
        {"\\", "\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeStartPath(c.in), c.out) << c.in;

    EXPECT_EQ(NormalizeStartPaths({"/a/", "/b", "/a", "//a//", "/a/b"}),
              (std::vector<wxString>{"/a", "/b", "/a/b"}));
}

TEST(KeepOneRecordPerFile, FileReachedTwiceIsOneRecord)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string d = dir / "D";
    ::mkdir(d.c_str(), 0755);
    ::mkdir((d + "/sub").c_str(), 0755);
    ::mkdir((dir / "elsewhere").c_str(), 0755);
    Write(d + "/a", "same content");
    Write(d + "/sub/b", "same content");
    Write(d + "/sub/c", "other content");
    Write(d + "/sub/d", "other content");
    Write(d + "/alone", "no copy here!");
    // Two names of one file: not two copies.
    ASSERT_EQ(::link((d + "/alone").c_str(), (d + "/sub/alone-link").c_str()), 0);

    const std::vector<std::vector<std::string>> expected = {{"/D/a", "/D/sub/b"}, {"/D/sub/c", "/D/sub/d"}};
    const struct
    {
        const char* what;
        std::vector<std::string> startPaths;
    } cases[] = {
        {"one start path", {d}},
        {"the same start path twice", {d, d}},
        {"a start path inside another", {d, d + "/sub"}},
        {"the inner start path first", {d + "/sub", d}},
        {"a trailing double separator", {d + "//"}},
        {"separators doubled inside", {dir.path() + "//D/"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Found found = Search(dir.path(), c.startPaths);
        EXPECT_EQ(found.groups, expected);
        // Two groups of two: two duplicates, the bytes one copy of each would free.
        EXPECT_EQ(found.count, 2u);
        EXPECT_EQ(found.bytes, 12u + 13u);
        // "alone" and its link: one file, no group.
        EXPECT_EQ(found.unmatched, 1u);
    }
}

// Asked for every name, a file in a group brings its hard links along, each
// once however many start paths reach it; names alone make no group, and the
// totals count files, not names.
TEST(KeepOneRecordPerFile, EveryNameJoinsItsGroupWhenAsked)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string d = dir / "D";
    ::mkdir(d.c_str(), 0755);
    ::mkdir((d + "/sub").c_str(), 0755);
    Write(d + "/a", "same content");
    Write(d + "/b", "same content");
    ASSERT_EQ(::link((d + "/a").c_str(), (d + "/sub/a-link").c_str()), 0);
    ASSERT_EQ(::link((d + "/a").c_str(), (d + "/sub/a").c_str()), 0); // the same name in another folder
    Write(d + "/alone", "no copy here!");
    ASSERT_EQ(::link((d + "/alone").c_str(), (d + "/sub/alone-link").c_str()), 0);
    ASSERT_EQ(::symlink(d.c_str(), (dir / "L").c_str()), 0);

    const struct
    {
        const char* what;
        std::vector<std::string> startPaths;
    } cases[] = {
        {"one start path", {d}},
        {"a start path inside another", {d, d + "/sub"}},
        {"the inner start path first", {d + "/sub", d}},
        {"the inner folder again through a link", {d, dir / "L/sub"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Found found = Search(dir.path(), c.startPaths, false);
        ASSERT_EQ(found.groups.size(), 1u);
        EXPECT_EQ(found.groups[0].size(), 2u); // one name of "a", and "b"
        found = Search(dir.path(), c.startPaths, true);
        const std::vector<std::string> all = {"/D/a", "/D/b", "/D/sub/a", "/D/sub/a-link"};
        EXPECT_EQ(found.groups, (std::vector<std::vector<std::string>>{all}));
        EXPECT_EQ(found.count, 1u);
        EXPECT_EQ(found.bytes, 12u);
        EXPECT_EQ(found.unmatched, 1u); // "alone", under one of its names
    }
    // A name in a reference folder keeps the file by every name.
    const Found found = Search(dir.path(), {d}, true, {d + "/sub"});
    EXPECT_EQ(found.groups,
              (std::vector<std::vector<std::string>>{{"/D/a", "/D/b", "/D/sub/a", "/D/sub/a-link"}}));
    EXPECT_EQ(found.referenceFiles.size(), 1u);
    EXPECT_EQ(found.count, 1u);
}

TEST(KeepOneRecordPerFile, TheNameMetFirstIsKept)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    for (const char* sub : {"P", "Q", "R"})
        ::mkdir((dir / sub).c_str(), 0755);
    Write(dir / "P/f", "linked");
    ASSERT_EQ(::link((dir / "P/f").c_str(), (dir / "Q/g").c_str()), 0);
    Write(dir / "R/h", "linked");
    EXPECT_EQ(Search(dir.path(), {dir / "P", dir / "Q", dir / "R"}).groups,
              (std::vector<std::vector<std::string>>{{"/P/f", "/R/h"}}));
    EXPECT_EQ(Search(dir.path(), {dir / "Q", dir / "P", dir / "R"}).groups,
              (std::vector<std::vector<std::string>>{{"/Q/g", "/R/h"}}));
}

TEST(KeepOneRecordPerFile, BindMountedFolderIsSearchedOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string d = dir / "D";
    ::mkdir(d.c_str(), 0755);
    ::mkdir((d + "/real").c_str(), 0755);
    ::mkdir((d + "/mirror").c_str(), 0755);
    Write(d + "/real/a", "bind content");
    Write(d + "/real/b", "bind content");
    BindMount mount(d + "/real", d + "/mirror");
    if (!mount.ok())
        GTEST_SKIP() << "mount --bind is not allowed here";
    const Found found = Search(dir.path(), {d});
    // Whichever of the two places the walk met first, each file shows once.
    ASSERT_EQ(found.groups.size(), 1u);
    const std::vector<std::string>& group = found.groups[0];
    ASSERT_EQ(group.size(), 2u);
    EXPECT_TRUE(group == (std::vector<std::string>{"/D/mirror/a", "/D/mirror/b"}) ||
                group == (std::vector<std::string>{"/D/real/a", "/D/real/b"}));
    EXPECT_EQ(found.count, 1u);
    EXPECT_EQ(found.unmatched, 0u);
}

TEST(KeepOneRecordPerFile, RecordsOfUnknownInodeAreKept)
{
    CFileArray files;
    CFileEntry known;
    known.device = 7;
    known.inode = 42;
    CFileEntry unknown;
    files.Add(new CFileData("/a", known));
    files.Add(new CFileData("/b", unknown));
    files.Add(new CFileData("/c", known));
    files.Add(new CFileData("/d", unknown));
    // Another device and another change time: another file.
    CFileEntry otherDevice = known;
    otherDevice.device = 8;
    otherDevice.changeTime.tv_nsec = 1;
    files.Add(new CFileData("/e", otherDevice));
    EXPECT_EQ(KeepOneRecordPerFile(files), 1u);
    std::vector<wxString> left;
    for (const CFileData* r : files)
        left.push_back(r->GetFullPath());
    EXPECT_EQ(left, (std::vector<wxString>{"/a", "/b", "/d", "/e"}));
}

// One file through two mounts (a FUSE bind, a network share of a local
// folder) has two device numbers but the same inode, size and times: one
// row, the first met, a reference when either name was. Any difference in
// those makes them two files.
TEST(KeepOneRecordPerFile, SameStampOnAnotherDeviceIsOneFile)
{
    CFileEntry first;
    first.device = 7;
    first.inode = 42;
    first.size = 1000;
    first.modTime = {1600000000, 123456789};
    first.changeTime = {1600000100, 987654321};
    const struct
    {
        const char* what;
        void (*change)(CFileEntry&);
        bool oneFile;
    } cases[] = {
        {"only the device differs", [](CFileEntry&) {}, true},
        {"another inode", [](CFileEntry& e) { e.inode = 43; }, false},
        {"another size", [](CFileEntry& e) { e.size = 1001; }, false},
        {"modified a second apart", [](CFileEntry& e) { e.modTime.tv_sec += 1; }, false},
        {"modified a nanosecond apart", [](CFileEntry& e) { e.modTime.tv_nsec += 1; }, false},
        {"changed a second apart", [](CFileEntry& e) { e.changeTime.tv_sec += 1; }, false},
        {"changed a nanosecond apart", [](CFileEntry& e) { e.changeTime.tv_nsec += 1; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFileEntry mirror = first;
        mirror.device = 8;
        c.change(mirror);
        CFileArray files;
        files.Add(new CFileData("/real/f", first));
        files.Add(new CFileData("/other", CFileEntry{}));
        CFileData* mirrored = new CFileData("/mnt/f", mirror);
        mirrored->m_reference = true;
        files.Add(mirrored);
        // A second name of the mirrored file on its own mount.
        files.Add(new CFileData("/mnt/link-to-f", mirror));
        EXPECT_EQ(KeepOneRecordPerFile(files), c.oneFile ? 2u : 1u);
        std::vector<wxString> left;
        for (const CFileData* r : files)
            left.push_back((r->m_reference ? "*" : "") + r->GetFullPath());
        EXPECT_EQ(left, c.oneFile ? (std::vector<wxString>{"*/real/f", "/other"})
                                  : (std::vector<wxString>{"/real/f", "/other", "*/mnt/f"}));
    }
}
