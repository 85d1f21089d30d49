/*
 * Reads file contents ahead of the duplicate matcher on helper threads, while the matcher's own
 * thread can claim and do any job itself. The constructor queues every record of every run as a
 * first job and starts HelperLoop threads. Each thread repeatedly calls ComputeNextQueued, which
 * takes a queued bucket under the mutex before the next first job. In a run by bytes, the thread
 * whose ComputeFirst brings the run's last block key calls PlanRun, which queues buckets for
 * CompareBucket. Every job sits behind an atomic state that Claim moves from open to claimed, so
 * exactly one thread runs it and the others wait on its published outcome.
 */
#include "engine/digestprefetch.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/helperthreads.h"

namespace
{
// Readers of one file system stop gaining after a few at once (one device's
// queue, or memory bandwidth when the files are cached), while each holds a
// read buffer and competes for the same locks; four covers the machines the
// program runs on.
const unsigned kMaxReaders = 4;

// Stays -1 until SetHelperOverride changes it, and is read by DefaultHelpers for every prefetcher
// in the process.
std::atomic<int> s_helperOverride{-1};
} // namespace

unsigned CDigestPrefetcher::DefaultHelpers()
{
    // The matcher's own thread is one of the readers.
    return HelperThreadCount(s_helperOverride, kMaxReaders - 1);
}

void CDigestPrefetcher::SetHelperOverride(int helpers)
{
    // Only prefetchers built afterwards see the new value, because m_helperCount is fixed in the
    // constructor.
    s_helperOverride = helpers;
}

// With no runs there are no jobs to queue, so the helper count is forced to 0 and no thread is
// started.
CDigestPrefetcher::CDigestPrefetcher(const std::vector<CFileData*>& items, std::vector<Run> runs,
                                     unsigned helpers, ContentDigest digest)
    : m_items(items), m_runs(std::move(runs)), m_helperCount(m_runs.empty() ? 0 : helpers), m_digest(digest),
      m_state(new std::atomic<unsigned char>[items.size()]),
      m_blockState(new std::atomic<unsigned char>[items.size()]),
      m_missing(new std::atomic<size_t>[m_runs.size()]), m_planned(new std::atomic<bool>[m_runs.size()])
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Every record starts open, including records outside any run, because Digest may be asked
        // for any index.
        m_state[i].store(STATE_OPEN, std::memory_order_relaxed);
        m_blockState[i].store(STATE_OPEN, std::memory_order_relaxed);
    }
    bool anyCheck = false;
    size_t jobs = 0;
    for (size_t r = 0; r < m_runs.size(); ++r)
    {
        // The run's key countdown: for lo 10 and hi 14 it starts at 4, and the fourth ComputeFirst
        // of the run sees it reach zero.
        m_missing[r].store(m_runs[r].hi - m_runs[r].lo, std::memory_order_relaxed);
        // A run not by bytes needs no plan.
        m_planned[r].store(!m_runs[r].byBytes, std::memory_order_relaxed);
        if (m_runs[r].byBytes)
        {
            anyCheck = true;
            // m_unplanned counts the runs by bytes that are not yet planned; helpers with nothing
            // to do keep waiting while it is non-zero.
            ++m_unplanned;
        }
        jobs += m_runs[r].hi - m_runs[r].lo;
    }
    // The per-record vectors for keys, kept blocks, buckets and classes stay empty unless some run
    // is by bytes, so ClassOf has nothing to index otherwise.
    if (anyCheck)
    {
        m_keys.assign(items.size(), 0);
        m_kept.resize(items.size());
        // kNoRun also serves as "no bucket" and "no class".
        m_bucketOf.assign(items.size(), kNoRun);
        m_classOf.assign(items.size(), kNoRun);
    }
    // First jobs follow the run order, which is the order the matcher will ask for the records.
    m_firstJobs.reserve(jobs);
    for (const Run& run : m_runs)
    {
        for (size_t i = run.lo; i < run.hi; ++i)
            m_firstJobs.push_back(i);
    }
    m_helpers.reserve(m_helperCount);
    // Started last: the helpers see every member set.
    for (unsigned i = 0; i < m_helperCount; ++i)
        m_helpers.emplace_back(&CDigestPrefetcher::HelperLoop, this);
}

CDigestPrefetcher::~CDigestPrefetcher()
{
    {
        // m_stop is set under the mutex so that a helper between checking its wait predicate and
        // sleeping cannot miss it; join then waits for each helper to leave HelperLoop.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

std::vector<std::pair<size_t, int>> CDigestPrefetcher::Failures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned as a copy under the lock, because helpers may still be appending.
    return m_failures;
}

size_t CDigestPrefetcher::RunOf(size_t index) const
{
    // Binary search over runs sorted by lo. With runs [0,3) and [5,9): index 6 lands past run 1
    // and is inside it; index 4 lands on run 1, and run 0 ends at 3, so the result is kNoRun.
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                     [](size_t i, const Run& run) { return i < run.lo; });
    if (it == m_runs.begin())
        return kNoRun;
    const size_t r = static_cast<size_t>(it - m_runs.begin()) - 1;
    return index < m_runs[r].hi ? r : kNoRun;
}

bool CDigestPrefetcher::Claim(std::atomic<unsigned char>& state)
{
    unsigned char expected = STATE_OPEN;
    // Only one thread can move a state from open to claimed; every loser gets false and must wait
    // for the winner's published outcome.
    return state.compare_exchange_strong(expected, STATE_CLAIMED, std::memory_order_acq_rel);
}

void CDigestPrefetcher::Notify()
{
    // With no helpers only the matcher's thread runs, so nobody can be waiting on m_changed.
    if (m_helperCount == 0)
        return;
    {
        // Taking the lock orders the stores before a waiter's next check.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}

void CDigestPrefetcher::Compute(size_t index)
{
    bool readable = false;
    try
    {
        readable = m_items[index]->ComputeDigests();
    }
    catch (...)
    {
        // Out of memory for a digest: the record cannot take part.
        readable = false;
    }
    // A helper stopped in the middle of a file (only when the matcher is
    // done) stores nothing in the record, as if it had never been read.
    if (!readable)
    {
        // Only a failure that carries an error number is reported; an unreadable result without
        // one, such as a stop, leaves Failures unchanged.
        if (const int error = LastDigestError())
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failures.emplace_back(index, error);
        }
    }
    // The release store publishes the digest fields that ComputeDigests wrote to readers that
    // acquire this state.
    m_state[index].store(readable ? STATE_READABLE : STATE_UNREADABLE, std::memory_order_release);
    Notify();
}

void CDigestPrefetcher::ComputeFirst(size_t index)
{
    const size_t r = RunOf(index);
    if (r == kNoRun || !m_runs[r].byBytes)
    {
        // The outcome state may already be claimed through Digest on the matcher's thread; then
        // this call does nothing.
        if (Claim(m_state[index]))
            Compute(index);
        return;
    }
    const CFileData& record = *m_items[index];
    uint64_t key = 0;
    const int error = ReadBlocks(record.GetPathBytes().c_str(), record.m_size, true, &key, &m_kept[index]);
    // A negative result also marks the record unreadable, but only a positive one is entered in
    // Failures.
    const bool readable = error == 0;
    if (error > 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.emplace_back(index, error);
    }
    // The key is written before the block state's release store, so PlanRun's acquire load sees
    // it.
    m_keys[index] = key;
    m_blockState[index].store(readable ? STATE_READABLE : STATE_UNREADABLE, std::memory_order_release);
    // The thread that brings the run's last key plans it; the read-modify-
    // write chain makes every key of the run visible to it.
    if (m_missing[r].fetch_sub(1, std::memory_order_acq_rel) == 1)
        PlanRun(r);
    else
        Notify();
}

void CDigestPrefetcher::PlanRun(size_t r)
{
    const Run& run = m_runs[r];
    std::vector<std::pair<uint64_t, size_t>> keyed;
    keyed.reserve(run.hi - run.lo);
    for (size_t i = run.lo; i < run.hi; ++i)
    {
        // Only readable keys take part; a record left out keeps bucket kNoRun, and Digest answers
        // false for it.
        if (m_blockState[i].load(std::memory_order_acquire) == STATE_READABLE)
            keyed.emplace_back(m_keys[i], i);
    }
    // Sorting by key, then index, puts equal keys side by side: keys A, B, A, C for records 10 to
    // 13 give (A,10), (A,12), (B,11), (C,13), so one bucket {10,12} forms and records 11 and 13
    // are dropped.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::vector<size_t>> buckets;
    for (size_t k = 0; k < keyed.size();)
    {
        size_t end = k + 1;
        while (end < keyed.size() && keyed[end].first == keyed[k].first)
            ++end;
        if (end - k >= 2)
        {
            buckets.emplace_back();
            for (size_t j = k; j < end; ++j)
                buckets.back().push_back(keyed[j].second); // in list order: the keys are equal
        }
        else
            m_kept[keyed[k].second].reset(); // no duplicate possible: nothing more to read
        k = end;
    }
    // By their first records: the order the matcher will ask for them.
    std::sort(buckets.begin(), buckets.end(),
              [](const std::vector<size_t>& a, const std::vector<size_t>& b) { return a[0] < b[0]; });
    {
        // Bucket ids are handed out under the mutex because threads planning different runs may
        // append at the same time.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::vector<size_t>& members : buckets)
        {
            const size_t id = m_buckets.size();
            for (size_t i : members)
                m_bucketOf[i] = id;
            m_buckets.emplace_back();
            m_buckets.back().members = std::move(members);
            m_wholeJobs.push_back(id);
        }
        // The run is marked planned only after m_bucketOf is filled, so a Digest that acquires the
        // flag finds every bucket id.
        m_planned[r].store(true, std::memory_order_release);
        --m_unplanned;
    }
    // This wakes both helpers waiting for buckets and a matcher waiting in Digest for this plan.
    m_changed.notify_all();
}

void CDigestPrefetcher::CompareBucket(size_t id)
{
    const Bucket* bucket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The deque may be growing under the lock, but an element never moves, so bucket stays
        // valid after the lock is released.
        bucket = &m_buckets[id];
    }
    const std::vector<size_t>& members = bucket->members;
    std::vector<CByteFile> files;
    files.reserve(members.size());
    for (size_t i : members)
        files.push_back({m_items[i]->GetPathBytes().c_str(), m_kept[i].get()});
    CByteMatchOutcome outcome;
    try
    {
        // Every member has the run's size, so the first member's size stands for all of them.
        outcome = MatchBytes(files, m_items[members[0]]->m_size, m_digest);
    }
    catch (...)
    {
        // Out of memory for the comparison: its files cannot take part.
        outcome = CByteMatchOutcome();
    }
    // A member that is in no class, or every member when the comparison stopped or ran out of
    // memory, ends unreadable, which Digest reports as no duplicate.
    std::vector<char> matched(members.size(), 0);
    if (!outcome.stopped)
    {
        for (const CByteClass& c : outcome.classes)
        {
            // Class members are positions within the bucket. With members {10,12,15} and class
            // positions {0,2}, records 10 and 15 both get class 10.
            const size_t first = members[c.members[0]];
            for (size_t k : c.members)
            {
                CFileData& record = *m_items[members[k]];
                m_classOf[members[k]] = first;
                matched[k] = 1;
                if (m_digest == ContentDigest::Md5)
                    record.m_md5.reset(new CMd5Digest(c.md5));
                else if (m_digest == ContentDigest::CrcAndSum)
                {
                    record.m_crc32 = c.crc32;
                    record.m_byteSum = c.byteSum;
                }
            }
        }
        // Each failure names a position within the bucket and is mapped back to its record index.
        if (!outcome.failures.empty())
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& failure : outcome.failures)
                m_failures.emplace_back(members[failure.first], failure.second);
        }
    }
    for (size_t k = 0; k < members.size(); ++k)
    {
        // Kept blocks are freed for every member, and each state is stored only after the record's
        // fields are written, by release.
        m_kept[members[k]].reset();
        m_state[members[k]].store(matched[k] ? STATE_READABLE : STATE_UNREADABLE, std::memory_order_release);
    }
    Notify();
}

bool CDigestPrefetcher::ComputeNextQueued()
{
    for (;;)
    {
        if (m_stop.load(std::memory_order_relaxed))
            return false;
        size_t bucket = kNoRun;
        std::atomic<unsigned char>* state = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_nextWhole < m_wholeJobs.size())
            {
                // The bucket is taken off the queue under the lock, but it is claimed outside it,
                // because Digest may already have claimed the same bucket; a lost claim moves on
                // to the next job.
                bucket = m_wholeJobs[m_nextWhole++];
                state = &m_buckets[bucket].state;
            }
        }
        if (bucket != kNoRun)
        {
            if (Claim(*state))
            {
                CompareBucket(bucket);
                return true;
            }
            continue;
        }
        // The counter keeps growing past the end, and every caller from then on sees k beyond the
        // list and returns false.
        const size_t k = m_nextFirst.fetch_add(1, std::memory_order_relaxed);
        if (k >= m_firstJobs.size())
            return false;
        const size_t index = m_firstJobs[k];
        // A record whose key Digest has already claimed is passed over.
        if (Claim(m_blockState[index]))
        {
            ComputeFirst(index);
            return true;
        }
    }
}

void CDigestPrefetcher::HelperLoop()
{
    CDigestAbortScope abort(&m_stop);
    for (;;)
    {
        if (ComputeNextQueued())
            continue;
        // Nothing open now; runs still being planned may queue more.
        std::unique_lock<std::mutex> lock(m_mutex);
        // The helper wakes when it is stopped, when a bucket is queued, or when every run is
        // planned.
        m_changed.wait(lock, [this]
                       { return m_stop.load() || m_nextWhole < m_wholeJobs.size() || m_unplanned == 0; });
        // First jobs are used up by this point, so the helper exits only when no bucket is left
        // and no unplanned run can queue more.
        if (m_stop.load() || (m_nextWhole >= m_wholeJobs.size() && m_unplanned == 0))
            return;
    }
}

void CDigestPrefetcher::WaitUntil(const std::function<bool()>& done)
{
    while (!done() && !Cancelled())
    {
        // Someone else is on it: help with the queues meanwhile, then wait.
        if (ComputeNextQueued())
            continue;
        // Waits in steps, so the caller's display stays alive meanwhile.
        bool finished;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // wait_for returns false only when it times out with done still false; only then is
            // poll consulted.
            finished = m_changed.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds),
                                          [this, &done] { return m_stop.load() || done(); });
        }
        // A false answer from poll sets m_stop, which ends this loop and every helper.
        if (!finished && m_poll && !(*m_poll)())
            Cancel();
    }
}

void CDigestPrefetcher::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The same stop as the destructor's but without joining; the helpers leave their loops and
        // are joined when the object is destroyed.
        m_stop = true;
    }
    m_changed.notify_all();
}

bool CDigestPrefetcher::Digest(size_t index)
{
    // After a cancel, every answer is false without any read.
    if (Cancelled())
        return false;
    const size_t r = RunOf(index);
    if (r != kNoRun && m_runs[r].byBytes)
    {
        // If the run is not yet planned, the matcher claims and reads every remaining key of the
        // run itself. This keeps the plan from depending on helpers, and with zero helpers it is
        // the only way the run gets planned.
        if (!m_planned[r].load(std::memory_order_acquire))
        {
            for (size_t i = m_runs[r].lo; i < m_runs[r].hi; ++i)
            {
                if (Claim(m_blockState[i]))
                    ComputeFirst(i);
            }
            // Another thread may still hold the run's last key, and that thread is the one that
            // plans the run.
            WaitUntil([this, r] { return m_planned[r].load(std::memory_order_acquire); });
            if (Cancelled())
                return false;
        }
        const size_t bucket = m_bucketOf[index];
        // No bucket means the record's key was unreadable or matched no other key, so no file of
        // the run can equal it.
        if (bucket == kNoRun)
            return false;
        std::atomic<unsigned char>* state;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            state = &m_buckets[bucket].state;
        }
        // If a helper claimed the bucket, the wait below covers its result.
        if (Claim(*state))
            CompareBucket(bucket);
    }
    else if (Claim(m_state[index]))
        Compute(index);
    // This wait also covers a record whose outcome another thread claimed.
    WaitUntil(
        [this, index]
        {
            const unsigned char s = m_state[index].load(std::memory_order_acquire);
            return s == STATE_READABLE || s == STATE_UNREADABLE;
        });
    // After a cancel, the state may still be claimed, and the answer is then false.
    return m_state[index].load(std::memory_order_acquire) == STATE_READABLE;
}
