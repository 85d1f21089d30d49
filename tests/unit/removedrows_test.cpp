/*
 * Tests PlanRowRemoval, which takes each row's group mark, whether the row was marked and whether
 * its file is gone, and returns the rows to drop from the results list plus new marks for rows
 * that stay. The table cases apply a plan to the marks and compare the surviving rows. A second
 * test checks the plan against PlainPlan, a walk over a shrinking list, on random groups. A group
 * cut down to one row is dropped whole, and a gone row that was not marked is left alone.
 */
#include "fileops/removedrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace
{
struct Case
{
    const char* what;
    std::vector<int> marks;
    std::string marked;                           // one character per row: 'x' marked
    std::string gone;                             // one character per row: 'x' file gone
    std::vector<std::pair<size_t, int>> expected; // surviving rows: index before removal, mark
};

std::vector<bool> Flags(const std::string& text)
{
    std::vector<bool> flags;
    for (char c : text)
        flags.push_back(c == 'x');
    return flags;
}

// Applies the plan as a caller would: it first sets the changed marks by original index, then
// drops removed rows, keeping the original indexes so the expected lists can name them.
std::vector<std::pair<size_t, int>> Apply(const std::vector<int>& marks, const RowRemovalPlan& plan)
{
    std::vector<int> result = marks;
    for (const auto& change : plan.changedMarks)
        result[change.first] = change.second;
    std::vector<std::pair<size_t, int>> rows;
    for (size_t i = 0; i < result.size(); ++i)
    {
        if (std::find(plan.removedRows.begin(), plan.removedRows.end(), i) == plan.removedRows.end())
            rows.emplace_back(i, result[i]);
    }
    return rows;
}
} // namespace

TEST(RowRemoval, GroupsStayConsistent)
{
    const Case cases[] = {
        {"pair, last gone: the first goes too", {0, 2, 0, 2}, "-x--", "-x--", {{2, 0}, {3, 2}}},
        {"pair, first gone: the last goes too", {0, 2, 0, 2}, "x---", "x---", {{2, 0}, {3, 2}}},
        {"three, last gone: middle becomes last", {0, 1, 2}, "--x", "--x", {{0, 0}, {1, 2}}},
        {"three, first gone: middle becomes first", {0, 1, 2}, "x--", "x--", {{1, 0}, {2, 2}}},
        {"three, middle gone", {0, 1, 2}, "-x-", "-x-", {{0, 0}, {2, 2}}},
        {"three, first and last gone: group dissolves", {0, 1, 2}, "x-x", "x-x", {}},
        {"three, all gone", {0, 1, 2}, "xxx", "xxx", {}},
        {"four, two lower gone: second becomes last", {0, 1, 1, 2}, "--xx", "--xx", {{0, 0}, {1, 2}}},
        {"four, two upper gone: third becomes first", {0, 1, 1, 2}, "xx--", "xx--", {{2, 0}, {3, 2}}},
        {"all duplicates deleted: no group is left",
         {0, 1, 2, 0, 2, 0, 1, 1, 2},
         "-xx-x-xxx",
         "-xx-x-xxx",
         {}},
        {"marked file still there (delete failed): row stays",
         {0, 1, 2, 0, 2},
         "-xx-x",
         "-x---",
         {{0, 0}, {2, 2}, {3, 0}, {4, 2}}},
        {"gone but not marked: not looked at",
         {0, 2, 0, 2},
         "----",
         "-x--",
         {{0, 0}, {1, 2}, {2, 0}, {3, 2}}},
        {"last group's last row gone under other groups",
         {0, 2, 0, 1, 2},
         "----x",
         "----x",
         {{0, 0}, {1, 2}, {2, 0}, {3, 2}}},
        {"empty list", {}, "", "", {}},
    };
    for (const Case& c : cases)
    {
        const RowRemovalPlan plan = PlanRowRemoval(c.marks, Flags(c.marked), Flags(c.gone));
        EXPECT_EQ(Apply(c.marks, plan), c.expected) << c.what;
        // Beyond the resulting rows, the plan must list removals in ascending order and never
        // change the mark of a row it removes.
        EXPECT_TRUE(std::is_sorted(plan.removedRows.begin(), plan.removedRows.end())) << c.what;
        for (const auto& change : plan.changedMarks)
        {
            EXPECT_EQ(std::count(plan.removedRows.begin(), plan.removedRows.end(), change.first), 0)
                << c.what << ": a removed row has no mark to change";
        }
    }
}

namespace
{
// The rule as first written: walk the marked rows bottom-up in a list that
// shrinks as rows are erased.
RowRemovalPlan PlainPlan(const std::vector<int>& marks, const std::vector<bool>& marked,
                         const std::vector<bool>& gone)
{
    // Each row keeps its original index, because erasing shifts positions while the plan must name
    // rows as they were.
    struct Row
    {
        size_t original;
        int mark;
        bool marked, gone;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < marks.size(); ++i)
        rows.push_back({i, marks[i], marked[i], gone[i]});
    // Finds the nearest marked row above position row in the current list. The min clamps row to
    // the list's size, which may have shrunk to the resumed position.
    auto prevMarked = [&rows](long row)
    {
        for (long r = std::min<long>(row, static_cast<long>(rows.size())) - 1; r >= 0; --r)
            if (rows[static_cast<size_t>(r)].marked)
                return r;
        return -1L;
    };
    RowRemovalPlan plan;
    // Worked example, the table's group of three with first and last gone: row 2 goes and row 1
    // becomes last. Row 0 then has a last row below it, so rows 1 and 0 go too, leaving nothing.
    for (long r = prevMarked(static_cast<long>(rows.size())); r >= 0; r = prevMarked(r))
    {
        size_t row = static_cast<size_t>(r);
        if (!rows[row].gone)
            continue;
        // For a gone first row, a neighbour below that is the group's last goes too; any other
        // neighbour becomes first.
        if (rows[row].mark == GROUP_MARK_FIRST && row + 1 < rows.size())
        {
            if (rows[row + 1].mark == GROUP_MARK_LAST)
            {
                plan.removedRows.push_back(rows[row + 1].original);
                rows.erase(rows.begin() + static_cast<long>(row) + 1);
            }
            else
                rows[row + 1].mark = GROUP_MARK_FIRST;
        }
        else if (rows[row].mark == GROUP_MARK_LAST && row > 0)
        {
            // For a gone last row, the row above becomes last unless it is the first. In that case
            // it is removed, and row moves up one so it still points at the gone row.
            if (rows[row - 1].mark != GROUP_MARK_FIRST)
                rows[row - 1].mark = GROUP_MARK_LAST;
            else
            {
                plan.removedRows.push_back(rows[row - 1].original);
                rows.erase(rows.begin() + static_cast<long>(row) - 1);
                --row;
            }
        }
        plan.removedRows.push_back(rows[row].original);
        rows.erase(rows.begin() + static_cast<long>(row));
        // The next search resumes above the erased position.
        r = static_cast<long>(row);
    }
    std::sort(plan.removedRows.begin(), plan.removedRows.end());
    // Marks are compared with the input in list order, so changedMarks comes out ascending by
    // original index.
    for (const Row& row : rows)
        if (row.mark != marks[row.original])
            plan.changedMarks.emplace_back(row.original, row.mark);
    return plan;
}
} // namespace

TEST(RowRemoval, SameAsWalkingAShrinkingList)
{
    // The fixed seed keeps every round reproducible. About two rows in three are marked and three
    // in four gone, which mixes marked, unmarked, gone and kept rows across the groups.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round)
    {
        // Random groups of two to five rows.
        std::vector<int> marks;
        const int groups = 1 + static_cast<int>(rng() % 12);
        for (int g = 0; g < groups; ++g)
        {
            const int size = 2 + static_cast<int>(rng() % 4);
            for (int k = 0; k < size; ++k)
                marks.push_back(k == 0          ? GROUP_MARK_FIRST
                                : k + 1 == size ? GROUP_MARK_LAST
                                                : GROUP_MARK_INNER);
        }
        std::vector<bool> marked, gone;
        for (size_t i = 0; i < marks.size(); ++i)
        {
            marked.push_back(rng() % 3 != 0);
            gone.push_back(rng() % 4 != 0);
        }
        const RowRemovalPlan expected = PlainPlan(marks, marked, gone);
        const RowRemovalPlan got = PlanRowRemoval(marks, marked, gone);
        ASSERT_EQ(got.removedRows, expected.removedRows) << "round " << round;
        ASSERT_EQ(got.changedMarks, expected.changedMarks) << "round " << round;
    }
}
