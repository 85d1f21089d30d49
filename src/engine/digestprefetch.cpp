#include "engine/digestprefetch.h"

#include <algorithm>

#include "engine/helperthreads.h"

namespace
{
// Readers of one file system stop gaining after a few at once (one device's
// queue, or memory bandwidth when the files are cached), while each holds a
// read buffer and competes for the same locks; four covers the machines the
// program runs on.
const unsigned kMaxReaders = 4;

std::atomic<int> s_helperOverride{-1};
} // namespace

unsigned CDigestPrefetcher::DefaultHelpers()
{
    // The matcher's own thread is one of the readers.
    return HelperThreadCount(s_helperOverride, kMaxReaders - 1);
}

void CDigestPrefetcher::SetHelperOverride(int helpers)
{
    s_helperOverride = helpers;
}

CDigestPrefetcher::CDigestPrefetcher(const std::vector<CFileData*>& items, std::vector<size_t> work,
                                     unsigned helpers)
    : m_items(items), m_work(std::move(work)), m_helperCount(m_work.empty() ? 0 : helpers),
      m_state(new std::atomic<unsigned char>[items.size()])
{
    for (size_t i = 0; i < items.size(); ++i)
        m_state[i].store(STATE_OPEN, std::memory_order_relaxed);
    m_helpers.reserve(m_helperCount);
    // Started last: the helpers see every member set.
    for (unsigned i = 0; i < m_helperCount; ++i)
        m_helpers.emplace_back(&CDigestPrefetcher::HelperLoop, this);
}

CDigestPrefetcher::~CDigestPrefetcher()
{
    m_stop = true;
    for (std::thread& helper : m_helpers)
        helper.join();
}

std::vector<std::pair<size_t, int>> CDigestPrefetcher::Failures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failures;
}

bool CDigestPrefetcher::Claim(size_t index)
{
    unsigned char expected = STATE_OPEN;
    return m_state[index].compare_exchange_strong(expected, STATE_CLAIMED, std::memory_order_acq_rel);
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
        if (const int error = LastDigestError())
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failures.emplace_back(index, error);
        }
    }
    m_state[index].store(readable ? STATE_READABLE : STATE_UNREADABLE, std::memory_order_release);
    if (m_helperCount == 0)
        return;
    {
        // Taking the lock orders this store before a waiter's next check.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_done.notify_all();
}

bool CDigestPrefetcher::ComputeNextQueued()
{
    for (;;)
    {
        if (m_stop.load(std::memory_order_relaxed))
            return false;
        const size_t k = m_next.fetch_add(1, std::memory_order_relaxed);
        if (k >= m_work.size())
            return false;
        if (Claim(m_work[k]))
        {
            Compute(m_work[k]);
            return true;
        }
    }
}

void CDigestPrefetcher::HelperLoop()
{
    CDigestAbortScope abort(&m_stop);
    while (ComputeNextQueued())
    {
    }
}

bool CDigestPrefetcher::Digest(size_t index)
{
    if (Claim(index))
        Compute(index);
    for (;;)
    {
        const unsigned char state = m_state[index].load(std::memory_order_acquire);
        if (state == STATE_READABLE || state == STATE_UNREADABLE)
            return state == STATE_READABLE;
        // A helper is reading it: help with the queue meanwhile, then wait.
        if (ComputeNextQueued())
            continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock,
                    [this, index]
                    {
                        const unsigned char s = m_state[index].load(std::memory_order_acquire);
                        return s == STATE_READABLE || s == STATE_UNREADABLE;
                    });
    }
}
