/*
 * Holds a window's rectangle and maximized flag. It checks that rectangle against the virtual
 * screen, applies it to or captures it from a window, and turns it into and back from its settings
 * text. It also chooses where a main window opens. The virtual screen is the union of all display
 * geometries. ApplyTo and StartWindowRect both fall back to a centred placement when the stored
 * rectangle is unusable there.
 */
#include "wxext/windowgeometry.h"

#include <algorithm>
#include <cstdio>

#include <wx/display.h>
#include <wx/window.h>

bool CWindowGeometry::IsUnusable() const
{
    return IsUnusableIn(GetVirtualScreenRect());
}

bool CWindowGeometry::IsUnusableIn(const wxRect& vs) const
{
    // Zero or negative sizes, as in a default-constructed geometry, count as unusable.
    if (width <= 0 || height <= 0)
        return true;
    // 64-bit sums: stored texts may hold any int.
    const long long right = static_cast<long long>(x) + width - 1;
    const long long bottom = static_cast<long long>(y) + height - 1;
    return x < vs.x || y < vs.y || right > static_cast<long long>(vs.x) + vs.width ||
           bottom > static_cast<long long>(vs.y) + vs.height;
}

void CWindowGeometry::ApplyTo(wxWindow* window) const
{
    // Tested against the displays present when the call is made.
    if (IsUnusable())
        window->Centre(wxBOTH);
    else
        window->SetSize(x, y, width, height, wxSIZE_AUTO);
}

void CWindowGeometry::CaptureFrom(const wxWindow* window)
{
    const wxPoint pos = window->GetPosition();
    const wxSize size = window->GetSize();
    x = pos.x;
    y = pos.y;
    width = size.x;
    height = size.y;
}

wxString CWindowGeometry::ToText() const
{
    // Flags are written as 0 or 1, so FromText reads them back with %d.
    return wxString::Format("%d,%d,%d,%d,%d,%d", x, y, width, height, maximized ? 1 : 0, reserved ? 1 : 0);
}

bool CWindowGeometry::FromText(const wxString& text)
{
    if (text.empty())
        return false;
    // For example, "10,20" changes only x and y: width and height keep their values, and both
    // flags become false.
    int values[6] = {x, y, width, height, 0, 0};
    const std::string narrow = text.ToStdString();
    std::sscanf(narrow.c_str(), "%d,%d,%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3],
                &values[4], &values[5]);
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    maximized = values[4] != 0;
    reserved = values[5] != 0;
    // True for any non-empty text, even one in which no field converted.
    return true;
}

wxRect StartWindowRect(const CWindowGeometry& stored, const wxRect& workArea, const wxRect& virtualScreen,
                       const wxSize& maxDefault, bool* centred)
{
    wxRect rect;
    const bool keep = !stored.IsUnusableIn(virtualScreen);
    if (keep)
    {
        // Shrinks first, then moves. For example, work area 0,0,1920,1040 and stored
        // 1500,100,800,600 keep width 800; the right edge 2299 exceeds 1919, so x becomes max(0,
        // 1919 - 800 + 1) = 1120.
        rect = wxRect(stored.x, stored.y, std::min(stored.width, workArea.width),
                      std::min(stored.height, workArea.height));
        // Shrunk or not, the window stays inside the work area when it fits.
        if (rect.GetRight() > workArea.GetRight())
            rect.x = std::max(workArea.x, workArea.GetRight() - rect.width + 1);
        if (rect.GetBottom() > workArea.GetBottom())
            rect.y = std::max(workArea.y, workArea.GetBottom() - rect.height + 1);
        // Pulls in a stored rectangle that lies left of or above the work area while still on the
        // virtual screen.
        rect.x = std::max(rect.x, workArea.x);
        rect.y = std::max(rect.y, workArea.y);
    }
    else
    {
        // For example, a 1920x1040 work area with maxDefault 1200x900 gives 1200x780, placed at x
        // 360 and y 130.
        rect.width = std::min(workArea.width * 3 / 4, maxDefault.x);
        rect.height = std::min(workArea.height * 3 / 4, maxDefault.y);
        rect.x = workArea.x + (workArea.width - rect.width) / 2;
        rect.y = workArea.y + (workArea.height - rect.height) / 2;
    }
    if (centred)
        *centred = !keep;
    return rect;
}

wxRect GetWorkAreaAt(const wxPoint& point)
{
    // A point on no display falls back to display 0.
    int index = wxDisplay::GetFromPoint(point);
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxRect GetVirtualScreenRect()
{
    wxRect all;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const wxRect r = wxDisplay(i).GetGeometry();
        // The first display's geometry seeds the union. With no displays the result is the default
        // rectangle.
        all = (i == 0) ? r : all.Union(r);
    }
    return all;
}

bool IsPointOnScreen(const wxPoint& p, const wxRect& vs)
{
    // Left and top are inclusive, right and bottom exclusive. With vs 0,0,1920,1080, x 1919 is on
    // the screen and x 1920 is not.
    return p.x >= vs.x && p.x < vs.x + vs.width && p.y >= vs.y && p.y < vs.y + vs.height;
}
