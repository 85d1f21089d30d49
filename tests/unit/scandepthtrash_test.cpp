#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/dirlisting.h"
#include "engine/filenames.h"
#include "engine/longpath.h"
#include "engine/search.h"
#include "engine_testutil.h"

namespace
{
using enginetest::HelperThreads;
using enginetest::TempDir;

// Sets an environment variable for one test.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

struct Searched
{
    std::set<std::string> grouped; // relative paths of the grouped files
    std::set<std::string> skipped; // "path | reason | on purpose/failure"
};

Searched Search(const std::vector<wxString>& startPaths)
{
    CSearchRequest request;
    request.fileMask = "*.*";
    request.startPaths = startPaths;
    CFileArray files;
    CMatchResult result;
    EXPECT_TRUE(ScanAndMatch(request, files, nullptr, nullptr, result));
    Searched out;
    for (const auto& group : result.groups)
        for (const auto& r : group.members)
            out.grouped.insert(r->GetPathBytes().str());
    for (const CSkippedItem& item : result.skipped)
        out.skipped.insert(item.path + " | " + item.reason.ToStdString() + " | " +
                           (item.deliberate ? "on purpose" : "failure"));
    result.DeleteRecords();
    return out;
}

// The user's Trash and a volume's Trash folders hold trashed copies: a search
// passes over them like kernel file systems and says so, but a start path
// inside a Trash is searched, because the user chose it.
TEST(ScanTrash, TrashFoldersAreNotSearchedUnlessStartedIn)
{
    TempDir dir;
    const std::string uid = std::to_string(geteuid());
    for (const char* d : {".local", ".local/share", ".local/share/Trash", ".local/share/Trash/files", "data",
                          "vol", "vol/.Trash", "vol/.Trash/files"})
        dir.MakeDir(d);
    dir.MakeDir(".Trash-" + uid);
    dir.MakeDir(".Trash-" + uid + "/files");
    dir.MakeDir("vol/.Trash/" + uid);
    ASSERT_TRUE(dir.Write("data/keep.txt", "content"));
    ASSERT_TRUE(dir.Write("data/copy.txt", "content"));
    ASSERT_TRUE(dir.Write(".local/share/Trash/files/keep.txt", "content"));
    ASSERT_TRUE(dir.Write(".Trash-" + uid + "/files/keep.txt", "content"));
    ASSERT_TRUE(dir.Write("vol/.Trash/" + uid + "/keep.txt", "content"));
    // Another user's folder of the shared Trash is not this user's Trash.
    dir.MakeDir("vol/.Trash/files");
    ASSERT_TRUE(dir.Write("vol/.Trash/files/other.txt", "content"));

    ScopedEnv dataHome("XDG_DATA_HOME", dir.Bytes(".local/share"));
    for (int helpers : {0, 1})
    {
        HelperThreads threads(helpers);
        const Searched all = Search({dir.Path()});
        EXPECT_EQ(all.grouped, (std::set<std::string>{dir.Bytes("data/keep.txt"), dir.Bytes("data/copy.txt"),
                                                      dir.Bytes("vol/.Trash/files/other.txt")}))
            << "helpers " << helpers;
        EXPECT_EQ(all.skipped, (std::set<std::string>{
                                   dir.Bytes(".local/share/Trash") + " | Trash folder | on purpose",
                                   dir.Bytes(".Trash-" + uid) + " | Trash folder | on purpose",
                                   dir.Bytes("vol/.Trash/" + uid) + " | Trash folder | on purpose",
                               }))
            << "helpers " << helpers;

        const Searched inside = Search({dir.Path(".local/share/Trash"), dir.Path("data")});
        EXPECT_EQ(inside.grouped,
                  (std::set<std::string>{dir.Bytes(".local/share/Trash/files/keep.txt"),
                                         dir.Bytes("data/keep.txt"), dir.Bytes("data/copy.txt")}));
        EXPECT_TRUE(inside.skipped.empty());
    }
}

// Makes a chain of folders below base whose path is longer than PATH_MAX,
// working relative to each folder (the system takes no longer path whole).
// Returns the relative path of the deepest folder.
std::string MakeDeepChain(const std::string& base)
{
    const std::string name(200, 'n');
    std::string rel;
    int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; fd >= 0 && rel.size() < PATH_MAX + 300; ++level)
    {
        const std::string part = name + std::to_string(level);
        if (mkdirat(fd, part.c_str(), 0755) != 0)
            break;
        const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        rel += (rel.empty() ? "" : "/") + part;
    }
    if (fd >= 0)
    {
        const int file = openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
        if (file >= 0)
        {
            const std::string content = "found at the bottom";
            if (write(file, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
                rel.clear();
            close(file);
        }
        close(fd);
    }
    return rel;
}

// A file below a path longer than PATH_MAX is found, its content is read for
// its digest, and it is matched with its copy near the top; nothing is
// reported as skipped. With and without the helper threads.
TEST(ScanDeep, FileBelowAPathLongerThanPathMaxIsFoundAndRead)
{
    TempDir dir;
    const std::string rel = MakeDeepChain(dir.Bytes());
    ASSERT_GT(rel.size(), static_cast<size_t>(PATH_MAX));
    ASSERT_TRUE(dir.Write("top.txt", "found at the bottom"));
    const std::string deep = dir.Bytes(rel + "/deep.txt");
    for (int helpers : {0, 1})
    {
        HelperThreads threads(helpers);
        const Searched found = Search({dir.Path()});
        EXPECT_EQ(found.grouped, (std::set<std::string>{dir.Bytes("top.txt"), deep}))
            << "helpers " << helpers;
        EXPECT_TRUE(found.skipped.empty()) << *found.skipped.begin();
    }

    // The long path itself opens, for the digest and for whoever acts on it.
    const int fd = OpenLongPath(AT_FDCWD, deep, O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[64];
    EXPECT_EQ(read(fd, buf, sizeof buf), 19);
    close(fd);
    EXPECT_LT(OpenLongPath(AT_FDCWD, dir.Bytes(rel + "/missing.txt"), O_RDONLY), 0);
    EXPECT_EQ(errno, ENOENT);
}
} // namespace
