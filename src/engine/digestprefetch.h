#ifndef KESTRINE_ENGINE_DIGESTPREFETCH_H
#define KESTRINE_ENGINE_DIGESTPREFETCH_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/bytematch.h"
#include "engine/filedata.h"

// Computes what the matcher needs of each record ahead of it, on helper
// threads: which records have byte-identical contents.
//
// Reading is nearly all of the matching time, and on a warm page cache it is
// processor work (system calls, comparing, digests), so a second core halves
// it. The matcher works through runs of records of one size. In a run
// compared by bytes, every record's block key is read first; once the last
// key of the run is in, whoever read it plans the run: the records whose
// keys meet form a bucket, queued for comparing its files side by side
// (MatchBytes), which splits it into classes of byte-identical files and
// gives each class its whole-content digest when one is wanted; the records
// whose keys meet none cannot have a duplicate and are read no further. A
// run without that (records that came with their digests) is matched by the
// digests ComputeDigests gives, each record read whole at once.
//
// The matcher still asks for each record's outcome in its own order; only
// who computed it and when differs. Each key and each bucket is computed
// once, by whichever thread claims it first; the matcher's own thread
// computes what it needs itself when no helper has taken it yet, and helps
// with the queues while it waits.
//
// Threads: the records' digest fields and classes are written by the thread
// that claimed the record or its bucket, and read by others only after the
// record's state is published (release store, acquire load); keys and
// buckets likewise, through the block state and the run's planned flag. The
// queue of buckets is under the mutex.
class CDigestPrefetcher
{
public:
    struct Run
    {
        size_t lo; // first record (index into items)
        size_t hi; // one past the last
        bool byBytes;
    };

    // items: the matcher's list; runs: the runs whose records will be asked
    // for, in the order they will be asked, not overlapping. helpers: the
    // number of helper threads (0 computes everything on demand). digest:
    // what the classes of runs by bytes get written into their records.
    CDigestPrefetcher(const std::vector<CFileData*>& items, std::vector<Run> runs, unsigned helpers,
                      ContentDigest digest = ContentDigest::None);
    // Stops the helpers; a file being read is abandoned between chunks.
    ~CDigestPrefetcher();

    CDigestPrefetcher(const CDigestPrefetcher&) = delete;
    CDigestPrefetcher& operator=(const CDigestPrefetcher&) = delete;

    // In a run by bytes: whether items[index] has a byte-identical file in
    // its run. Elsewhere: the outcome of ComputeDigests for it. Any index
    // may be asked, in a run or not (then it is read whole); each is
    // computed at most once.
    bool Digest(size_t index);
    // In a run by bytes, after Digest(index) was true: the index of the first
    // record of its class of byte-identical files.
    size_t ClassOf(size_t index) const { return m_classOf[index]; }

    // While waiting for a helper, Digest calls poll every 100 ms; a false
    // answer cancels. poll must outlive this object (null: none).
    void SetPoll(const std::function<bool()>* poll) { m_poll = poll; }
    // Stops the helpers between chunks; every later Digest answers false.
    void Cancel();
    bool Cancelled() const { return m_stop.load(std::memory_order_relaxed); }

    // How often a waiting Digest polls.
    static constexpr int kPollMilliseconds = 100;

    // Helper threads for a run of the matcher: one fewer than the processors,
    // at most kMaxReaders - 1. SetHelperOverride(n) makes it n (tests use it
    // to exercise the threads on any machine); -1 returns to the default.
    static unsigned DefaultHelpers();

    // The records that could not be opened so far: index and errno, in no
    // particular order.
    std::vector<std::pair<size_t, int>> Failures();
    static void SetHelperOverride(int helpers);

private:
    enum : unsigned char
    {
        STATE_OPEN = 0,
        STATE_CLAIMED,
        STATE_READABLE,
        STATE_UNREADABLE
    };
    static constexpr size_t kNoRun = static_cast<size_t>(-1);

    size_t RunOf(size_t index) const;
    bool Claim(std::atomic<unsigned char>& state);
    // Whole digests.
    void Compute(size_t index);
    // The block key, or for a run not by bytes the whole digest; the last
    // record of a run plans it.
    void ComputeFirst(size_t index);
    void PlanRun(size_t run);
    // Compares the files of a bucket and publishes its records.
    void CompareBucket(size_t bucket);
    // One job from the queues (buckets first); false when none is open.
    bool ComputeNextQueued();
    void WaitUntil(const std::function<bool()>& done);
    void Notify();
    void HelperLoop();

    const std::vector<CFileData*>& m_items;
    const std::vector<Run> m_runs;
    const unsigned m_helperCount;
    const ContentDigest m_digest;
    // Per record: outcome state, block state, block key, the blocks kept for
    // the comparison, bucket, class.
    std::unique_ptr<std::atomic<unsigned char>[]> m_state;
    std::unique_ptr<std::atomic<unsigned char>[]> m_blockState;
    std::vector<uint64_t> m_keys;
    std::vector<std::unique_ptr<CKeptBlocks>> m_kept;
    std::vector<size_t> m_bucketOf;
    std::vector<size_t> m_classOf;
    // Records whose block keys meet, in list order; each compared once.
    struct Bucket
    {
        std::vector<size_t> members;
        std::atomic<unsigned char> state{STATE_OPEN};
    };
    std::deque<Bucket> m_buckets; // grows under m_mutex; elements stay put
    // Per run: block keys still missing; planned.
    std::unique_ptr<std::atomic<size_t>[]> m_missing;
    std::unique_ptr<std::atomic<bool>[]> m_planned;
    std::atomic<size_t> m_unplanned{0};
    // The first jobs: every record of every run, in order.
    std::vector<size_t> m_firstJobs;
    std::atomic<size_t> m_nextFirst{0};
    // Buckets of planned runs (under m_mutex).
    std::vector<size_t> m_wholeJobs;
    size_t m_nextWhole = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_helpers;
    std::vector<std::pair<size_t, int>> m_failures; // guarded by m_mutex
    const std::function<bool()>* m_poll = nullptr;
};

#endif
