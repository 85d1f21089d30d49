#ifndef KESTRINE_ENGINE_FILECOMPARE_H
#define KESTRINE_ENGINE_FILECOMPARE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Compares two files' contents byte for byte, in large blocks, stopping at the
// first difference. Paths are the system's bytes, of any length.

enum class ContentMatch
{
    Identical,
    Different,
    Unreadable, // one of them could not be opened or read: error says why
    Cancelled
};

struct ContentComparison
{
    ContentMatch match = ContentMatch::Unreadable;
    uint64_t bytesRead = 0; // both files together
    int error = 0;          // errno for Unreadable
};

// Called after every block with the bytes compared so far and the size of one
// file; false cancels.
using CompareProgress = std::function<bool(uint64_t compared, uint64_t total)>;

constexpr size_t kCompareBlockSize = 4 * 1024 * 1024;

// Only regular files are read; anything else is Unreadable (EINVAL). Files of
// different sizes are Different without a byte read.
ContentComparison CompareFileContents(const std::string& a, const std::string& b,
                                      const CompareProgress& progress = CompareProgress(),
                                      size_t blockSize = kCompareBlockSize);

#endif
