#ifndef KESTRINE_ENGINE_LISTINGPREFETCH_H
#define KESTRINE_ENGINE_LISTINGPREFETCH_H

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/dirlisting.h"

// Reads folders ahead of the scan on helper threads.
//
// Listing a folder is mostly system calls (getdents, one fstatat per entry),
// which a second core can make while the scan's own thread turns the
// previous folder's entries into records. The scan queues the subfolders it
// is about to enter; the most recently queued is read first, because the
// scan goes depth first and enters the first subfolder of the folder it has
// just listed next. A listing nobody has started yet is read by the thread
// that asks for it.
class CDirListingPrefetcher
{
public:
    // keepLimit: as for ReadDirListingAt.
    CDirListingPrefetcher(bool withDirs, unsigned helpers, unsigned keepLimit = 0);
    ~CDirListingPrefetcher();

    CDirListingPrefetcher(const CDirListingPrefetcher&) = delete;
    CDirListingPrefetcher& operator=(const CDirListingPrefetcher&) = delete;

    // Helper threads for a recursive scan: one fewer than the processors, at
    // most kMaxListingHelpers. SetHelperOverride(n) makes it n (tests use it
    // to exercise the threads on any machine); -1 returns to the default.
    static unsigned DefaultHelpers();
    static void SetHelperOverride(int helpers);

    // Queues folders in the order they will be asked for.
    void Enqueue(const std::vector<CDirPlace>& dirs);
    // The listing of a folder: a helper's when one has it or is reading it,
    // otherwise read here.
    std::unique_ptr<CDirListing> Take(const CDirPlace& dir);

private:
    struct Job
    {
        enum State
        {
            QUEUED,
            READING,
            DONE
        } state = QUEUED;
        CDirPlace place;
        std::unique_ptr<CDirListing> listing;
    };

    void HelperLoop();

    const bool m_withDirs;
    const unsigned m_keepLimit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Job> m_jobs; // by path
    std::vector<std::string> m_stack;  // queued folders; the last is read next
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_helpers;
};

#endif
