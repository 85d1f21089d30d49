// The group marks of the results list join from a group's first row to its
// last, whatever the row height, and take the colour of the row's text, so
// they show in light and dark themes and on a selected row.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "frame/kestrine.h"
#include "resultrows.h"
#include "testutil.h"
#include "view/groupmark.h"
#include "view/vmlistview.h"
#include "view/groupmarkart.h"
#include "wxext/artregistry.h"

namespace
{
// The marks of one group as pixels: rows[i] is the i-th row's rectangle in
// the image, colours[i] the colour its mark must have. Checks that some
// column is inked all through the inner rows, and that along it the line
// runs without a gap from below the first row's page to the last row's
// branch, where it stops.
void ExpectJoinedMarks(const wxImage& image, const std::vector<wxRect>& rows,
                       const std::vector<wxColour>& colours)
{
    ASSERT_GE(rows.size(), 3u);
    auto inked = [&](int x, int y, size_t row)
    {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
            return false;
        const wxColour& c = colours[row];
        return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
               image.GetBlue(x, y) == c.Blue();
    };
    auto through = [&](int x, size_t row)
    {
        for (int y = rows[row].y; y < rows[row].GetBottom() + 1; ++y)
            if (!inked(x, y, row))
                return false;
        return true;
    };
    const wxRect& first = rows.front();
    int stem = -1;
    for (int x = first.x; x < first.x + 64 && stem < 0; ++x)
        if (through(x, 1))
            stem = x;
    ASSERT_GE(stem, 0) << "no line runs through the second row";
    for (size_t row = 1; row + 1 < rows.size(); ++row)
        EXPECT_TRUE(through(stem, row)) << "gap in row " << row;

    // The first row: a page, and below it the stem down to the row's foot.
    int top = first.GetBottom();
    while (top > first.y && inked(stem, top - 1, 0))
        --top;
    EXPECT_LT(top, first.GetBottom() - 1) << "no stem below the first row's page";
    bool page = false;
    for (int y = first.y; y + 1 < top && !page; ++y)
        for (int x = first.x; x < first.x + 64 && !page; ++x)
            page = inked(x, y, 0);
    EXPECT_TRUE(page) << "the first row's mark has no page";

    // The last row: the line comes in at the top and ends at its branch.
    const size_t lastRow = rows.size() - 1;
    const wxRect& last = rows.back();
    int bottom = last.y;
    while (bottom < last.GetBottom() && inked(stem, bottom + 1, lastRow))
        ++bottom;
    EXPECT_TRUE(inked(stem, last.y, lastRow)) << "gap at the last row's top";
    EXPECT_LT(bottom, last.GetBottom() - 2) << "the line does not end at the branch";
    EXPECT_TRUE(inked(stem + 5, bottom, lastRow) || inked(stem + 5, bottom - 1, lastRow)) << "no branch";
}

const int kMarks[] = {GROUP_MARK_FIRST, GROUP_MARK_INNER, GROUP_MARK_INNER, GROUP_MARK_LAST};

TEST(GroupMarks, DrawnRowByRowTheyJoinInTheTextColour)
{
    const int rowHeight = 23; // taller than the 16 px marks, as the list's rows are
    const struct
    {
        const char* theme;
        wxColour text;
        wxColour background;
    } themes[] = {
        {"light", *wxBLACK, *wxWHITE},
        {"dark", wxColour(238, 238, 236), wxColour(45, 45, 45)},
    };
    const int count = static_cast<int>(WXSIZEOF(kMarks));
    for (const auto& t : themes)
    {
        SCOPED_TRACE(t.theme);
        wxBitmap bitmap(40, count * rowHeight, 24);
        std::vector<wxRect> rows;
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(t.background));
            dc.Clear();
            for (int row = 0; row < count; ++row)
            {
                const wxRect rect(0, row * rowHeight, 40, rowHeight);
                rows.push_back(rect);
                // Each row clipped to itself, as the list paints them.
                wxDCClipper clip(dc, rect);
                DrawGroupMark(dc, kMarks[row], wxRect(2, rect.y + 3, 16, 16), rect.y, rect.y + rowHeight,
                              t.text);
            }
        }
        ExpectJoinedMarks(bitmap.ConvertToImage(), rows, std::vector<wxColour>(rows.size(), t.text));
    }
}

using GroupMarksInTheList = testutil::GuiTest;

// The real list on the screen, a selected row among the group's, with and
// without check boxes.
TEST_F(GroupMarksInTheList, JoinOnTheScreen)
{
    wxInitAllImageHandlers(); // to read the screenshots
    Config()->Write("Main frame", "0,0,700,360,0,0");
    auto* frame = new Kestrine(nullptr);
    CVmListView* list = frame->GetList();
    testutil::AppendGroup(
        list, {"/data/a/report.pdf", "/data/b/report.pdf", "/data/c/report.pdf", "/data/d/report.pdf"},
        185344);
    list->FitColumnsToData();
    list->Select(1);
    frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(frame));
    for (const bool boxes : {false, true})
    {
        SCOPED_TRACE(boxes ? "check boxes" : "no check boxes");
        list->SetCheckBoxMode(boxes);
        list->FitColumnsToData();
        list->Refresh();
        ASSERT_TRUE(testutil::WaitForPainted(list));

        const wxString png = TempPath(boxes ? "boxes.png" : "plain.png");
        wxArrayString output, errors;
        ASSERT_EQ(0, wxExecute("import -window root \"" + png + "\"", output, errors, wxEXEC_SYNC));
        wxImage screen;
        ASSERT_TRUE(screen.LoadFile(png));

        std::vector<wxRect> rows;
        std::vector<wxColour> colours;
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            wxRect rect;
            ASSERT_TRUE(list->GetItemRect(row, rect));
            rect.SetPosition(list->ClientToScreen(rect.GetPosition()));
            rect.width = list->GetColumnWidth(0);
            rows.push_back(rect);
            colours.push_back(list->IsSelected(row) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                                    : list->GetForegroundColour());
        }
        ExpectJoinedMarks(screen, rows, colours);
    }
    testutil::DestroyNow(frame);
}
} // namespace
