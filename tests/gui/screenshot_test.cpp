// Writes a picture of the main frame holding two groups when
// KESTRINE_SCREENSHOT_DIR names a folder (scripts/screenshot.sh --rows).
#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "engine/duplicates.h"
#include "frame/kestrine.h"
#include "resultrows.h"
#include "testutil.h"
#include "view/vmlistview.h"

namespace
{

using Screenshot = testutil::GuiTest;

TEST_F(Screenshot, MainFrameWithTwoGroups)
{
    wxString dir;
    if (!wxGetEnv("KESTRINE_SCREENSHOT_DIR", &dir) || dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";

    Config()->Write("Main frame", "0,0,900,420,0,0");
    auto* frame = new Kestrine(nullptr, ID_MAIN_FRAME, "Kestrine", wxDefaultPosition, wxSize(400, 400),
                               SYMBOL_KESTRINE_STYLE);
    CVmListView* list = frame->GetList();
    testutil::AppendGroup(list,
                          {"/home/ana/Pictures/2019/beach.jpg", "/home/ana/Backup/beach.jpg",
                           "/home/ana/Desktop/beach (copy).jpg"},
                          2483712, "9e107d9d372bb6826bd81d3542a419d6");
    testutil::AppendGroup(list, {"/home/ana/Documents/report.pdf", "/home/ana/Downloads/report.pdf"}, 185344,
                          "e4d909c290d0fb1ca068ffaddf22cbd0");
    list->FitColumnsToData();
    list->Select(1);
    frame->GetMainStatusBar()->SetStatusText(FormatFoundText(3, 2483712 * 2 + 185344), 0);
    frame->Show();
    testutil::PumpEvents(700);

    const wxString png = dir + "/kestrine-rows.png";
    if (wxFileExists(png))
        wxRemoveFile(png);
    wxArrayString output, errors;
    const long rc = wxExecute("import -window root \"" + png + "\"", output, errors, wxEXEC_SYNC);
    EXPECT_EQ(0, rc);
    EXPECT_TRUE(wxFileExists(png));
    frame->Close(true);
    testutil::PumpEvents(50);
}

} // namespace
