#include "fileops/removedrows.h"

#include <gtest/gtest.h>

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
        EXPECT_TRUE(std::is_sorted(plan.removedRows.begin(), plan.removedRows.end())) << c.what;
        for (const auto& change : plan.changedMarks)
        {
            EXPECT_EQ(std::count(plan.removedRows.begin(), plan.removedRows.end(), change.first), 0)
                << c.what << ": a removed row has no mark to change";
        }
    }
}
