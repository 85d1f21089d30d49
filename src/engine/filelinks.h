#ifndef KESTRINE_ENGINE_FILELINKS_H
#define KESTRINE_ENGINE_FILELINKS_H

// Carries out the Link steps of a link plan (linkplan.h) on the disk. Each
// step first makes sure that both files are still the ones the search saw;
// a step that cannot be finished leaves the duplicate as it was.

#include "engine/linkplan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class LinkOutcome
{
    Linked,        // the file now shares the kept copy's bytes
    Changed,       // not the file the search saw (replaced, written to, another size or time)
    Missing,       // it is gone
    Unreachable,   // it cannot be looked at (error tells why)
    TwinChanged,   // the kept copy changed, went or cannot be looked at
    Different,     // its bytes differ from the kept copy's
    OwnerDiffers,  // hard link: its owner, group or permissions differ from the kept copy's
    Unsupported,   // the file system cannot do it for these two files (error tells why)
    Failed,        // a step failed (error tells why); the file is as it was
    Incomplete,    // reflink: the kernel stopped sharing part of the way (bytesFreed tells how far)
    AlreadyShared, // reflink: every extent of the file is the kept copy's already: nothing to free
    Cancelled      // the user stopped the comparison
};

struct CLinkResult
{
    LinkOutcome outcome = LinkOutcome::Failed;
    int error = 0; // errno, where one tells more
    // Hard link: the space of the duplicate's file, once its last name has
    // gone. Reflink: the bytes the kernel deduplicated.
    uint64_t bytesFreed = 0;
    // Set only when a failure could not be undone: the duplicate's old file
    // is still there under this name (the system's bytes).
    std::string leftBehind;
};

// The kernel's limit on one deduplication call is at least this; longer
// files are shared in steps of it.
constexpr uint64_t kDedupeChunk = 16 * 1024 * 1024;

// Applies Link steps one after another. Linking changes the change time of
// the files it touches (their link counts change), which would make every
// later step with the same file see it as changed since the search: the
// applier remembers the change time each file had after its own step and
// checks later steps against that.
class CLinkApplier
{
public:
    // cancelled (when given) is asked while files are compared; true stops.
    explicit CLinkApplier(LinkMode mode, std::function<bool()> cancelled = std::function<bool()>());

    // Carries out a Link step; any other step is Failed (EINVAL).
    CLinkResult Apply(const CLinkAction& action);

private:
    CFileStamp AsLeftByThisRun(const CFileStamp& stamp) const;

    LinkMode m_mode;
    std::function<bool()> m_cancelled;
    std::map<std::pair<uint64_t, uint64_t>, int64_t> m_changeTimes;
};

// A change time one of the functions below gave a file.
struct CTouchedFile
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changeTimeNs = 0;
};
using TouchedFiles = std::vector<CTouchedFile>;

// Replaces file by a hard link to twin (same device), once both are still
// as stamped, their owner, group and permissions agree and their bytes are
// proven identical: a link to twin is made under a temporary name in file's
// folder and then put in file's place, the old file going only once it is
// proven to be the one compared. On any failure the temporary link is
// removed and file is left as it was.
CLinkResult ReplaceWithHardLink(const CFileStamp& file, const CFileStamp& twin, TouchedFiles* touched,
                                const std::function<bool()>& cancelled = std::function<bool()>());

// Makes file share twin's extents (FIDEDUPERANGE), in steps of
// kDedupeChunk: the kernel compares the bytes of each step and shares them
// only when they are equal, atomically. file keeps its inode, owner,
// permissions and times. A file whose extents are all twin's already
// (copied as a reflink, or shared by an earlier run) is AlreadyShared: the
// kernel would count its bytes as deduplicated again.
CLinkResult ShareExtents(const CFileStamp& file, const CFileStamp& twin, TouchedFiles* touched);

#endif
