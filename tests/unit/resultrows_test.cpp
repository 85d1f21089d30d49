// The results list's rows as data: marks, texts, ticks, removal and the
// column widths, without a window.
#include <gtest/gtest.h>

#include "engine/duplicates.h"
#include "engine/formatting.h"
#include "view/resultrows.h"
#include "view/groupmark.h"

namespace
{
// A record that counts its deletions.
class CountedRecord : public CFileData
{
public:
    CountedRecord(const wxString& path, uint64_t size, int* deletions)
        : CFileData(path, Entry(size)), m_deletions(deletions)
    {
    }
    ~CountedRecord() override { ++*m_deletions; }

private:
    static CFileEntry Entry(uint64_t size)
    {
        CFileEntry entry;
        entry.size = size;
        entry.modTime.tv_sec = 1525348800;
        return entry;
    }
    int* m_deletions;
};

// Two groups: three files of 10 bytes, two of 20.
CMatchResult TwoGroups(int* deletions)
{
    CMatchResult result;
    result.groups.push_back({new CountedRecord("/a/x", 10, deletions),
                             new CountedRecord("/b/x", 10, deletions),
                             new CountedRecord("/c/x", 10, deletions)});
    result.groups.push_back(
        {new CountedRecord("/a/y", 20, deletions), new CountedRecord("/b/y", 20, deletions)});
    for (auto& group : result.groups)
    {
        for (CFileData* r : group)
        {
            r->m_md5.reset(new CMd5Digest());
            r->m_md5->fill(static_cast<unsigned char>(r->m_size));
            r->m_crc32 = 0xabc0u + static_cast<uint32_t>(r->m_size);
            r->m_byteSum = 0x1230u + static_cast<uint32_t>(r->m_size);
        }
    }
    result.duplicateCount = 3;
    return result;
}

TEST(ResultRows, TakeTheRecordsOfAResultWithMarksAndTexts)
{
    int deletions = 0;
    for (MatchAlgorithm algorithm : {MATCH_MD5, MATCH_CRC32})
    {
        deletions = 0;
        {
            CMatchResult result = TwoGroups(&deletions);
            CResultRows rows;
            rows.AppendGroups(result, algorithm);
            EXPECT_TRUE(result.groups.empty()); // nothing left for the result to delete
            ASSERT_EQ(rows.GetCount(), 5u);
            const int marks[] = {GROUP_MARK_FIRST, GROUP_MARK_INNER, GROUP_MARK_LAST, GROUP_MARK_FIRST,
                                 GROUP_MARK_LAST};
            for (size_t r = 0; r < 5; ++r)
            {
                EXPECT_EQ(rows.GetMark(r), marks[r]) << r;
                EXPECT_EQ(rows.GetCell(r, 0), rows.GetRecord(r)->GetFullPath()) << r;
                EXPECT_EQ(rows.GetCell(r, 1), FormatDateColumn(rows.GetRecord(r)->m_modTime)) << r;
                // Size and digests on a group's first row only.
                const bool first = r == 0 || r == 3;
                const wxArrayString cells = FormatResultCells(*rows.GetRecord(r), first, algorithm);
                for (size_t col = 0; col < cells.size(); ++col)
                    EXPECT_EQ(rows.GetCell(r, static_cast<int>(col)), cells[col]) << r << " " << col;
                EXPECT_EQ(rows.GetCell(r, static_cast<int>(cells.size())), "") << "past the last column";
            }
            EXPECT_EQ(rows.GetCell(3, 2), "20");
            EXPECT_EQ(deletions, 0);
        }
        // The rows went, and their records with them, each once.
        EXPECT_EQ(deletions, 5);
    }
}

TEST(ResultRows, TicksAreCountedAndRemovalKeepsTheRest)
{
    int deletions = 0;
    CMatchResult result = TwoGroups(&deletions);
    CResultRows rows;
    rows.AppendGroups(result, MATCH_MD5);
    EXPECT_TRUE(rows.SetChecked(1, true));
    EXPECT_FALSE(rows.SetChecked(1, true)); // no change, no count
    EXPECT_TRUE(rows.SetChecked(2, true));
    EXPECT_TRUE(rows.SetChecked(4, true));
    EXPECT_EQ(rows.GetCheckedCount(), 3u);

    rows.SetMark(0, GROUP_MARK_FIRST);
    rows.RemoveRows({1, 3});
    EXPECT_EQ(deletions, 2);
    ASSERT_EQ(rows.GetCount(), 3u);
    EXPECT_EQ(rows.GetCell(0, 0), "/a/x");
    EXPECT_EQ(rows.GetCell(1, 0), "/c/x");
    EXPECT_EQ(rows.GetCell(2, 0), "/b/y");
    EXPECT_FALSE(rows.IsChecked(0));
    EXPECT_TRUE(rows.IsChecked(1));
    EXPECT_TRUE(rows.IsChecked(2));
    EXPECT_EQ(rows.GetCheckedCount(), 2u); // the removed ticked row left the count
    rows.UncheckAll();
    EXPECT_EQ(rows.GetCheckedCount(), 0u);
    rows.Clear();
    EXPECT_EQ(deletions, 5);
}

TEST(ResultRows, RowsWithTheirOwnTexts)
{
    int deletions = 0;
    CResultRows rows;
    wxArrayString cells;
    cells.Add("/own/path");
    cells.Add("date text");
    rows.AppendRow(std::unique_ptr<CFileData>(new CountedRecord("/own/path", 3, &deletions)), GROUP_MARK_LAST,
                   cells);
    EXPECT_EQ(rows.GetCell(0, 0), "/own/path");
    EXPECT_EQ(rows.GetCell(0, 1), "date text");
    EXPECT_EQ(rows.GetCell(0, 2), "");
    EXPECT_EQ(rows.GetMark(0), GROUP_MARK_LAST);
}

TEST(ResultRows, ColumnWidthsFollowTheWidestTextByMeasureNotByLength)
{
    int deletions = 0;
    CResultRows rows;
    // "W" is ten units wide, everything else one: the widest path is the
    // short one full of W, not the longest.
    const wxString paths[] = {"/iiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "/WWWW", "/ab"};
    for (const wxString& p : paths)
    {
        wxArrayString cells;
        cells.Add(p);
        cells.Add("d");
        rows.AppendRow(std::unique_ptr<CFileData>(new CountedRecord(p, 1, &deletions)), 0, cells);
    }
    // Many rows, so that only the best estimates are measured whole.
    for (int i = 0; i < 500; ++i)
    {
        wxArrayString cells;
        cells.Add(wxString::Format("/f%d", i));
        rows.AppendRow(std::unique_ptr<CFileData>(new CountedRecord(cells[0], 1, &deletions)), 0, cells);
    }
    int wholeMeasures = 0;
    auto measure = [&wholeMeasures](const wxString& text)
    {
        if (text.length() > 1)
            ++wholeMeasures;
        int w = 0;
        for (wxUniChar c : text)
            w += c == 'W' ? 10 : 1;
        // A text measured whole is a little narrower than its characters
        // (kerning): the measure, not the estimate, decides.
        return text.length() > 1 ? w - 1 : w;
    };
    const std::vector<int> widths = WidestColumnTexts(rows, {"Name", "A long heading"}, measure);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], 1 + 4 * 10 - 1);
    EXPECT_EQ(widths[1], 14 - 1); // the heading is wider than every cell
    EXPECT_LE(wholeMeasures, 2 + 2 * 16);
}
} // namespace
