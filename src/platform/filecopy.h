#ifndef KESTRINE_PLATFORM_FILECOPY_H
#define KESTRINE_PLATFORM_FILECOPY_H

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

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

// How a move ended.
enum class MoveOutcome
{
    Moved,         // the file is at the destination and gone from the source
    Failed,        // nothing changed; the error says why
    SourceChanged, // the source changed while it was copied: it stays, the copy is gone
    SourceKept,    // the copy is complete but the source could not be removed (the error)
    // The copy is complete and the source was removed, but it was written to
    // in that last instant: its bytes as they were then were put back (at its
    // path, or beside it where that name was taken meanwhile: *restoredTo).
    // With no *restoredTo the putting back failed (the error).
    ChangedAsRemoved,
};

// Moves a regular file. Within one file system it is renamed: the file
// itself, with its links, owner and every byte written to it at any moment,
// is what arrives. Across file systems it is copied as by
// CopyFileWithProgress, and the source is removed only once the copy is on
// the disk and the source's size, modification and change times (to the
// nanosecond) are still those it had when the copy began; a file written
// to meanwhile stays where it is and the copy is removed, before it ever
// replaces an existing destination. failIfExists as for the copy. A source
// that is not a regular file (a link) is always copied, as a copy would.
// The source is held open until the end: a write that falls between that
// last look and its removal is found on the open file and its bytes are
// put back (ChangedAsRemoved).
// On failure *error holds the errno value (ECANCELED for a cancel).
MoveOutcome MoveFileWithProgress(const wxString& source, const wxString& destination, bool failIfExists,
                                 const CopyProgressCallback& progress, int* error,
                                 std::string* restoredTo = nullptr);

// For tests: called after every block a copy has written, with the source's
// path, so that a test can change the source while it is being copied.
void SetCopyBlockHookForTesting(std::function<void(const std::string& source)> hook);
// For tests: called in a move across file systems just after the source was
// removed, so that a test can write to it as a program holding it open would.
void SetAfterSourceRemovalHookForTesting(std::function<void(const std::string& source)> hook);

#endif
