// The results list's rows as data: marks, texts, ticks, removal and the
// column widths, without a window.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/filenames.h"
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

CDuplicateGroup Group(std::initializer_list<CFileData*> records)
{
    CDuplicateGroup group;
    for (CFileData* record : records)
        group.members.emplace_back(record);
    return group;
}

// Two groups: three files of 10 bytes, two of 20.
CMatchResult TwoGroups(int* deletions)
{
    CMatchResult result;
    result.groups.push_back(
        Group({new CountedRecord("/a/x", 10, deletions), new CountedRecord("/b/x", 10, deletions),
               new CountedRecord("/c/x", 10, deletions)}));
    result.groups.push_back(
        Group({new CountedRecord("/a/y", 20, deletions), new CountedRecord("/b/y", 20, deletions)}));
    for (const CDuplicateGroup& group : result.groups)
    {
        for (const auto& r : group.members)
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

TEST(ResultRows, TakeTheGroupsOfAResultWithMarksAndTheTextsOfTheCsvFile)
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
            ASSERT_EQ(rows.GetGroupCount(), 2u);
            const GroupMark marks[] = {GROUP_MARK_FIRST, GROUP_MARK_INNER, GROUP_MARK_LAST, GROUP_MARK_FIRST,
                                       GROUP_MARK_LAST};
            const std::vector<wxArrayString> csv = FormatCsvRows(rows.GetGroups(), algorithm);
            ASSERT_EQ(csv.size(), 5u);
            for (size_t r = 0; r < 5; ++r)
            {
                EXPECT_EQ(rows.GetMark(r), marks[r]) << r;
                EXPECT_EQ(rows.GetCell(r, 0), rows.GetRecord(r).GetFullPath()) << r;
                EXPECT_EQ(rows.GetCell(r, 1), FormatDateColumn(rows.GetRecord(r).m_modTime)) << r;
                // The list shows what Save As writes: size and digests on a
                // group's first row only.
                for (size_t col = 0; col < csv[r].size(); ++col)
                    EXPECT_EQ(rows.GetCell(r, static_cast<int>(col)), csv[r][col]) << r << " " << col;
                EXPECT_EQ(rows.GetCell(r, static_cast<int>(csv[r].size())), "") << "past the last column";
            }
            EXPECT_EQ(rows.GetCell(3, 2), "20");
            EXPECT_EQ(rows.GetPosition(4).group, 1u);
            EXPECT_EQ(rows.GetPosition(4).member, 1u);
            EXPECT_EQ(&rows.GetGroup(4), &rows.GetGroups()[1]);
            EXPECT_EQ(deletions, 0);
        }
        // The groups went, and their records with them, each once.
        EXPECT_EQ(deletions, 5);
    }
}

// The list (and so its print) and the CSV file show a name holding the text
// "\x80" otherwise than one holding the byte 0x80, and agree on both.
TEST(ResultRows, TheTextOfAnEscapeIsNotTheByte)
{
    int deletions = 0;
    CMatchResult result;
    result.groups.push_back(
        Group({new CountedRecord(FileNameFromBytes(std::string("/t/\x80")), 10, &deletions),
               new CountedRecord(FileNameFromBytes(std::string("/t/\\x80")), 10, &deletions),
               new CountedRecord(FileNameFromBytes(std::string("/t/\\\x80")), 10, &deletions)}));
    CResultRows rows;
    rows.AppendGroups(result, MATCH_CRC32);
    const std::vector<wxArrayString> csv = FormatCsvRows(rows.GetGroups(), MATCH_CRC32);
    const char* const shown[] = {"/t/\\x80", "/t/\\\\x80", "/t/\\\\\\x80"};
    ASSERT_EQ(rows.GetCount(), 3u);
    ASSERT_EQ(csv.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(rows.GetCell(r, 0), shown[r]) << r;
        EXPECT_EQ(csv[r][0], shown[r]) << r;
    }
    // The files are still reached by their own bytes.
    EXPECT_EQ(rows.GetRecord(1).GetPathBytes().str(), "/t/\\x80");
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

    // /b/x leaves its group of three; /a/y leaves its pair, and /b/y, alone,
    // with it.
    EXPECT_EQ(rows.RemoveFiles({1, 3}), (std::vector<size_t>{1, 3, 4}));
    EXPECT_EQ(deletions, 3);
    ASSERT_EQ(rows.GetCount(), 2u);
    ASSERT_EQ(rows.GetGroupCount(), 1u);
    EXPECT_EQ(rows.GetCell(0, 0), "/a/x");
    EXPECT_EQ(rows.GetCell(1, 0), "/c/x");
    EXPECT_EQ(rows.GetMark(0), GROUP_MARK_FIRST);
    EXPECT_EQ(rows.GetMark(1), GROUP_MARK_LAST);
    EXPECT_FALSE(rows.IsChecked(0));
    EXPECT_TRUE(rows.IsChecked(1));
    EXPECT_EQ(rows.GetCheckedCount(), 1u); // the removed ticked rows left the count
    rows.UncheckAll();
    EXPECT_EQ(rows.GetCheckedCount(), 0u);
    rows.Clear();
    EXPECT_EQ(deletions, 5);
}

// Rows described by their groups' sizes; the rows that stay as (index
// before removal, mark).
std::vector<std::pair<size_t, GroupMark>> RemoveFrom(const std::vector<size_t>& sizes,
                                                     const std::string& gone)
{
    int deletions = 0;
    CResultRows rows;
    for (size_t size : sizes)
    {
        CDuplicateGroup group;
        for (size_t k = 0; k < size; ++k)
            group.members.emplace_back(
                new CountedRecord(wxString::Format("/%zu", rows.GetCount() + k), 1, &deletions));
        rows.AppendGroup(std::move(group));
    }
    std::vector<size_t> removed;
    for (size_t i = 0; i < gone.size(); ++i)
    {
        if (gone[i] == 'x')
            removed.push_back(i);
    }
    rows.RemoveFiles(removed);
    std::vector<std::pair<size_t, GroupMark>> kept;
    for (size_t r = 0; r < rows.GetCount(); ++r)
    {
        unsigned long before = 0;
        rows.GetRecord(r).GetFullPath().Mid(1).ToULong(&before);
        kept.emplace_back(before, rows.GetMark(r));
    }
    EXPECT_EQ(static_cast<size_t>(deletions) + rows.GetCount(), gone.size()) << "every record once";
    return kept;
}

TEST(ResultRows, RemovingFilesKeepsEveryGroupAGroup)
{
    const GroupMark F = GROUP_MARK_FIRST, I = GROUP_MARK_INNER, L = GROUP_MARK_LAST;
    struct Case
    {
        const char* what;
        std::vector<size_t> sizes;
        std::string gone; // one character per row: 'x' its file is removed
        std::vector<std::pair<size_t, GroupMark>> expected;
    } cases[] = {
        {"pair, last gone: the first goes too", {2, 2}, "-x--", {{2, F}, {3, L}}},
        {"pair, first gone: the last goes too", {2, 2}, "x---", {{2, F}, {3, L}}},
        {"three, last gone: middle becomes last", {3}, "--x", {{0, F}, {1, L}}},
        {"three, first gone: middle becomes first", {3}, "x--", {{1, F}, {2, L}}},
        {"three, middle gone", {3}, "-x-", {{0, F}, {2, L}}},
        {"three, first and last gone: group dissolves", {3}, "x-x", {}},
        {"three, all gone", {3}, "xxx", {}},
        {"four, two lower gone: second becomes last", {4}, "--xx", {{0, F}, {1, L}}},
        {"four, two upper gone: third becomes first", {4}, "xx--", {{2, F}, {3, L}}},
        {"five, every other gone", {5}, "-x-x-", {{0, F}, {2, I}, {4, L}}},
        {"all duplicates deleted: no group is left", {3, 2, 4}, "-xx-x-xxx", {}},
        {"nothing gone", {2, 2}, "----", {{0, F}, {1, L}, {2, F}, {3, L}}},
        {"last group's last row gone under other groups", {2, 3}, "----x", {{0, F}, {1, L}, {2, F}, {3, L}}},
        {"empty list", {}, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveFrom(c.sizes, c.gone), c.expected) << c.what;
}

// The rule as the list once applied it: walk the removed rows bottom-up in
// a list that shrinks as rows are erased, fixing the neighbours' marks.
std::vector<std::pair<size_t, GroupMark>> WalkShrinkingList(const std::vector<size_t>& sizes,
                                                            const std::string& gone)
{
    struct Row
    {
        size_t original;
        GroupMark mark;
    };
    std::vector<Row> rows;
    for (size_t size : sizes)
    {
        for (size_t k = 0; k < size; ++k)
            rows.push_back({rows.size(), k == 0          ? GROUP_MARK_FIRST
                                         : k + 1 == size ? GROUP_MARK_LAST
                                                         : GROUP_MARK_INNER});
    }
    auto prevGone = [&rows, &gone](long row)
    {
        for (long r = std::min<long>(row, static_cast<long>(rows.size())) - 1; r >= 0; --r)
            if (gone[rows[static_cast<size_t>(r)].original] == 'x')
                return r;
        return -1L;
    };
    for (long r = prevGone(static_cast<long>(rows.size())); r >= 0; r = prevGone(r))
    {
        size_t row = static_cast<size_t>(r);
        if (rows[row].mark == GROUP_MARK_FIRST && row + 1 < rows.size())
        {
            if (rows[row + 1].mark == GROUP_MARK_LAST)
                rows.erase(rows.begin() + static_cast<long>(row) + 1);
            else
                rows[row + 1].mark = GROUP_MARK_FIRST;
        }
        else if (rows[row].mark == GROUP_MARK_LAST && row > 0)
        {
            if (rows[row - 1].mark != GROUP_MARK_FIRST)
                rows[row - 1].mark = GROUP_MARK_LAST;
            else
            {
                rows.erase(rows.begin() + static_cast<long>(row) - 1);
                --row;
            }
        }
        rows.erase(rows.begin() + static_cast<long>(row));
        r = static_cast<long>(row);
    }
    std::vector<std::pair<size_t, GroupMark>> kept;
    for (const Row& row : rows)
        kept.emplace_back(row.original, row.mark);
    return kept;
}

TEST(ResultRows, RemovalIsTheSameAsWalkingAShrinkingList)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round)
    {
        // Random groups of two to five rows.
        std::vector<size_t> sizes;
        std::string gone;
        const int groups = 1 + static_cast<int>(rng() % 12);
        for (int g = 0; g < groups; ++g)
        {
            sizes.push_back(2 + rng() % 4);
            for (size_t k = 0; k < sizes.back(); ++k)
                gone += rng() % 2 ? 'x' : '-';
        }
        ASSERT_EQ(RemoveFrom(sizes, gone), WalkShrinkingList(sizes, gone))
            << "round " << round << " " << gone;
    }
}

TEST(ResultRows, ColumnWidthsFollowTheWidestTextByMeasureNotByLength)
{
    int deletions = 0;
    CResultRows rows;
    // "W" is ten units wide, everything else one: the widest path is the
    // short one full of W, not the longest. Many rows, so that only the best
    // estimates are measured whole.
    CDuplicateGroup group =
        Group({new CountedRecord("/iiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 1, &deletions),
               new CountedRecord("/WWWW", 1, &deletions), new CountedRecord("/ab", 1, &deletions)});
    for (int i = 0; i < 500; ++i)
        group.members.emplace_back(new CountedRecord(wxString::Format("/f%d", i), 1, &deletions));
    rows.AppendGroup(std::move(group));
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
    const wxString heading = "A heading wider than every date";
    const std::vector<int> widths = WidestColumnTexts(rows, {"Name", heading}, measure);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], 1 + 4 * 10 - 1);
    EXPECT_EQ(widths[1], static_cast<int>(heading.length()) - 1); // the heading is wider than every cell
    EXPECT_LE(wholeMeasures, 2 + 2 * 16);
}
} // namespace
