// Whole searches driven through the main frame: the sheet really shown and
// answered, the scan and matching with their progress dialogs, and the rows
// and status text they leave.
#include "searchfixture.h"

#include "engine/scanfilter.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"
#include "engine/filedata.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>

#include <map>
#include <utility>

#include <zlib.h>

using namespace searchtest;

namespace
{
const std::string kHello = "hello world\n"; // 12 bytes, three copies
const std::string kOther = "hello WORLD\n"; // same size, other content
std::string Pattern(size_t n, int seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + seed) & 0xff);
    return s;
}

class SearchTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_bin = Pattern(2000, 7);
        m_paths = WriteTree(Temp(), "tree",
                            {
                                {"a/one.txt", kHello},         // 0
                                {"b/one-copy.txt", kHello},    // 1
                                {"b/c/one-again.txt", kHello}, // 2
                                {"x.bin", m_bin},              // 3
                                {"a/y.bin", m_bin},            // 4
                                {"unique.txt", "unique content"},
                                {"same-size.txt", kOther},
                            });
        m_root = Temp().File("tree");
    }

    wxArrayString Roots() const
    {
        wxArrayString roots;
        roots.Add(m_root);
        return roots;
    }

    std::string m_bin;
    std::vector<wxString> m_paths;
    wxString m_root;
};

TEST_F(SearchTest, Md5SearchShowsGroupsMarksDigestsAndTotals)
{
    ProgressWatcher watcher;
    ASSERT_TRUE(SearchPaths(Roots(), 1));

    EXPECT_EQ(ColumnHeadings(List()), (std::vector<wxString>{"File Name", "Date", "Size", "MD5"}));
    // Path order: a group's files directly in a folder before those in its
    // subfolders; the group led by the shallower x.bin comes first.
    const std::vector<std::vector<wxString>> expected = {
        {m_paths[3], DateCellOf(m_paths[3]), "2000", Md5Hex(m_bin)},
        {m_paths[4], DateCellOf(m_paths[4]), "", ""},
        {m_paths[0], DateCellOf(m_paths[0]), "12", Md5Hex(kHello)},
        {m_paths[1], DateCellOf(m_paths[1]), "", ""},
        {m_paths[2], DateCellOf(m_paths[2]), "", ""},
    };
    EXPECT_EQ(ListCells(List()), expected);
    EXPECT_EQ(GroupMarks(List()), (std::vector<int>{0, 2, 0, 1, 2}));
    for (long row = 0; row < List()->GetItemCount(); ++row)
    {
        ASSERT_NE(List()->GetRowData(row), nullptr);
        EXPECT_EQ(List()->GetRowData(row)->GetFullPath(), List()->GetItemText(row, 0));
    }
    // 2000 + 2 * 12 bytes could be freed.
    EXPECT_EQ(StatusText(), "Found 3 duplicate files, 1.98 KB");
    EXPECT_EQ(watcher.titles, (std::vector<wxString>{"Getting file list", "Matching"}));
    ASSERT_EQ(watcher.maxima.size(), 2u);
    EXPECT_EQ(watcher.maxima[1], 7); // every scanned file
    EXPECT_EQ(m_frame->GetMatchAlgorithm(), 1);
    EXPECT_EQ(m_frame->GetSearchPaths(), Roots());
}

TEST_F(SearchTest, CrcSearchHasFiveColumnsWithSumAndCrc)
{
    ASSERT_TRUE(SearchPaths(Roots(), 1));
    ASSERT_EQ(List()->GetColumnCount(), 4);
    // Only the algorithm changes: the columns follow before the rows come.
    ASSERT_TRUE(SearchPaths(Roots(), 0));
    EXPECT_EQ(ColumnHeadings(List()),
              (std::vector<wxString>{"File Name", "Date", "Size", "CRC32", "Checksum"}));
    const std::vector<std::vector<wxString>> expected = {
        {m_paths[3], DateCellOf(m_paths[3]), "2000", Crc32Hex(m_bin), ByteSumHex(m_bin)},
        {m_paths[4], DateCellOf(m_paths[4]), "", "", ""},
        {m_paths[0], DateCellOf(m_paths[0]), "12", Crc32Hex(kHello), ByteSumHex(kHello)},
        {m_paths[1], DateCellOf(m_paths[1]), "", "", ""},
        {m_paths[2], DateCellOf(m_paths[2]), "", "", ""},
    };
    EXPECT_EQ(ListCells(List()), expected);
    EXPECT_EQ(GroupMarks(List()), (std::vector<int>{0, 2, 0, 1, 2}));
    EXPECT_EQ(StatusText(), "Found 3 duplicate files, 1.98 KB");
    EXPECT_EQ(m_frame->GetMatchAlgorithm(), 0);
}

// Two files of equal size, CRC-32 and byte sum whose bytes differ: CRC-32 is
// linear over GF(2), so flipping bit b of a zero byte and bit b of a 0xFF byte
// keeps the byte sum, and a set of such flip pairs whose CRC changes cancel
// is found by Gaussian elimination. Returns {original, forgery}.
std::pair<std::string, std::string> CraftedCrcAndSumCollision()
{
    const size_t n = 40;
    const std::string base = "crafted:" + std::string(n, '\0') + std::string(n, '\xff') + " end\n";
    auto change = [&](size_t i)
    {
        std::string mask(base.size(), '\0');
        mask[8 + i] = static_cast<char>(1 << (i % 8));
        mask[8 + n + i] = static_cast<char>(1 << (i % 8));
        return mask;
    };
    auto crc = [](const std::string& s)
    { return crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())); };
    const uLong zeros = crc(std::string(base.size(), '\0'));
    std::map<int, std::pair<uLong, uint64_t>> basis; // pivot bit: CRC change, flip pairs used
    uint64_t found = 0;
    for (size_t i = 0; i < n && !found; ++i)
    {
        uLong v = crc(change(i)) ^ zeros;
        uint64_t combo = uint64_t(1) << i;
        while (v != 0)
        {
            int pivot = 31;
            while (!(v >> pivot & 1))
                --pivot;
            auto it = basis.find(pivot);
            if (it == basis.end())
            {
                basis[pivot] = {v, combo};
                break;
            }
            v ^= it->second.first;
            combo ^= it->second.second;
        }
        if (v == 0)
            found = combo;
    }
    std::string forgery = base;
    for (size_t i = 0; i < n; ++i)
    {
        if (found >> i & 1)
        {
            const std::string mask = change(i);
            for (size_t k = 0; k < forgery.size(); ++k)
                forgery[k] = static_cast<char>(forgery[k] ^ mask[k]);
        }
    }
    return {base, forgery};
}

// A match means equal bytes: the forged file shares size, CRC-32 and byte sum
// with a pair of true copies, and is listed in neither mode.
TEST_F(SearchTest, EqualCrcAndSumWithDifferentBytesIsNoDuplicate)
{
    const auto pair = CraftedCrcAndSumCollision();
    ASSERT_NE(pair.first, pair.second);
    ASSERT_EQ(Crc32Hex(pair.first), Crc32Hex(pair.second));
    ASSERT_EQ(ByteSumHex(pair.first), ByteSumHex(pair.second));
    const std::vector<wxString> paths =
        WriteTree(Temp(), "crafted", {{"a.bin", pair.first}, {"b.bin", pair.second}, {"c.bin", pair.first}});
    wxArrayString roots;
    roots.Add(Temp().File("crafted"));
    const wxString size = wxString::Format("%zu", pair.first.size());
    for (int algorithm : {0, 1})
    {
        SCOPED_TRACE(algorithm);
        ASSERT_TRUE(SearchPaths(roots, algorithm));
        std::vector<std::vector<wxString>> expected = {
            {paths[0], DateCellOf(paths[0]), size},
            {paths[2], DateCellOf(paths[2]), ""},
        };
        if (algorithm == 0)
        {
            expected[0].insert(expected[0].end(), {Crc32Hex(pair.first), ByteSumHex(pair.first)});
            expected[1].insert(expected[1].end(), {"", ""});
        }
        else
        {
            expected[0].push_back(Md5Hex(pair.first));
            expected[1].push_back("");
        }
        EXPECT_EQ(ListCells(List()), expected);
        EXPECT_EQ(StatusText(), "Found 1 duplicate file, " + size + " bytes");
    }
}

// Every heading stays whole: after a search that found nothing, and where a
// heading is wider than all of its column's cells ("Checksum").
TEST_F(SearchTest, ColumnsAreAtLeastAsWideAsTheirHeadings)
{
    const wxString lone = Temp().WriteFile("lone/only.txt", "nothing like it");
    wxArrayString unique;
    unique.Add(wxFileName(lone).GetPath());
    const struct
    {
        const char* what;
        wxArrayString paths;
        int algorithm;
        long rows;
    } cases[] = {
        {"nothing found, MD5", unique, 1, 0},
        {"nothing found, CRC", unique, 0, 0},
        {"groups, CRC", Roots(), 0, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SearchPaths(c.paths, c.algorithm));
        ASSERT_EQ(List()->GetItemCount(), c.rows);
        const std::vector<wxString> headings = ColumnHeadings(List());
        for (size_t col = 0; col < headings.size(); ++col)
            EXPECT_GT(List()->GetColumnWidth(static_cast<int>(col)),
                      List()->GetTextExtent(headings[col]).x + 8)
                << headings[col];
    }
}

TEST_F(SearchTest, SortOrderOfTheSheetReachesTheRows)
{
    // Date/Time - Descending: the newest member leads its group, and the
    // group with the newest leader comes first.
    ASSERT_TRUE(SearchPaths(Roots(), 1, 3));
    const std::vector<std::vector<wxString>> cells = ListCells(List());
    ASSERT_EQ(cells.size(), 5u);
    const std::vector<wxString> order = {cells[0][0], cells[1][0], cells[2][0], cells[3][0], cells[4][0]};
    EXPECT_EQ(order, (std::vector<wxString>{m_paths[4], m_paths[3], m_paths[2], m_paths[1], m_paths[0]}));
    EXPECT_EQ(cells[0][2], "2000");
    EXPECT_EQ(cells[2][2], "12");
    EXPECT_EQ(m_frame->GetSortField(), 3);
}

TEST_F(SearchTest, CancelInTheSheetChangesNothing)
{
    ASSERT_TRUE(SearchPaths(Roots(), 1));
    const auto rowsBefore = ListCells(List());
    const wxString statusBefore = StatusText();
    ASSERT_FALSE(rowsBefore.empty());

    ASSERT_TRUE(Search(
        [](wxWindow* sheet)
        {
            SetSheetPaths(sheet, wxArrayString());
            Control<wxChoice>(sheet, 10011)->SetSelection(0);
            Control<wxChoice>(sheet, 10012)->SetSelection(5);
            Control<wxTextCtrl>(sheet, 10006)->SetValue("*.nothing");
            Control<wxCheckBox>(sheet, 10002)->SetValue(true);
        },
        wxID_CANCEL));

    EXPECT_EQ(ListCells(List()), rowsBefore);
    EXPECT_EQ(StatusText(), statusBefore);
    EXPECT_EQ(m_frame->GetSearchPaths(), Roots());
    EXPECT_EQ(m_frame->GetMatchAlgorithm(), 1);
    EXPECT_EQ(m_frame->GetSortField(), 0);
    EXPECT_EQ(m_frame->GetFileMask(), "*.*");
    EXPECT_FALSE(m_frame->GetUseCheckboxes());
    EXPECT_FALSE(List()->IsCheckBoxMode());
    EXPECT_EQ(List()->GetColumnCount(), 4);
}

TEST_F(SearchTest, CancelledScanLeavesAnEmptyListAndStatus)
{
    ASSERT_TRUE(SearchPaths(Roots(), 1));
    ASSERT_GT(List()->GetItemCount(), 0);

    ProgressCanceller canceller("Getting file list");
    ProgressWatcher watcher;
    ASSERT_TRUE(Search([](wxWindow* sheet) { Control<wxChoice>(sheet, 10011)->SetSelection(0); }));
    ASSERT_TRUE(canceller.Cancelled());

    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(watcher.titles, std::vector<wxString>{"Getting file list"}); // no matching
    // The options of the accepted sheet stay the frame's.
    EXPECT_EQ(m_frame->GetMatchAlgorithm(), 0);
    EXPECT_EQ(List()->GetColumnCount(), 5);
}

TEST_F(SearchTest, CancelledMatchingSaysItWasInterrupted)
{
    ASSERT_TRUE(SearchPaths(Roots(), 1));
    ProgressCanceller canceller("Matching");
    ASSERT_TRUE(SearchPaths(Roots(), 1));
    ASSERT_TRUE(canceller.Cancelled());
    // Cancelled before the first candidate: no groups, and the status says
    // the search was interrupted rather than that there are no duplicates.
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(StatusText(),
              "Search interrupted while matching; before that: Found 0 duplicate files, 0 bytes");
}

TEST_F(SearchTest, CheckBoxesShowBeforeTheScanStarts)
{
    bool boxesDuringScan = false;
    // Seen from inside the scan, through its progress dialog.
    class Probe : public wxEventFilter
    {
    public:
        Probe(CVmListView* list, bool& seen) : m_list(list), m_seen(seen) { wxEvtHandler::AddFilter(this); }
        ~Probe() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override
        {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (window && window->GetLabel() == "Getting file list" && m_list->IsCheckBoxMode())
                m_seen = true;
            return Event_Skip;
        }

    private:
        CVmListView* m_list;
        bool& m_seen;
    } probe(List(), boxesDuringScan);

    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, Roots());
            Control<wxCheckBox>(sheet, 10002)->SetValue(true);
        }));
    EXPECT_TRUE(boxesDuringScan);
    EXPECT_TRUE(List()->IsCheckBoxMode());
    EXPECT_TRUE(m_frame->GetUseCheckboxes());
    EXPECT_EQ(List()->GetItemCount(), 5);
}

TEST_F(SearchTest, FileMaskOfTheSheetSelectsTheFiles)
{
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, Roots());
            Control<wxTextCtrl>(sheet, 10006)->SetValue("*.bin");
        }));
    EXPECT_EQ(m_frame->GetFileMask(), "*.bin");
    const auto cells = ListCells(List());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0][0], m_paths[3]);
    EXPECT_EQ(cells[1][0], m_paths[4]);
    EXPECT_EQ(StatusText(), "Found 1 duplicate file, 1.95 KB");
}

TEST_F(SearchTest, OverlappingStartPathsShowEachFileOnce)
{
    // The tree and its own subfolder: files below "b" are reached twice.
    wxArrayString roots = Roots();
    const size_t rowsOnce = [&]
    {
        EXPECT_TRUE(SearchPaths(roots, 1));
        return static_cast<size_t>(List()->GetItemCount());
    }();
    const wxString foundOnce = StatusText();
    roots.Add(m_root + "/b");
    ASSERT_TRUE(SearchPaths(roots, 1));
    std::vector<wxString> paths;
    for (long row = 0; row < List()->GetItemCount(); ++row)
        paths.push_back(List()->GetItemText(row, 0));
    EXPECT_EQ(paths.size(), rowsOnce);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end()) << "a file shown twice";
    // The counts are those of one search of the tree.
    EXPECT_EQ(StatusText(), foundOnce);
}
} // namespace
