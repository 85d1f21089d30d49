#ifndef KESTRINE_VIEW_GROUPMARK_H
#define KESTRINE_VIEW_GROUPMARK_H

// Group marks of the result rows, the image indices of the results list
// (view/groupmarkart.h draws them).
enum GroupMark : int
{
    GROUP_MARK_FIRST = 0, // a small document with a stem down to the next row
    GROUP_MARK_INNER = 1, // vertical line through the row with a branch right
    GROUP_MARK_LAST = 2,  // vertical line ending in a branch right
    GROUP_MARK_NONE = 3,  // empty
    // Added to a mark for the image of a row of a reference folder: the
    // same mark with a small padlock beside it.
    GROUP_MARK_REFERENCE = 4
};

#endif
