#include <gtest/gtest.h>

#include "engine/csvwriter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "engine/bytematch.h"
#include "engine/digestprefetch.h"
#include "engine/dirtraverser.h"
#include "engine/duplicates.h"
#include "engine/formatting.h"
#include "engine/progress.h"
#include "engine_testutil.h"
#include "engine/filenames.h"

namespace
{
using enginetest::MakeRecord;
using enginetest::TempDir;

const wxString kRoot = "/nonexistent-kestrine-root";

// Records progress; answers Cancel at a chosen step (counting the steps
// without a message, one per candidate).
class RecordingSink : public CProgressSink
{
public:
    explicit RecordingSink(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    bool ProgressUpdate(int value, const wxString& message) override
    {
        if (!message.empty())
        {
            m_messages.push_back(message);
            return true;
        }
        m_steps.push_back(value);
        return static_cast<int>(m_steps.size()) - 1 != m_cancelAt;
    }
    bool ProgressPulse(const wxString&) override { return true; }
    int m_cancelAt;
    std::vector<int> m_steps;
    std::vector<wxString> m_messages;
};

// Relative paths of a group, for readable expectations.
std::vector<std::string> Names(const std::vector<CFileData*>& records)
{
    std::vector<std::string> names;
    for (const CFileData* r : records)
        names.push_back(FileNameToBytes(r->GetRelativePath()));
    return names;
}

std::vector<std::string> Names(const CDuplicateGroup& group)
{
    std::vector<std::string> names;
    for (const auto& r : group.members)
        names.push_back(FileNameToBytes(r->GetRelativePath()));
    return names;
}

// The groups' records, which the groups let go of: they belong to a list
// that outlives the result.
std::vector<std::vector<CFileData*>> LetGo(CMatchResult& result)
{
    std::vector<std::vector<CFileData*>> groups;
    for (CDuplicateGroup& group : result.groups)
    {
        groups.emplace_back();
        for (std::unique_ptr<CFileData>& member : group.members)
            groups.back().push_back(member.release());
    }
    result.groups.clear();
    return groups;
}

// ---------------------------------------------------------------------------
// On real files

class MatchFilesTest : public ::testing::Test
{
protected:
    CFileArray ScanAll(const std::vector<wxString>& starts = {})
    {
        CFileArray files;
        CDirFileDataTraverser walker(files, "*.*", CScanFilter(), true, nullptr, nullptr);
        if (starts.empty())
            walker.TraverseDir(m_dir.Path());
        for (const wxString& s : starts)
            walker.TraverseDir(s);
        return files;
    }
    TempDir m_dir;
};

TEST_F(MatchFilesTest, GroupsCountsAndCellsInBothModes)
{
    const std::string same(3000, 'q');
    ASSERT_TRUE(m_dir.Write("a1", same));
    ASSERT_TRUE(m_dir.Write("a2", same));
    ASSERT_TRUE(m_dir.Write("a3", same));
    std::string other = same;
    other[1500] = 'r';
    ASSERT_TRUE(m_dir.Write("b-other-same-size", other));
    ASSERT_TRUE(m_dir.Write("c-unique", "x"));

    for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
    {
        CFileArray files = ScanAll();
        ASSERT_EQ(files.GetCount(), 5u);
        CMatchResult result = MatchDuplicates(files, algorithm, SORT_PATH_ASC, nullptr, nullptr);
        ASSERT_EQ(result.groups.size(), 1u) << algorithm;
        EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/a1", "/a2", "/a3"}));
        EXPECT_EQ(result.duplicateCount, 2u);
        EXPECT_EQ(result.duplicateBytes, 6000u);
        // What found no duplicate stays in the list, largest first.
        EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"/b-other-same-size", "/c-unique"}));

        const wxArrayString first = FormatCsvCells(*result.groups[0][0], true, algorithm);
        const wxArrayString second = FormatCsvCells(*result.groups[0][1], false, algorithm);
        ASSERT_EQ(first.GetCount(), algorithm == MATCH_CRC32 ? 5u : 4u);
        ASSERT_EQ(second.GetCount(), first.GetCount());
        EXPECT_EQ(first[0], m_dir.Path("a1"));
        EXPECT_EQ(first[1], result.groups[0][0]->m_modTime.Format("%c"));
        EXPECT_EQ(first[2], "3000");
        if (algorithm == MATCH_CRC32)
        {
            EXPECT_EQ(first[3], FormatHex32(result.groups[0][0]->m_crc32));
            EXPECT_EQ(first[4], wxString::Format("%lx", 3000ul * 'q'));
        }
        else
            EXPECT_EQ(first[3], "5d55a015064f0a229ac6e2f5a5a2d785");
        EXPECT_EQ(second[0], m_dir.Path("a2"));
        for (size_t col = 2; col < second.GetCount(); ++col)
            EXPECT_EQ(second[col], "") << col;
        result.DeleteRecords();
    }
}

TEST_F(MatchFilesTest, EmptyFilesAreDuplicatesInBothModes)
{
    ASSERT_TRUE(m_dir.Write("e1", ""));
    ASSERT_TRUE(m_dir.Write("e2", ""));
    for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
    {
        CFileArray files = ScanAll();
        CMatchResult result = MatchDuplicates(files, algorithm, SORT_SIZE_DESC, nullptr, nullptr);
        ASSERT_EQ(result.groups.size(), 1u) << algorithm;
        EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/e1", "/e2"}));
        EXPECT_EQ(result.duplicateBytes, 0u);
        EXPECT_EQ(FormatFoundText(result.duplicateCount, result.duplicateBytes),
                  "Found 1 duplicate file, 0 bytes");
        result.DeleteRecords();
    }
}

TEST_F(MatchFilesTest, TwoGroupsOfOneSizeInPathOrderOfTheirFirstMembers)
{
    ASSERT_TRUE(m_dir.Write("z1", "zzzz"));
    ASSERT_TRUE(m_dir.Write("a1", "aaaa"));
    ASSERT_TRUE(m_dir.Write("z2", "zzzz"));
    ASSERT_TRUE(m_dir.Write("a2", "aaaa"));
    CFileArray files = ScanAll();
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_SIZE_DESC, nullptr, nullptr);
    ASSERT_EQ(result.groups.size(), 2u);
    EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/a1", "/a2"}));
    EXPECT_EQ(Names(result.groups[1]), (std::vector<std::string>{"/z1", "/z2"}));
    EXPECT_TRUE(files.IsEmpty());
    result.DeleteRecords();
}

// A file that cannot be read (here: gone since the scan) joins nothing, and
// the comparisons go on past it.
TEST_F(MatchFilesTest, UnreadableFileDoesNotHideTheDuplicatesAfterIt)
{
    struct Case
    {
        const char* gone;
        std::vector<std::string> group;
    };
    const Case cases[] = {
        {"b", {"/a", "/c"}}, // between the two copies
        {"a", {"/b", "/c"}}, // as the first candidate
        {"c", {"/a", "/b"}}, // at the end
    };
    for (const Case& c : cases)
    {
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(m_dir.Write(name, "same"));
        for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
        {
            ASSERT_TRUE(m_dir.Write(c.gone, "same"));
            CFileArray files = ScanAll();
            ASSERT_EQ(unlink(m_dir.Bytes(c.gone).c_str()), 0);
            CMatchResult result = MatchDuplicates(files, algorithm, SORT_PATH_ASC, nullptr, nullptr);
            ASSERT_EQ(result.groups.size(), 1u) << c.gone << " " << algorithm;
            EXPECT_EQ(Names(result.groups[0]), c.group) << c.gone << " " << algorithm;
            EXPECT_EQ(result.duplicateCount, 1u);
            EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{std::string("/") + c.gone}));
            result.DeleteRecords();
        }
    }
}

// Two names of one file are never each other's duplicate: deleting "the
// duplicate" would delete the only copy.
TEST_F(MatchFilesTest, NamesOfOneFileAreNeverDuplicatesOfEachOther)
{
    // Hard links first in path order, the independent copy last.
    ASSERT_TRUE(m_dir.Write("h1", "linked"));
    ASSERT_EQ(link(m_dir.Bytes("h1").c_str(), m_dir.Bytes("h2").c_str()), 0);
    {
        CFileArray files = ScanAll();
        CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, nullptr, nullptr);
        EXPECT_TRUE(result.groups.empty());
        EXPECT_EQ(files.GetCount(), 2u);
    }
    ASSERT_TRUE(m_dir.Write("z-copy", "linked"));
    {
        CFileArray files = ScanAll();
        CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, nullptr, nullptr);
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/h1", "/z-copy"}));
        EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"/h2"}));
        result.DeleteRecords();
    }
    // The copy first: both names of the other file join its group.
    ASSERT_EQ(rename(m_dir.Bytes("z-copy").c_str(), m_dir.Bytes("a-copy").c_str()), 0);
    {
        CFileArray files = ScanAll();
        CMatchResult result = MatchDuplicates(files, MATCH_CRC32, SORT_PATH_ASC, nullptr, nullptr);
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/a-copy", "/h1", "/h2"}));
        EXPECT_EQ(result.duplicateCount, 2u);
        result.DeleteRecords();
    }
}

// A folder mounted a second time elsewhere shows the same files under other
// paths: they are the same files, never duplicates of each other.
TEST_F(MatchFilesTest, BindMountedViewIsTheSameFile)
{
    m_dir.MakeDir("real");
    m_dir.MakeDir("view");
    ASSERT_TRUE(m_dir.Write("real/one", "only copy"));
    ASSERT_TRUE(m_dir.Write("real/two", "two copies"));
    ASSERT_TRUE(m_dir.Write("other", "two copies"));
    struct Unmount
    {
        std::string at;
        ~Unmount()
        {
            if (!at.empty())
                umount2(at.c_str(), MNT_DETACH);
        }
    } guard;
    if (mount(m_dir.Bytes("real").c_str(), m_dir.Bytes("view").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no right to mount a folder a second time here";
    guard.at = m_dir.Bytes("view");

    CFileArray files = ScanAll();
    ASSERT_EQ(files.GetCount(), 5u);
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, nullptr, nullptr);
    // "other" comes first and takes both names of real/two; real/one and its
    // view stay apart.
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/other", "/real/two", "/view/two"}));
    EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"/real/one", "/view/one"}));
    result.DeleteRecords();
}

TEST_F(MatchFilesTest, OverlappingStartPathsNeverMatchAFileWithItself)
{
    m_dir.MakeDir("sub");
    ASSERT_TRUE(m_dir.Write("sub/only", "one of a kind"));
    ASSERT_TRUE(m_dir.Write("sub/pair1", "pair"));
    ASSERT_TRUE(m_dir.Write("pair2", "pair"));
    CFileArray files = ScanAll({m_dir.Path(), m_dir.Path("sub")});
    ASSERT_EQ(files.GetCount(), 5u);
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, nullptr, nullptr);
    // pair2 comes first in path order and both names of sub/pair1 meet it:
    // one of them joins, the other is the same file and does not.
    ASSERT_EQ(result.groups.size(), 1u);
    const CDuplicateGroup& group = result.groups[0];
    for (size_t i = 0; i < group.size(); ++i)
        for (size_t j = i + 1; j < group.size(); ++j)
            EXPECT_FALSE(group[i]->IsSameFileAs(*group[j])) << i << " " << j;
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->GetFullPath(), m_dir.Path("pair2"));
    EXPECT_EQ(group[1]->GetFullPath(), m_dir.Path("sub/pair1"));
    EXPECT_EQ(files.GetCount(), 3u); // the two records of sub/only, the other of sub/pair1
    result.DeleteRecords();
}

// ---------------------------------------------------------------------------
// Orders

// ---------------------------------------------------------------------------
// The block check: same-size files are compared by their first block (and
// last block, beyond two blocks) before anything else is read; their bytes
// decide every match.

// Counts the reads of each file; can change a file right after a chosen
// block read, as if someone wrote to it between the check and the digest.
class ReadCounter : public CContentReadObserver
{
public:
    ReadCounter() { SetContentReadObserver(this); }
    ~ReadCounter() override { SetContentReadObserver(nullptr); }
    void OnContentRead(const char* path, uint64_t offset, size_t, bool block) override
    {
        std::function<void()> change;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            (block ? m_blockReads : m_wholeReads)[path] += 1;
            if (block && path == m_changePath && offset == m_changeAfterOffset && m_change)
                std::swap(change, m_change);
        }
        if (change)
            change();
    }
    int BlockReads(const std::string& path) { return m_blockReads[path]; }
    int WholeReads(const std::string& path) { return m_wholeReads[path]; }
    void ChangeAfterBlockRead(const std::string& path, uint64_t offset, std::function<void()> change)
    {
        m_changePath = path;
        m_changeAfterOffset = offset;
        m_change = std::move(change);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_blockReads;
    std::map<std::string, int> m_wholeReads;
    std::string m_changePath;
    uint64_t m_changeAfterOffset = 0;
    std::function<void()> m_change;
};

// Content of a test file: a pattern that differs from block to block.
std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return s;
}

bool Overwrite(const std::string& path, size_t offset, char byte)
{
    const int fd = open(path.c_str(), O_WRONLY);
    const bool ok = fd >= 0 && pwrite(fd, &byte, 1, static_cast<off_t>(offset)) == 1;
    if (fd >= 0)
        close(fd);
    return ok;
}

TEST_F(MatchFilesTest, BlockCheckNeverSplitsEqualFilesNorJoinsDifferentOnes)
{
    const size_t B = kCheckBlockSize;
    struct Case
    {
        const char* what;
        size_t size;
        long differAt;  // byte of b that differs from a; -1: equal
        bool whole;     // a and b are read beyond their blocks
        int blockReads; // of each file
    };
    const Case cases[] = {
        {"differ in the first byte", 3 * B + 100, 0, false, 2},
        {"differ in the last byte", 3 * B + 100, 3 * B + 99, false, 2},
        {"differ in the middle only", 5 * B, static_cast<long>(2 * B + 7), true, 2},
        {"equal, many blocks", 5 * B + 1, -1, true, 2},
        {"equal, just over one block", B + 1, -1, true, 1},
        {"just over one block, differ in the last byte", B + 1, static_cast<long>(B), true, 1},
        {"two blocks, differ in the last byte", 2 * B, static_cast<long>(2 * B - 1), true, 1},
        {"two blocks, differ in the first byte", 2 * B, 0, false, 1},
        {"just over two blocks, differ in the last byte", 2 * B + 1, static_cast<long>(2 * B), false, 2},
        {"one block, equal", B, -1, false, 1},
        {"one block, differ", B, static_cast<long>(B / 2), false, 1},
        {"tiny, equal", 10, -1, false, 1},
        {"empty", 0, -1, false, 0},
    };
    // The files were just written; their blocks are kept all the same, so
    // the comparison reads nothing twice.
    struct KeepRecentBlocks
    {
        KeepRecentBlocks() { SetKeptBlocksOfRecentFilesForTest(true); }
        ~KeepRecentBlocks() { SetKeptBlocksOfRecentFilesForTest(false); }
    } keepRecent;
    for (int helpers : {0, 2})
    {
        const enginetest::HelperThreads forced(helpers);
        for (const Case& c : cases)
        {
            for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
            {
                const std::string where = std::string(c.what) + ", algorithm " +
                                          std::to_string(static_cast<int>(algorithm)) + ", helpers " +
                                          std::to_string(helpers);
                const std::string a = Pattern(c.size);
                std::string b = a;
                if (c.differAt >= 0)
                    b[static_cast<size_t>(c.differAt)] ^= 0x55;
                ASSERT_TRUE(m_dir.Write("a", a));
                ASSERT_TRUE(m_dir.Write("b", b));
                ReadCounter reads;
                CFileArray files = ScanAll();
                CMatchResult result = MatchDuplicates(files, algorithm, SORT_PATH_ASC, nullptr, nullptr);
                EXPECT_EQ(result.groups.size(), c.differAt < 0 ? 1u : 0u) << where;
                for (const char* name : {"a", "b"})
                {
                    const std::string path = m_dir.Bytes(name);
                    EXPECT_EQ(reads.BlockReads(path), c.blockReads) << where << " " << name;
                    if (c.whole)
                    {
                        EXPECT_GE(reads.WholeReads(path), c.size == 0 ? 0 : 1) << where << " " << name;
                    }
                    else
                    {
                        EXPECT_EQ(reads.WholeReads(path), 0) << where << " " << name;
                    }
                }
                // A group shows the digests of the whole content.
                if (!result.groups.empty())
                {
                    CFileData probe(m_dir.Path("a"), CFileEntry());
                    ASSERT_TRUE(probe.ComputeDigests());
                    const CFileData& leader = *result.groups[0][0];
                    if (algorithm == MATCH_MD5)
                    {
                        ASSERT_TRUE(leader.m_md5);
                        EXPECT_EQ(*leader.m_md5, *probe.m_md5) << where;
                    }
                    else
                    {
                        EXPECT_EQ(leader.m_crc32, probe.m_crc32) << where;
                        EXPECT_EQ(leader.m_byteSum, probe.m_byteSum) << where;
                    }
                }
                result.DeleteRecords();
            }
        }
    }
}

TEST_F(MatchFilesTest, FileChangedBetweenBlockCheckAndDigestIsJudgedByItsNewContent)
{
    const size_t B = kCheckBlockSize;
    const size_t size = 6 * B;
    // Where the change falls: the first block, the middle, the last block.
    for (size_t changeAt : {size_t(5), 3 * B, size - 3})
    {
        for (int helpers : {0, 2})
        {
            const enginetest::HelperThreads forced(helpers);
            for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
            {
                const std::string where = "change at " + std::to_string(changeAt) + ", algorithm " +
                                          std::to_string(static_cast<int>(algorithm)) + ", helpers " +
                                          std::to_string(helpers);
                const std::string same = Pattern(size);
                ASSERT_TRUE(m_dir.Write("a", same));
                ASSERT_TRUE(m_dir.Write("b", same));
                ASSERT_TRUE(m_dir.Write("c", same));
                ReadCounter reads;
                // b changes right after its last block was checked, so its
                // blocks still met the others'.
                const std::string b = m_dir.Bytes("b");
                reads.ChangeAfterBlockRead(b, size - B,
                                           [b, changeAt] { ASSERT_TRUE(Overwrite(b, changeAt, '\x01')); });
                CFileArray files = ScanAll();
                CMatchResult result = MatchDuplicates(files, algorithm, SORT_PATH_ASC, nullptr, nullptr);
                ASSERT_EQ(result.groups.size(), 1u) << where;
                EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/a", "/c"})) << where;
                EXPECT_GE(reads.WholeReads(b), 1) << where;
                result.DeleteRecords();
            }
        }
    }
}

TEST(ComparePath, FilesOfAFolderBeforeItsSubfolders)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"/a", "/B", -1},          // without regard to case
        {"/b", "/A", 1},           //
        {"/a", "/A", 0},           // only case differs
        {"/y", "/x/f", -1},        // a folder's own files first
        {"/x/f", "/y", 1},         //
        {"/sub/f", "/sub2/g", -1}, // "/sub" is a prefix of "/sub2"
        {"/a/z", "/b/a", -1},      // same depth: the folders first
        {"/a/b/f", "/a-c/f", -1},  // the separator before every other character,
        {"/a/b/f", "/a.c/f", -1},  // also where the folders are equally long
        {"/a-c/f", "/a/b/f", 1},   //
        {"/x/b", "/x-/a", -1},     // the folders decide before the names
        // Different depths: at the first difference a separator comes first.
        {"/a/b/c/f", "/a-c/f", -1},
        {"/a-c/f", "/a/b/c/f", 1},
        // Beyond ASCII: characters, not bytes, and their case.
        {"/\xc3\xa9", "/F", 1},
        {"/\xc3\x89"
         "a",
         "/\xc3\xa9"
         "b",
         -1},
        {"/\xc3\xa9/f", "/e/g", 1},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CFileData> a(MakeRecord(kRoot, wxString::FromUTF8(c.a), 1, 0, 1, 1));
        std::unique_ptr<CFileData> b(MakeRecord(kRoot, wxString::FromUTF8(c.b), 1, 0, 1, 2));
        CFileData* pa = a.get();
        CFileData* pb = b.get();
        EXPECT_EQ(ComparePath(&pa, &pb), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(ComparePathDesc(&pb, &pa), c.expected) << c.a << " vs " << c.b;
    }
    // The relative path counts, not the start folder.
    std::unique_ptr<CFileData> deepStart(MakeRecord("/z/start", "/f", 1, 0, 1, 1));
    std::unique_ptr<CFileData> shallow(MakeRecord("/a", "/d/f", 1, 0, 1, 2));
    CFileData* pd = deepStart.get();
    CFileData* ps = shallow.get();
    EXPECT_EQ(ComparePath(&pd, &ps), -1);
    // Files of one folder below two start folders follow the start folders,
    // whatever their names.
    std::unique_ptr<CFileData> laterStart(MakeRecord("/lib", "/a", 1, 0, 1, 1));
    std::unique_ptr<CFileData> earlierStart(MakeRecord("/backup", "/z", 1, 0, 1, 2));
    CFileData* pl = laterStart.get();
    CFileData* pe = earlierStart.get();
    EXPECT_EQ(ComparePath(&pe, &pl), -1);
}

namespace
{
// Records with generated paths below a few start folders: mixed case,
// digits, separators and the characters that sort next to them, bytes that
// are not UTF-8, and few sizes and times, so that every order meets ties.
std::vector<std::unique_ptr<CFileData>> GeneratedRecords(unsigned seed, size_t count)
{
    const char* starts[] = {"/s", "/S", "/s/t", "/s-t", "/s.t"};
    const char* pieces[] = {"a", "A", "b", "B",        "0",        "9",    "10",   "-",    ".", " ",
                            "_", "/", "/", "\xc3\xa9", "\xc3\x89", "\xff", "\xfe", "\xc3", "Z", "z"};
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<CFileData>> records;
    while (records.size() < count)
    {
        const std::string start = starts[rng() % 5];
        std::string rel = "/";
        const size_t n = 1 + rng() % 6;
        for (size_t i = 0; i < n; ++i)
            rel += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        if (rel.back() == '/' || rel.find("//") != std::string::npos)
            continue;
        CFileEntry entry;
        entry.size = rng() % 3;
        entry.modTime.tv_sec = static_cast<time_t>(rng() % 3);
        entry.inode = records.size() + 1;
        records.emplace_back(new CFileData(CFileData::FromBytes(), start + rel, entry));
        CFileData& r = *records.back();
        // Counted in characters of the path's text; the start folders are ASCII.
        r.m_startDirLen = static_cast<int32_t>(start.size());
        r.m_lastSepPos = static_cast<int32_t>(r.GetFullPath().find_last_of('/'));
        r.m_md5.reset(new CMd5Digest());
        r.m_md5->fill(7);
    }
    return records;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

// A sort needs a strict weak order: never a < a, a < b excludes b < a, and
// both "less" and "equivalent" are transitive. Checked on every triple.
TEST(SortOrders, EveryComparatorIsAStrictWeakOrder)
{
    const std::vector<std::unique_ptr<CFileData>> owned = GeneratedRecords(22, 70);
    std::vector<CFileData*> records;
    for (const auto& r : owned)
        records.push_back(r.get());
    const size_t n = records.size();
    for (SortKind kind : {SORT_KIND_PATH, SORT_KIND_DATE, SORT_KIND_SIZE})
    {
        for (bool ascending : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " ascending " << ascending);
            const CFileDataArray::CMPFUNC compare = GetSortFunction(kind, ascending);
            std::vector<int> sign(n * n);
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < n; ++j)
                    sign[i * n + j] = Sign(compare(&records[i], &records[j]));
            size_t violations = 0;
            for (size_t i = 0; i < n; ++i)
            {
                if (sign[i * n + i] != 0)
                    ++violations;
                for (size_t j = 0; j < n; ++j)
                {
                    if (sign[i * n + j] != -sign[j * n + i])
                        ++violations;
                    for (size_t k = 0; k < n; ++k)
                    {
                        const int ij = sign[i * n + j], jk = sign[j * n + k], ik = sign[i * n + k];
                        if ((ij < 0 && jk < 0 && ik >= 0) || (ij == 0 && jk == 0 && ik != 0))
                        {
                            if (violations++ == 0)
                                ADD_FAILURE() << FileNameToBytes(records[i]->GetFullPath()) << " | "
                                              << FileNameToBytes(records[j]->GetFullPath()) << " | "
                                              << FileNameToBytes(records[k]->GetFullPath());
                        }
                    }
                }
            }
            EXPECT_EQ(violations, 0u);
        }
    }
}

// Large groups are sorted on cached entries: the outcome is the order of the
// comparator on the records, for every order.
TEST(SortOrders, LargeGroupsFollowTheComparators)
{
    for (SortOrder order : {SORT_PATH_ASC, SORT_PATH_DESC, SORT_DATE_ASC, SORT_DATE_DESC, SORT_SIZE_ASC})
    {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        std::vector<std::unique_ptr<CFileData>> owned = GeneratedRecords(5 + order, 300);
        CFileDataArray list;
        for (auto& r : owned)
        {
            r->m_size = 1; // one size, one digest: one group
            list.Add(r.release());
        }
        CMatchResult result = MatchDuplicates(list, MATCH_MD5, order, nullptr, nullptr);
        ASSERT_EQ(result.groups.size(), 1u);
        const CDuplicateGroup& group = result.groups[0];
        ASSERT_EQ(group.size(), 300u);
        const CFileDataArray::CMPFUNC compare = GetGroupComparator(order);
        for (size_t i = 1; i < group.size(); ++i)
        {
            CFileData* a = group[i - 1];
            CFileData* b = group[i];
            EXPECT_LE(compare(&a, &b), 0)
                << FileNameToBytes(a->GetFullPath()) << " | " << FileNameToBytes(b->GetFullPath());
        }
    }
}

TEST(SortFunctions, TableOfKindsAndDirections)
{
    EXPECT_EQ(GetSortFunction(SORT_KIND_PATH, true), &ComparePath);
    EXPECT_EQ(GetSortFunction(SORT_KIND_PATH, false), &ComparePathDesc);
    EXPECT_EQ(GetSortFunction(SORT_KIND_DATE, true), &CompareDate);
    EXPECT_EQ(GetSortFunction(SORT_KIND_DATE, false), &CompareDateDesc);
    EXPECT_EQ(GetSortFunction(SORT_KIND_SIZE, true), &CompareSize);
    EXPECT_EQ(GetSortFunction(SORT_KIND_SIZE, false), &CompareSizeDesc);
    EXPECT_EQ(GetGroupComparator(SORT_SIZE_DESC), nullptr);
    EXPECT_EQ(GetGroupComparator(SortOrderFromIndex(17)), nullptr);
    EXPECT_EQ(GetGroupComparator(SortOrderFromIndex(-1)), nullptr);
}

TEST(MatchOrder, AllSixSortOrders)
{
    // Group P of 10 bytes, group Q of 20 bytes; times T0 < T1 < ... < T4.
    auto build = [](CFileArray& files)
    {
        const int64_t T[] = {1000, 2000, 3000, 4000, 5000};
        files.Add(MakeRecord(kRoot, "/d/p2", 10, T[3], 1, 1));
        files.Add(MakeRecord(kRoot, "/d/p1", 10, T[1], 1, 2));
        files.Add(MakeRecord(kRoot, "/p3", 10, T[2], 1, 3));
        files.Add(MakeRecord(kRoot, "/q1", 20, T[4], 2, 4));
        files.Add(MakeRecord(kRoot, "/e/a2", 20, T[0], 2, 5));
        files.Add(MakeRecord(kRoot, "/lonely", 20, T[0], 3, 6));
    };
    typedef std::vector<std::vector<std::string>> Groups;
    const std::pair<SortOrder, Groups> cases[] = {
        {SORT_PATH_ASC, {{"/p3", "/d/p1", "/d/p2"}, {"/q1", "/e/a2"}}},
        {SORT_PATH_DESC, {{"/e/a2", "/q1"}, {"/d/p2", "/d/p1", "/p3"}}},
        {SORT_DATE_ASC, {{"/e/a2", "/q1"}, {"/d/p1", "/p3", "/d/p2"}}},
        {SORT_DATE_DESC, {{"/q1", "/e/a2"}, {"/d/p2", "/p3", "/d/p1"}}},
        {SORT_SIZE_ASC, {{"/p3", "/d/p1", "/d/p2"}, {"/q1", "/e/a2"}}},
        // As found: largest size first, members and groups in path order.
        {SORT_SIZE_DESC, {{"/q1", "/e/a2"}, {"/p3", "/d/p1", "/d/p2"}}},
    };
    for (const auto& c : cases)
    {
        for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
        {
            CFileArray files;
            build(files);
            CMatchResult result = MatchDuplicates(files, algorithm, c.first, nullptr, nullptr);
            Groups got;
            for (const auto& g : result.groups)
                got.push_back(Names(g));
            EXPECT_EQ(got, c.second) << "sort order " << c.first;
            EXPECT_EQ(result.duplicateCount, 3u);
            EXPECT_EQ(result.duplicateBytes, 2 * 10u + 1 * 20u);
            EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"/lonely"}));
            result.DeleteRecords();
        }
    }
}

// ---------------------------------------------------------------------------
// Against the plain algorithm: take each record in turn, compare it with
// every later record of its size, remove each record that joins a group.

struct Outcome
{
    std::vector<std::vector<CFileData*>> groups;
    uint64_t count = 0;
    uint64_t bytes = 0;
    std::vector<CFileData*> remaining;
    std::vector<int> steps;
    bool cancelled = false;
};

bool SameDigests(const CFileData& a, const CFileData& b, bool md5)
{
    if (md5)
        return *a.m_md5 == *b.m_md5;
    return a.m_crc32 == b.m_crc32 && a.m_byteSum == b.m_byteSum;
}

Outcome PlainMatch(std::vector<CFileData*> list, MatchAlgorithm algorithm, SortOrder sortField, int cancelAt)
{
    Outcome out;
    std::stable_sort(list.begin(), list.end(),
                     [](CFileData* a, CFileData* b) { return CompareSizeDesc(&a, &b) < 0; });
    const auto compare = GetGroupComparator(sortField);
    auto sortGroup = [compare](std::vector<CFileData*>& g)
    {
        if (compare)
            std::stable_sort(g.begin(), g.end(),
                             [compare](CFileData* a, CFileData* b) { return compare(&a, &b) < 0; });
    };
    DigestMode::SetForAlgorithm(algorithm);
    const bool md5 = algorithm != MATCH_CRC32;
    for (size_t e = 0; e < list.size();)
    {
        out.steps.push_back(static_cast<int>(e));
        if (static_cast<int>(out.steps.size()) - 1 == cancelAt)
        {
            out.cancelled = true;
            break;
        }
        CFileData* g = list[e];
        bool grouped = false;
        for (size_t h = e + 1; h < list.size();)
        {
            CFileData* hr = list[h];
            if (g->m_size > hr->m_size)
                break;
            if (g->IsSameFileAs(*hr))
            {
                ++h;
                continue;
            }
            if (!grouped && !g->ComputeDigests())
                break;
            if (!hr->ComputeDigests() || !SameDigests(*g, *hr, md5))
            {
                ++h;
                continue;
            }
            // A file met again under the same path is not another copy.
            if (grouped &&
                std::any_of(out.groups.back().begin(), out.groups.back().end(),
                            [hr](const CFileData* m)
                            { return m->IsSameFileAs(*hr) && m->GetFullPath() == hr->GetFullPath(); }))
            {
                ++h;
                continue;
            }
            if (!grouped)
            {
                if (!out.groups.empty())
                    sortGroup(out.groups.back());
                out.groups.push_back({g});
                grouped = true;
            }
            out.groups.back().push_back(hr);
            ++out.count;
            out.bytes += g->m_size;
            list.erase(list.begin() + static_cast<long>(h));
        }
        if (grouped)
            list.erase(list.begin() + static_cast<long>(e));
        else
            ++e;
    }
    if (!out.groups.empty())
        sortGroup(out.groups.back());
    if (compare)
        std::stable_sort(out.groups.begin(), out.groups.end(),
                         [compare](const std::vector<CFileData*>& a, const std::vector<CFileData*>& b)
                         {
                             CFileData* la = a.front();
                             CFileData* lb = b.front();
                             return compare(&la, &lb) < 0;
                         });
    out.remaining = list;
    return out;
}

// Random records with runs of equal sizes, equal digests, unreadable files,
// several names of one file (also with equal paths from overlapping start
// folders), paths that differ only in case, and equal times.
void RandomRecords(CFileArray& files, unsigned seed, size_t n)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Long names that differ only late, or only in case, reach past what a
    // comparison can decide from the first characters alone.
    const char* dirs[] = {"",
                          "/a",
                          "/a/b",
                          "/A",
                          "/a-c",
                          "/sub2",
                          "/a-very-long-folder-name-x",
                          "/a-very-long-folder-NAME-x/b",
                          "/a-very-long-folder-name-y/b"};
    const char* names[] = {"x",   "X", "y", "z.txt", "Z.TXT", "f", "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89",
                           "\xff"};
    for (size_t i = 0; i < n; ++i)
    {
        if (i > 0 && pick(8) == 0)
        {
            // Another name of an earlier file: same size, content, inode.
            const CFileData* twin = files[static_cast<size_t>(pick(static_cast<int>(i)))];
            const bool samePath = pick(2) == 0;
            wxString start = samePath ? kRoot + "/a" : kRoot;
            wxString rel = samePath && twin->GetFullPath().StartsWith(kRoot + "/a/")
                               ? twin->GetFullPath().Mid(start.length())
                               : wxString::Format("/%s/link%zu", dirs[pick(9)], i);
            rel.Replace("//", "/");
            CFileData* r = MakeRecord(start, rel, twin->m_size, twin->m_modTime.GetValue().GetValue(),
                                      twin->m_md5 ? (*twin->m_md5)[0] : -1, twin->m_inode);
            files.Add(r);
            continue;
        }
        const int digest = pick(10) == 0 ? -1 : pick(4);
        wxString rel = wxString::Format("%s/", dirs[pick(9)]) +
                       FileNameFromBytes(std::string(names[pick(9)])) + wxString::Format("%d", pick(3));
        files.Add(MakeRecord(kRoot, rel, static_cast<uint64_t>(pick(5)), 1000 * pick(4), digest, 100 + i));
    }
}

TEST(MatchAgainstPlainAlgorithm, SameGroupsOrderTotalsAndSteps)
{
    // Without helper threads, and with more helpers than records to read.
    for (int helpers : {0, 2})
    {
        const enginetest::HelperThreads forced(helpers);
        for (unsigned seed = 1; seed <= 12; ++seed)
        {
            CFileArray owner;
            RandomRecords(owner, seed, 40 + 15 * seed);
            for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
            {
                for (SortOrder sortField : {SORT_PATH_ASC, SORT_PATH_DESC, SORT_DATE_ASC, SORT_DATE_DESC,
                                            SORT_SIZE_ASC, SORT_SIZE_DESC})
                {
                    for (int cancelAt : {-1, 0, 1, 5, 17})
                    {
                        const Outcome expected = PlainMatch(owner.Items(), algorithm, sortField, cancelAt);
                        CFileDataArray list = owner;
                        RecordingSink sink(cancelAt);
                        bool cancel = false;
                        CMatchResult got = MatchDuplicates(list, algorithm, sortField, &sink, &cancel);
                        const std::string where = "seed " + std::to_string(seed) + " algorithm " +
                                                  std::to_string(static_cast<int>(algorithm)) + " sort " +
                                                  std::to_string(sortField) + " cancel at " +
                                                  std::to_string(cancelAt) + " helpers " +
                                                  std::to_string(helpers);
                        // The records stay with `owner`, reused by the next round.
                        ASSERT_EQ(LetGo(got), expected.groups) << where;
                        EXPECT_EQ(got.duplicateCount, expected.count) << where;
                        EXPECT_EQ(got.duplicateBytes, expected.bytes) << where;
                        EXPECT_EQ(list.Items(), expected.remaining) << where;
                        EXPECT_EQ(sink.m_steps, expected.steps) << where;
                        EXPECT_EQ(cancel, expected.cancelled) << where;
                        if (cancelAt < 0)
                        {
                            EXPECT_FALSE(expected.groups.empty()) << where; // the data is not trivial
                        }
                    }
                }
            }
        }
    }
}

TEST(MatchCancel, FlagAlreadySetMatchesNothing)
{
    CFileArray files;
    files.Add(MakeRecord(kRoot, "/a", 5, 0, 1, 1));
    files.Add(MakeRecord(kRoot, "/b", 5, 0, 1, 2));
    bool cancel = true;
    RecordingSink sink;
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, &sink, &cancel);
    EXPECT_TRUE(result.groups.empty());
    EXPECT_EQ(files.GetCount(), 2u);
    EXPECT_TRUE(cancel);
}

TEST(MatchCancel, GroupsFoundSoFarAreClosedAndSorted)
{
    CFileArray files;
    // Sizes 30, 20, 10: one group each; Cancel at the second candidate.
    files.Add(MakeRecord(kRoot, "/z30", 30, 0, 3, 1));
    files.Add(MakeRecord(kRoot, "/a30", 30, 0, 3, 2));
    files.Add(MakeRecord(kRoot, "/b20", 20, 0, 2, 3));
    files.Add(MakeRecord(kRoot, "/c20", 20, 0, 2, 4));
    files.Add(MakeRecord(kRoot, "/d10", 10, 0, 1, 5));
    files.Add(MakeRecord(kRoot, "/e10", 10, 0, 1, 6));
    RecordingSink sink(1);
    bool cancel = false;
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_DESC, &sink, &cancel);
    EXPECT_TRUE(cancel);
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(Names(result.groups[0]), (std::vector<std::string>{"/z30", "/a30"}));
    EXPECT_EQ(result.duplicateCount, 1u);
    EXPECT_EQ(result.duplicateBytes, 30u);
    EXPECT_EQ(Names(files.Items()), (std::vector<std::string>{"/b20", "/c20", "/d10", "/e10"}));
    result.DeleteRecords();
}

TEST(MatchProgress, FoundMessageCarriesTheTotals)
{
    CFileArray files;
    files.Add(MakeRecord(kRoot, "/a", 2048, 0, 1, 1));
    files.Add(MakeRecord(kRoot, "/b", 2048, 0, 1, 2));
    files.Add(MakeRecord(kRoot, "/c", 2048, 0, 1, 3));
    files.Add(MakeRecord(kRoot, "/d", 100, 0, 2, 4));
    files.Add(MakeRecord(kRoot, "/e", 100, 0, 2, 5));
    RecordingSink sink;
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, &sink, nullptr);
    // The first match is shown at once, with the totals of its candidate;
    // later ones at most a few times a second.
    ASSERT_GE(sink.m_messages.size(), 1u);
    EXPECT_EQ(sink.m_messages[0], "Found 2 duplicate files, 4.00 KB");
    EXPECT_EQ(FormatFoundText(result.duplicateCount, result.duplicateBytes),
              "Found 3 duplicate files, 4.10 KB");
    result.DeleteRecords();
}

// Many records of one size are grouped right. Comparing each with every later
// one would take minutes and end in the test's time-out; how long the
// matching takes is measured in bench/match_bench, not here.
TEST(MatchScale, ManyRecordsOfOneSizeMatch)
{
    CFileArray files;
    const size_t n = 60000;
    for (size_t i = 0; i < n; ++i)
    {
        CFileData* r = MakeRecord(kRoot, wxString::Format("/d%zu/f%zu", i % 97, i), 4096, 0, 0, 1 + i);
        // Distinct digests except for every tenth pair.
        const size_t content = (i % 10 == 0) ? n + i / 20 : i;
        for (int b = 0; b < 8; ++b)
            (*r->m_md5)[b] = static_cast<unsigned char>(content >> (8 * b));
        files.Add(r);
    }
    CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, nullptr, nullptr);
    EXPECT_EQ(result.groups.size(), n / 20);
    EXPECT_EQ(result.duplicateCount, n / 20);
    EXPECT_EQ(files.GetCount(), n - n / 10);
    result.DeleteRecords();
}
} // namespace
