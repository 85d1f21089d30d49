#include "wxext/artregistry.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/imaglist.h>

#include "view/groupmark.h"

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
#include "wxext/art/groupfirst.xpm"
#include "wxext/art/groupinner.xpm"
#include "wxext/art/grouplast.xpm"
#include "wxext/art/groupnone.xpm"
#include "wxext/art/grouplockfirst.xpm"
#include "wxext/art/grouplockinner.xpm"
#include "wxext/art/grouplocklast.xpm"
#include "wxext/art/grouplocknone.xpm"
#include "wxext/art/kestrine_svg.h"

namespace
{
struct ArtEntry
{
    const char* name;
    const char* const* xpm;
    const char* const* xpm2x; // the same picture drawn at twice the size
};

const ArtEntry kBitmaps[] = {
    {"../wx/art/search.xpm", search_xpm, search_2x_xpm},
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

const char* const* const kGroupMarks[] = {groupfirst_xpm,    groupinner_xpm,     grouplast_xpm,
                                          groupnone_xpm,     grouplockfirst_xpm, grouplockinner_xpm,
                                          grouplocklast_xpm, grouplocknone_xpm};
} // namespace

namespace
{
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
    return entry ? wxBitmap(entry->xpm) : wxNullBitmap;
}

wxBitmapBundle GetBitmapBundleResource(const wxString& name)
{
    const ArtEntry* entry = FindArt(name);
    if (!entry)
        return wxBitmapBundle();
    return wxBitmapBundle::FromBitmaps(wxBitmap(entry->xpm), wxBitmap(entry->xpm2x));
}

wxIconBundle GetProgramIcons()
{
    const wxBitmapBundle svg = wxBitmapBundle::FromSVG(kestrine_svg, wxSize(32, 32));
    wxIconBundle icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
    {
        wxIcon icon;
        icon.CopyFromBitmap(svg.GetBitmap(wxSize(size, size)));
        icons.AddIcon(icon);
    }
    return icons;
}

wxIcon GetIconResource(const wxString& name)
{
    if (name == "../wx/art/kinscope.xpm")
        return GetProgramIcons().GetIcon(wxSize(32, 32));
    return wxNullIcon;
}

wxBitmap GetGroupMarkBitmap(int mark)
{
    if (mark < 0 || mark >= static_cast<int>(WXSIZEOF(kGroupMarks)))
        return wxNullBitmap;
    return wxBitmap(kGroupMarks[mark]);
}

wxImageList* CreateGroupMarkImageList()
{
    // The list draws the marks over these pictures, which keep their room:
    // clear ones, and for a reference row the padlock alone.
    auto* images = new wxImageList(16, 16, true, 2 * GROUP_MARK_REFERENCE);
    wxImage blank(16, 16);
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), 16 * 16, 0);
    for (int mark = 0; mark < GROUP_MARK_REFERENCE; ++mark)
        images->Add(wxBitmap(blank));
    for (int mark = 0; mark < GROUP_MARK_REFERENCE; ++mark)
        images->Add(wxBitmap(grouplocknone_xpm));
    return images;
}

void DrawGroupMark(wxDC& dc, int mark, const wxRect& box, int top, int bottom, const wxColour& colour)
{
    if (mark != GROUP_MARK_FIRST && mark != GROUP_MARK_INNER && mark != GROUP_MARK_LAST)
        return;
    const int unit = std::max(1, box.height / 16); // a line is two units wide
    const int stemX = box.x + box.width * 6 / 16;
    const int midY = box.y + box.height / 2;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    if (mark == GROUP_MARK_FIRST)
    {
        // A page, and the stem down to the next row.
        const wxRect page(box.x + box.width * 2 / 16, box.y + box.height / 16, box.width * 9 / 16,
                          box.height * 11 / 16);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(colour, unit));
        dc.DrawRectangle(page);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(stemX, page.GetBottom(), 2 * unit, bottom - page.GetBottom());
    }
    else
    {
        // An inner row's line goes through the row, the last row's ends at
        // its branch; both branch right, towards the path.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        const int lineBottom = mark == GROUP_MARK_INNER ? bottom : midY + unit;
        dc.DrawRectangle(stemX, top, 2 * unit, lineBottom - top);
        dc.DrawRectangle(stemX, midY - unit, box.GetRight() - stemX + 1, 2 * unit);
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}
