#ifndef KESTRINE_WXEXT_WINDOWGEOMETRY_H
#define KESTRINE_WXEXT_WINDOWGEOMETRY_H

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// A window's outer rectangle and maximized state, with the one-line text form
// "x,y,width,height,maximized,reserved" kept in the settings store.
class CWindowGeometry
{
public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool reserved = false; // stored and read back; nothing acts on it

    // True when the rectangle is empty or does not lie inside the virtual
    // screen. The right and bottom limits are one pixel beyond the last pixel.
    bool IsUnusable() const;
    bool IsUnusableIn(const wxRect& virtualScreen) const;

    // Centres the window when unusable, otherwise moves and sizes it. The
    // maximized flag is the caller's business.
    void ApplyTo(wxWindow* window) const;
    // Position and outer size from the window; the flags stay as they are.
    void CaptureFrom(const wxWindow* window);

    wxString ToText() const;
    // scanf-like: fields that do not convert keep their values (the flags
    // become false). False, and nothing changed, for an empty text.
    bool FromText(const wxString& text);
};

// Where a main window opens. A stored geometry lying on the virtual screen is
// kept, shrunk where it is larger than the work area; otherwise (none stored,
// or off the screen) the window gets three quarters of the work area, at most
// maxDefault, centred in it. `centred` tells which case applied.
wxRect StartWindowRect(const CWindowGeometry& stored, const wxRect& workArea, const wxRect& virtualScreen,
                       const wxSize& maxDefault, bool* centred = nullptr);

// The work area (the screen less panels and docks) of the display holding
// the point, or of the first display.
wxRect GetWorkAreaAt(const wxPoint& point);

// The bounding rectangle of all monitors.
wxRect GetVirtualScreenRect();

// True when the point lies inside the rectangle (upper bounds strict).
bool IsPointOnScreen(const wxPoint& point, const wxRect& virtualScreen);

#endif
