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

// The four 16x16 group marks of the results list (GroupMark in
// view/groupmark.h), in index order.
wxBitmap GetGroupMarkBitmap(int mark);
// A new 16x16 image list with masks holding the four marks; the caller owns it.
wxImageList* CreateGroupMarkImageList();

#endif
