#ifndef KESTRINE_VIEW_GROUPMARKART_H
#define KESTRINE_VIEW_GROUPMARKART_H

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;
class wxImageList;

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
