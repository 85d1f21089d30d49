#include "platform/fileattributes.h"
#include "platform/filecopy.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
std::string Pattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return data;
}

void SetTimes(const std::string& path, time_t atime, time_t mtime)
{
    const struct timespec times[2] = {{atime, 250000000}, {mtime, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat StatOf(const std::string& path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st;
}
} // namespace

TEST(FileCopy, CopiesInBlocksReportingProgressAndKeepsModeAndTimes)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = Pattern(2 * kCopyBlockSize + 12345);
    WriteFile(dir / "src.bin", data);
    ASSERT_EQ(::chmod((dir / "src.bin").c_str(), 0640), 0);
    SetTimes(dir / "src.bin", 1000000000, 1200000000);

    std::vector<std::pair<uint64_t, uint64_t>> calls;
    int error = 0;
    ASSERT_TRUE(CopyFileWithProgress(
        dir.wx("src.bin"), dir.wx("dst.bin"), true,
        [&](uint64_t copied, uint64_t total)
        {
            calls.emplace_back(copied, total);
            return true;
        },
        &error))
        << SystemErrorText(error);

    // Times first: reading the copy moves its access time.
    const struct stat st = StatOf(dir / "dst.bin");
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(ReadFile(dir / "dst.bin"), data);
    ASSERT_GE(calls.size(), 3u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].second, data.size());
        EXPECT_LE(calls[i].first - (i ? calls[i - 1].first : 0), kCopyBlockSize);
        if (i)
        {
            EXPECT_GT(calls[i].first, calls[i - 1].first);
        }
    }
    EXPECT_EQ(calls.back().first, data.size());
    EXPECT_EQ(ScratchDir::List(dir.path()), (std::vector<std::string>{"dst.bin", "src.bin"}));
}

TEST(FileCopy, ReplacesAnExistingDestinationOnlyWhenAllowed)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "src", "new content");
    WriteFile(dir / "dst", "old");
    ASSERT_EQ(::chmod((dir / "dst").c_str(), 0444), 0);

    int error = 0;
    EXPECT_FALSE(CopyFileWithProgress(dir.wx("src"), dir.wx("dst"), true, nullptr, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadFile(dir / "dst"), "old");

    // Even a destination without write permission is replaced whole.
    EXPECT_TRUE(CopyFileWithProgress(dir.wx("src"), dir.wx("dst"), false, nullptr, &error));
    EXPECT_EQ(ReadFile(dir / "dst"), "new content");
    EXPECT_EQ(ScratchDir::List(dir.path()), (std::vector<std::string>{"dst", "src"}));
}

// A cancel or a failure part-way must leave the old destination whole and no
// temporary file behind.
TEST(FileCopy, CancelPartWayKeepsTheOldDestination)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = Pattern(3 * kCopyBlockSize);
    WriteFile(dir / "src", data);
    WriteFile(dir / "dst", "the old destination");

    for (int cancelAt : {1, 2, 3})
    {
        int calls = 0;
        int error = 0;
        EXPECT_FALSE(CopyFileWithProgress(
            dir.wx("src"), dir.wx("dst"), false, [&](uint64_t, uint64_t) { return ++calls < cancelAt; },
            &error));
        EXPECT_EQ(error, ECANCELED);
        EXPECT_EQ(calls, cancelAt);
        EXPECT_EQ(ReadFile(dir / "dst"), "the old destination") << "cancel at block " << cancelAt;
        EXPECT_EQ(ScratchDir::List(dir.path()), (std::vector<std::string>{"dst", "src"}));
    }
}

TEST(FileCopy, FailuresNameTheirCause)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "src", "x");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    WriteFile(dir / "file", "not a folder");

    struct Case
    {
        const char* what;
        std::string source;
        std::string destination;
        int error;
    } cases[] = {
        {"missing source", dir / "missing", dir / "out1", ENOENT},
        {"missing destination folder", dir / "src", dir / "nofolder/out", ENOENT},
        {"destination folder is a file", dir / "src", dir / "file/out", ENOTDIR},
        {"source is a folder", dir / "sub", dir / "out2", EISDIR},
        {"source is a device", "/dev/null", dir / "out3", EINVAL},
        {"destination is a folder", dir / "src", dir / "sub", EISDIR},
    };
    for (const Case& c : cases)
    {
        int error = 0;
        EXPECT_FALSE(CopyFileWithProgress(wxString::FromUTF8(c.source), wxString::FromUTF8(c.destination),
                                          false, nullptr, &error))
            << c.what;
        EXPECT_EQ(error, c.error) << c.what << ": " << SystemErrorText(error);
    }
    EXPECT_EQ(ScratchDir::List(dir.path()), (std::vector<std::string>{"file", "src", "sub"}));
    EXPECT_TRUE(ScratchDir::List(dir / "sub").empty());
}

// Files under /proc report a size of 0 yet have content.
TEST(FileCopy, CopiesFilesThatReportNoSize)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    int error = 0;
    ASSERT_TRUE(CopyFileWithProgress(wxS("/proc/version"), dir.wx("version"), true, nullptr, &error))
        << SystemErrorText(error);
    EXPECT_EQ(ReadFile(dir / "version"), ReadFile("/proc/version"));
    EXPECT_FALSE(ReadFile(dir / "version").empty());
}

TEST(FileAttributes, StateOfPaths)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "plain", "x");
    WriteFile(dir / "readonly", "x");
    ASSERT_EQ(::chmod((dir / "readonly").c_str(), 0444), 0);
    WriteFile(dir / ".hidden", "x");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("readonly", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);

    struct Case
    {
        std::string name;
        bool exists, isDirectory, isProtected;
    } cases[] = {
        {"plain", true, false, false},    {"readonly", true, false, true}, {".hidden", true, false, true},
        {"folder", true, true, false},    {"link", true, false, true},     {"dangling", false, false, false},
        {"missing", false, false, false},
    };
    for (const Case& c : cases)
    {
        const PathState s = GetPathState(dir.wx(c.name));
        EXPECT_EQ(s.exists, c.exists) << c.name;
        EXPECT_EQ(s.isDirectory, c.isDirectory) << c.name;
        EXPECT_EQ(s.isProtected, c.isProtected) << c.name;
    }
}

TEST(FileAttributes, ClearReadOnlyGivesTheOwnerWritePermissionOnly)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "f", "x");
    ASSERT_EQ(::chmod((dir / "f").c_str(), 0454), 0);
    EXPECT_TRUE(ClearReadOnly(dir.wx("f")));
    EXPECT_EQ(ModeOf(dir / "f"), 0654u);
    EXPECT_FALSE(GetPathState(dir.wx("f")).isProtected);
    EXPECT_FALSE(ClearReadOnly(dir.wx("missing")));
    EXPECT_EQ(SystemErrorText(ENOENT), wxString(strerror(ENOENT)));
}

namespace
{
// A second scratch folder on another file system than the first, when the
// machine has one (/dev/shm is a tmpfs on most systems).
bool OtherFileSystem(const ScratchDir& one, const ScratchDir& other)
{
    return other.ok() && StatOf(one.path()).st_dev != StatOf(other.path()).st_dev;
}

void Append(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}
} // namespace

// Within one file system a move renames: the same file (inode, links) is at
// the destination, no copy is made (no progress), and a line appended through
// a descriptor opened before the move is in the moved file.
TEST(FileMove, WithinOneFileSystemRenames)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = Pattern(3 * kCopyBlockSize);
    WriteFile(dir / "src", data);
    const ino_t inode = StatOf(dir / "src").st_ino;
    const int writer = ::open((dir / "src").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    int calls = 0;
    int error = 0;
    EXPECT_EQ(MoveFileWithProgress(
                  dir.wx("src"), dir.wx("dst"), true,
                  [&](uint64_t, uint64_t)
                  {
                      ++calls;
                      return true;
                  },
                  &error),
              MoveOutcome::Moved)
        << SystemErrorText(error);
    ASSERT_EQ(::write(writer, "late line\n", 10), 10);
    ::close(writer);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(StatOf(dir / "dst").st_ino, inode);
    EXPECT_EQ(ReadFile(dir / "dst"), data + "late line\n");
    EXPECT_EQ(ScratchDir::List(dir.path()), std::vector<std::string>{"dst"});

    // No replacing unless allowed; two names of one file are not moved onto
    // each other (the rename would do nothing, the removal lose a name).
    WriteFile(dir / "other", "other");
    EXPECT_EQ(MoveFileWithProgress(dir.wx("other"), dir.wx("dst"), true, nullptr, &error),
              MoveOutcome::Failed);
    EXPECT_EQ(error, EEXIST);
    ASSERT_EQ(::link((dir / "dst").c_str(), (dir / "dst-link").c_str()), 0);
    EXPECT_EQ(MoveFileWithProgress(dir.wx("dst-link"), dir.wx("dst"), false, nullptr, &error),
              MoveOutcome::Failed);
    EXPECT_EQ(ScratchDir::List(dir.path()), (std::vector<std::string>{"dst", "dst-link", "other"}));
    EXPECT_EQ(MoveFileWithProgress(dir.wx("other"), dir.wx("dst"), false, nullptr, &error),
              MoveOutcome::Moved);
    EXPECT_EQ(ReadFile(dir / "dst"), "other");
}

// Across file systems: a source written to while it is copied (here by the
// progress callback, after the first block) stays where it is with every
// byte, the copy is removed and an existing destination is untouched; an
// unchanged source arrives whole and is removed.
TEST(FileMove, AcrossFileSystemsASourceWrittenMeanwhileStays)
{
    ScratchDir dir;
    ScratchDir other("/dev/shm");
    if (!OtherFileSystem(dir, other))
        GTEST_SKIP() << "no second file system for the scratch folders";
    const std::string data = Pattern(3 * kCopyBlockSize);
    for (const bool destinationExists : {false, true})
    {
        SCOPED_TRACE(destinationExists ? "over an existing file" : "to a new name");
        WriteFile(dir / "log", data);
        if (destinationExists)
            WriteFile(other / "log", "old destination");
        int calls = 0;
        int error = 0;
        const MoveOutcome outcome = MoveFileWithProgress(
            dir.wx("log"), other.wx("log"), false,
            [&](uint64_t, uint64_t)
            {
                if (++calls == 1)
                    Append(dir / "log", "written meanwhile\n");
                return true;
            },
            &error);
        EXPECT_EQ(outcome, MoveOutcome::SourceChanged);
        EXPECT_GE(calls, 1);
        EXPECT_EQ(ReadFile(dir / "log"), data + "written meanwhile\n");
        EXPECT_EQ(ScratchDir::List(other.path()),
                  destinationExists ? std::vector<std::string>{"log"} : std::vector<std::string>{});
        if (destinationExists)
        {
            EXPECT_EQ(ReadFile(other / "log"), "old destination");
        }
    }

    // Unchanged, it moves.
    int error = 0;
    SetTimes(dir / "log", 1000000000, 1200000000);
    EXPECT_EQ(MoveFileWithProgress(dir.wx("log"), other.wx("log"), false, nullptr, &error),
              MoveOutcome::Moved)
        << SystemErrorText(error);
    EXPECT_EQ(ReadFile(other / "log"), data + "written meanwhile\n");
    EXPECT_EQ(StatOf(other / "log").st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(ScratchDir::List(dir.path()), std::vector<std::string>{});
}

// Across file systems, a program holding the source open writes to it in the
// instant between the last look and its removal: the move does not count as
// done, the destination holds the file as it was, and the source's bytes,
// new ones included, are put back under its name, or beside it where a new
// file took that name meanwhile; nothing is replaced.
TEST(FileMove, AcrossFileSystemsAWriteAsTheSourceGoesIsPutBack)
{
    ScratchDir dir;
    ScratchDir other("/dev/shm");
    if (!OtherFileSystem(dir, other))
        GTEST_SKIP() << "no second file system for the scratch folders";
    const std::string data = Pattern(2 * kCopyBlockSize + 5);
    struct Case
    {
        const char* name;
        bool nameTaken; // a new file appears under the source's name
        std::vector<std::string> left;
        const char* restoredAs;
    } const cases[] = {
        {"name free", false, {"log"}, "log"},
        {"name taken", true, {"log", "log (changed while moved)"}, "log (changed while moved)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "log", data);
        const int writer = ::open((dir / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        SetAfterSourceRemovalHookForTesting(
            [&](const std::string&)
            {
                EXPECT_EQ(::write(writer, "last line\n", 10), 10);
                if (c.nameTaken)
                    WriteFile(dir / "log", "a new log");
            });
        int error = 0;
        std::string restoredTo;
        const MoveOutcome outcome =
            MoveFileWithProgress(dir.wx("log"), other.wx("log"), true, nullptr, &error, &restoredTo);
        SetAfterSourceRemovalHookForTesting(nullptr);
        ::close(writer);
        EXPECT_EQ(outcome, MoveOutcome::ChangedAsRemoved) << SystemErrorText(error);
        EXPECT_EQ(restoredTo, dir / c.restoredAs);
        EXPECT_EQ(ReadFile(other / "log"), data);
        EXPECT_EQ(ScratchDir::List(dir.path()), c.left);
        EXPECT_EQ(ReadFile(dir / c.restoredAs), data + "last line\n");
        if (c.nameTaken)
        {
            EXPECT_EQ(ReadFile(dir / "log"), "a new log");
        }
        for (const std::string& name : ScratchDir::List(dir.path()))
            ::unlink((dir / name).c_str());
        ::unlink((other / "log").c_str());
    }
}
