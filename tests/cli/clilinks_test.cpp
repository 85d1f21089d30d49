// --link: what the report says of each step, that --dry-run and a report
// that cannot be written change nothing more, and (on a file system that
// shares extents, named by KESTRINE_REFLINK_DIR) what the kernel does with
// files whose bytes differ.
#include "cli/clilinks.h"
#include "cli/clisearch.h"
#include "engine/filedata.h"
#include "engine/filenames.h"

#include "../unit/scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
// Uses lstat, so a symbolic link yields its own inode rather than its target's. A path that cannot
// be read yields 0 instead of failing, and the comparisons below then simply fail.
ino_t InodeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a search would have recorded of the file now.
CFileStamp StampNow(const std::string& path)
{
    // The stamp holds the size, both times, the device and the inode, all read from lstat at this
    // moment. A file changed after this call no longer matches it.
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    CFileEntry entry;
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.modTime = st.st_mtim;
    entry.changeTime = st.st_ctim;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return StampOf(CFileData(wxString::FromUTF8(path), entry));
}

// A search of one folder, its plan, and the report of a run of it.
struct LinkRun
{
    // Only lines that were written successfully end up here: the line whose write fails is never
    // appended.
    std::string report;
    // The counts that RunLinkPlan returns once it stops, whether it finished, was interrupted or
    // hit a failed write.
    CLinkTotals totals;
    // The writeFailsAt-th line (from 0) cannot be written; an interrupt
    // comes once interruptAt lines were written.
    LinkRun(const std::string& folder, LinkMode mode, bool dryRun, size_t writeFailsAt = SIZE_MAX,
            size_t interruptAt = SIZE_MAX)
    {
        // Only the start folder is set. The mask, the algorithm and options.keep keep their
        // defaults, so PlanLinks sees the First rule.
        CCliOptions options;
        options.dirs.push_back(FileNameFromBytes(folder));
        CFileArray files;
        bool cancelled = false;
        CMatchResult result = RunSearch(options, files, nullptr, cancelled);
        // The plan is built before DeleteRecords and is run after it, so each action must carry
        // its own copy of what it needs, such as the path bytes and stamps of the file and its
        // twin.
        const std::vector<CLinkAction> plan = PlanLinks(result, mode, options.keep);
        result.DeleteRecords();
        size_t writes = 0;
        // The writer returns false to refuse a line. The second callback is polled for an
        // interrupt.
        totals = RunLinkPlan(
            plan, mode, KeepRule::First, dryRun,
            [&](const std::string& line)
            {
                if (writes++ == writeFailsAt)
                    return false;
                report += line;
                return true;
            },
            [&] { return writes >= interruptAt; });
    }
};

const std::string kBytes(5000, 'x');
} // namespace

TEST(CliLinks, DryRunPrintsThePlanAndChangesNothing)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    WriteFile(d / "a", kBytes);
    WriteFile(d / "b", kBytes);
    WriteFile(d / "e1", "");
    WriteFile(d / "e2", "");
    // The inodes are taken before the run, so that unchanged inodes afterwards show that neither
    // file was replaced or linked.
    const ino_t a = InodeOf(d / "a"), b = InodeOf(d / "b");
    const std::string& r = d.path();
    // Both modes plan the same steps; only the verb in the report differs between them.
    for (LinkMode mode : {LinkMode::Reflink, LinkMode::HardLink})
    {
        const LinkRun run(r, mode, true);
        const std::string verb = mode == LinkMode::Reflink ? "reflink" : "hard-link";
        // Files are taken in path order within each group. The first file of each group is kept,
        // and an empty duplicate is left alone instead of being linked.
        EXPECT_EQ(run.report, "kept: " + r + "/a (first listed)\nwould " + verb + ": " + r + "/b -> " + r +
                                  "/a\nkept: " + r + "/e1 (first listed)\nleft alone: " + r +
                                  "/e2: empty: no space to free\n");
        EXPECT_EQ(run.totals.linked, 1u);
        EXPECT_EQ(run.totals.leftAlone, 1u);
        // The empty file counts in leftAlone, not in notDone.
        EXPECT_EQ(run.totals.notDone, 0u) << "an empty file is no failure";
        // With the dry-run flag the summary says "Would link" and ends by saying nothing was
        // changed.
        EXPECT_EQ(
            LinkSummaryLine(run.totals, true),
            "Would link 1 file, leave 1 alone; up to 5000 bytes (4.88 KB) to free; nothing was changed\n");
        EXPECT_EQ(InodeOf(d / "a"), a);
        EXPECT_EQ(InodeOf(d / "b"), b);
    }
}

// The report is the user's only record of what changed: once it cannot be
// written, nothing more is changed.
TEST(CliLinks, AReportThatCannotBeWrittenStopsTheRun)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    for (const char* name : {"a", "b", "c"})
        WriteFile(d / name, kBytes);
    // The last file of the group would be linked third, after the failed line, so its inode shows
    // whether the run went on.
    const ino_t c = InodeOf(d / "c");
    // "kept: a" is written, b is linked and its line fails.
    const LinkRun run(d.path(), LinkMode::HardLink, false, 1);
    EXPECT_EQ(run.report, "kept: " + d.path() + "/a (first listed)\n");
    // The link of b is done before its line is written, so b already shares a's inode when the
    // write fails.
    EXPECT_EQ(InodeOf(d / "b"), InodeOf(d / "a"));
    // Neither the inode nor the bytes of c change: the run stops at the failed line, before c's
    // step.
    EXPECT_EQ(InodeOf(d / "c"), c);
    EXPECT_EQ(ReadFile(d / "c"), kBytes);
}

// Ctrl+C stops the run between two files: what was done is reported, the
// rest is as it was.
TEST(CliLinks, AnInterruptStopsTheRunBetweenFiles)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    for (const char* name : {"a", "b", "c"})
        WriteFile(d / name, kBytes);
    const ino_t c = InodeOf(d / "c");
    // An interrupt comes after two lines, the kept a and the linked b, so c is never reached.
    const LinkRun run(d.path(), LinkMode::HardLink, false, SIZE_MAX, 2);
    EXPECT_TRUE(run.totals.interrupted);
    EXPECT_EQ(run.totals.linked, 1u);
    // The space freed is the blocks the file system gave b.
    const std::string linked =
        "kept: " + d.path() + "/a (first listed)\nhard-linked: " + d.path() + "/b -> " + d.path() + "/a (";
    // Only the part before "(" is compared, because the freed amount that follows depends on the
    // blocks the file system gave b.
    EXPECT_EQ(run.report.compare(0, linked.size(), linked), 0) << run.report;
    // Exactly two newlines means the report has no line for c.
    EXPECT_EQ(std::count(run.report.begin(), run.report.end(), '\n'), 2) << run.report;
    EXPECT_EQ(InodeOf(d / "b"), InodeOf(d / "a"));
    EXPECT_EQ(InodeOf(d / "c"), c);
}

TEST(CliLinks, EachOutcomeSaysWhatHappenedToTheFile)
{
    CLinkAction action;
    action.step = LinkStep::Link;
    action.file.seen = action.twin.seen = true;
    // The newline in the path is written as the two characters \n, as every expected line below
    // shows, so each report entry stays on one line.
    action.file.pathBytes = "/d/b\nc";
    // The size is three chunks. The Incomplete case reads it back as 50331648 = 3 × 16777216, the
    // chunk size that the expected texts spell out.
    action.file.size = 3 * kDedupeChunk;
    action.twin.pathBytes = "/d/a";
    // This builds a result with only the outcome, the freed bytes and the errno set; every other
    // field keeps its default.
    const auto result = [](LinkOutcome outcome, uint64_t bytes = 0, int error = 0)
    {
        CLinkResult r;
        r.outcome = outcome;
        r.bytesFreed = bytes;
        r.error = error;
        return r;
    };
    // A failure whose file was left under a temporary name: the line must give that name so the
    // user can find the bytes.
    CLinkResult stranded = result(LinkOutcome::Failed, 0, EIO);
    stranded.leftBehind = "/d/.kestrine-link-1-0-0.tmp";
    const struct
    {
        LinkMode mode;
        CLinkResult result;
        const char* line;
    } cases[] = {
        {LinkMode::Reflink, result(LinkOutcome::Linked, 2048),
         "reflinked: /d/b\\nc -> /d/a (2.00 KB freed)\n"},
        {LinkMode::HardLink, result(LinkOutcome::Linked, 0),
         "hard-linked: /d/b\\nc -> /d/a (nothing freed: its old file has other names)\n"},
        {LinkMode::Reflink, result(LinkOutcome::Different, kDedupeChunk),
         "left alone: /d/b\\nc: its bytes differ from those of /d/a (the 16777216 bytes before the "
         "difference "
         "are shared)\n"},
        {LinkMode::HardLink, result(LinkOutcome::Different),
         "left alone: /d/b\\nc: its bytes differ from those of /d/a\n"},
        {LinkMode::Reflink, result(LinkOutcome::Incomplete, kDedupeChunk, ENOSPC),
         "partly reflinked: /d/b\\nc -> /d/a (16777216 bytes of 50331648 bytes shared; No space left on "
         "device)\n"},
        {LinkMode::Reflink, result(LinkOutcome::Unsupported, 0, EOPNOTSUPP),
         "left alone: /d/b\\nc: this file system cannot share its extents with /d/a: Operation not "
         "supported\n"},
        {LinkMode::Reflink, result(LinkOutcome::AlreadyShared),
         "left alone: /d/b\\nc: it shares every extent with /d/a already\n"},
        {LinkMode::HardLink, result(LinkOutcome::Changed),
         "left alone: /d/b\\nc: changed since the search\n"},
        {LinkMode::HardLink, result(LinkOutcome::TwinChanged),
         "left alone: /d/b\\nc: the kept file /d/a changed since the search\n"},
        {LinkMode::HardLink, stranded,
         "left alone: /d/b\\nc: it could not be put back (Input/output error); its file is now "
         "/d/.kestrine-link-1-0-0.tmp\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkOutcomeLine(action, c.result, c.mode), c.line);

    // With two files the word is plural and with one byte it is singular. A real run (false)
    // speaks in the past tense, "Linked".
    CLinkTotals totals;
    totals.linked = 2;
    totals.leftAlone = 1;
    totals.bytes = 1;
    EXPECT_EQ(LinkSummaryLine(totals, false), "Linked 2 files, left 1 alone; 1 byte freed\n");
}

// Shares extents on the file system KESTRINE_REFLINK_DIR names (the
// reflink test of the command line mounts one and runs these there).
namespace
{
// An unset variable gives an empty string, and the mount tests below then skip.
std::string ReflinkDir()
{
    const char* dir = std::getenv("KESTRINE_REFLINK_DIR");
    return dir ? dir : "";
}

// A fixed seed gives the same bytes on every run. Each 32-bit draw is cut to its low byte, so the
// content is effectively incompressible. Different seeds keep the two tests' files apart.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}
} // namespace

TEST(ReflinkMount, TheKernelLeavesFilesWhoseBytesDifferAlone)
{
    if (ReflinkDir().empty())
        GTEST_SKIP() << "KESTRINE_REFLINK_DIR names no file system that shares extents";
    ScratchDir d(ReflinkDir());
    ASSERT_TRUE(d.ok());
    // Past the first step of the kernel's comparison, and in its first block.
    const std::string bytes = RandomBytes(kDedupeChunk + 100000, 1);
    std::string late = bytes, early = bytes;
    // XOR with 1 flips the lowest bit, so exactly one byte differs from a's.
    late[late.size() - 1] ^= 1;
    early[0] ^= 1;
    WriteFile(d / "a", bytes);
    WriteFile(d / "late", late);
    WriteFile(d / "early", early);
    const struct
    {
        const char* name;
        const std::string& content;
        uint64_t shared;
    } cases[] = {{"late", late, kDedupeChunk}, {"early", early, 0}};
    for (const auto& c : cases)
    {
        const ino_t inode = InodeOf(d / c.name);
        // The file is compared against a, with nullptr as the third argument.
        const CLinkResult result = ShareExtents(StampNow(d / c.name), StampNow(d / "a"), nullptr);
        EXPECT_EQ(result.outcome, LinkOutcome::Different) << c.name;
        EXPECT_EQ(result.bytesFreed, c.shared) << c.name;
        // The comparison that finds a difference leaves the file itself alone: same inode, same
        // bytes.
        EXPECT_EQ(InodeOf(d / c.name), inode) << c.name;
        EXPECT_TRUE(ReadFile(d / c.name) == c.content) << c.name << " lost its bytes";
    }
    EXPECT_TRUE(ReadFile(d / "a") == bytes);
}

TEST(ReflinkMount, AFileLongerThanOneStepIsSharedWholeAndOnce)
{
    if (ReflinkDir().empty())
        GTEST_SKIP() << "KESTRINE_REFLINK_DIR names no file system that shares extents";
    ScratchDir d(ReflinkDir());
    ASSERT_TRUE(d.ok());
    // The file is two chunks plus 12345 bytes, so sharing takes three steps, and the last of them
    // is a partial chunk.
    const std::string bytes = RandomBytes(2 * kDedupeChunk + 12345, 2);
    WriteFile(d / "a", bytes);
    WriteFile(d / "b", bytes);
    // The stat of b is taken before Apply, so its inode and modification time can be compared with
    // those after the link.
    struct stat before, after;
    ASSERT_EQ(::lstat((d / "b").c_str(), &before), 0);
    CLinkAction step;
    step.step = LinkStep::Link;
    step.file = StampNow(d / "b");
    step.twin = StampNow(d / "a");
    CLinkApplier applier(LinkMode::Reflink);
    const CLinkResult result = applier.Apply(step);
    EXPECT_EQ(result.outcome, LinkOutcome::Linked);
    // All three steps are counted once, so the whole file size is reported as freed.
    EXPECT_EQ(result.bytesFreed, bytes.size());
    ASSERT_EQ(::lstat((d / "b").c_str(), &after), 0);
    // Sharing extents keeps b's inode and its modification time, down to the nanosecond. Only the
    // storage under b changes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(ReadFile(d / "b") == bytes);
    // A second run finds them shared and counts nothing again.
    EXPECT_EQ(applier.Apply(step).outcome, LinkOutcome::AlreadyShared);
}
