#ifndef KESTRINE_WXEXT_ARTREGISTRY_H
#define KESTRINE_WXEXT_ARTREGISTRY_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

class wxDC;
class wxImageList;

// The program's compiled-in images, looked up by the name of their art file,
// such as "../wx/art/search.xpm". Unknown names give an empty bitmap/icon.
wxBitmap GetBitmapResource(const wxString& name);
// The same picture at 1x and 2x, for menus and tool bars on any scale.
wxBitmapBundle GetBitmapBundleResource(const wxString& name);
// The program icon, drawn from its SVG at the usual icon sizes.
wxIconBundle GetProgramIcons();
// The 32 px program icon for "../wx/art/kinscope.xpm"; an empty icon otherwise.
wxIcon GetIconResource(const wxString& name);

// The 16x16 group marks of the results list (GroupMark in view/groupmark.h),
// in index order: the four marks, then the same four with the padlock of a
// reference row (GROUP_MARK_REFERENCE + mark).
wxBitmap GetGroupMarkBitmap(int mark);
// A new image list for the group marks of the results list, the caller owns
// it. Its pictures keep the room for the marks, which the list draws over
// them with DrawGroupMark in the colour of the row's text: clear ones for the
// four marks, the padlock alone for a reference row's (GROUP_MARK_REFERENCE +
// mark).
wxImageList* CreateGroupMarkImageList();
// One mark drawn into box in the given colour. Its vertical lines run from
// top to bottom, the edges of the row, so that a group's marks join.
void DrawGroupMark(wxDC& dc, int mark, const wxRect& box, int top, int bottom, const wxColour& colour);

#endif
