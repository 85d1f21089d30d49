// The geometry record's text form and its screen limits; no window needed.
#include <gtest/gtest.h>

#include "wxext/progressdialogex.h"
#include "wxext/windowgeometry.h"

namespace
{

CWindowGeometry Make(int x, int y, int w, int h, bool maxi = false, bool res = false)
{
    CWindowGeometry g;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.maximized = maxi;
    g.reserved = res;
    return g;
}

void ExpectSame(const CWindowGeometry& want, const CWindowGeometry& got)
{
    EXPECT_EQ(want.x, got.x);
    EXPECT_EQ(want.y, got.y);
    EXPECT_EQ(want.width, got.width);
    EXPECT_EQ(want.height, got.height);
    EXPECT_EQ(want.maximized, got.maximized);
    EXPECT_EQ(want.reserved, got.reserved);
}

TEST(WindowGeometry, TextRoundTripKeepsEveryField)
{
    const CWindowGeometry cases[] = {
        Make(120, 80, 640, 480),
        Make(-1920, -5, 1, 2, true, false),
        Make(0, 0, 0, 0, false, true),
        Make(7, 8, 9, 10, true, true),
    };
    for (const CWindowGeometry& g : cases)
    {
        CWindowGeometry back = Make(1, 1, 1, 1, true, true);
        EXPECT_TRUE(back.FromText(g.ToText())) << g.ToText();
        ExpectSame(g, back);
    }
    EXPECT_EQ("120,80,640,480,0,0", Make(120, 80, 640, 480).ToText());
    EXPECT_EQ("-3,4,5,6,1,0", Make(-3, 4, 5, 6, true).ToText());
}

TEST(WindowGeometry, FromTextTakesConvertedFieldsAndKeepsTheRest)
{
    struct Case
    {
        const char* text;
        CWindowGeometry want;
    };
    // The record starts as 1,2,3,4 with both flags set.
    const Case cases[] = {
        {"100,100", Make(100, 100, 3, 4)}, // flags missing: false
        {"10,10,0,300,0,0", Make(10, 10, 0, 300)},
        {"100,100,400,300,1,0", Make(100, 100, 400, 300, true)},
        {"  5,6,7,8,2,3", Make(5, 6, 7, 8, true, true)}, // leading spaces, non-zero flags
        {"5,x,7,8,1,1", Make(5, 2, 3, 4)},               // stops at the first bad field
        {"garbage", Make(1, 2, 3, 4)},
        {"9,9,9,9,0", Make(9, 9, 9, 9, false, false)},
    };
    for (const Case& c : cases)
    {
        CWindowGeometry g = Make(1, 2, 3, 4, true, true);
        EXPECT_TRUE(g.FromText(c.text)) << c.text;
        SCOPED_TRACE(c.text);
        ExpectSame(c.want, g);
    }
}

TEST(WindowGeometry, EmptyTextIsRejectedAndChangesNothing)
{
    CWindowGeometry g = Make(1, 2, 3, 4, true, true);
    EXPECT_FALSE(g.FromText(wxEmptyString));
    ExpectSame(Make(1, 2, 3, 4, true, true), g);
}

TEST(WindowGeometry, UnusableLimitsOnAVirtualScreen)
{
    // Two monitors side by side, the left one at a negative origin.
    const wxRect vs(-1280, 0, 2560, 1024);
    struct Case
    {
        CWindowGeometry g;
        bool unusable;
    };
    const Case cases[] = {
        {Make(0, 0, 640, 480), false},       {Make(-1280, 0, 2560, 1024), false},
        {Make(-1280, 0, 2561, 1024), false}, // right edge x+w-1 == VX+VW: accepted
        {Make(-1280, 0, 2562, 1024), true},  // one pixel more
        {Make(0, 0, 100, 1025), false},      // bottom edge y+h-1 == VY+VH
        {Make(0, 0, 100, 1026), true},       {Make(-1281, 0, 100, 100), true},
        {Make(0, -1, 100, 100), true},       {Make(10, 10, 0, 300), true},
        {Make(10, 10, 300, -1), true},       {Make(2000, 900, 300, 300), true}, // a monitor that is gone
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unusable, c.g.IsUnusableIn(vs)) << c.g.ToText();
}

TEST(WindowGeometry, PointOnScreenHasStrictUpperBounds)
{
    const wxRect vs(-100, -50, 200, 100);
    EXPECT_TRUE(IsPointOnScreen(wxPoint(-100, -50), vs));
    EXPECT_TRUE(IsPointOnScreen(wxPoint(99, 49), vs));
    EXPECT_FALSE(IsPointOnScreen(wxPoint(100, 0), vs));
    EXPECT_FALSE(IsPointOnScreen(wxPoint(0, 50), vs));
    EXPECT_FALSE(IsPointOnScreen(wxPoint(-101, 0), vs));
}

TEST(WindowGeometry, StartRectangleFitsTheWorkArea)
{
    // A 1366x768 screen with a 32 px panel at the bottom.
    const wxRect screen(0, 0, 1366, 768);
    const wxRect work(0, 0, 1366, 736);
    const wxSize roomy(1100, 760);
    struct Case
    {
        const char* stored;
        wxRect want;
        bool centred;
    };
    const Case cases[] = {
        // Nothing stored: three quarters of the work area, centred in it.
        {"", wxRect(171, 92, 1024, 552), true},
        // Stored on a larger screen that is gone: centred at the default size.
        {"200,100,1600,1000,0,0", wxRect(171, 92, 1024, 552), true},
        // On the screen and inside the work area: kept as it is.
        {"40,50,500,420,0,0", wxRect(40, 50, 500, 420), false},
        // On the screen but taller than the work area: shrunk into it.
        {"10,0,800,768,0,0", wxRect(10, 0, 800, 736), false},
        // Reaching under the panel: moved up into the work area.
        {"300,400,600,360,0,0", wxRect(300, 376, 600, 360), false},
    };
    for (const Case& c : cases)
    {
        CWindowGeometry stored;
        stored.FromText(c.stored);
        bool centred = !c.centred;
        EXPECT_EQ(c.want, StartWindowRect(stored, work, screen, roomy, &centred)) << c.stored;
        EXPECT_EQ(c.centred, centred) << c.stored;
    }
    // A large work area: the default stops at the roomy size.
    CWindowGeometry none;
    EXPECT_EQ(wxRect(410, 160, 1100, 760),
              StartWindowRect(none, wxRect(0, 0, 1920, 1080), wxRect(0, 0, 1920, 1080), roomy));
}

TEST(ProgressGate, OpensFiveHundredMillisecondsAfterTheLastForward)
{
    EXPECT_TRUE(ProgressGatePasses(1000, 0));
    EXPECT_TRUE(ProgressGatePasses(1500, 1000));
    EXPECT_FALSE(ProgressGatePasses(1499, 1000));
    EXPECT_FALSE(ProgressGatePasses(1000, 1000));
    // A clock that went backwards keeps the gate shut until it catches up.
    EXPECT_FALSE(ProgressGatePasses(900, 1000));
}

} // namespace
