#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>

#include <sys/stat.h>

#include "engine/filenames.h"
#include "engine/search.h"
#include "engine_testutil.h"

namespace
{
using enginetest::TempDir;

// One line per skipped item, so a child process can hand the list over.
std::string Describe(const CSkippedItem& item)
{
    return item.path + " | " + std::to_string(item.error) + " | " + item.reason.ToStdString() + " | " +
           (item.deliberate ? "on purpose" : "failure") + (item.isDir ? " folder" : " file") +
           (item.startPath ? " start" : "");
}

std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.insert(text.substr(start, end - start));
    return lines;
}

// A search as a user without special rights makes it: a folder and a file it
// may not read, start paths that are missing, a file, or a kernel file
// system. Each is listed with its reason, and the readable start path is
// still searched and matched.
TEST(SkippedItems, SearchListsWhatItCouldNotReadAndSearchesTheRest)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.Bytes().c_str(), 0755), 0);
    ASSERT_TRUE(dir.Write("a.txt", "same"));
    dir.MakeDir("b");
    ASSERT_TRUE(dir.Write("b/a.txt", "same"));
    ASSERT_TRUE(dir.Write("closed.txt", "same"));
    ASSERT_EQ(chmod(dir.Bytes("closed.txt").c_str(), 0), 0);
    dir.MakeDir("locked");
    ASSERT_TRUE(dir.Write("locked/secret.txt", "same"));
    ASSERT_EQ(chmod(dir.Bytes("locked").c_str(), 0), 0);

    bool noUser = false;
    const std::string out = enginetest::RunAsNobody(
        [&dir]
        {
            if (access(dir.Bytes("locked").c_str(), R_OK) == 0)
                return std::string("locked folder still readable\n");
            CSearchRequest request;
            request.fileMask = "*.*";
            request.startPaths = {dir.Path("missing"), dir.Path("a.txt"), "/proc", dir.Path()};
            CFileArray files;
            CMatchResult result;
            const bool done = ScanAndMatch(request, files, nullptr, nullptr, result);
            std::string text = done ? "" : "cancelled\n";
            for (const CSkippedItem& item : result.skipped)
                text += Describe(item) + "\n";
            for (const auto& group : result.groups)
            {
                text += "group:";
                for (const auto& r : group.members)
                    text += " " + FileNameToBytes(r->GetRelativePath());
                text += "\n";
            }
            result.DeleteRecords();
            return text;
        },
        &noUser);
    if (noUser)
        GTEST_SKIP() << "no unprivileged user to run the search as";

    const std::string eacces = std::to_string(EACCES);
    const std::set<std::string> expected = {
        dir.Bytes("missing") + " | " + std::to_string(ENOENT) +
            " | No such file or directory | failure folder start",
        dir.Bytes("a.txt") + " | " + std::to_string(ENOTDIR) + " | Not a directory | failure folder start",
        "/proc | 0 | kernel file system | on purpose folder start",
        dir.Bytes("locked") + " | " + eacces + " | Permission denied | failure folder",
        dir.Bytes("closed.txt") + " | " + eacces + " | Permission denied | failure file",
        "group: /a.txt /b/a.txt",
    };
    EXPECT_EQ(Lines(out), expected) << out;
}

TEST(SkippedItems, ReasonTextsOfCommonFailures)
{
    const struct
    {
        int error;
        const char* text;
    } cases[] = {
        {EACCES, "Permission denied"},
        {ENAMETOOLONG, "path too long"},
        {EIO, "I/O error"},
        {ENOTDIR, "Not a directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkipReasonText(c.error), c.text) << c.error;
    const CSkippedItem gone = CSkippedItem::Vanished("/x/y", false);
    EXPECT_EQ(gone.error, ENOENT);
    EXPECT_EQ(gone.reason, "no longer exists");
    EXPECT_FALSE(gone.deliberate);
}
TEST(SkippedItems, UnreadableTextCountsFailuresOnly)
{
    const CSkippedItem folder = CSkippedItem::Failure("/d/locked", EACCES, true);
    const CSkippedItem file = CSkippedItem::Failure("/d/broken.jpg", EIO, false);
    const CSkippedItem trash = CSkippedItem::OnPurpose("/d/.Trash-0", wxS("Trash folder"), true);
    const struct
    {
        CSkippedItems items;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{trash}, ""},
        {{folder}, "1 folder could not be read"},
        {{folder, folder, folder, trash}, "3 folders could not be read"},
        {{file}, "1 file could not be read"},
        {{file, file}, "2 files could not be read"},
        {{folder, folder, file, trash}, "2 folders and 1 file could not be read"},
        {{file, folder}, "1 folder and 1 file could not be read"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FormatUnreadableText(c.items), c.text) << c.items.size();
        // The report lists exactly the failures, in their order.
        const CSkippedItems failures = UnreadableItems(c.items);
        EXPECT_TRUE(std::none_of(failures.begin(), failures.end(),
                                 [](const CSkippedItem& item) { return item.deliberate; }));
        EXPECT_EQ(FormatUnreadableText(failures), c.text);
    }
}
} // namespace
