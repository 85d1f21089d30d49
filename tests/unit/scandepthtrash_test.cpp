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

// Trash folders hold trashed copies, this user's and anyone else's (a
// volume's Trash of another user when running as root, another home's Trash
// in a backup): a search passes over them like kernel file systems and says
// so, at any depth, but a start path inside a Trash is searched, because the
// user chose it.
TEST(ScanTrash, TrashFoldersAreNotSearchedUnlessStartedIn)
{
    TempDir dir;
    const std::string uid = std::to_string(geteuid());
    const std::string otherUid = std::to_string(geteuid() + 1);
    const std::vector<std::string> trashed = {
        ".local/share/Trash/files/keep.txt",           // this user's, by XDG_DATA_HOME
        ".Trash-" + uid + "/files/keep.txt",           // a volume's, this user's
        ".Trash-" + otherUid + "/files/keep.txt",      // a volume's, another user's
        "vol/.Trash/" + uid + "/keep.txt",             // a shared one, this user's part
        "vol/.Trash/files/other.txt",                  // and any other part of it
        "backup/home/ann/.local/share/Trash/files/a",  // another home's, in a backup
        "backup/disk/.Trash-" + otherUid + "/files/b", // a copied volume's
    };
    // Writes a file of the same content, with its folders.
    auto put = [&](const std::string& rel)
    {
        for (size_t sep = rel.find('/'); sep != std::string::npos; sep = rel.find('/', sep + 1))
            dir.MakeDir(rel.substr(0, sep));
        return dir.Write(rel, "content");
    };
    for (const std::string& path : trashed)
        ASSERT_TRUE(put(path));
    ASSERT_TRUE(put("data/keep.txt"));
    ASSERT_TRUE(put("data/copy.txt"));
    // Names that only look alike are searched.
    ASSERT_TRUE(put("data/Trash/c.txt"));
    ASSERT_TRUE(put("data/share/Trash/d.txt"));
    ASSERT_TRUE(put("data/x.local/share/Trash/e.txt"));
    ASSERT_TRUE(put("data/.Trash.old/f.txt"));
    const std::set<std::string> searched = {dir.Bytes("data/keep.txt"),
                                            dir.Bytes("data/copy.txt"),
                                            dir.Bytes("data/Trash/c.txt"),
                                            dir.Bytes("data/share/Trash/d.txt"),
                                            dir.Bytes("data/x.local/share/Trash/e.txt"),
                                            dir.Bytes("data/.Trash.old/f.txt")};

    ScopedEnv dataHome("XDG_DATA_HOME", dir.Bytes(".local/share"));
    for (int helpers : {0, 1})
    {
        HelperThreads threads(helpers);
        const Searched all = Search({dir.Path()});
        EXPECT_EQ(all.grouped, searched) << "helpers " << helpers;
        EXPECT_EQ(all.skipped,
                  (std::set<std::string>{
                      dir.Bytes(".local/share/Trash") + " | Trash folder | on purpose",
                      dir.Bytes(".Trash-" + uid) + " | Trash folder | on purpose",
                      dir.Bytes(".Trash-" + otherUid) + " | Trash folder | on purpose",
                      dir.Bytes("vol/.Trash") + " | Trash folder | on purpose",
                      dir.Bytes("backup/home/ann/.local/share/Trash") + " | Trash folder | on purpose",
                      dir.Bytes("backup/disk/.Trash-" + otherUid) + " | Trash folder | on purpose",
                  }))
            << "helpers " << helpers;

        // Start paths inside a Trash, this user's and another's.
        const Searched inside =
            Search({dir.Path(".local/share/Trash"), dir.Path(".Trash-" + otherUid + "/files"),
                    dir.Path("backup/home/ann/.local/share"), dir.Path("data")});
        std::set<std::string> expected = searched;
        expected.insert(dir.Bytes(".local/share/Trash/files/keep.txt"));
        expected.insert(dir.Bytes(".Trash-" + otherUid + "/files/keep.txt"));
        EXPECT_EQ(inside.grouped, expected);
        EXPECT_EQ(inside.skipped, (std::set<std::string>{dir.Bytes("backup/home/ann/.local/share/Trash") +
                                                         " | Trash folder | on purpose"}));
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
