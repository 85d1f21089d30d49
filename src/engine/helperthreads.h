#ifndef KESTRINE_ENGINE_HELPERTHREADS_H
#define KESTRINE_ENGINE_HELPERTHREADS_H

#include <algorithm>
#include <atomic>
#include <thread>

// Helper threads beside the calling thread: forced when it is 0 or more (tests
// set it to exercise the threads on any machine), otherwise one fewer than the
// processors, at most maxHelpers.
inline unsigned HelperThreadCount(const std::atomic<int>& forced, unsigned maxHelpers)
{
    const int n = forced.load();
    if (n >= 0)
        return static_cast<unsigned>(n);
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, maxHelpers);
}

#endif
