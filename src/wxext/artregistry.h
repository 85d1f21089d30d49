#ifndef KESTRINE_WXEXT_ARTREGISTRY_H
#define KESTRINE_WXEXT_ARTREGISTRY_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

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
// A new 16x16 image list with masks holding the eight marks; the caller owns it.
wxImageList* CreateGroupMarkImageList();

#endif
