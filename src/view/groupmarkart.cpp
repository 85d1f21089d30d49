#include "view/groupmarkart.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/imaglist.h>
#include <wx/pen.h>

#include "view/groupmark.h"
#include "wxext/art/grouplocknone.xpm"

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
