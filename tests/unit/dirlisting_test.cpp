/*
 * Checks that directory listings, and the scan built on them, come out the same whether they are
 * read directly or through helper threads and the listing prefetcher. The fixture builds one fixed
 * tree. One test compares the scan's record text with and without helpers, another compares each
 * prefetched listing with a direct ReadDirListing of the same path, and a third pins down what a
 * single listing holds, folders and links included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/dirlisting.h"
#include "engine/listingprefetch.h"
#include "engine_testutil.h"
#include "engine/dirtraverser.h"
#include "engine/filenames.h"

namespace
{
using enginetest::TempDir;

// A tree of 40 folders, three levels deep, files of several sizes in each,
// and a folder the rules exclude whole.
class ListingTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four top folders d0..d3 with nine subfolders each make the 40 entries of m_dirs; each
        // subfolder holds five files of f*10+b bytes.
        for (int a = 0; a < 4; ++a)
        {
            const std::string da = "d" + std::to_string(a);
            m_dir.MakeDir(da);
            m_dirs.push_back(da);
            for (int b = 0; b < 9; ++b)
            {
                const std::string db = da + "/e" + std::to_string(b);
                m_dir.MakeDir(db);
                m_dirs.push_back(db);
                for (int f = 0; f < 5; ++f)
                    ASSERT_TRUE(
                        m_dir.Write(db + "/f" + std::to_string(f) + ".txt", std::string(f * 10 + b, 'x')));
            }
            // top.dat in d<a> is a bytes long, so d0's is empty and d1's is one byte.
            ASSERT_TRUE(m_dir.Write(da + "/top.dat", std::string(a, 'y')));
        }
        m_dir.MakeDir("skip");
        ASSERT_TRUE(m_dir.Write("skip/never.txt", "n"));
        // The link points at d0; the counts below hold only if the scan does not follow it, or
        // d0's 46 files would appear twice.
        ASSERT_EQ(symlink("d0", m_dir.Bytes("link").c_str()), 0);
    }

    // The records of a scan as text, in the order the scan made them.
    std::vector<std::string> Scan(const wxString& mask)
    {
        CFileArray files;
        CDirFileDataTraverser walker(files, mask, CScanFilter(), true, nullptr, nullptr);
        walker.TraverseDir(m_dir.Path());
        std::vector<std::string> out;
        for (const CFileData* r : files)
            out.push_back(FileNameToBytes(r->GetRelativePath()) + " " + std::to_string(r->m_size) + " " +
                          std::to_string(r->m_attributes));
        return out;
    }

    TempDir m_dir;
    std::vector<std::string> m_dirs;
};

TEST_F(ListingTreeTest, HelpersLeaveTheScanAsItIsWithoutThem)
{
    for (const wxString& mask : {wxString("*.*"), wxString("*.*;~\\*\\skip\\*\\*.*")})
    {
        std::vector<std::string> alone;
        {
            // The baseline is taken with no helpers, in its own block so that object is gone
            // before the helper counts are set.
            const enginetest::HelperThreads none(0);
            alone = Scan(mask);
        }
        // 180 subfolder files plus 4 top.dat plus skip/never.txt make 185; the second mask leaves
        // out skip's file, giving 184.
        ASSERT_EQ(alone.size(), mask == "*.*" ? 185u : 184u);
        for (int helpers : {1, 3})
        {
            const enginetest::HelperThreads forced(helpers);
            EXPECT_EQ(Scan(mask), alone) << "helpers " << helpers << " mask " << mask;
        }
    }
}

TEST_F(ListingTreeTest, PrefetchedListingsEqualDirectReads)
{
    // The top folders are opened relative to their parent, the others by path.
    const auto top = ReadDirListingAt(CDirPlace{nullptr, "", m_dir.Bytes() + "/"}, true, 1000);
    ASSERT_TRUE(top->handle);
    std::vector<CDirPlace> places;
    for (const std::string& d : m_dirs)
    {
        // A name without a slash is one of d0..d3, opened by name relative to the root's handle;
        // deeper folders are opened by full path.
        const bool isTop = d.find('/') == std::string::npos;
        places.push_back(CDirPlace{isTop ? top->handle : nullptr, isTop ? d : "", m_dir.Bytes(d) + "/"});
    }
    // A place that does not exist must come back unopened, just as the direct read does.
    places.push_back(CDirPlace{top->handle, "missing", m_dir.Bytes("missing") + "/"});
    for (unsigned helpers : {1u, 3u})
    {
        CDirListingPrefetcher prefetch(true, helpers, 1000);
        prefetch.Enqueue(places);
        // Asked in another order than queued, and one that was never queued.
        std::vector<CDirPlace> asks(places.rbegin(), places.rend());
        // The root was never queued, so Take must also serve a place it has no listing for.
        asks.push_back(CDirPlace{nullptr, "", m_dir.Bytes() + "/"});
        for (const CDirPlace& place : asks)
        {
            const std::string& p = place.path;
            const auto got = prefetch.Take(place);
            const auto direct = ReadDirListing(p, true);
            ASSERT_EQ(got->opened, direct->opened) << p;
            ASSERT_EQ(got->entries.size(), direct->entries.size()) << p;
            // Entries are compared by index, so the prefetched listing must keep the order of the
            // direct read.
            for (size_t i = 0; i < got->entries.size(); ++i)
            {
                EXPECT_EQ(got->entries[i].name, direct->entries[i].name) << p;
                EXPECT_EQ(got->entries[i].size, direct->entries[i].size) << p;
                EXPECT_EQ(got->entries[i].isDir, direct->entries[i].isDir) << p;
            }
        }
    }
}

TEST_F(ListingTreeTest, ListingHoldsFilesAndFoldersButNoLinks)
{
    // The root is listed with folders, d1 with files only.
    const auto withDirs = ReadDirListing(m_dir.Bytes() + "/", true);
    const auto filesOnly = ReadDirListing(m_dir.Bytes("d1") + "/", false);
    ASSERT_TRUE(withDirs->opened);
    std::vector<std::string> names;
    for (const auto& e : withDirs->entries)
        names.push_back(e.name + (e.isDir ? "/" : ""));
    // The names are sorted because the listing's order is not what is checked here.
    std::sort(names.begin(), names.end());
    // No files sit at the root, and the link to d0 is absent although folders are asked for.
    EXPECT_EQ(names, (std::vector<std::string>{"d0/", "d1/", "d2/", "d3/", "skip/"}));
    // d1's nine subfolders are left out, leaving only top.dat, one byte long.
    ASSERT_EQ(filesOnly->entries.size(), 1u);
    EXPECT_EQ(filesOnly->entries[0].name, "top.dat");
    EXPECT_EQ(filesOnly->entries[0].size, 1u);
    EXPECT_FALSE(ReadDirListing(m_dir.Bytes("missing") + "/", true)->opened);
}
} // namespace
