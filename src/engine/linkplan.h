#ifndef KESTRINE_ENGINE_LINKPLAN_H
#define KESTRINE_ENGINE_LINKPLAN_H

// Freeing the space of duplicates while every path keeps working: each copy
// that does not stay is made to share the kept copy's bytes, either as
// extents the file system shares (a reflink; the copy stays its own file)
// or as another name of the kept file (a hard link). What happens to each
// member is decided here first, from the search's records alone; the
// applier (filelinks.h) then checks the disk and carries each step out.

#include "engine/filestamp.h"
#include "engine/keeprules.h"

#include <cstddef>
#include <vector>

struct CMatchResult;

enum class LinkMode
{
    Reflink, // the file system shares the extents (FIDEDUPERANGE)
    HardLink // the copy's name becomes a name of the kept file
};

enum class LinkStep
{
    Keep,      // the copy that stays
    Link,      // to share the bytes of its twin
    LeaveAlone // nothing is done to it; the reason says why
};

enum class LinkReason
{
    None,
    KeptByRule,     // Keep: the member the keep rule keeps
    Reference,      // Keep: it lies in a reference folder, never replaced
    SameFile,       // LeaveAlone: it is another name of a kept file already
    NameOfLinked,   // LeaveAlone (reflink): another name of a file acted on above
    Empty,          // LeaveAlone: an empty file: no space to free
    OtherFileSystem // LeaveAlone (hard link): no kept copy on its file system
};

struct CLinkAction
{
    LinkStep step = LinkStep::LeaveAlone;
    LinkReason reason = LinkReason::None;
    size_t group = 0; // the group's index in the result
    CFileStamp file;
    // Link: the kept copy whose bytes the file is to share.
    CFileStamp twin;
};

// One action per member of every group, group by group in the result's
// order: first the kept members, then the others, each in list order. The keep policy picks the member
// that stays in a group without reference members; with them, every
// reference member stays and the rest are acted on. A member's twin is the
// first kept member that is not the same file, preferring one on the same
// device; a hard link needs one there.
std::vector<CLinkAction> PlanLinks(const CMatchResult& result, LinkMode mode, const CKeepPolicy& keep);

#endif
