#include "engine/listingprefetch.h"

#include "engine/helperthreads.h"

namespace
{
// Listing is system calls (getdents, one fstatat per entry) that mostly wait
// on the directory's locks and the inode cache, and the scan's one thread
// takes the listings in order; a few helpers keep it fed. Three is the cap
// the read-ahead had while it borrowed the digest helpers' count; it has not
// been measured on its own.
const unsigned kMaxListingHelpers = 3;

std::atomic<int> s_helperOverride{-1};
} // namespace

unsigned CDirListingPrefetcher::DefaultHelpers()
{
    return HelperThreadCount(s_helperOverride, kMaxListingHelpers);
}

void CDirListingPrefetcher::SetHelperOverride(int helpers)
{
    s_helperOverride = helpers;
}

CDirListingPrefetcher::CDirListingPrefetcher(bool withDirs, unsigned helpers, unsigned keepLimit)
    : m_withDirs(withDirs), m_keepLimit(keepLimit)
{
    m_helpers.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
        m_helpers.emplace_back(&CDirListingPrefetcher::HelperLoop, this);
}

CDirListingPrefetcher::~CDirListingPrefetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void CDirListingPrefetcher::Enqueue(const std::vector<CDirPlace>& dirs)
{
    if (m_helpers.empty() || dirs.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first folder ends on top of the stack: it is asked for first.
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it)
        {
            const auto added = m_jobs.emplace(it->path, Job());
            if (added.second)
            {
                added.first->second.place = *it;
                m_stack.push_back(it->path);
            }
        }
    }
    m_changed.notify_all();
}

std::unique_ptr<CDirListing> CDirListingPrefetcher::Take(const CDirPlace& dir)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto it = m_jobs.find(dir.path);
        if (it != m_jobs.end())
        {
            // Not started: this thread reads it (the helper skips it later).
            if (it->second.state != Job::QUEUED)
            {
                m_changed.wait(lock, [&it] { return it->second.state == Job::DONE; });
                std::unique_ptr<CDirListing> listing = std::move(it->second.listing);
                m_jobs.erase(it);
                return listing;
            }
            m_jobs.erase(it);
        }
    }
    return ReadDirListingAt(dir, m_withDirs, m_keepLimit);
}

void CDirListingPrefetcher::HelperLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_stop || !m_stack.empty(); });
        if (m_stop)
            return;
        const std::string dir = std::move(m_stack.back());
        m_stack.pop_back();
        const auto it = m_jobs.find(dir);
        if (it == m_jobs.end() || it->second.state != Job::QUEUED)
            continue; // taken by the scan meanwhile
        it->second.state = Job::READING;
        // The place (and the parent folder it holds open) stays with the job
        // until the listing is taken; only the scan erases the job.
        const CDirPlace& place = it->second.place;
        lock.unlock();
        std::unique_ptr<CDirListing> listing = ReadDirListingAt(place, m_withDirs, m_keepLimit, &m_stop);
        lock.lock();
        // std::map keeps the job where it was; only the scan erases it, and
        // only once it is DONE.
        it->second.listing = std::move(listing);
        it->second.state = Job::DONE;
        m_changed.notify_all();
    }
}
