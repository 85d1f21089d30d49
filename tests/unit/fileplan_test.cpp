// The rules a file operation follows for each file: a duplicate is deleted
// only while a copy of its bytes is proven to stay, and a destination is
// replaced only as the answers and the Keep folders allow.
#include <gtest/gtest.h>

#include "engine/filecompare.h"
#include "engine/filedata.h"
#include "engine/longpath.h"
#include "fileops/fileplan.h"
#include "scratchdir.h"

#include <cerrno>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a search would record of the file now, change time included.
CFileStamp StampNow(const std::string& path)
{
    // lstat, not stat, so a symbolic link is stamped as itself. EXPECT rather than ASSERT because
    // gtest's ASSERT macros only work in functions returning void.
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    CFileEntry entry;
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.modTime = st.st_mtim;
    // The change time is recorded here too. The cases that rewrite a file and restore its
    // modification time rely on it, because a write still moves the change time forward.
    entry.changeTime = st.st_ctim;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return StampOf(CFileData(wxString::FromUTF8(path), entry));
}

// Writes new bytes of the same length and puts the old modification time
// back, as a tag editor that keeps dates does.
void RewriteKeepingSizeAndDate(const std::string& path, const std::string& bytes)
{
    struct stat st;
    // The times are read before the write, so the original access and modification times can be
    // put back afterwards.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    {
        // Opened for in and out without truncation, so bytes of equal length overwrite in place
        // and the size stays the same. The inner block closes the stream and flushes it before the
        // times are set, so no later flush moves the modification time again.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Restores access and modification times. The change time still advances on this call, so the
    // stamp's change time is the only recorded value that shows the edit.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

const std::string kPhoto = "IMG_0001 original bytes";
// Same length as kPhoto, so an edit leaves size and restored date equal and only the content and
// change time differ.
const std::string kEdited = "IMG_0001 retagged bytes"; // same length
} // namespace

TEST(FilePlan, ADuplicateIsDeletedOnlyWhileACopyOfItsBytesStays)
{
    // Which kept copies the guard lists, in the order they are tried: only b, b then c, or none
    // because the whole group is taken.
    enum Kept
    {
        B,  // b, an identical copy, stays
        BC, // b and then c stay
        NONE
    };
    const struct
    {
        const char* what;
        std::function<void(ScratchDir&)> before; // before the search
        std::function<void(ScratchDir&)> after;  // between the search and the delete
        Kept kept;
        // When false, every recorded change time is zeroed, as for a record without one. The stamp
        // check then cannot see a date-restored edit, and the byte comparison must catch it.
        bool recordChangeTime; // false: a record without the change time
        DeleteReason expected;
        // Name in the scratch directory expected as proof.twin. An empty string means no twin is
        // named.
        const char* twin; // the copy the result names
    } cases[] = {
        {"identical copy stays", nullptr, nullptr, B, true, DeleteReason::Go, "b"},
        {"edited twin (the file to delete), date restored", nullptr,
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "a", kEdited); }, B, true, DeleteReason::Changed,
         ""},
        {"edited kept copy, date restored", nullptr,
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "b", kEdited); }, B, true,
         DeleteReason::NoCopyLeft, "b"},
        {"edited kept copy, another identical one stays", nullptr,
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "b", kEdited); }, BC, true, DeleteReason::Go, "c"},
        {"edited kept copy, record without change time: the bytes decide", nullptr,
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "b", kEdited); }, B, false,
         DeleteReason::NotIdentical, "b"},
        {"same size and date but different bytes (a CRC collision pair)",
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "b", kEdited); }, nullptr, B, true,
         DeleteReason::NotIdentical, "b"},
        {"first kept copy differs, the second is identical",
         [](ScratchDir& d) { RewriteKeepingSizeAndDate(d / "b", kEdited); }, nullptr, BC, true,
         DeleteReason::Go, "c"},
        {"kept twin gone", nullptr, [](ScratchDir& d) { ::unlink((d / "b").c_str()); }, B, true,
         DeleteReason::NoCopyLeft, "b"},
        {"kept twin unreadable", nullptr,
         [](ScratchDir& d)
         {
             ::unlink((d / "b").c_str());
             ::mkfifo((d / "b").c_str(), 0600);
         },
         B, true, DeleteReason::NoCopyLeft, "b"},
        {"file to delete gone", nullptr, [](ScratchDir& d) { ::unlink((d / "a").c_str()); }, B, true,
         DeleteReason::Missing, ""},
        {"the whole group chosen: nothing to prove", nullptr, nullptr, NONE, true, DeleteReason::Go, ""},
        {"kept copy is a second name of the same file",
         [](ScratchDir& d)
         {
             ::unlink((d / "b").c_str());
             ASSERT_EQ(::link((d / "a").c_str(), (d / "b").c_str()), 0);
         },
         nullptr, B, true, DeleteReason::NoCopyLeft, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchDir d;
        ASSERT_TRUE(d.ok());
        for (const char* name : {"a", "b", "c"})
            Write(d / name, kPhoto);
        // Changes made before the stamps are taken are what the search saw, so a file differing
        // from its kept copy here passes the stamp check and only a byte comparison can reject it.
        if (c.before)
            c.before(d);
        CSourceGuard guard;
        guard.known = true;
        guard.stamp = StampNow(d / "a");
        // The guard is built from stamps taken now, so it matches what a search would have
        // recorded at this moment.
        if (c.kept != NONE)
            guard.keptCopies.push_back(StampNow(d / "b"));
        if (c.kept == BC)
            guard.keptCopies.push_back(StampNow(d / "c"));
        if (!c.recordChangeTime)
        {
            guard.stamp.changeTimeNs = 0;
            for (CFileStamp& kept : guard.keptCopies)
                kept.changeTimeNs = 0;
        }
        // Changes made after the stamps model edits between the search and the delete.
        if (c.after)
            c.after(d);

        // Example: in "edited kept copy, date restored", b keeps its size and modification time
        // but its change time moved, so b no longer matches its stamp. No copy is left, giving
        // NoCopyLeft naming b. With change times zeroed, the stamp seems unchanged, the bytes are
        // compared and differ, giving NotIdentical.
        const DeleteProof proof = ProveDeletable(guard);
        EXPECT_EQ(proof.reason, c.expected) << DeleteProofReason(proof);
        // *c.twin tests the first character, so an empty name expects an empty path.
        EXPECT_EQ(proof.twin.path, *c.twin ? d.wx(c.twin) : wxString());
        if (c.expected == DeleteReason::NotIdentical)
        {
            EXPECT_EQ(DeleteProofReason(proof), "no longer identical to " + d.wx(c.twin));
        }
        if (c.expected == DeleteReason::NoCopyLeft)
        {
            // With no twin named, the short text is expected. Otherwise the text depends on
            // proof.twinState: Missing gives "is gone", and any other state gives "changed since
            // the search".
            const wxString expected =
                !*c.twin ? wxString("no other copy left")
                : proof.twinState == FileState::Missing
                    ? "no other copy left: " + d.wx(c.twin) + " is gone"
                    : "no other copy left: " + d.wx(c.twin) + " changed since the search";
            EXPECT_EQ(DeleteProofReason(proof), expected);
        }
    }
}

TEST(FilePlan, AComparisonCanBeCancelledAndTheKeptTwinIsCheckedAfterTheDelete)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    Write(d / "a", kPhoto);
    Write(d / "b", kPhoto);
    CSourceGuard guard;
    guard.known = true;
    guard.stamp = StampNow(d / "a");
    guard.keptCopies.push_back(StampNow(d / "b"));

    // A progress callback that returns false on its first call stops the comparison, which then
    // reports Cancelled instead of a verdict.
    EXPECT_EQ(ProveDeletable(guard, [](uint64_t, uint64_t) { return false; }).reason,
              DeleteReason::Cancelled);

    const DeleteProof proof = ProveDeletable(guard);
    ASSERT_EQ(proof.reason, DeleteReason::Go);
    // Both files are read in full: 2 × 23 bytes of kPhoto, 46 in all.
    EXPECT_EQ(proof.bytesRead, 2 * kPhoto.size());
    ASSERT_EQ(::unlink((d / "a").c_str()), 0);
    // TwinStillThere checks the twin the proof relied on. After a is deleted, b still matches, so
    // the check holds.
    EXPECT_TRUE(TwinStillThere(proof));
    // One file through two mounts: the delete took the kept copy with it.
    ASSERT_EQ(::unlink((d / "b").c_str()), 0);
    // Removing b makes the same check fail, which is what a delete that also took the kept copy
    // would look like.
    EXPECT_FALSE(TwinStillThere(proof));
    // A default proof relied on no twin, so there is nothing that can have gone.
    EXPECT_TRUE(TwinStillThere(DeleteProof())) << "nothing relied on";
}

TEST(FilePlan, OneFileSeenThroughTwoMountsIsNoCopyOfItself)
{
    CFileStamp a;
    a.inode = 42;
    a.device = 1;
    a.size = 100;
    // Both times are nonzero, so they count as known. A zero time is treated as unknown, as the
    // "times unknown" case shows.
    a.modTimeNs = 1500000000123456789;
    a.changeTimeNs = 1500000000987654321;
    const struct
    {
        const char* what;
        std::function<void(CFileStamp&)> change;
        bool same;
    } cases[] = {
        {"same device and inode", [](CFileStamp&) {}, true},
        {"other device, equal inode, size and times", [](CFileStamp& b) { b.device = 2; }, true},
        {"other device, change time differs by a nanosecond",
         [](CFileStamp& b)
         {
             b.device = 2;
             ++b.changeTimeNs;
         },
         false},
        {"other device, size differs",
         [](CFileStamp& b)
         {
             b.device = 2;
             b.size = 99;
         },
         false},
        {"other device, times unknown",
         [](CFileStamp& b)
         {
             b.device = 2;
             // With one time unknown, sameness across devices cannot be shown, so the stamps count
             // as different.
             b.modTimeNs = 0;
         },
         false},
        {"other inode", [](CFileStamp& b) { b.inode = 43; }, false},
    };
    for (const auto& c : cases)
    {
        CFileStamp b = a;
        c.change(b);
        EXPECT_EQ(SameFileStamps(a, b), c.same) << c.what;
    }
}

TEST(FileCompare, StopsAtTheFirstDifferenceAndNeverHangsOnAnOddFile)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    const std::string base(20, 'x');
    std::string late = base, early = base;
    late[19] = 'y';
    early[5] = 'y';
    Write(d / "base", base);
    Write(d / "copy", base);
    Write(d / "late", late);
    Write(d / "early", early);
    Write(d / "short", base.substr(1));
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    const struct
    {
        const char* other;
        ContentMatch match;
        // Examples with blocks of 4 over 20 bytes: "copy" and "late" (differing at byte 19, in the
        // last block) read all 5 blocks of both files, 40 bytes. "early" differs at byte 5, in the
        // second block, so 2 blocks of each are read, 16 bytes. "short" has a different size and
        // is rejected before any read.
        uint64_t bytesRead; // with blocks of 4 bytes
    } cases[] = {
        {"copy", ContentMatch::Identical, 40},  {"late", ContentMatch::Different, 40},
        {"early", ContentMatch::Different, 16}, {"short", ContentMatch::Different, 0},
        {"fifo", ContentMatch::Unreadable, 0},  {"missing", ContentMatch::Unreadable, 0},
    };
    for (const auto& c : cases)
    {
        const ContentComparison r = CompareFileContents(d / "base", d / c.other, CompareProgress(), 4);
        EXPECT_EQ(r.match, c.match) << c.other;
        EXPECT_EQ(r.bytesRead, c.bytesRead) << c.other;
    }
}

// A file below a path longer than PATH_MAX exists, is compared, and is
// deleted; it is never taken for a file that is gone.
TEST(FileCompare, FilesBelowPathsLongerThanTheSystemTakesAreActedOn)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    std::string deep = d.path();
    // Directories are made and entered relative to an O_PATH descriptor, one 200-byte name at a
    // time. No call sees the whole path, which ends up over 4300 bytes, past the 4096-byte
    // PATH_MAX of Linux.
    int fd = ::open(deep.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string name(200, 'n');
    while (deep.size() < 4300)
    {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0700), 0);
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        deep += "/" + name;
    }
    for (const char* file : {"a", "b"})
    {
        // Files are created relative to the deepest descriptor, since their full paths are too
        // long for open.
        const int w = ::openat(fd, file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(w, 0);
        ASSERT_EQ(::write(w, kPhoto.data(), kPhoto.size()), static_cast<ssize_t>(kPhoto.size()));
        ::close(w);
    }
    ::close(fd);

    CSourceGuard guard;
    guard.known = true;
    guard.stamp.seen = true;
    guard.stamp.pathBytes = deep + "/a";
    guard.stamp.path = wxString::FromUTF8(guard.stamp.pathBytes);
    // The kept stamp starts as a copy of the source stamp and then gets its own path, inode,
    // device, size and time from its own lstat.
    CFileStamp kept = guard.stamp;
    kept.pathBytes = deep + "/b";
    kept.path = wxString::FromUTF8(kept.pathBytes);
    struct stat st;
    // A plain lstat of this path would fail with ENAMETOOLONG, which could be mistaken for a
    // missing file.
    ASSERT_EQ(LstatLongPath(guard.stamp.pathBytes, &st), 0);
    guard.stamp.inode = st.st_ino;
    guard.stamp.device = st.st_dev;
    guard.stamp.size = static_cast<uint64_t>(st.st_size);
    ConvertFileTimeToWx(&guard.stamp.modTime, st.st_mtim);
    ASSERT_EQ(LstatLongPath(kept.pathBytes, &st), 0);
    kept.inode = st.st_ino;
    kept.device = st.st_dev;
    kept.size = static_cast<uint64_t>(st.st_size);
    ConvertFileTimeToWx(&kept.modTime, st.st_mtim);
    guard.keptCopies.push_back(kept);

    // Must report Unchanged, not Missing, for a file beyond PATH_MAX.
    EXPECT_EQ(CheckStamp(guard.stamp), FileState::Unchanged);
    const DeleteProof proof = ProveDeletable(guard);
    EXPECT_EQ(proof.reason, DeleteReason::Go) << DeleteProofReason(proof);
    EXPECT_EQ(UnlinkLongPath(guard.stamp.pathBytes), 0);
    // After the long-path unlink, the same stamp reports Missing, so both states are told apart at
    // this depth.
    EXPECT_EQ(CheckStamp(guard.stamp), FileState::Missing);
    EXPECT_TRUE(TwinStillThere(proof));
}

TEST(FilePlan, ReplaceAnswersNeverReachAKeepFolderAndDefaultToKeepingTheFile)
{
    enum Dest
    {
        NEW,      // nothing there yet
        UNLISTED, // a file of the same name that was never listed
        NO_TRASH, // the same on a volume without a Trash
        KEEP,     // a file in a Keep folder
        READONLY  // an unlisted read-only file
    };
    const struct
    {
        const char* what;
        std::vector<Dest> destinations;
        std::vector<ReplaceAnswer> answers;
        // Example: "read-only No to All" asks O for the first file and leaves it. It leaves the
        // second read-only file without asking, then asks R for the unlisted file, where Yes
        // replaces it via the Trash: outcome "NNT", asked "OR".
        const char* outcome; // W written, T replaced via the Trash, P replaced for good,
                             // N answered No, K Keep folder, S stopped
        const char* asked;   // R replace question, O read-only question
    } cases[] = {
        {"default answer (No) to an unlisted file", {UNLISTED}, {ReplaceAnswer::No}, "N", "R"},
        {"Yes: the unlisted file goes to the Trash", {UNLISTED}, {ReplaceAnswer::Yes}, "T", "R"},
        {"Yes where there is no Trash: replaced for good", {NO_TRASH}, {ReplaceAnswer::Yes}, "P", "R"},
        {"Yes is asked again", {UNLISTED, UNLISTED}, {ReplaceAnswer::Yes, ReplaceAnswer::No}, "TN", "RR"},
        {"Yes to All", {UNLISTED, NEW, NO_TRASH}, {ReplaceAnswer::YesToAll}, "TWP", "R"},
        {"No", {UNLISTED, NEW}, {ReplaceAnswer::No}, "NW", "R"},
        {"No to All", {UNLISTED, NEW, UNLISTED}, {ReplaceAnswer::NoToAll}, "NWN", "R"},
        {"Cancel", {UNLISTED, UNLISTED}, {ReplaceAnswer::Cancel}, "S", "R"},
        {"Keep folder: never asked, never replaced", {KEEP}, {}, "K", ""},
        {"Keep folder after Yes to All", {UNLISTED, KEEP, UNLISTED}, {ReplaceAnswer::YesToAll}, "TKT", "R"},
        {"Keep folder after Yes", {UNLISTED, KEEP}, {ReplaceAnswer::Yes}, "TK", "R"},
        {"Keep folder after No to All", {UNLISTED, KEEP}, {ReplaceAnswer::NoToAll}, "NK", "R"},
        {"Keep folder, then Cancel", {KEEP, UNLISTED}, {ReplaceAnswer::Cancel}, "KS", "R"},
        {"read-only: its own question", {READONLY}, {ReplaceAnswer::Yes}, "T", "O"},
        {"read-only No to All: no other question about read-only files",
         {READONLY, READONLY, UNLISTED},
         {ReplaceAnswer::NoToAll, ReplaceAnswer::Yes},
         "NNT",
         "OR"},
        {"Yes to All still asks about a read-only file",
         {UNLISTED, READONLY, UNLISTED},
         {ReplaceAnswer::YesToAll, ReplaceAnswer::No},
         "TNT",
         "RO"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // true allows prompts. The answer object carries Yes to All and No to All from one file to
        // the next.
        AnswersSoFar answers(true);
        size_t nextAnswer = 0;
        std::string outcome, asked;
        for (Dest dest : c.destinations)
        {
            CopyFacts facts;
            facts.destinationExists = dest != NEW;
            facts.destinationInKeepFolder = dest == KEEP;
            facts.destinationProtected = dest == READONLY;
            // Every destination except NO_TRASH has a Trash, so only that case turns Yes into a
            // permanent replace.
            facts.destinationHasTrash = dest != NO_TRASH;
            CopyStep step = PlanCopyStep(facts, answers);
            if (step.action == CopyAction::Ask)
            {
                asked += step.question == ReplaceQuestion::ReadOnly ? 'O' : 'R';
                // Fails the case instead of reading past the prepared answers when a question
                // comes more often than expected.
                ASSERT_LT(nextAnswer, c.answers.size()) << "asked once more than expected";
                // Receives the answer object so that an "all" answer is kept for the files that
                // follow.
                step = AnswerCopyStep(facts, step.question, c.answers[nextAnswer++], &answers);
            }
            switch (step.action)
            {
            case CopyAction::Write:
                outcome += 'W';
                break;
            case CopyAction::ReplaceToTrash:
                outcome += 'T';
                break;
            case CopyAction::ReplacePermanently:
                outcome += 'P';
                break;
            case CopyAction::LeaveAlone:
                outcome += step.reason == CopyReason::KeepFolder ? 'K' : 'N';
                // A file left alone counts as an error only when a Keep folder stopped it. An
                // answered No is no error.
                EXPECT_EQ(CopyStepIsError(step), step.reason == CopyReason::KeepFolder);
                break;
            case CopyAction::Stop:
                outcome += 'S';
                break;
            case CopyAction::Ask:
                outcome += '?';
                break;
            }
            // Stop ends this case's run, as Cancel stops the whole operation.
            if (step.action == CopyAction::Stop)
                break;
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(asked, c.asked);
        // Every prepared answer must have been used, so no expected question went unasked.
        EXPECT_EQ(nextAnswer, c.answers.size()) << "every answer was asked for";
    }
}

TEST(FilePlan, WithoutPromptsTheSafetyRulesStillHold)
{
    // false means no prompts. A read-only destination with a Trash is then replaced via the Trash
    // without a question, while the other cases are left alone with their reasons.
    const AnswersSoFar silent(false);
    const struct
    {
        const char* what;
        CopyFacts facts;
        CopyAction action;
        CopyReason reason;
    } cases[] = {
        {"Keep folder",
         []
         {
             CopyFacts f;
             // Chained assignment sets both flags true inside an immediately invoked lambda,
             // giving each case its own CopyFacts.
             f.destinationExists = f.destinationInKeepFolder = true;
             return f;
         }(),
         CopyAction::LeaveAlone, CopyReason::KeepFolder},
        {"moved there by this run",
         []
         {
             CopyFacts f;
             f.destinationExists = f.destinationMovedHere = true;
             return f;
         }(),
         CopyAction::LeaveAlone, CopyReason::MovedHere},
        {"the same file",
         []
         {
             CopyFacts f;
             f.destinationExists = f.sameFile = true;
             return f;
         }(),
         CopyAction::LeaveAlone, CopyReason::SameFile},
        {"read-only, with a Trash",
         []
         {
             CopyFacts f;
             f.destinationExists = f.destinationProtected = f.destinationHasTrash = true;
             return f;
         }(),
         CopyAction::ReplaceToTrash, CopyReason::None},
        {"source gone",
         []
         {
             CopyFacts f;
             f.sourceExists = false;
             f.destinationExists = true;
             return f;
         }(),
         CopyAction::LeaveAlone, CopyReason::SourceMissing},
        {"folder",
         []
         {
             CopyFacts f;
             f.sourceIsFolder = true;
             return f;
         }(),
         CopyAction::LeaveAlone, CopyReason::SourceFolder},
    };
    for (const auto& c : cases)
    {
        const CopyStep step = PlanCopyStep(c.facts, silent);
        EXPECT_EQ(step.action, c.action) << c.what;
        EXPECT_EQ(step.reason, c.reason) << c.what;
    }
}

TEST(FilePlan, TheReplaceQuestionShowsBothFilesAndWhereTheOldOneGoes)
{
    FileFacts source{"/new/IMG_0001.JPG", 2048, "2024-05-01 10:00"};
    FileFacts destination{"/keep/IMG_0001.JPG", 1024, "2019-01-02 03:04"};
    // The destination, the file being replaced, is shown first and the source second, with sizes
    // in KB to two decimals: 1024 bytes gives "1.00 KB".
    const wxString toTrash = ReplaceQuestionText(ReplaceQuestion::Replace, source, destination, false, true);
    EXPECT_EQ(toTrash,
              "Are you sure you want to replace file \n/keep/IMG_0001.JPG\n1.00 KB, modified 2019-01-02 "
              "03:04\n with \n/new/IMG_0001.JPG\n2.00 KB, modified 2024-05-01 10:00\n?\nThe replaced "
              "file will be moved to the Trash.");
    // In these two calls, true as the last argument goes with the Trash sentence and false with
    // permanent deletion. The call whose previous argument is true gets the identical line.
    const wxString forGood = ReplaceQuestionText(ReplaceQuestion::ReadOnly, source, source, true, false);
    EXPECT_TRUE(forGood.StartsWith("Are you sure you want to replace read-only file")) << forGood;
    EXPECT_TRUE(forGood.Contains("\nThe two files are identical.\n")) << forGood;
    EXPECT_TRUE(forGood.EndsWith("the replaced file will be deleted permanently.")) << forGood;
}

TEST(FilePlan, KeepFoldersAreKnownByWhatTheyAreNotHowTheyAreSpelled)
{
    ScratchDir d;
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(::mkdir((d / "keep").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((d / "keep/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((d / "keep2").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((d / "keep").c_str(), (d / "link").c_str()), 0);
    // The folder that does not exist is dropped, so only "keep" is identified.
    const std::vector<FolderIdentity> keep = IdentifyFolders({d / "keep/", d / "missing"});
    ASSERT_EQ(keep.size(), 1u);
    const struct
    {
        std::string path;
        bool inKeep;
    } cases[] = {
        {d / "keep/IMG.JPG", true},     {d / "keep/sub/new/IMG.JPG", true},
        {d / "link/sub/IMG.JPG", true}, {d / "keep/../keep/IMG.JPG", true},
        {d / "keep2/IMG.JPG", false},   {d / "IMG.JPG", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesInFolders(c.path, keep), c.inKeep) << c.path;
    // An empty folder list holds no path.
    EXPECT_FALSE(LiesInFolders(d / "keep/IMG.JPG", {}));
}
