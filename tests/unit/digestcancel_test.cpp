// Cancelling while one large file is hashed: the digest stops between
// chunks, on the matcher's thread and on the helpers, and the display is
// polled all the while.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/duplicates.h"
#include "engine/progress.h"
#include "engine_testutil.h"

namespace
{
using enginetest::HelperThreads;
using enginetest::TempDir;
using Clock = std::chrono::steady_clock;

// Sparse files read as zeros at memory speed, yet their digests cost real
// processor time: a minute or more each. A digest that does not stop is then
// told from one that does by far more than any loaded machine's delay, so the
// time bounds below can be generous.
const off_t kLargeSize = off_t(64) << 30;

bool MakeSparse(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && ftruncate(fd, kLargeSize) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A display that answers Cancel to a given poll (counted, not timed: a loaded
// machine polls less often) and notes how far apart the polls came.
class PollingSink : public CProgressSink
{
public:
    explicit PollingSink(int cancelAtPoll) : m_cancelAtPoll(cancelAtPoll) {}
    bool ProgressUpdate(int, const wxString&) override { return !m_cancelled; }
    bool ProgressPulse(const wxString&) override { return true; }
    bool ProgressPoll() override
    {
        const Clock::time_point now = Clock::now();
        if (m_polls++ > 0)
            m_maxGapMs = std::max(m_maxGapMs, Ms(now - m_last));
        m_last = now;
        if (!m_cancelled && m_polls >= m_cancelAtPoll)
        {
            m_cancelled = true;
            m_cancelledAt = now;
        }
        return !m_cancelled;
    }

    const int m_cancelAtPoll;
    Clock::time_point m_last;
    Clock::time_point m_cancelledAt;
    bool m_cancelled = false;
    int m_polls = 0;
    double m_maxGapMs = 0;
};

class DigestCancel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a.img", "b.img"})
        {
            if (!MakeSparse(m_dir.Bytes(name)))
                GTEST_SKIP() << "no room for sparse files";
        }
    }
    // The two large files, ready to be matched.
    void Scan(CFileArray& files)
    {
        for (const char* name : {"a.img", "b.img"})
        {
            CFileEntry entry;
            entry.size = static_cast<uint64_t>(kLargeSize);
            CFileData* record = new CFileData(m_dir.Path(name), entry);
            record->m_startDirLen = static_cast<int32_t>(m_dir.Path().length());
            files.Add(record);
        }
    }
    TempDir m_dir;
};

TEST_F(DigestCancel, DisplayIsPolledWhileALargeFileIsHashedAndItsCancelStopsTheDigest)
{
    for (int helpers : {0, 1})
    {
        HelperThreads threads(helpers);
        CFileArray files;
        Scan(files);
        PollingSink sink(4);
        bool cancel = false;
        const Clock::time_point start = Clock::now();
        CMatchResult result = MatchDuplicates(files, MATCH_MD5, SORT_PATH_ASC, &sink, &cancel);
        const Clock::time_point end = Clock::now();
        ASSERT_TRUE(sink.m_cancelled)
            << "helpers " << helpers << ": never polled after " << Ms(end - start) << " ms";
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(result.groups.empty());
        EXPECT_TRUE(result.skipped.empty()); // a stopped read is no failure
        const double latency = Ms(end - sink.m_cancelledAt);
        std::printf("helpers %d: %d polls, at most %.0f ms apart; done %.0f ms after the cancel\n", helpers,
                    sink.m_polls, sink.m_maxGapMs, latency);
        EXPECT_GE(sink.m_polls, 3);
        // 100 ms apart when idle; a file read without polling leaves a gap of
        // its whole digest.
        EXPECT_LT(sink.m_maxGapMs, 5000.0) << "helpers " << helpers;
        EXPECT_LT(latency, 5000.0) << "helpers " << helpers;
        // Neither record keeps a digest from the stopped read.
        for (const CFileData* r : files)
            EXPECT_FALSE(r->m_md5);
        result.DeleteRecords();
    }
}

// The command line's Ctrl+C sets the process-wide request from its signal
// handler; the digest on any thread stops within a chunk.
TEST_F(DigestCancel, ProcessWideRequestStopsTheDigestOnEveryThread)
{
    for (int helpers : {0, 1})
    {
        HelperThreads threads(helpers);
        CFileArray files;
        Scan(files);
        bool cancel = false;
        Clock::time_point requested;
        std::thread requester(
            [&requested]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                requested = Clock::now();
                RequestDigestCancel();
            });
        CMatchResult result = MatchDuplicates(files, MATCH_CRC32, SORT_PATH_ASC, nullptr, &cancel);
        const Clock::time_point end = Clock::now();
        requester.join();
        ResetDigestCancel();
        EXPECT_TRUE(result.groups.empty());
        const double latency = Ms(end - requested);
        std::printf("helpers %d: done %.0f ms after the request\n", helpers, latency);
        EXPECT_LT(latency, 5000.0) << "helpers " << helpers;
        result.DeleteRecords();
    }
}
} // namespace
