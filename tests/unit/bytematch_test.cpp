#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/bytematch.h"
#include "engine_testutil.h"

namespace
{
using enginetest::TempDir;

const uint64_t B = kCheckBlockSize;
const uint64_t W = kByteMatchWindow;
// First block, three windows, last block.
const uint64_t kLong = 2 * B + 3 * W;

// How often each byte of each file was read (block check and comparison).
class ByteReads : public CContentReadObserver
{
public:
    ByteReads() { SetContentReadObserver(this); }
    ~ByteReads() override { SetContentReadObserver(nullptr); }
    void OnContentRead(const char* path, uint64_t offset, size_t bytes, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<unsigned char>& counts = m_counts[path];
        if (counts.size() < offset + bytes)
            counts.resize(offset + bytes, 0);
        for (size_t i = 0; i < bytes; ++i)
            ++counts[offset + i];
    }
    int MostReads(const std::string& path)
    {
        int most = 0;
        for (unsigned char c : m_counts[path])
            most = std::max<int>(most, c);
        return most;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::vector<unsigned char>> m_counts;
};

// A pattern that differs from block to block and window to window.
std::string Pattern(uint64_t size)
{
    std::string s(size, '\0');
    for (uint64_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 4093 + i / 131071) & 0xff);
    return s;
}

enum Event
{
    NOTHING,
    GROWS,      // a byte appended after the block check
    SHRINKS,    // the last byte cut off after the block check
    VANISHES,   // removed after the block check
    UNREADABLE, // its permissions taken away after the block check
    REWRITTEN,  // same size, first byte changed after the block check
};

struct Case
{
    const char* what;
    uint64_t size;
    size_t files;
    // Bytes flipped: file, offset (a file may have several).
    std::vector<std::pair<size_t, uint64_t>> flips;
    Event event;
    size_t eventFile;
    const char* expected; // classes, then failures as file:errno
};

std::string Describe(const CByteMatchOutcome& out)
{
    std::string s;
    for (const CByteClass& c : out.classes)
    {
        s += "[";
        for (size_t i = 0; i < c.members.size(); ++i)
            s += (i ? " " : "") + std::to_string(c.members[i]);
        s += "]";
    }
    for (const auto& f : out.failures)
        s += " " + std::to_string(f.first) + ":" + std::to_string(f.second);
    return s;
}

std::string Errno(const char* classes, size_t file, int error)
{
    return std::string(classes) + " " + std::to_string(file) + ":" + std::to_string(error);
}

class ByteMatchTest : public ::testing::Test
{
protected:
    // The files are written just before they are compared.
    void SetUp() override { SetKeptBlocksOfRecentFilesForTest(true); }
    void TearDown() override
    {
        SetByteMatchMaxOpenFilesForTest(0);
        SetKeptBlocksOfRecentFilesForTest(false);
    }

    std::string Name(size_t i) const { return "f" + std::to_string(i); }

    // Writes the case's files, runs the block check on each (keeping the
    // blocks or not), lets the event happen, compares; the outcome as text,
    // with every failed expectation about digests and reads appended.
    std::string Run(const Case& c, bool keep, ContentDigest digest)
    {
        const std::string base = Pattern(c.size);
        for (size_t i = 0; i < c.files; ++i)
        {
            std::string content = base;
            for (const auto& flip : c.flips)
            {
                if (flip.first == i)
                    content[flip.second] ^= 0x55;
            }
            if (!m_dir.Write(Name(i), content))
                return "cannot write";
            chmod(m_dir.Bytes(Name(i)).c_str(), 0644);
        }
        chmod(m_dir.Bytes().c_str(), 0755);
        ByteReads reads;
        std::vector<std::string> paths;
        std::vector<std::unique_ptr<CKeptBlocks>> kept(c.files);
        std::vector<CByteFile> files;
        for (size_t i = 0; i < c.files; ++i)
        {
            paths.push_back(m_dir.Bytes(Name(i)));
            uint64_t key = 0;
            if (ReadBlocks(paths[i].c_str(), c.size, keep, &key, &kept[i]) != 0)
                return "block check failed";
        }
        for (size_t i = 0; i < c.files; ++i)
            files.push_back({paths[i].c_str(), kept[i].get()});
        const std::string& changed = paths[c.eventFile];
        switch (c.event)
        {
        case GROWS:
            m_dir.Write(Name(c.eventFile), base + "x");
            break;
        case SHRINKS:
            m_dir.Write(Name(c.eventFile), base.substr(0, c.size - 1));
            break;
        case VANISHES:
            unlink(changed.c_str());
            break;
        case UNREADABLE:
            chmod(changed.c_str(), 0);
            break;
        case REWRITTEN:
        {
            std::string content = base;
            content[0] ^= 0x11;
            m_dir.Write(Name(c.eventFile), content);
            // In the same tick of the file clock the times could stay as
            // they were; a real change shows in them.
            m_dir.SetModTime(Name(c.eventFile), 4000000000000);
            break;
        }
        case NOTHING:
            break;
        }
        auto compare = [&]() -> std::string
        {
            const CByteMatchOutcome out = MatchBytes(files, c.size, digest);
            std::string text = Describe(out);
            for (const CByteClass& k : out.classes)
            {
                // The class's digest is that of its first member's content.
                const char* first = paths[k.members[0]].c_str();
                if (digest == ContentDigest::Md5)
                {
                    const std::unique_ptr<CMd5Digest> md5 = Md5PassBytes(first);
                    if (!md5 || *md5 != k.md5)
                        text += " (wrong MD5)";
                }
                else
                {
                    uint32_t sum = 0, crc = 0;
                    if (!SumAndCrcPassBytes(first, &sum, &crc) || sum != k.byteSum || crc != k.crc32)
                        text += " (wrong CRC or sum)";
                }
            }
            return text;
        };
        std::string text;
        std::vector<int> most(c.files, 0);
        if (c.event == UNREADABLE && geteuid() == 0)
        {
            bool skipped = false;
            text = enginetest::RunAsNobody(compare, &skipped);
            if (skipped)
                return "skipped";
        }
        else
        {
            // Reads counted before the independent digests read again.
            const CByteMatchOutcome out = MatchBytes(files, c.size, ContentDigest::None);
            for (size_t i = 0; i < c.files; ++i)
                most[i] = reads.MostReads(paths[i]);
            text = compare();
            if (Describe(out) != Describe(MatchBytes(files, c.size, digest)))
                text += " (digests change the classes)";
        }
        for (size_t i = 0; i < c.files; ++i)
        {
            // Unchanged files with kept blocks are read once; any file at
            // most twice.
            const int allowed = keep && c.event == NOTHING ? 1 : 2;
            if (most[i] > allowed)
                text += " (" + Name(i) + " read " + std::to_string(most[i]) + " times)";
        }
        return text;
    }

    TempDir m_dir;
};

TEST_F(ByteMatchTest, SideBySideClassesDigestsAndReads)
{
    const Case cases[] = {
        {"differ in the first byte", kLong, 2, {{1, 0}}, NOTHING, 0, ""},
        {"differ in the last byte", kLong, 2, {{1, kLong - 1}}, NOTHING, 0, ""},
        {"differ in one middle window", kLong, 3, {{2, B + W + 5}}, NOTHING, 0, "[0 1]"},
        {"three-way splits at different windows",
         kLong,
         11,
         {{2, B + 10},
          {3, B + 10},
          {4, B + 2 * W + 9},
          {5, B + 2 * W + 9},
          {6, B + 2 * W + 9},
          {6, kLong - 1},
          {7, B + W + 1},
          {8, B + W + 1},
          {9, B + W + 2},
          {10, B + W + 2}},
         NOTHING,
         0,
         "[0 1][2 3][4 5][7 8][9 10]"},
        {"equal, empty", 0, 3, {}, NOTHING, 0, "[0 1 2]"},
        {"equal, one byte", 1, 2, {}, NOTHING, 0, "[0 1]"},
        {"one byte, differ", 1, 3, {{1, 0}}, NOTHING, 0, "[0 2]"},
        {"equal, one block", B, 3, {{1, B / 2}}, NOTHING, 0, "[0 2]"},
        {"equal, one window", W, 2, {}, NOTHING, 0, "[0 1]"},
        {"equal, one window and a byte", W + 1, 3, {{2, W}}, NOTHING, 0, "[0 1]"},
        {"equal, just over two blocks", 2 * B + 1, 2, {}, NOTHING, 0, "[0 1]"},
        {"grows after the block check", kLong, 3, {}, GROWS, 1, "[0 2]"},
        {"shrinks after the block check", kLong, 3, {}, SHRINKS, 0, "[1 2]"},
        {"small file shrinks after the block check", 100, 3, {}, SHRINKS, 2, "[0 1]"},
        {"rewritten after the block check", kLong, 3, {}, REWRITTEN, 1, "[0 2]"},
        {"small file rewritten after the block check", 10, 3, {}, REWRITTEN, 0, "[1 2]"},
        {"vanishes after the block check", kLong, 3, {}, VANISHES, 1, nullptr},
        {"unreadable after the block check", kLong, 3, {}, UNREADABLE, 2, nullptr},
        {"more files than may be open, in three classes",
         kLong,
         9,
         {{1, B + W}, {4, B + W}, {7, B + W}, {2, kLong - 1}, {5, kLong - 1}, {8, kLong - 1}},
         NOTHING,
         0,
         "[0 3 6][1 4 7][2 5 8]"},
    };
    for (const Case& c : cases)
    {
        std::string expected = c.expected ? c.expected : "";
        if (c.event == VANISHES)
            expected = Errno("[0 2]", 1, ENOENT);
        if (c.event == UNREADABLE)
            expected = Errno("[0 1]", 2, EACCES);
        // All open at once, and fewer open than files (reopened in turn).
        for (size_t maxOpen : {size_t(0), size_t(2)})
        {
            SetByteMatchMaxOpenFilesForTest(maxOpen);
            for (bool keep : {true, false})
            {
                for (ContentDigest digest : {ContentDigest::Md5, ContentDigest::CrcAndSum})
                {
                    const std::string got = Run(c, keep, digest);
                    if (got == "skipped")
                        continue;
                    EXPECT_EQ(got, expected)
                        << c.what << ", at most " << maxOpen << " open, blocks "
                        << (keep ? "kept" : "not kept") << ", digest " << static_cast<int>(digest);
                }
            }
        }
    }
}

} // namespace
