#include "wxext/artregistry.h"

#include <wx/imaglist.h>

#include "wxext/art/about.xpm"
#include "wxext/art/copy.xpm"
#include "wxext/art/delete.xpm"
#include "wxext/art/fileopen.xpm"
#include "wxext/art/fileoperations.xpm"
#include "wxext/art/filesaveas.xpm"
#include "wxext/art/find.xpm"
#include "wxext/art/groupfirst.xpm"
#include "wxext/art/groupinner.xpm"
#include "wxext/art/grouplast.xpm"
#include "wxext/art/groupnone.xpm"
#include "wxext/art/kinscope.xpm"
#include "wxext/art/monitor.xpm"
#include "wxext/art/print.xpm"
#include "wxext/art/printpreview.xpm"
#include "wxext/art/properties.xpm"
#include "wxext/art/quit.xpm"
#include "wxext/art/search.xpm"

namespace
{
struct ArtEntry
{
    const char* name;
    const char* const* xpm;
};

const ArtEntry kBitmaps[] = {
    {"../wx/art/search.xpm", search_xpm},
    {"../wx/art/fileopen.xpm", fileopen_xpm},
    {"../wx/art/filesaveas.xpm", filesaveas_xpm},
    {"../wx/art/print.xpm", print_xpm},
    {"../wx/art/printpreview.xpm", printpreview_xpm},
    {"../wx/art/quit.xpm", quit_xpm},
    {"../wx/art/copy.xpm", copy_xpm},
    {"../wx/art/fileoperations.xpm", fileoperations_xpm},
    {"../wx/art/delete.xpm", delete_xpm},
    {"../wx/art/find.xpm", find_xpm},
    {"../wx/art/properties.xpm", properties_xpm},
    {"../wx/art/monitor.xpm", monitor_xpm},
    {"../wx/art/about.xpm", about_xpm},
};

const char* const* const kGroupMarks[] = {groupfirst_xpm, groupinner_xpm, grouplast_xpm, groupnone_xpm};
} // namespace

wxBitmap GetBitmapResource(const wxString& name)
{
    for (const ArtEntry& entry : kBitmaps)
    {
        if (name == entry.name)
            return wxBitmap(entry.xpm);
    }
    return wxNullBitmap;
}

wxIcon GetIconResource(const wxString& name)
{
    if (name == "../wx/art/kinscope.xpm")
        return wxIcon(kinscope_xpm);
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
    auto* images = new wxImageList(16, 16, true, 1);
    for (int mark = 0; mark < static_cast<int>(WXSIZEOF(kGroupMarks)); ++mark)
        images->Add(GetGroupMarkBitmap(mark));
    return images;
}
