// The program's pictures come at 1x and 2x, and the program icon is drawn
// from its SVG at every size asked for.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "dialogs/includeexcludedlg.h"
#include "wxext/artregistry.h"

namespace
{
// True when the 2x picture is more than the 1x one with every pixel doubled:
// the art is drawn at both sizes, not enlarged.
bool DrawnAnew(const wxBitmap& small, const wxBitmap& large)
{
    const wxImage doubled = small.ConvertToImage().Scale(small.GetWidth() * 2, small.GetHeight() * 2);
    const wxImage big = large.ConvertToImage();
    if (doubled.GetSize() != big.GetSize())
        return false;
    for (int y = 0; y < big.GetHeight(); ++y)
        for (int x = 0; x < big.GetWidth(); ++x)
            if (doubled.IsTransparent(x, y) != big.IsTransparent(x, y) ||
                (!big.IsTransparent(x, y) &&
                 (doubled.GetRed(x, y) != big.GetRed(x, y) || doubled.GetGreen(x, y) != big.GetGreen(x, y))))
                return true;
    return false;
}

void ExpectTwoSizes(const wxBitmapBundle& bundle, const char* name)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(bundle.IsOk());
    const wxSize size = bundle.GetDefaultSize();
    EXPECT_LE(size.x, 16);
    const wxBitmap small = bundle.GetBitmap(size);
    const wxBitmap large = bundle.GetBitmap(size * 2);
    ASSERT_TRUE(large.IsOk());
    EXPECT_EQ(large.GetSize(), size * 2);
    // Circles and slants: whichever picture has one must differ from the
    // plainly doubled 1x picture.
    EXPECT_TRUE(DrawnAnew(small, large));
}
} // namespace

TEST(Art, MenuToolBarAndDialogPicturesComeAtTwoSizes)
{
    wxInitAllImageHandlers();
    // Pictures with a curve or a slant somewhere (the straight-edged ones
    // have nothing a larger drawing could round).
    for (const char* name : {"../wx/art/search.xpm", "../wx/art/about.xpm", "../wx/art/find.xpm",
                             "../wx/art/printpreview.xpm", "../wx/art/delete.xpm", "../wx/art/quit.xpm"})
        ExpectTwoSizes(GetBitmapBundleResource(name), name);
    for (const char* name : {"art/edit.xpm", "art/delete.xpm", "art/next.xpm", "art/home.xpm"})
        ExpectTwoSizes(IncludeExcludeDlg::GetBitmapBundleResource(name), name);
    EXPECT_FALSE(GetBitmapBundleResource("../wx/art/none.xpm").IsOk());
}

TEST(Art, ProgramIconIsDrawnAtEverySize)
{
    const wxIconBundle icons = GetProgramIcons();
    for (int size : {16, 32, 48, 256})
    {
        SCOPED_TRACE(size);
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        // Transparent corners, an opaque middle.
        EXPECT_EQ(0, image.GetAlpha(0, 0));
        EXPECT_EQ(255, image.GetAlpha(size * 5 / 8, size / 2));
    }
}
