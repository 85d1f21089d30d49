#include "fileops/removedrows.h"

namespace
{
const size_t kNone = static_cast<size_t>(-1);
} // namespace

// One walk from the last row up. The rows still present form a doubly
// linked list, so "the row below" and "the row above" are the nearest
// surviving neighbours, and removing a row costs nothing: the plan is linear
// in the number of rows. A row removed above the current one (a first row
// whose last row went) is passed over when the walk reaches it.
RowRemovalPlan PlanRowRemoval(const std::vector<int>& marks, const std::vector<bool>& marked,
                              const std::vector<bool>& gone)
{
    const size_t n = marks.size();
    std::vector<int> mark = marks;
    std::vector<size_t> prev(n), next(n);
    std::vector<char> alive(n, 1);
    for (size_t i = 0; i < n; ++i)
    {
        prev[i] = i == 0 ? kNone : i - 1;
        next[i] = i + 1 == n ? kNone : i + 1;
    }
    auto remove = [&](size_t i)
    {
        alive[i] = 0;
        if (prev[i] != kNone)
            next[prev[i]] = next[i];
        if (next[i] != kNone)
            prev[next[i]] = prev[i];
    };

    for (size_t i = n; i-- > 0;)
    {
        if (!alive[i] || i >= marked.size() || !marked[i] || i >= gone.size() || !gone[i])
            continue;
        if (mark[i] == GROUP_MARK_FIRST && next[i] != kNone)
        {
            const size_t below = next[i];
            if (mark[below] == GROUP_MARK_LAST)
                remove(below); // a group of one is no group
            else
                mark[below] = GROUP_MARK_FIRST;
        }
        else if (mark[i] == GROUP_MARK_LAST && prev[i] != kNone)
        {
            const size_t above = prev[i];
            if (mark[above] != GROUP_MARK_FIRST)
                mark[above] = GROUP_MARK_LAST;
            else
                remove(above);
        }
        remove(i);
    }

    RowRemovalPlan plan;
    for (size_t i = 0; i < n; ++i)
    {
        if (!alive[i])
            plan.removedRows.push_back(i);
        else if (mark[i] != marks[i])
            plan.changedMarks.emplace_back(i, mark[i]);
    }
    return plan;
}
