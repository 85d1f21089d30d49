/*
 * Looks up the program's compiled-in XPM pictures by the name of their art file and builds plain
 * bitmaps or 1x/2x bundles from them. Both lookups go through one fixed table searched by exact
 * name, and an unknown name gives an empty bitmap or bundle rather than an error. The program icon
 * set is made from an embedded SVG instead of the table.
 */
#include "wxext/artregistry.h"

#include "wxext/art/about.xpm"
#include "wxext/art/about_2x.xpm"
#include "wxext/art/copy.xpm"
#include "wxext/art/copy_2x.xpm"
#include "wxext/art/delete.xpm"
#include "wxext/art/delete_2x.xpm"
#include "wxext/art/fileopen.xpm"
#include "wxext/art/fileopen_2x.xpm"
#include "wxext/art/fileoperations.xpm"
#include "wxext/art/fileoperations_2x.xpm"
#include "wxext/art/filesaveas.xpm"
#include "wxext/art/filesaveas_2x.xpm"
#include "wxext/art/find.xpm"
#include "wxext/art/find_2x.xpm"
#include "wxext/art/monitor.xpm"
#include "wxext/art/monitor_2x.xpm"
#include "wxext/art/print.xpm"
#include "wxext/art/print_2x.xpm"
#include "wxext/art/printpreview.xpm"
#include "wxext/art/printpreview_2x.xpm"
#include "wxext/art/properties.xpm"
#include "wxext/art/properties_2x.xpm"
#include "wxext/art/quit.xpm"
#include "wxext/art/quit_2x.xpm"
#include "wxext/art/search.xpm"
#include "wxext/art/search_2x.xpm"
#include "wxext/art/selectduplicates.xpm"
#include "wxext/art/selectduplicates_2x.xpm"
#include "wxext/art/kestrine_svg.h"

namespace
{
// One table row: the lookup name and the picture at normal size and at twice that size.
struct ArtEntry
{
    const char* name;
    const char* const* xpm;
    const char* const* xpm2x; // the same picture drawn at twice the size
};

// Names are compared whole, so a caller must pass the exact string, such as "../wx/art/find.xpm";
// "find.xpm" alone matches nothing.
const ArtEntry kBitmaps[] = {
    {"../wx/art/search.xpm", search_xpm, search_2x_xpm},
    {"../wx/art/selectduplicates.xpm", selectduplicates_xpm, selectduplicates_2x_xpm},
    {"../wx/art/fileopen.xpm", fileopen_xpm, fileopen_2x_xpm},
    {"../wx/art/filesaveas.xpm", filesaveas_xpm, filesaveas_2x_xpm},
    {"../wx/art/print.xpm", print_xpm, print_2x_xpm},
    {"../wx/art/printpreview.xpm", printpreview_xpm, printpreview_2x_xpm},
    {"../wx/art/quit.xpm", quit_xpm, quit_2x_xpm},
    {"../wx/art/copy.xpm", copy_xpm, copy_2x_xpm},
    {"../wx/art/fileoperations.xpm", fileoperations_xpm, fileoperations_2x_xpm},
    {"../wx/art/delete.xpm", delete_xpm, delete_2x_xpm},
    {"../wx/art/find.xpm", find_xpm, find_2x_xpm},
    {"../wx/art/properties.xpm", properties_xpm, properties_2x_xpm},
    {"../wx/art/monitor.xpm", monitor_xpm, monitor_2x_xpm},
    {"../wx/art/about.xpm", about_xpm, about_2x_xpm},
};
} // namespace

namespace
{
// Linear search in table order; the first matching entry wins, and null means no entry has that
// name.
const ArtEntry* FindArt(const wxString& name)
{
    for (const ArtEntry& entry : kBitmaps)
    {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}
} // namespace

wxBitmap GetBitmapResource(const wxString& name)
{
    const ArtEntry* entry = FindArt(name);
    // A new wxBitmap is built from the XPM data on every call; nothing is cached.
    return entry ? wxBitmap(entry->xpm) : wxNullBitmap;
}

wxBitmapBundle GetBitmapBundleResource(const wxString& name)
{
    const ArtEntry* entry = FindArt(name);
    if (!entry)
        return wxBitmapBundle();
    // The bundle holds both sizes, so the toolkit can use the 2x picture on a display scaled to
    // 200%.
    return wxBitmapBundle::FromBitmaps(wxBitmap(entry->xpm), wxBitmap(entry->xpm2x));
}

wxIconBundle GetProgramIcons()
{
    // The SVG is drawn again at each requested size below, so every icon is sharp; 32x32 is only
    // the bundle's default size.
    const wxBitmapBundle svg = wxBitmapBundle::FromSVG(kestrine_svg, wxSize(32, 32));
    wxIconBundle icons;
    // Seven sizes, from 16 up to 256 pixels square, one icon each in the bundle.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
    {
        wxIcon icon;
        icon.CopyFromBitmap(svg.GetBitmap(wxSize(size, size)));
        icons.AddIcon(icon);
    }
    return icons;
}
