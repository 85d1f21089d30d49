/*
 * Checks the digest prefetcher and the abortable digest passes against results computed one file
 * at a time on the calling thread. The fixture writes 60 files from ContentOf, and Expected
 * digests them in order as the reference. The tests then compare records filled through
 * CDigestPrefetcher with zero to three helpers, including files deleted after the scan and a
 * prefetcher destroyed partway through the list. The digest mode is set through a static call
 * before records are made and is put back to MD5 afterwards, so the tests depend on running one
 * after another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/digestprefetch.h"
#include "engine_testutil.h"

namespace
{
using enginetest::TempDir;

// Content of test file i: sizes cross the read chunk, and every third file
// repeats another's content.
std::string ContentOf(size_t i)
{
    // Sizes run from 0 up to 149999; for i=1 the size is 7919 and for i=3 it is 23757.
    const size_t size = (i * 7919) % 150000;
    std::string content(size, '\0');
    // Multiples of three take seed i/3, so f3 shares seed 1 with f1 and its first 7919 bytes equal
    // f1's whole content; f0 is empty.
    const size_t seed = i % 3 == 0 ? i / 3 : i;
    for (size_t k = 0; k < size; ++k)
        content[k] = static_cast<char>((k * 131 + seed * 17 + k / 251) & 0xff);
    return content;
}

// Records for files f0..f<n-1> of the directory, as the scan makes them.
std::vector<std::unique_ptr<CFileData>> MakeRecords(const TempDir& dir, size_t n)
{
    std::vector<std::unique_ptr<CFileData>> records;
    for (size_t i = 0; i < n; ++i)
    {
        const std::string name = "f" + std::to_string(i);
        struct stat st;
        // A file that cannot be stat'ed yields an empty list rather than a partial one.
        if (stat(dir.Bytes(name).c_str(), &st) != 0)
            return {};
        CFileEntry entry;
        entry.attributes = FILE_ATTR_ARCHIVE;
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
        records.emplace_back(new CFileData(dir.Path(name), entry));
    }
    return records;
}

class PrefetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < kFiles; ++i)
            ASSERT_TRUE(m_dir.Write("f" + std::to_string(i), ContentOf(i)));
    }
    // The digest mode is a static setting shared by later tests, so MD5 is restored whatever the
    // test left.
    void TearDown() override { DigestMode::SetForAlgorithm(MATCH_MD5); }

    // What ComputeDigests gives on this thread alone, as digest texts ("" for
    // an unreadable file).
    std::vector<std::string> Expected(MatchAlgorithm algorithm)
    {
        // The mode must be set before the records are made and digested, or the reference would
        // use whatever mode was left behind.
        DigestMode::SetForAlgorithm(algorithm);
        auto records = MakeRecords(m_dir, kFiles);
        std::vector<std::string> out;
        for (auto& r : records)
            out.push_back(r->ComputeDigests() ? Text(*r) : "");
        return out;
    }
    static std::string Text(const CFileData& r)
    {
        // The MD5 text is the raw 16 digest bytes, compared byte for byte; without an MD5 the text
        // is the CRC and the byte sum.
        if (r.m_md5)
            return std::string(reinterpret_cast<const char*>(r.m_md5->data()), 16);
        return std::to_string(r.m_crc32) + "/" + std::to_string(r.m_byteSum);
    }

    static const size_t kFiles = 60;
    TempDir m_dir;
};

TEST_F(PrefetchTest, HelpersGiveWhatComputeDigestsGivesAlone)
{
    for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
    {
        const std::vector<std::string> alone = Expected(algorithm);
        for (unsigned helpers : {0u, 1u, 3u})
        {
            DigestMode::SetForAlgorithm(algorithm);
            auto records = MakeRecords(m_dir, kFiles);
            // Every fifth file vanishes after the scan.
            for (size_t i = 0; i < kFiles; i += 5)
                unlink(m_dir.Bytes("f" + std::to_string(i)).c_str());
            std::vector<CFileData*> items;
            for (auto& r : records)
                items.push_back(r.get());
            // The runs leave out the last ten; they are asked anyway, and
            // some records are asked out of the runs' order.
            const std::vector<CDigestPrefetcher::Run> work = {{0, kFiles - 10, false}};
            // 7, 3 and 59 come before the in-order sweep, so these three are asked twice, and 59
            // lies outside the run, which ends before index 50.
            std::vector<size_t> asks = {7, 3, 59};
            for (size_t i = 0; i < kFiles; ++i)
                asks.push_back(i);
            {
                // The prefetcher is destroyed at the end of this block, before the deleted files
                // are written again for the next round.
                CDigestPrefetcher prefetch(items, work, helpers);
                for (size_t i : asks)
                {
                    const bool readable = prefetch.Digest(i);
                    const std::string where = "algorithm " + std::to_string(algorithm) + " helpers " +
                                              std::to_string(helpers) + " file " + std::to_string(i);
                    // Indices 0, 5, ..., 55 were unlinked, so exactly those must report
                    // unreadable.
                    ASSERT_EQ(readable, i % 5 != 0) << where;
                    if (readable)
                    {
                        EXPECT_EQ(Text(*items[i]), alone[i]) << where;
                    }
                }
            }
            // Restoring the deleted files lets the next helper count and the next algorithm's
            // reference see all 60 files.
            for (size_t i = 0; i < kFiles; i += 5)
                ASSERT_TRUE(m_dir.Write("f" + std::to_string(i), ContentOf(i)));
        }
    }
}

TEST_F(PrefetchTest, StoppingEarlyLeavesEachRecordWholeOrUntouched)
{
    const std::vector<std::string> alone = Expected(MATCH_MD5);
    DigestMode::SetForAlgorithm(MATCH_MD5);
    auto records = MakeRecords(m_dir, kFiles);
    std::vector<CFileData*> items;
    for (size_t i = 0; i < kFiles; ++i)
        items.push_back(records[i].get());
    {
        // With three helpers on the whole list, only record 1 is awaited; the destructor at the
        // block's end stops the rest.
        CDigestPrefetcher prefetch(items, {{0, kFiles, false}}, 3);
        ASSERT_TRUE(prefetch.Digest(1));
    } // the helpers are stopped here, most likely in the middle of the list
    for (size_t i = 0; i < kFiles; ++i)
    {
        // Only records that got an MD5 are checked here; a partial digest would show up as a
        // mismatch with the reference.
        if (items[i]->m_md5)
        {
            EXPECT_EQ(Text(*items[i]), alone[i]) << i;
        }
        // A record the helpers did not finish is read again when asked.
        ASSERT_TRUE(items[i]->ComputeDigests()) << i;
        EXPECT_EQ(Text(*items[i]), alone[i]) << i;
    }
}

TEST(DigestAbort, AStoppedPassReportsUnreadableAndStoresNothing)
{
    TempDir dir;
    ASSERT_TRUE(dir.Write("big", std::string(200000, 'x')));
    CFileEntry entry;
    entry.size = 200000;
    // The flag is raised before any pass starts, so every read under this scope stops at once.
    std::atomic<bool> stop{true};
    for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
    {
        DigestMode::SetForAlgorithm(algorithm);
        CFileData record(dir.Path("big"), entry);
        {
            CDigestAbortScope scope(&stop);
            // The 99 sentinels show that a stopped pass leaves its outputs untouched.
            uint32_t sum = 99, crc = 99;
            EXPECT_FALSE(SumAndCrcPass(dir.Path("big"), &sum, &crc));
            EXPECT_EQ(sum, 99u);
            EXPECT_EQ(crc, 99u);
            EXPECT_FALSE(Md5Pass(dir.Path("big")));
            EXPECT_FALSE(record.ComputeDigests());
            EXPECT_EQ(record.m_crc32, 0u);
            EXPECT_EQ(record.m_byteSum, 0u);
            EXPECT_FALSE(record.m_md5);
        }
        // Outside the scope (and with the flag down) the same file reads.
        EXPECT_TRUE(record.ComputeDigests());
        std::atomic<bool> go{false};
        CDigestAbortScope scope(&go);
        uint32_t crc = 0;
        // A null sum pointer is accepted; the CRC alone comes back.
        EXPECT_TRUE(SumAndCrcPass(dir.Path("big"), nullptr, &crc));
        EXPECT_NE(crc, 0u);
    }
    DigestMode::SetForAlgorithm(MATCH_MD5);
}
} // namespace
