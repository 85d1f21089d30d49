#ifndef KESTRINE_ENGINE_DIGESTPREFETCH_H
#define KESTRINE_ENGINE_DIGESTPREFETCH_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/filedata.h"

// Computes the digests of records ahead of the matcher on helper threads.
//
// Reading and hashing is nearly all of the matching time, and on a warm page
// cache it is processor work (system calls, CRC, MD5), so a second core
// halves it. The matcher still asks for each record's outcome in its own
// order and gets exactly what ComputeDigests returned; only who computed it
// and when differs. A record is computed once, by whichever thread claims it
// first; the matcher's own thread computes what it needs itself when no
// helper has taken it yet, and helps with the queue while it waits.
class CDigestPrefetcher
{
public:
    // items: the matcher's list; work: indexes into it of the records whose
    // digests will be wanted, in the order they will be wanted. helpers: the
    // number of helper threads (0 computes everything on demand).
    CDigestPrefetcher(const std::vector<CFileData*>& items, std::vector<size_t> work, unsigned helpers);
    // Stops the helpers; a file being read is abandoned between chunks.
    ~CDigestPrefetcher();

    CDigestPrefetcher(const CDigestPrefetcher&) = delete;
    CDigestPrefetcher& operator=(const CDigestPrefetcher&) = delete;

    // The outcome of ComputeDigests for items[index]: computed here when no
    // helper has taken it, else waited for. Any index may be asked, listed in
    // work or not; each is computed at most once.
    bool Digest(size_t index);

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

    bool Claim(size_t index);
    void Compute(size_t index);
    // Takes the next open record of the work list and computes it; false when
    // none is left.
    bool ComputeNextQueued();
    void HelperLoop();

    const std::vector<CFileData*>& m_items;
    const std::vector<size_t> m_work;
    const unsigned m_helperCount;
    std::unique_ptr<std::atomic<unsigned char>[]> m_state;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::thread> m_helpers;
    std::vector<std::pair<size_t, int>> m_failures; // guarded by m_mutex
};

#endif
