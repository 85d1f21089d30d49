#ifndef KESTRINE_WXEXT_ARTREGISTRY_H
#define KESTRINE_WXEXT_ARTREGISTRY_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

// The program's compiled-in images, looked up by the name of their art file,
// such as "../wx/art/search.xpm". Unknown names give an empty bitmap/icon.
wxBitmap GetBitmapResource(const wxString& name);
// The same picture at 1x and 2x, for menus and tool bars on any scale.
wxBitmapBundle GetBitmapBundleResource(const wxString& name);
// The program icon, drawn from its SVG at the usual icon sizes.
wxIconBundle GetProgramIcons();

#endif
