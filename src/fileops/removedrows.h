#ifndef KESTRINE_FILEOPS_REMOVEDROWS_H
#define KESTRINE_FILEOPS_REMOVEDROWS_H

#include <cstddef>
#include <utility>
#include <vector>

#include "view/groupmark.h"

// What to do to the results list once files are gone.
struct RowRemovalPlan
{
    std::vector<size_t> removedRows;                  // indices before any removal, ascending
    std::vector<std::pair<size_t, int>> changedMarks; // surviving row (index before removal), new mark
};

// Walks the marked rows from the last to the first; a row whose file is gone
// is removed, and its group is kept consistent: when a group's first row goes
// the next row becomes first, unless that is the last row, which then goes too
// (a group of one is no group); when a group's last row goes the row above
// becomes last, unless it is the group's first, which then goes too.
// marks, marked and gone are parallel, one entry per row.
RowRemovalPlan PlanRowRemoval(const std::vector<int>& marks, const std::vector<bool>& marked,
                              const std::vector<bool>& gone);

#endif
