#ifndef KESTRINE_PLATFORM_FILECOPY_H
#define KESTRINE_PLATFORM_FILECOPY_H

#include <wx/string.h>

#include <cstdint>
#include <functional>

// Called after every block with the bytes copied so far and the source's size
// (0 for files that report no size, such as those under /proc). Returning
// false cancels the copy.
using CopyProgressCallback = std::function<bool(uint64_t copied, uint64_t total)>;

// Size of the blocks between two progress calls.
constexpr size_t kCopyBlockSize = 1024 * 1024;

// Copies a regular file. The data goes into a temporary file in the
// destination's folder, which takes the source's mode bits and access and
// modification times and is renamed onto the destination only once it is
// complete, so that a failed or cancelled copy leaves an existing destination
// as it was. With failIfExists an existing destination makes the copy fail
// with EEXIST. On failure *error holds the errno value (ECANCELED for a cancel).
bool CopyFileWithProgress(const wxString& source, const wxString& destination, bool failIfExists,
                          const CopyProgressCallback& progress, int* error);

#endif
