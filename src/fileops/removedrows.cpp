#include "fileops/removedrows.h"

#include <algorithm>

namespace
{
struct Row
{
    size_t original;
    int mark;
    bool marked;
    bool gone;
};

// The nearest marked row above row (row may be the row count), or -1.
long PrevMarked(const std::vector<Row>& rows, long row)
{
    for (long r = std::min<long>(row, static_cast<long>(rows.size())) - 1; r >= 0; --r)
    {
        if (rows[static_cast<size_t>(r)].marked)
            return r;
    }
    return -1;
}
} // namespace

RowRemovalPlan PlanRowRemoval(const std::vector<int>& marks, const std::vector<bool>& marked,
                              const std::vector<bool>& gone)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < marks.size(); ++i)
        rows.push_back({i, marks[i], i < marked.size() && marked[i], i < gone.size() && gone[i]});

    RowRemovalPlan plan;
    for (long r = PrevMarked(rows, static_cast<long>(rows.size())); r >= 0; r = PrevMarked(rows, r))
    {
        size_t row = static_cast<size_t>(r);
        if (!rows[row].gone)
            continue;
        if (rows[row].mark == GROUP_MARK_FIRST && row + 1 < rows.size())
        {
            if (rows[row + 1].mark == GROUP_MARK_LAST)
            {
                plan.removedRows.push_back(rows[row + 1].original);
                rows.erase(rows.begin() + static_cast<long>(row) + 1);
            }
            else
            {
                rows[row + 1].mark = GROUP_MARK_FIRST;
            }
        }
        else if (rows[row].mark == GROUP_MARK_LAST && row > 0)
        {
            if (rows[row - 1].mark != GROUP_MARK_FIRST)
            {
                rows[row - 1].mark = GROUP_MARK_LAST;
            }
            else
            {
                plan.removedRows.push_back(rows[row - 1].original);
                rows.erase(rows.begin() + static_cast<long>(row) - 1);
                --row;
            }
        }
        plan.removedRows.push_back(rows[row].original);
        rows.erase(rows.begin() + static_cast<long>(row));
        r = static_cast<long>(row);
    }

    std::sort(plan.removedRows.begin(), plan.removedRows.end());
    for (const Row& row : rows)
    {
        if (row.mark != marks[row.original])
            plan.changedMarks.emplace_back(row.original, row.mark);
    }
    return plan;
}
