// Replacing duplicates by links: the plan (which member stays, which is
// linked to which kept copy, which is left alone and why), and the hard
// link step on real files: every path keeps its bytes, and a file that is
// not the one the search saw is never replaced.
#include <gtest/gtest.h>

#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/filelinks.h"
#include "engine/linkplan.h"
#include "scratchdir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One group member as a case writes it. Two members with equal device and inode are names of one
// file, and different devices are different file systems. The reference flag marks a member that
// must stay.
struct Member
{
    const char* path;
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    bool reference;
};

// Builds a CDuplicateGroup with one CFileData per Member, in the given order. Every entry gets the
// same modification time (1000) and change time (2000), so a time-based keep rule cannot tell the
// members apart by time.
CDuplicateGroup GroupOf(const std::vector<Member>& members)
{
    CDuplicateGroup group;
    for (const Member& m : members)
    {
        CFileEntry entry;
        entry.size = m.size;
        entry.modTime.tv_sec = 1000;
        entry.changeTime.tv_sec = 2000;
        entry.device = m.device;
        entry.inode = m.inode;
        auto record = std::make_unique<CFileData>(wxString::FromUTF8(m.path), entry);
        // Set after construction, because CFileData is built from the path and the entry only.
        record->m_reference = m.reference;
        group.members.push_back(std::move(record));
    }
    return group;
}

// A step as text: "link /b>/a", "keep /a", "alone /c (why)".
std::string Describe(const CLinkAction& action)
{
    // Keep and Link return at once. Only LeaveAlone goes on to the reason text below. For
    // instance, a Link of /b with twin /a gives "link /b>/a".
    switch (action.step)
    {
    case LinkStep::Keep:
        // Only the Reference reason is printed for a kept member. A member kept for any other
        // reason prints as a bare "keep <path>".
        return std::string("keep ") + action.file.pathBytes +
               (action.reason == LinkReason::Reference ? " (reference)" : "");
    case LinkStep::Link:
        return "link " + action.file.pathBytes + ">" + action.twin.pathBytes;
    case LinkStep::LeaveAlone:
        break;
    }
    const char* why = "";
    switch (action.reason)
    {
    case LinkReason::SameFile:
        why = "same file";
        break;
    case LinkReason::NameOfLinked:
        why = "name of linked";
        break;
    case LinkReason::Empty:
        why = "empty";
        break;
    case LinkReason::OtherFileSystem:
        why = "other file system";
        break;
    // Any reason not named above shows as "?", so an unexpected reason fails the comparison
    // visibly instead of looking like a known one.
    default:
        why = "?";
    }
    return "alone " + action.file.pathBytes + " (" + why + ")";
}

// Wraps the groups in a CMatchResult, runs PlanLinks with a keep policy of the given rule, and
// turns each action into its text in the order PlanLinks returns them.
std::vector<std::string> Plan(const std::vector<std::vector<Member>>& groups, LinkMode mode,
                              KeepRule rule = KeepRule::First)
{
    CMatchResult result;
    for (const auto& members : groups)
        result.groups.push_back(GroupOf(members));
    CKeepPolicy keep;
    keep.rule = rule;
    std::vector<std::string> steps;
    size_t lastGroup = 0;
    for (const CLinkAction& action : PlanLinks(result, mode, keep))
    {
        // Group indices may repeat but never go down, so each group's steps come as one unbroken
        // run. lastGroup starts at 0, which lets the first group be 0.
        EXPECT_GE(action.group, lastGroup) << "groups out of order";
        lastGroup = action.group;
        steps.push_back(Describe(action));
    }
    return steps;
}

using Steps = std::vector<std::string>;
} // namespace

TEST(LinkPlan, EachMemberGetsOneStepWithItsReason)
{
    // Each case gives the exact steps in order, so it checks both the step chosen for each member
    // and that the kept member leads its group. For example, in the device case /b on device 2
    // links to /r2, the reference on device 2, while /c on device 1 links to /r1.
    const struct
    {
        const char* what;
        LinkMode mode;
        KeepRule rule;
        std::vector<std::vector<Member>> groups;
        Steps expected;
    } cases[] = {
        {"the first stays, the others share its bytes",
         LinkMode::Reflink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/b", 1, 11, 5, false}, {"/c", 1, 12, 5, false}}},
         {"keep /a", "link /b>/a", "link /c>/a"}},
        {"the kept member leads its group's steps whatever its place",
         LinkMode::HardLink,
         KeepRule::LongestPath,
         {{{"/a", 1, 10, 5, false}, {"/sub/b", 1, 11, 5, false}, {"/c", 1, 12, 5, false}},
          {{"/d", 1, 20, 7, false}, {"/e", 1, 21, 7, false}}},
         {"keep /sub/b", "link /a>/sub/b", "link /c>/sub/b", "keep /d", "link /e>/d"}},
        {"reference members all stay; the rule picks nothing then",
         LinkMode::Reflink,
         KeepRule::Newest,
         {{{"/r1", 1, 10, 5, true}, {"/r2", 1, 11, 5, true}, {"/b", 1, 12, 5, false}}},
         {"keep /r1 (reference)", "keep /r2 (reference)", "link /b>/r1"}},
        {"the twin is a kept copy on the duplicate's device",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/r1", 1, 10, 5, true},
           {"/r2", 2, 11, 5, true},
           {"/b", 2, 12, 5, false},
           {"/c", 1, 13, 5, false}}},
         {"keep /r1 (reference)", "keep /r2 (reference)", "link /b>/r2", "link /c>/r1"}},
        {"hard links stay on their file system",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/mnt/b", 2, 11, 5, false}}},
         {"keep /a", "alone /mnt/b (other file system)"}},
        {"extents may be shared across devices: the kernel decides",
         LinkMode::Reflink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/mnt/b", 2, 11, 5, false}}},
         {"keep /a", "link /mnt/b>/a"}},
        {"another name of the kept file frees nothing",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/a-name", 1, 10, 5, false}, {"/b", 1, 11, 5, false}}},
         {"keep /a", "alone /a-name (same file)", "link /b>/a"}},
        {"every name of a duplicate is hard-linked: its space is free once the last goes",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/b", 1, 11, 5, false}, {"/b-name", 1, 11, 5, false}}},
         {"keep /a", "link /b>/a", "link /b-name>/a"}},
        {"shared extents are shared by every name at once",
         LinkMode::Reflink,
         KeepRule::First,
         {{{"/a", 1, 10, 5, false}, {"/b", 1, 11, 5, false}, {"/b-name", 1, 11, 5, false}}},
         {"keep /a", "link /b>/a", "alone /b-name (name of linked)"}},
        {"empty files have no space to free",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/e1", 1, 10, 0, false}, {"/e2", 1, 11, 0, false}}},
         {"keep /e1", "alone /e2 (empty)"}},
        {"a reference file is never replaced, even by another reference's link",
         LinkMode::HardLink,
         KeepRule::First,
         {{{"/r1", 1, 10, 5, true}, {"/r2", 1, 11, 5, true}}},
         {"keep /r1 (reference)", "keep /r2 (reference)"}},
    };
    // The case text is printed with a failure, so a broken case is named.
    for (const auto& c : cases)
        EXPECT_EQ(Plan(c.groups, c.mode, c.rule), c.expected) << c.what;
}

namespace
{
// What a search would have recorded of the file now.
CFileStamp StampNow(const std::string& path)
{
    // lstat stamps a symbolic link itself rather than its target. Size, times, device and inode
    // are the fields the search would have recorded.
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

// Returns 0 when the path cannot be stat'ed. The tests use 0 to mean the file is gone.
ino_t InodeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Both stamps are taken at this moment, so the step describes the files exactly as they are now.
// Anything done to them afterwards is a change that Apply has to notice.
CLinkAction LinkStepOf(const std::string& file, const std::string& twin)
{
    CLinkAction action;
    action.step = LinkStep::Link;
    action.file = StampNow(file);
    action.twin = StampNow(twin);
    return action;
}

// 100000 bytes is large enough that a file takes whole blocks on disk, so a freed byte count above
// zero can be checked.
const std::string kBytes(100000, 'x');
} // namespace

TEST(HardLinkStep, ReplacesTheCopyByANameOfTheKeptFile)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    WriteFile(d / "a", kBytes);
    WriteFile(d / "b", kBytes);
    const CLinkAction step = LinkStepOf(d / "b", d / "a");
    struct stat before;
    // b's allocation is read before the link replaces it. st_blocks counts 512-byte units: on a
    // file system with 4096-byte blocks, 100000 bytes take 25 blocks, which is 200 units or 102400
    // bytes.
    ASSERT_EQ(::lstat((d / "b").c_str(), &before), 0);
    CLinkApplier applier(LinkMode::HardLink);
    const CLinkResult result = applier.Apply(step);
    EXPECT_EQ(result.outcome, LinkOutcome::Linked);
    // Equal inodes show that b is now another name of a's file, not a copy.
    EXPECT_EQ(InodeOf(d / "b"), InodeOf(d / "a"));
    EXPECT_EQ(ReadFile(d / "b"), kBytes);
    EXPECT_EQ(result.bytesFreed, static_cast<uint64_t>(before.st_blocks) * 512);
    // No temporary name is left behind.
    EXPECT_EQ(ScratchDir::List(d.path()), (std::vector<std::string>{"a", "b"}));
}

// Whatever stops a step, the duplicate stays the file it was, with its bytes,
// and no temporary name is left.
TEST(HardLinkStep, LeavesAloneWhatIsNotAsTheSearchSawIt)
{
    const struct
    {
        const char* what;
        // Runs between taking the stamps and calling Apply, and stands for whatever happened to
        // the files after the search.
        std::function<void(const ScratchDir&)> afterSearch;
        LinkOutcome expected;
    } cases[] = {
        {"the copy was written to, its size kept",
         [](const ScratchDir& d) { WriteFile(d / "b", std::string(kBytes.size(), 'y')); },
         LinkOutcome::Changed},
        {"the copy was replaced by another file",
         [](const ScratchDir& d)
         {
             // The replacement has the same size and bytes, so only its new inode tells it apart
             // from the stamped file.
             WriteFile(d / "new", kBytes);
             ::rename((d / "new").c_str(), (d / "b").c_str());
         },
         LinkOutcome::Changed},
        {"the copy is gone", [](const ScratchDir& d) { ::unlink((d / "b").c_str()); }, LinkOutcome::Missing},
        {"the kept file was written to",
         [](const ScratchDir& d) { WriteFile(d / "a", std::string(kBytes.size(), 'z')); },
         LinkOutcome::TwinChanged},
        {"the kept file is gone", [](const ScratchDir& d) { ::unlink((d / "a").c_str()); },
         LinkOutcome::TwinChanged},
    };
    for (const auto& c : cases)
    {
        ScratchDir d;
        ASSERT_TRUE(d.ok());
        // Both files get the same permissions so that a permission difference cannot be what stops
        // the step. Only the change made by afterSearch can.
        WriteFile(d / "a", kBytes);
        WriteFile(d / "b", kBytes);
        ::chmod((d / "a").c_str(), 0644);
        ::chmod((d / "b").c_str(), 0644);
        // The step is stamped before afterSearch runs.
        const CLinkAction step = LinkStepOf(d / "b", d / "a");
        c.afterSearch(d);
        // Inode and bytes are read after the change, so the checks compare against what Apply
        // found, not against the original. In the "gone" cases the inode is 0 and the bytes are
        // empty.
        const ino_t inode = InodeOf(d / "b");
        const std::string bytes = Exists(d / "b") ? ReadFile(d / "b") : std::string();
        CLinkApplier applier(LinkMode::HardLink);
        const CLinkResult result = applier.Apply(step);
        EXPECT_EQ(result.outcome, c.expected) << c.what;
        EXPECT_EQ(result.bytesFreed, 0u) << c.what;
        EXPECT_EQ(InodeOf(d / "b"), inode) << c.what;
        // No file is left to read when the copy was removed.
        if (inode != 0)
        {
            EXPECT_EQ(ReadFile(d / "b"), bytes) << c.what;
        }
        // Only "a" and "b" may remain. A temporary name left behind by a step that stopped half
        // way would fail here.
        for (const std::string& name : ScratchDir::List(d.path()))
            EXPECT_TRUE(name == "a" || name == "b") << c.what << ": " << name << " left behind";
    }
}

// The path would take the kept file's permissions: a private copy is not
// made readable by others.
TEST(HardLinkStep, ACopyWithOtherPermissionsStays)
{
    // A hard link shares one inode, so b would end up with a's 0644. b's 0600 must survive, and b
    // must keep its own inode.
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    WriteFile(d / "a", kBytes);
    WriteFile(d / "b", kBytes);
    ASSERT_EQ(::chmod((d / "a").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((d / "b").c_str(), 0600), 0);
    const ino_t inode = InodeOf(d / "b");
    CLinkApplier applier(LinkMode::HardLink);
    // The step is stamped after both chmod calls, so the stamps match and only the permissions
    // differ.
    EXPECT_EQ(applier.Apply(LinkStepOf(d / "b", d / "a")).outcome, LinkOutcome::OwnerDiffers);
    EXPECT_EQ(InodeOf(d / "b"), inode);
    EXPECT_EQ(ModeOf(d / "b"), 0600u);
}

// The bytes are proven, not assumed: two files of one size that differ (as
// a search of a moment before would not have grouped them) stay apart.
TEST(HardLinkStep, FilesWhoseBytesDifferStayApart)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    std::string other = kBytes;
    // Only the final byte differs. A comparison that stopped before the end would take the files
    // as equal.
    other[other.size() - 1] = 'y';
    WriteFile(d / "a", kBytes);
    WriteFile(d / "b", other);
    // Called directly rather than through CLinkApplier. Both stamps are fresh, so the content is
    // the only thing that can stop the link.
    const CLinkResult result = ReplaceWithHardLink(StampNow(d / "b"), StampNow(d / "a"), nullptr);
    EXPECT_EQ(result.outcome, LinkOutcome::Different);
    EXPECT_NE(InodeOf(d / "b"), InodeOf(d / "a"));
    EXPECT_EQ(ReadFile(d / "b"), other);
}

// Linking changes the change time of the files it touches; the later steps
// of one run still see them as the files the search saw, and a file with
// several names is freed when its last name goes.
TEST(HardLinkStep, ARunLinksEveryCopyOfAGroupAndEveryNameOfACopy)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    WriteFile(d / "a", kBytes);
    WriteFile(d / "b", kBytes);
    WriteFile(d / "c", kBytes);
    // c-name is a second name of c's inode, so that file has two links.
    ASSERT_EQ(::link((d / "c").c_str(), (d / "c-name").c_str()), 0);
    const std::vector<CLinkAction> steps = {LinkStepOf(d / "b", d / "a"), LinkStepOf(d / "c", d / "a"),
                                            LinkStepOf(d / "c-name", d / "a")};
    // All stamps were taken before any step ran. Linking b changes a's link count and therefore
    // its change time. The second and third steps can only succeed because this one applier
    // accepts changes it made itself.
    CLinkApplier applier(LinkMode::HardLink);
    std::vector<CLinkResult> results;
    for (const CLinkAction& step : steps)
        results.push_back(applier.Apply(step));
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i].outcome, LinkOutcome::Linked) << steps[i].file.pathBytes;
    EXPECT_GT(results[0].bytesFreed, 0u);
    // After c is replaced, its inode still has the name c-name, so nothing is freed. Only the
    // third step removes the last name.
    EXPECT_EQ(results[1].bytesFreed, 0u) << "c's file still had another name";
    EXPECT_GT(results[2].bytesFreed, 0u);
    for (const char* name : {"b", "c", "c-name"})
    {
        EXPECT_EQ(InodeOf(d / name), InodeOf(d / "a")) << name;
        EXPECT_EQ(ReadFile(d / name), kBytes) << name;
    }
    // A step after the run's own changes still notices someone else's.
    WriteFile(d / "d", kBytes);
    const CLinkAction late = LinkStepOf(d / "d", d / "a");
    // The same bytes are written again. This is a change made outside the run after d's step was
    // stamped, and TwinChanged is expected even though the content is equal.
    WriteFile(d / "a", kBytes);
    EXPECT_EQ(applier.Apply(late).outcome, LinkOutcome::TwinChanged);
}

// A copy below a path longer than PATH_MAX is replaced like any other.
TEST(HardLinkStep, WorksBelowAPathLongerThanPathMax)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    WriteFile(d / "a", kBytes);
    ::chmod((d / "a").c_str(), 0644);
    // The chain is made and walked through descriptors, one folder at a time.
    const std::string name(200, 'n');
    std::string deep = d.path();
    // An O_PATH descriptor serves only as the base for the *at calls. Each level is created and
    // opened relative to the previous one, which is then closed, so no call ever gets the long
    // path.
    int dir = ::open(d.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (int i = 0; i < 25; ++i)
    {
        ASSERT_EQ(::mkdirat(dir, name.c_str(), 0755), 0);
        const int next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(dir);
        ASSERT_GE(next, 0);
        dir = next;
        deep += "/" + name;
    }
    const int fd = ::openat(dir, "b", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, kBytes.data(), kBytes.size()), static_cast<ssize_t>(kBytes.size()));
    ::close(fd);
    // b gets the same permissions as a, so that a permission difference cannot stop the link.
    ASSERT_EQ(::fchmodat(dir, "b", 0644, 0), 0);
    const std::string b = deep + "/b";
    ASSERT_GT(b.size(), static_cast<size_t>(PATH_MAX));

    struct stat st;
    // Stat'ed through the directory descriptor, because lstat on the full path of b would fail as
    // too long.
    ASSERT_EQ(::fstatat(dir, "b", &st, AT_SYMLINK_NOFOLLOW), 0);
    CFileEntry entry;
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.modTime = st.st_mtim;
    entry.changeTime = st.st_ctim;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    CLinkAction step;
    step.step = LinkStep::Link;
    // The record is built from the path bytes through the FromBytes form of the constructor, not
    // from a wxString.
    step.file = StampOf(CFileData(CFileData::FromBytes(), b, entry));
    step.twin = StampNow(d / "a");
    CLinkApplier applier(LinkMode::HardLink);
    EXPECT_EQ(applier.Apply(step).outcome, LinkOutcome::Linked);
    // The result is checked through the descriptor too, for the same length reason.
    ASSERT_EQ(::fstatat(dir, "b", &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(st.st_ino, InodeOf(d / "a"));
    ::close(dir);
}
