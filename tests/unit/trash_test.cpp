// Trash and delete through the desktop service. These tests touch a Trash, so
// they run only in the process that tests/fileops.cmake starts with HOME and
// XDG_DATA_HOME inside KESTRINE_TRASH_TEST_ROOT; elsewhere they skip, so that
// no test ever fills a real user's Trash.
#include "platform/shellfileop.h"
#include "platform/trash.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cerrno>

namespace
{
// Gives the test root only when KESTRINE_TRASH_TEST_ROOT is set, not empty, and GIO's user data
// folder is that root plus "/data" (root "/t" needs "/t/data"); otherwise an empty string, which
// makes the tests skip.
std::string TrashRoot()
{
    const char* root = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    if (!root || !*root)
        return std::string();
    // GIO reads the data folder once; it must be ours.
    if (std::string(g_get_user_data_dir()) != std::string(root) + "/data")
        return std::string();
    return root;
}

// Declares the named string in the test's scope; GTEST_SKIP returns from the test, so later lines
// run only with a root.
#define REQUIRE_TRASH_ROOT(root)                                                                             \
    const std::string root = TrashRoot();                                                                    \
    if (root.empty())                                                                                        \
        GTEST_SKIP() << "needs KESTRINE_TRASH_TEST_ROOT with XDG_DATA_HOME=<root>/data (ctest entry "        \
                        "fileops_trash_unit)";

// Each UTF-8 path becomes a wide string followed by a NUL, and one more NUL ends the list: {"/d"}
// gives "/d", NUL, NUL.
std::wstring PathList(const std::vector<std::string>& paths)
{
    std::wstring list;
    for (const std::string& p : paths)
    {
        list += wxString::FromUTF8(p).ToStdWstring();
        list += L'\0';
    }
    list += L'\0';
    return list;
}
} // namespace

TEST(PathList, SplitsAtEachNul)
{
    const std::wstring list = PathList({"/a/b c", "/d", "/\xC3\xA4"});
    const wxArrayString paths = SplitPathList(list.c_str());
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], wxS("/a/b c"));
    EXPECT_EQ(paths[1], wxS("/d"));
    EXPECT_EQ(paths[2], wxString::FromUTF8("/\xC3\xA4"));
    // A list holding only its ending NUL, and a null pointer, both give no paths.
    EXPECT_TRUE(SplitPathList(L"\0").empty());
    EXPECT_TRUE(SplitPathList(nullptr).empty());
}

TEST(TrashService, FilesLandInTheTrashWithTheirInfo)
{
    REQUIRE_TRASH_ROOT(root);
    ScratchDir dir(root);
    ASSERT_TRUE(dir.ok());
    const std::string name = dir.path().substr(dir.path().rfind('/') + 1);
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "b c.txt", "b");

    wxArrayString paths;
    paths.push_back(dir.wx("a.txt"));
    paths.push_back(dir.wx("b c.txt"));
    // A path that no longer exists is not reported as left in place.
    paths.push_back(dir.wx("vanished.txt"));
    // True sends the files to the Trash; no progress callback is given.
    const DeleteOutcome outcome = DeleteFiles(paths, true, nullptr);
    EXPECT_TRUE(outcome.leftInPlace.empty());
    EXPECT_FALSE(outcome.cancelled);

    EXPECT_TRUE(ScratchDir::List(dir.path()).empty());
    for (const std::string file : {"a.txt", "b c.txt"})
    {
        // Each file keeps its name in Trash/files and its content is its first letter, "a" or "b";
        // its .trashinfo sits under Trash/info.
        const std::string trashed = root + "/data/Trash/files/" + file;
        EXPECT_EQ(ReadFile(trashed), file.substr(0, 1)) << trashed;
        const std::string info = ReadFile(root + "/data/Trash/info/" + file + ".trashinfo");
        EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
        // The original place, percent-encoded
        EXPECT_NE(info.find("Path=" + dir.path()), std::string::npos) << info;
        ::unlink(trashed.c_str());
        ::unlink((root + "/data/Trash/info/" + file + ".trashinfo").c_str());
    }
}

TEST(TrashService, AFileThatCannotBeTrashedStaysWhereItIs)
{
    REQUIRE_TRASH_ROOT(root);
    // GIO refuses the Trash on system-internal mounts such as /dev/shm.
    ScratchDir shm("/dev/shm");
    if (!shm.ok())
        GTEST_SKIP() << "/dev/shm is not writable here";
    WriteFile(shm / "keep.txt", "precious");
    ScratchDir dir(root);
    WriteFile(dir / "goes.txt", "x");

    wxArrayString paths;
    paths.push_back(shm.wx("keep.txt"));
    paths.push_back(dir.wx("goes.txt"));
    const DeleteOutcome outcome = DeleteFiles(paths, true, nullptr);
    // Only the refused file is left in place, with a non-empty reason at the same index and its
    // content kept, while the other file still goes.
    ASSERT_EQ(outcome.leftInPlace.size(), 1u);
    EXPECT_EQ(outcome.leftInPlace[0], shm.wx("keep.txt"));
    EXPECT_FALSE(outcome.reasons[0].empty());
    EXPECT_EQ(ReadFile(shm / "keep.txt"), "precious");
    EXPECT_FALSE(Exists(dir / "goes.txt"));
    ::unlink((root + "/data/Trash/files/goes.txt").c_str());
    ::unlink((root + "/data/Trash/info/goes.txt.trashinfo").c_str());
}

TEST(TrashService, PermanentDeleteAndCancel)
{
    REQUIRE_TRASH_ROOT(root);
    ScratchDir dir(root);
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "1", "1");
    WriteFile(dir / "2", "2");
    WriteFile(dir / "3", "3");
    ::mkdir((dir / "sub").c_str(), 0755);
    WriteFile(dir / "sub/x", "x");
    // Counts entries in the Trash's files folder, to show nothing was trashed.
    const auto trashCount = [&] { return ScratchDir::List(root + "/data/Trash/files").size(); };
    const size_t trashedBefore = trashCount();

    wxArrayString paths;
    for (const char* n : {"1", "sub", "2", "3"})
        paths.push_back(dir.wx(n));
    const DeleteOutcome outcome =
        DeleteFiles(paths, false, [](size_t done, size_t count) { return done < count - 1; });
    EXPECT_TRUE(outcome.cancelled);
    // The path not reached is not reported as left in place.
    EXPECT_TRUE(outcome.leftInPlace.empty());
    EXPECT_EQ(ScratchDir::List(dir.path()), std::vector<std::string>{"3"});
    EXPECT_EQ(trashCount(), trashedBefore);
}

TEST(TrashService, ShellRequestWithoutConfirmation)
{
    REQUIRE_TRASH_ROOT(root);
    ScratchDir dir(root);
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "gone", "g");
    const std::wstring list = PathList({dir / "gone"});

    ShellFileOpBlock op;
    op.function = FO_DELETE;
    op.from = list.c_str();
    op.flags = FOF_NOCONFIRMATION | FOF_SILENT;
    // With only these flags the file is deleted outright, not moved to the Trash, and no abort is
    // reported.
    EXPECT_EQ(ShellFileOperation(&op), 0);
    EXPECT_FALSE(op.anyOperationsAborted);
    EXPECT_FALSE(Exists(dir / "gone"));
    EXPECT_FALSE(Exists(root + "/data/Trash/files/gone"));

    // The same block with function 1 is refused with EINVAL.
    ShellFileOpBlock other = op;
    other.function = 1;
    EXPECT_EQ(ShellFileOperation(&other), EINVAL);
    const std::wstring empty(1, L'\0');
    // op is copied back first so an empty list is the only change, and it is refused too.
    other = op;
    other.from = empty.c_str();
    EXPECT_EQ(ShellFileOperation(&other), EINVAL);
}
