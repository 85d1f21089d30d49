#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <dirent.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/digestprefetch.h"
#include "engine/progress.h"
#include "engine_testutil.h"
#include "engine/dirtraverser.h"
#include "engine/filenames.h"
#include "engine/pseudofs.h"
#include "engine/samefile.h"

namespace
{
using enginetest::TempDir;

// A tree with what a home folder holds besides plain files.
class ScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Write("a.txt", "alpha"));
        ASSERT_TRUE(m_dir.Write(".hidden", "hidden content"));
        ASSERT_TRUE(m_dir.Write("noext", "no extension"));
        m_dir.MakeDir("sub");
        ASSERT_TRUE(m_dir.Write("sub/b.txt", "bravo"));
        m_dir.MakeDir("sub/deep");
        ASSERT_TRUE(m_dir.Write("sub/deep/c.dat", "charlie"));
        m_dir.MakeDir(".hiddendir");
        ASSERT_TRUE(m_dir.Write(".hiddendir/d.txt", "delta"));
        ASSERT_TRUE(m_dir.Write("\xff.bin", "not utf-8"));
        // A link to its own folder (a cycle), a link to a file, a FIFO.
        ASSERT_EQ(symlink(".", m_dir.Bytes("loop").c_str()), 0);
        ASSERT_EQ(symlink("a.txt", m_dir.Bytes("link.txt").c_str()), 0);
        ASSERT_EQ(mkfifo(m_dir.Bytes("fifo").c_str(), 0644), 0);
    }

    // Relative paths (as bytes, "/" separated) of the records.
    static std::set<std::string> Relative(const CFileDataArray& files)
    {
        std::set<std::string> rel;
        for (const CFileData* r : files)
            rel.insert(FileNameToBytes(r->GetRelativePath()));
        return rel;
    }

    CFileArray Scan(const wxString& mask, const CScanFilter& filter = CScanFilter())
    {
        CFileArray files;
        CDirFileDataTraverser walker(files, mask, filter, true, nullptr, nullptr);
        walker.TraverseDir(m_dir.Path());
        m_dirCount = walker.GetDirCount();
        return files;
    }

    // The start folder itself is counted only when the listing meets a file
    // before it enters a subfolder; the listing order is the file system's.
    bool StartFolderCounted(const std::set<std::string>& pruned = {}) const
    {
        DIR* dir = opendir(m_dir.Bytes().c_str());
        bool counted = false;
        while (const dirent* ent = dir ? readdir(dir) : nullptr)
        {
            const std::string name = ent->d_name;
            struct stat st;
            if (name == "." || name == ".." || lstat(m_dir.Bytes(name).c_str(), &st) != 0)
                continue;
            if (S_ISREG(st.st_mode))
            {
                counted = true;
                break;
            }
            if (S_ISDIR(st.st_mode) && !pruned.count(name))
                break;
        }
        if (dir)
            closedir(dir);
        return counted;
    }

    TempDir m_dir;
    uint64_t m_dirCount = 0;
};

const std::set<std::string> kAllFiles = {"/a.txt",          "/.hidden",          "/noext",   "/sub/b.txt",
                                         "/sub/deep/c.dat", "/.hiddendir/d.txt", "/\xff.bin"};

TEST_F(ScanTest, RecordsRegularFilesOnlyAndFollowsNoLink)
{
    CFileArray files = Scan("*.*");
    EXPECT_EQ(Relative(files), kAllFiles);
    // Entered: sub, sub/deep, .hiddendir (and the start folder, see above).
    EXPECT_EQ(m_dirCount, 3u + StartFolderCounted());

    for (const CFileData* r : files)
    {
        const std::string rel = FileNameToBytes(r->GetRelativePath());
        EXPECT_EQ(r->GetStartDir(), m_dir.Path()) << rel;
        EXPECT_EQ(r->GetFullPath()[r->m_startDirLen], '/');
        EXPECT_EQ(r->GetPathTail(), r->GetFullPath().Mid(r->GetFullPath().find_last_of('/'))) << rel;
        const bool hidden = rel == "/.hidden";
        EXPECT_EQ((r->m_attributes & FILE_ATTR_HIDDEN) != 0, hidden) << rel;
        EXPECT_NE(r->m_attributes & FILE_ATTR_ARCHIVE, 0u) << rel;
        EXPECT_EQ(r->m_attributes & FILE_ATTR_DIRECTORY, 0u) << rel;
        struct stat st;
        ASSERT_EQ(lstat(FileNameToBytes(r->GetFullPath()).c_str(), &st), 0) << rel;
        EXPECT_EQ(r->m_size, static_cast<uint64_t>(st.st_size)) << rel;
        EXPECT_EQ(r->m_inode, static_cast<uint64_t>(st.st_ino)) << rel;
        EXPECT_EQ(r->m_device, static_cast<uint64_t>(st.st_dev)) << rel;
    }
}

// A depth limit keeps the files of the levels down to it, whether or not
// helpers read folders ahead, and the folders below it are not entered.
TEST_F(ScanTest, MaxDepthKeepsTheLevelsDownToIt)
{
    const std::set<std::string> top = {"/a.txt", "/.hidden", "/noext", "/\xff.bin"};
    std::set<std::string> one = top;
    one.insert({"/sub/b.txt", "/.hiddendir/d.txt"});
    const struct
    {
        int depth;
        std::set<std::string> files;
        uint64_t entered; // folders below the start folder
    } cases[] = {{-1, kAllFiles, 3}, {0, top, 0}, {1, one, 2}, {2, kAllFiles, 3}, {1000, kAllFiles, 3}};
    for (int helpers : {0, 2})
    {
        CDirListingPrefetcher::SetHelperOverride(helpers);
        for (const auto& c : cases)
        {
            CFileArray files;
            CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
            walker.SetMaxDepth(c.depth);
            walker.TraverseDir(m_dir.Path());
            EXPECT_EQ(Relative(files), c.files) << "depth " << c.depth << ", helpers " << helpers;
            // With no folder entered, the start folder counts at its first file.
            EXPECT_EQ(walker.GetDirCount(), c.entered == 0 ? 1 : c.entered + StartFolderCounted())
                << "depth " << c.depth << ", helpers " << helpers;
            EXPECT_TRUE(walker.GetSkipped().empty()) << "depth " << c.depth;
        }
    }
    CDirListingPrefetcher::SetHelperOverride(-1);
}

// A file system mounted inside the tree is searched unless the walk is held
// to its start folder's, which then names the mount point as passed over; a
// start folder on the mounted file system is searched as usual.
TEST_F(ScanTest, OneFileSystemPassesOverMountPoints)
{
    m_dir.MakeDir("sub/mnt");
    if (mount("kestrine-test", m_dir.Bytes("sub/mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs was refused (" << std::strerror(errno) << "); run as root to test";
    struct Unmount
    {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{m_dir.Bytes("sub/mnt")};
    ASSERT_TRUE(m_dir.Write("sub/mnt/m.txt", "mounted"));
    std::set<std::string> all = kAllFiles;
    all.insert("/sub/mnt/m.txt");
    for (bool one : {false, true})
    {
        CFileArray files;
        CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
        walker.SetOneFileSystem(one);
        walker.TraverseDir(m_dir.Path());
        EXPECT_EQ(Relative(files), one ? kAllFiles : all) << one;
        const CSkippedItems& skipped = walker.GetSkipped();
        ASSERT_EQ(skipped.size(), one ? 1u : 0u);
        if (one)
        {
            EXPECT_EQ(skipped[0].path, m_dir.Bytes("sub/mnt"));
            EXPECT_TRUE(skipped[0].deliberate);
            EXPECT_TRUE(skipped[0].isDir);
            EXPECT_EQ(skipped[0].reason, "another file system");
        }
    }
    CFileArray files;
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
    walker.SetOneFileSystem(true);
    walker.TraverseDir(m_dir.Path("sub/mnt"));
    ASSERT_EQ(files.GetCount(), 1u);
    EXPECT_EQ(FileNameToBytes(files[0]->GetFullPath()), m_dir.Bytes("sub/mnt/m.txt"));
}

TEST_F(ScanTest, TrailingSeparatorScansTheSameTree)
{
    std::vector<std::pair<wxString, int>> withSep, without;
    for (const wxString& start : {m_dir.Path() + "/", m_dir.Path()})
    {
        CFileArray files;
        CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
        walker.TraverseDir(start);
        auto& out = start.EndsWith("/") ? withSep : without;
        for (const CFileData* r : files)
            out.emplace_back(r->GetFullPath(), r->m_startDirLen);
        std::sort(out.begin(), out.end());
    }
    EXPECT_EQ(withSep.size(), kAllFiles.size());
    EXPECT_EQ(withSep, without);
    EXPECT_EQ(withSep.front().second, static_cast<int>(m_dir.Path().length()));
}

TEST_F(ScanTest, ModificationTimeKeepsMilliseconds)
{
    ASSERT_TRUE(m_dir.SetModTime("a.txt", 1700000000123LL));
    CFileArray files = Scan("a.txt");
    ASSERT_EQ(files.GetCount(), 1u);
    EXPECT_EQ(files[0]->m_modTime.GetValue(), wxLongLong(1700000000123LL));
}

TEST_F(ScanTest, RulesSelectFilesAndPruneFolders)
{
    struct Case
    {
        const char* mask;
        std::set<std::string> files;
        uint64_t dirs; // subfolders entered
        std::set<std::string> pruned;
    };
    const Case cases[] = {
        // Names without a dot are tested with one appended.
        {"*.", {"/noext"}, 3, {}},
        {"*.txt", {"/a.txt", "/sub/b.txt", "/.hiddendir/d.txt"}, 3, {}},
        // A leading dot is a dot: ".hidden" is tested unchanged.
        {"*.hidden", {"/.hidden"}, 3, {}},
        {"\\*.txt", {"/a.txt"}, 3, {}},
        // sub is pruned whole: neither it nor its subfolder is entered or counted.
        {"*.*;~\\*\\sub\\*\\*.*",
         {"/a.txt", "/.hidden", "/noext", "/.hiddendir/d.txt", "/\xff.bin"},
         1,
         {"sub"}},
        {"*.*;~\\*\\deep\\*\\*.*",
         {"/a.txt", "/.hidden", "/noext", "/sub/b.txt", "/.hiddendir/d.txt", "/\xff.bin"},
         2,
         {}},
        // A rule that brings files back keeps the folder entered.
        {"*.*;~\\*\\sub\\*\\*.*;\\*\\sub\\deep\\*.dat",
         {"/a.txt", "/.hidden", "/noext", "/sub/deep/c.dat", "/.hiddendir/d.txt", "/\xff.bin"},
         3,
         {}},
        {"~*.txt", {}, 3, {}},
    };
    for (const Case& c : cases)
    {
        CFileArray files = Scan(c.mask);
        EXPECT_EQ(Relative(files), c.files) << c.mask;
        EXPECT_EQ(m_dirCount, c.dirs + StartFolderCounted(c.pruned)) << c.mask;
    }
}

TEST_F(ScanTest, FilterDropsRecordsAfterTheRules)
{
    CScanFilter filter;
    filter.m_minSize = 6; // "alpha", "bravo", "delta" are 5 bytes
    CFileArray files = Scan("*.*", filter);
    EXPECT_EQ(Relative(files), (std::set<std::string>{"/.hidden", "/noext", "/sub/deep/c.dat", "/\xff.bin"}));
    CScanFilter hidden;
    hidden.m_attrMask = FILE_ATTR_HIDDEN;
    hidden.m_ignoreAttrs = 0x35;
    EXPECT_EQ(Relative(Scan("*.*", hidden)).count("/.hidden"), 0u);
}

TEST_F(ScanTest, NameThatIsNotUtf8CanBeReadAndDeletedThroughItsRecord)
{
    CFileArray files = Scan("*.bin");
    ASSERT_EQ(files.GetCount(), 1u);
    const wxString path = files[0]->GetFullPath();
    // The toolkit's file functions reach it.
    ASSERT_TRUE(wxFileExists(path));
    wxFile file(path);
    ASSERT_TRUE(file.IsOpened());
    char buf[32] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 9);
    EXPECT_EQ(std::string(buf, 9), "not utf-8");
    file.Close();
    DigestMode::SetForAlgorithm(MATCH_MD5);
    EXPECT_TRUE(files[0]->ComputeDigests());
    EXPECT_TRUE(wxRemoveFile(path));
    struct stat st;
    EXPECT_NE(lstat(m_dir.Bytes("\xff.bin").c_str(), &st), 0);
}

TEST_F(ScanTest, OverlappingStartPathsRecordFilesTwice)
{
    CFileArray files;
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
    walker.TraverseDir(m_dir.Path());
    walker.TraverseDir(m_dir.Path("sub"));
    std::vector<int> startLens;
    for (const CFileData* r : files)
    {
        if (r->GetFullPath() == m_dir.Path("sub/b.txt"))
            startLens.push_back(r->m_startDirLen);
    }
    std::sort(startLens.begin(), startLens.end());
    EXPECT_EQ(startLens, (std::vector<int>{static_cast<int>(m_dir.Path().length()),
                                           static_cast<int>(m_dir.Path("sub").length())}));
    EXPECT_EQ(files.GetCount(), kAllFiles.size() + 2);
}

TEST_F(ScanTest, EmptyAndMissingStartPathsYieldNothing)
{
    CFileArray files;
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
    EXPECT_EQ(walker.TraverseDir(""), 0u);
    EXPECT_EQ(walker.TraverseDir(m_dir.Path("missing")), 0u);
    EXPECT_EQ(walker.TraverseDir(m_dir.Path("a.txt")), 0u);
    EXPECT_EQ(files.GetCount(), 0u);
    EXPECT_EQ(walker.GetDirCount(), 0u);
}

TEST(ScanPseudo, KernelFileSystemsAreNotEntered)
{
    for (const char* start : {"/proc", "/sys"})
    {
        struct stat st;
        if (stat(start, &st) != 0)
            continue;
        CFileArray files;
        CDirFileDataTraverser walker(files, "*", CScanFilter(), true, nullptr, nullptr);
        walker.TraverseDir(start);
        EXPECT_EQ(files.GetCount(), 0u) << start;
        EXPECT_EQ(walker.GetFilesSeen(), 0u) << start;
    }
    EXPECT_TRUE(IsPseudoFileSystemType(0x9fa0));      // proc
    EXPECT_TRUE(IsPseudoFileSystemType(0x62656572));  // sysfs
    EXPECT_FALSE(IsPseudoFileSystemType(0xEF53));     // ext4
    EXPECT_FALSE(IsPseudoFileSystemType(0x01021994)); // tmpfs holds real files
}

// Counts pulses and asks to cancel at a chosen one.
class CancellingSink : public CProgressSink
{
public:
    explicit CancellingSink(int cancelAt) : m_cancelAt(cancelAt) {}
    bool ProgressUpdate(int, const wxString&) override { return true; }
    bool ProgressPulse(const wxString& message) override
    {
        m_messages.push_back(message);
        return static_cast<int>(m_messages.size()) != m_cancelAt;
    }
    int m_cancelAt;
    std::vector<wxString> m_messages;
};

TEST(ScanProgress, PulsesAtTheFirstFileAndEveryFiftyFiles)
{
    TempDir dir;
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(dir.Write("f" + std::to_string(i), "x"));
    CFileArray files;
    CancellingSink sink(-1);
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, &sink, nullptr);
    walker.TraverseDir(dir.Path());
    EXPECT_EQ(files.GetCount(), 120u);
    EXPECT_EQ(walker.GetFilesSeen(), 120u);
    EXPECT_EQ(walker.GetDirCount(), 1u);
    // The counts are of records kept before the one being looked at.
    const std::vector<wxString> expected = {"Found 0 files in 1 directories\n" + dir.Path(),
                                            "Found 49 files in 1 directories\n" + dir.Path(),
                                            "Found 99 files in 1 directories\n" + dir.Path()};
    EXPECT_EQ(sink.m_messages, expected);
}

TEST(ScanProgress, EveryFolderEnteredPulsesAndAStartFolderOfFoldersIsNotCounted)
{
    TempDir dir;
    for (const char* sub : {"a", "b", "c"})
    {
        dir.MakeDir(sub);
        ASSERT_TRUE(dir.Write(std::string(sub) + "/f", "x"));
    }
    CFileArray files;
    CancellingSink sink(-1);
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, &sink, nullptr);
    walker.TraverseDir(dir.Path() + "/");
    EXPECT_EQ(files.GetCount(), 3u);
    EXPECT_EQ(walker.GetDirCount(), 3u);
    ASSERT_EQ(sink.m_messages.size(), 3u);
    std::set<wxString> folders;
    for (const wxString& m : sink.m_messages)
        folders.insert(m.AfterFirst('\n'));
    EXPECT_EQ(folders, (std::set<wxString>{dir.Path("a"), dir.Path("b"), dir.Path("c")}));
}

TEST(ScanProgress, CancelStopsThisAndEveryLaterWalk)
{
    TempDir dir;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(dir.Write("f" + std::to_string(i), "x"));
    CFileArray files;
    bool cancel = false;
    CancellingSink sink(2); // the pulse at the 50th file
    CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, &sink, &cancel);
    walker.TraverseDir(dir.Path());
    EXPECT_TRUE(cancel);
    EXPECT_EQ(files.GetCount(), 49u); // the files found so far stay in the list
    EXPECT_EQ(walker.GetFilesSeen(), 50u);
    walker.TraverseDir(dir.Path());
    EXPECT_EQ(walker.GetFilesSeen(), 50u); // ends at its first entry, before counting it
    EXPECT_EQ(files.GetCount(), 49u);
}

// A folder the user may not list is passed over without a word. Root may
// list anything, so then the walk runs in a child process as "nobody".
TEST(ScanUnreadable, FolderThatCannotBeListedIsPassedOver)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.Bytes().c_str(), 0755), 0);
    ASSERT_TRUE(dir.Write("a.txt", "a"));
    dir.MakeDir("locked");
    ASSERT_TRUE(dir.Write("locked/secret.txt", "s"));
    dir.MakeDir("open");
    ASSERT_TRUE(dir.Write("open/b.txt", "b"));
    ASSERT_EQ(chmod(dir.Bytes("locked").c_str(), 0), 0);

    // The folder could still be listed: the test would prove nothing.
    const std::string stillListable = "still listable";
    bool skipped = false;
    const std::string out = enginetest::RunAsNobody(
        [&]
        {
            if (access(dir.Bytes("locked").c_str(), R_OK) == 0)
                return stillListable;
            CFileArray files;
            CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
            walker.TraverseDir(dir.Path());
            std::string listed;
            for (const CFileData* r : files)
                listed += FileNameToBytes(r->GetRelativePath()) + "\n";
            return listed;
        },
        &skipped);
    if (skipped || out == stillListable)
        GTEST_SKIP() << "cannot take away the right to list a folder here (no unprivileged user)";
    std::set<std::string> rel;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        rel.insert(out.substr(start, end - start));
    EXPECT_EQ(rel, (std::set<std::string>{"/a.txt", "/open/b.txt"}));
}

// A tree deeper than the number of files the process may have open: the scan
// keeps no folder open while it walks below it, so the deepest file is found.
// The limit is lowered in a child process only.
TEST(ScanDeep, TreeDeeperThanTheOpenFileLimitIsWalkedToTheBottom)
{
    TempDir dir;
    std::string rel;
    for (int level = 0; level < 60; ++level)
    {
        rel += (rel.empty() ? "" : "/") + std::string("d");
        dir.MakeDir(rel);
    }
    ASSERT_TRUE(dir.Write(rel + "/bottom.txt", "deep"));
    ASSERT_TRUE(dir.Write("top.txt", "top"));
    for (int helpers : {0, 1})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CDirListingPrefetcher::SetHelperOverride(helpers);
            // Room for what is open already and a few more, far fewer than
            // the depth of the tree.
            // (New descriptors take the lowest free numbers.)
            int openCount = 0;
            if (DIR* fds = opendir("/proc/self/fd"))
            {
                while (const dirent* ent = readdir(fds))
                    openCount += ent->d_name[0] != '.';
                closedir(fds);
            }
            const rlimit few = {static_cast<rlim_t>(openCount + 8), static_cast<rlim_t>(openCount + 8)};
            if (setrlimit(RLIMIT_NOFILE, &few) != 0)
                _exit(3);
            CFileArray files;
            CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
            walker.TraverseDir(dir.Path());
            _exit(static_cast<int>(files.GetCount()));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << "helpers " << helpers;
    }
}
} // namespace

namespace
{
// The relative paths of a walk's records, in the order found.
std::vector<std::string> WalkOrder(const wxString& start, const wxString& mask)
{
    CFileArray files;
    CDirFileDataTraverser walker(files, mask, CScanFilter(), true, nullptr, nullptr);
    walker.TraverseDir(start);
    std::vector<std::string> rel;
    for (const CFileData* r : files)
        rel.push_back(FileNameToBytes(r->GetRelativePath()).substr(1)); // without the leading "/"
    return rel;
}
} // namespace

// A chain deeper than the folders the walk holds open: the ones far above are
// let go and opened again through ".." on the way back, so a branch met after
// the deep part is still searched, every path is whole, and nothing stays
// open afterwards.
TEST(ScanDeep, ChainDeeperThanTheHeldFoldersIsWalkedWhole)
{
    TempDir dir;
    const int levels = 700;
    std::string rel;
    std::vector<std::string> expected;
    for (int level = 1; level <= levels; ++level)
    {
        rel += level == 1 ? "d" : "/d";
        dir.MakeDir(rel);
        if (level % 100 == 0)
        {
            ASSERT_TRUE(dir.Write(rel + "/f" + std::to_string(level), "x"));
            expected.push_back(rel + "/f" + std::to_string(level));
        }
    }
    // A second branch halfway down, met only once the deep part is done
    // (its name sorts after "d" in no listing order that matters here).
    std::string half;
    for (int level = 1; level <= 350; ++level)
        half += level == 1 ? "d" : "/d";
    dir.MakeDir(half + "/e");
    ASSERT_TRUE(dir.Write(half + "/e/g", "y"));
    expected.push_back(half + "/e/g");

    for (int helpers : {0, 1})
    {
        enginetest::HelperThreads threads(helpers);
        std::vector<std::string> found = WalkOrder(dir.Path(), "*.*");
        std::sort(found.begin(), found.end());
        std::vector<std::string> want = expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want) << "helpers " << helpers;
        EXPECT_EQ(CDirHandle::OpenCount(), 0u) << "helpers " << helpers;
    }
}

// The rules separate folders with "\": a folder whose own name holds a
// backslash is one folder to them, so a rule for "b" inside "a" leaves it in.
TEST(ScanRules, BackslashInAFolderNameIsNotASeparator)
{
    TempDir dir;
    dir.MakeDir("a");
    dir.MakeDir("a/b");
    dir.MakeDir("a\\b");
    ASSERT_TRUE(dir.Write("a/b/inner.txt", "1"));
    ASSERT_TRUE(dir.Write("a\\b/lookalike.txt", "2"));
    EXPECT_EQ(WalkOrder(dir.Path(), "*.*;~\\a\\b\\*.*"), (std::vector<std::string>{"a\\b/lookalike.txt"}));
    EXPECT_EQ(WalkOrder(dir.Path(), "\\a\\b\\*.*"), (std::vector<std::string>{"a/b/inner.txt"}));
}

// On Linux only "/" separates folders: a start folder whose name ends in a
// backslash is that folder, never the one without the backslash beside it.
TEST(ScanStart, TrailingBackslashIsPartOfTheFolderName)
{
    TempDir dir;
    dir.MakeDir("x\\");
    dir.MakeDir("x");
    dir.MakeDir("x\\\\");
    ASSERT_TRUE(dir.Write("x\\/a", "1"));
    ASSERT_TRUE(dir.Write("x/c", "2"));
    ASSERT_TRUE(dir.Write("x\\\\/e", "3"));
    const struct
    {
        const char* start; // below the scratch folder, as typed
        const char* folder;
        const char* file;
    } cases[] = {
        {"x\\", "x\\", "x\\/a"},
        {"x\\/", "x\\", "x\\/a"},
        {"x\\//", "x\\", "x\\/a"},
        {"x\\\\", "x\\\\", "x\\\\/e"},
        {"x\\\\/", "x\\\\", "x\\\\/e"},
        {"x", "x", "x/c"},
        {"x/", "x", "x/c"},
    };
    for (const auto& c : cases)
    {
        const wxString start = NormalizeStartPath(dir.Path() + "/" + c.start);
        EXPECT_EQ(start, dir.Path(c.folder)) << c.start;
        CFileArray files;
        CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
        walker.TraverseDir(start);
        ASSERT_EQ(files.GetCount(), 1u) << c.start;
        EXPECT_EQ(FileNameToBytes(files[0]->GetFullPath()), dir.Bytes(c.file)) << c.start;
        EXPECT_EQ(files[0]->m_startDirLen, static_cast<int>(dir.Path(c.folder).length())) << c.start;
    }
}
