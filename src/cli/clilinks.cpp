/*
 * Turns a link plan into the text of --link, one line per step, each ending in a line feed. Small
 * helpers escape paths as the listing does and pluralise counts. RunLinkPlan walks the plan in
 * order. It writes a plan line for each Keep and LeaveAlone step, and for every step under a dry
 * run. It hands each Link step to a single CLinkApplier and writes that step's outcome line. It
 * also sums the totals that LinkSummaryLine reports. The walk stops early when write returns
 * false, when interrupted answers true before a step, or when an applied step comes back
 * Cancelled.
 */
#include "cli/clilinks.h"

#include "cli/clisearch.h"
#include "engine/filenames.h"
#include "engine/formatting.h"

#include <cstring>

namespace
{
// Takes the stamp's raw path bytes and escapes them through AppendListingPath, so link lines show
// paths exactly as the plain listing does.
std::string Path(const CFileStamp& stamp)
{
    std::string out;
    const std::string bytes = StampPathBytes(stamp);
    AppendListingPath(out, bytes.data(), bytes.size());
    return out;
}

// The size as the window formats it, converted back to bytes through the file-name encoding so it
// can be joined to the byte strings built here.
std::string Size(uint64_t bytes)
{
    return FileNameToBytes(FormatSizeText(bytes));
}

// Exact bytes, for scripts, and the size as the window shows it.
std::string BytesAndSize(uint64_t bytes)
{
    // Sizes below 1024 get no parenthesis: 500 gives "500 bytes", while 2048 gives "2048 bytes"
    // followed by the formatted size in parentheses.
    std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes >= 1024)
        text += " (" + Size(bytes) + ")";
    return text;
}

std::string Bytes(uint64_t bytes)
{
    // Only a count of exactly 1 takes the singular; 0 and every other count take the plural.
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string Files(uint64_t count)
{
    // Same singular rule as Bytes: 1 gives "1 file", 0 gives "0 files".
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string ErrorText(int error)
{
    // An error number of 0 means no error was recorded, so the line says "unknown error" instead
    // of strerror's text for 0.
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

const char* RuleText(KeepRule rule)
{
    switch (rule)
    {
    case KeepRule::First:
        return "first listed";
    case KeepRule::Newest:
        return "newest";
    case KeepRule::Oldest:
        return "oldest";
    case KeepRule::ShortestPath:
        return "shortest path";
    case KeepRule::LongestPath:
        return "longest path";
    case KeepRule::FirstStartFolder:
        return "first start folder";
    }
    // Reached only for a value outside the listed enumerators; the plan line then shows empty
    // parentheses.
    return "";
}

std::string PlanReason(LinkReason reason)
{
    switch (reason)
    {
    case LinkReason::SameFile:
        return "it is another name of the kept file already";
    case LinkReason::NameOfLinked:
        return "another name of a file acted on above";
    case LinkReason::Empty:
        return "empty: no space to free";
    case LinkReason::OtherFileSystem:
        return "no kept copy lies on its file system";
    // None, KeptByRule and Reference have no left-alone wording and yield an empty reason.
    case LinkReason::None:
    case LinkReason::KeptByRule:
    case LinkReason::Reference:
        break;
    }
    return "";
}

std::string LeftAlone(const CLinkAction& action, const std::string& reason)
{
    return "left alone: " + Path(action.file) + ": " + reason + "\n";
}

// The shared body of the success lines; tail carries either the freed size or the note that
// nothing was freed.
std::string Done(const CLinkAction& action, LinkMode mode, const std::string& tail)
{
    return (mode == LinkMode::Reflink ? "reflinked: " : "hard-linked: ") + Path(action.file) + " -> " +
           Path(action.twin) + tail + "\n";
}
} // namespace

// Exact, case-sensitive match on the two words. mode is written only on success, so a failed parse
// leaves it unchanged.
bool ParseLinkMode(const char* text, LinkMode& mode)
{
    if (std::strcmp(text, "reflink") == 0)
        mode = LinkMode::Reflink;
    else if (std::strcmp(text, "hardlink") == 0)
        mode = LinkMode::HardLink;
    else
        return false;
    return true;
}

// A Keep step names either the reference folder or the keep rule as its reason. A Link step is
// worded in the conditional, since nothing has run yet. Every other step falls through to the
// left-alone line with PlanReason's wording.
std::string LinkPlanLine(const CLinkAction& action, LinkMode mode, KeepRule rule)
{
    switch (action.step)
    {
    case LinkStep::Keep:
        return "kept: " + Path(action.file) + " (" +
               (action.reason == LinkReason::Reference ? "reference folder" : RuleText(rule)) + ")\n";
    case LinkStep::Link:
        return (mode == LinkMode::Reflink ? "would reflink: " : "would hard-link: ") + Path(action.file) +
               " -> " + Path(action.twin) + "\n";
    case LinkStep::LeaveAlone:
        break;
    }
    return LeftAlone(action, PlanReason(action.reason));
}

// The twin's path is escaped once up front because most outcome lines quote it.
std::string LinkOutcomeLine(const CLinkAction& action, const CLinkResult& result, LinkMode mode)
{
    const std::string twin = Path(action.twin);
    switch (result.outcome)
    {
    case LinkOutcome::Linked:
        // A hard link frees nothing when the replaced file still has other names. A bytesFreed of
        // 0 therefore gets its own wording rather than a freed size of 0.
        if (mode == LinkMode::HardLink && result.bytesFreed == 0)
            return Done(action, mode, " (nothing freed: its old file has other names)");
        return Done(action, mode, " (" + Size(result.bytesFreed) + " freed)");
    case LinkOutcome::Incomplete:
        // Counts exact bytes, e.g. "4096 bytes of 10000 bytes shared". The error text is appended
        // only when one was recorded.
        return "partly reflinked: " + Path(action.file) + " -> " + twin + " (" + Bytes(result.bytesFreed) +
               " of " + Bytes(action.file.size) + " shared" +
               (result.error != 0 ? "; " + ErrorText(result.error) : std::string()) + ")\n";
    case LinkOutcome::AlreadyShared:
        return LeftAlone(action, "it shares every extent with " + twin + " already");
    case LinkOutcome::Changed:
        return LeftAlone(action, "changed since the search");
    case LinkOutcome::Missing:
        return LeftAlone(action, "no longer exists");
    case LinkOutcome::Unreachable:
        return LeftAlone(action, "it cannot be looked at: " + ErrorText(result.error));
    case LinkOutcome::TwinChanged:
        return LeftAlone(action, "the kept file " + twin + " changed since the search");
    case LinkOutcome::Different:
        // A nonzero bytesFreed here is the run that was shared before the bytes turned out to
        // differ.
        return LeftAlone(action, "its bytes differ from those of " + twin +
                                     (result.bytesFreed != 0 ? " (the " + Bytes(result.bytesFreed) +
                                                                   " before the difference are shared)"
                                                             : std::string()));
    case LinkOutcome::OwnerDiffers:
        return LeftAlone(action, "its owner, group or permissions differ from those of " + twin);
    case LinkOutcome::Unsupported:
        return LeftAlone(action,
                         mode == LinkMode::Reflink
                             ? "this file system cannot share its extents with " + twin + ": " +
                                   ErrorText(result.error)
                             : "it cannot be hard-linked to " + twin + ": " + ErrorText(result.error));
    case LinkOutcome::Failed:
        // When putting the file back failed, leftBehind holds the path its data now sits under.
        // That path is escaped like any listing path.
        if (!result.leftBehind.empty())
        {
            std::string kept;
            AppendListingPath(kept, result.leftBehind.data(), result.leftBehind.size());
            return LeftAlone(action, "it could not be put back (" + ErrorText(result.error) +
                                         "); its file is now " + kept);
        }
        return LeftAlone(action, ErrorText(result.error));
    case LinkOutcome::Cancelled:
        return LeftAlone(action, "interrupted");
    }
    return LeftAlone(action, ErrorText(result.error));
}

// Only OtherFileSystem counts as a failure. SameFile, NameOfLinked and Empty are left alone with
// nothing in the way, so they do not change the exit status.
bool LinkReasonIsFailure(LinkReason reason)
{
    return reason == LinkReason::OtherFileSystem;
}

std::string LinkSummaryLine(const CLinkTotals& totals, bool dryRun)
{
    // The dry-run totals count whole file sizes, so the byte figure is worded as "up to".
    if (dryRun)
        return "Would link " + Files(totals.linked) + ", leave " + std::to_string(totals.leftAlone) +
               " alone; up to " + BytesAndSize(totals.bytes) + " to free; nothing was changed\n";
    return "Linked " + Files(totals.linked) + ", left " + std::to_string(totals.leftAlone) + " alone; " +
           BytesAndSize(totals.bytes) + " freed\n";
}

CLinkTotals RunLinkPlan(const std::vector<CLinkAction>& plan, LinkMode mode, KeepRule rule, bool dryRun,
                        const std::function<bool(const std::string&)>& write,
                        const std::function<bool()>& interrupted)
{
    // One applier serves the whole plan and shares the interrupted callback, which it also asks
    // while comparing files.
    CLinkTotals totals;
    CLinkApplier applier(mode, interrupted);
    for (const CLinkAction& action : plan)
    {
        // Checked before each step, so an interrupt stops between files; the remaining steps are
        // neither counted nor written.
        if (interrupted && interrupted())
        {
            totals.interrupted = true;
            break;
        }
        // Under a dry run every step, Link included, is only counted and described. bytes then
        // grows by the full file size, the most that linking could free.
        if (action.step != LinkStep::Link || dryRun)
        {
            if (action.step == LinkStep::Link)
            {
                ++totals.linked;
                totals.bytes += action.file.size;
            }
            else if (action.step == LinkStep::LeaveAlone)
            {
                ++totals.leftAlone;
                // Only left-alone steps whose reason is a failure raise notDone; Keep steps change
                // no counter.
                totals.notDone += LinkReasonIsFailure(action.reason) ? 1 : 0;
            }
            if (!write(LinkPlanLine(action, mode, rule)))
                break;
            continue;
        }
        // Only reached for Link steps outside a dry run.
        const CLinkResult result = applier.Apply(action);
        totals.bytes += result.bytesFreed;
        // Incomplete counts as linked because part of the file is now shared; its partial
        // bytesFreed was already added above.
        if (result.outcome == LinkOutcome::Linked || result.outcome == LinkOutcome::Incomplete)
            ++totals.linked;
        else
            ++totals.leftAlone;
        // AlreadyShared is left alone yet not a failure. Every other non-Linked outcome raises
        // notDone, Incomplete and Cancelled included.
        if (result.outcome != LinkOutcome::Linked && result.outcome != LinkOutcome::AlreadyShared)
            ++totals.notDone;
        if (!write(LinkOutcomeLine(action, result, mode)))
            break;
        // The line of a cancelled step is written first; only then does the run end, marked
        // interrupted.
        if (result.outcome == LinkOutcome::Cancelled)
        {
            totals.interrupted = true;
            break;
        }
    }
    return totals;
}
