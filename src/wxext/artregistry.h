#ifndef KESTRINE_WXEXT_ARTREGISTRY_H
#define KESTRINE_WXEXT_ARTREGISTRY_H

#include <wx/bitmap.h>
#include <wx/icon.h>

class wxImageList;

// The program's compiled-in images, looked up by the name of their art file,
// such as "../wx/art/search.xpm". Unknown names give an empty bitmap/icon.
wxBitmap GetBitmapResource(const wxString& name);
// The frame icon for "../wx/art/kinscope.xpm"; an empty icon otherwise.
wxIcon GetIconResource(const wxString& name);

// Group marks of the result rows, the image indices of the results list.
enum GroupMark
{
    GROUP_MARK_FIRST = 0, // a small document with a stem down to the next row
    GROUP_MARK_INNER = 1, // vertical line through the row with a branch right
    GROUP_MARK_LAST = 2,  // vertical line ending in a branch right
    GROUP_MARK_NONE = 3   // empty
};

// The four 16x16 marks, in index order.
wxBitmap GetGroupMarkBitmap(int mark);
// A new 16x16 image list with masks holding the four marks; the caller owns it.
wxImageList* CreateGroupMarkImageList();

#endif
