// Writes a picture of the main frame holding two groups when
// KESTRINE_SCREENSHOT_DIR names a folder (scripts/screenshot.sh --rows).
#include <gtest/gtest.h>

#include <cerrno>

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "engine/duplicates.h"
#include "frame/kestrine.h"
#include "frame/skippeddlg.h"
#include "resultrows.h"
#include "testutil.h"
#include "view/vmlistview.h"

namespace
{

using Screenshot = testutil::GuiTest;

// The whole screen as NAME.png in the screenshot folder.
void TakeScreenshot(const wxString& dir, const wxString& name)
{
    // The picture's path is built from the folder and the name, so NAME may not contain a path of
    // its own.
    const wxString png = dir + "/" + name + ".png";
    // A picture left by an earlier run is removed first, so the check below only passes if this
    // run wrote the file.
    if (wxFileExists(png))
        wxRemoveFile(png);
    wxArrayString output, errors;
    // The external import command runs synchronously and grabs the root window; a nonzero exit
    // fails the test, but the file check still runs.
    EXPECT_EQ(0, wxExecute("import -window root \"" + png + "\"", output, errors, wxEXEC_SYNC));
    EXPECT_TRUE(wxFileExists(png));
}

TEST_F(Screenshot, MainFrameWithTwoGroups)
{
    wxString dir;
    // An unset variable and an empty value both skip the test.
    if (!wxGetEnv("KESTRINE_SCREENSHOT_DIR", &dir) || dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";

    // The same frame entry is written in each test before its frame is built.
    Config()->Write("Main frame", "0,0,900,420,0,0");
    auto* frame = new Kestrine(nullptr, ID_MAIN_FRAME, "Kestrine", wxDefaultPosition, wxSize(400, 400),
                               SYMBOL_KESTRINE_STYLE);
    CVmListView* list = frame->GetList();
    // The first group takes rows 0 to 2 and the second takes rows 3 and 4.
    testutil::AppendGroup(list,
                          {"/home/ana/Pictures/2019/beach.jpg", "/home/ana/Backup/beach.jpg",
                           "/home/ana/Desktop/beach (copy).jpg"},
                          2483712, "9e107d9d372bb6826bd81d3542a419d6");
    testutil::AppendGroup(list, {"/home/ana/Documents/report.pdf", "/home/ana/Downloads/report.pdf"}, 185344,
                          "e4d909c290d0fb1ca068ffaddf22cbd0");
    list->FitColumnsToData();
    list->Select(1);
    // Three surplus copies: two of 2483712 bytes plus one of 185344, which comes to 5152768 bytes.
    frame->GetMainStatusBar()->SetStatusText(FormatFoundText(3, 2483712 * 2 + 185344), 0);
    frame->Show();
    // The capture happens only once the frame is on screen.
    ASSERT_TRUE(testutil::WaitForShown(frame));

    TakeScreenshot(dir, "kestrine-rows");
    frame->Close(true);
    testutil::Settle();
}

TEST_F(Screenshot, SkippedReport)
{
    wxString dir;
    if (!wxGetEnv("KESTRINE_SCREENSHOT_DIR", &dir) || dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";
    Config()->Write("Main frame", "0,0,900,420,0,0");
    auto* frame = new Kestrine(nullptr);
    testutil::AppendGroup(frame->GetList(),
                          {"/home/ana/Documents/report.pdf", "/home/ana/Downloads/report.pdf"}, 185344,
                          "e4d909c290d0fb1ca068ffaddf22cbd0");
    frame->GetList()->FitColumnsToData();
    // The same three items feed both the frame and the report dialog.
    const CSkippedItems items = {CSkippedItem::Failure("/home/ana/.cache/private", EACCES, true),
                                 CSkippedItem::Failure("/home/ana/Shared/locked", EACCES, true),
                                 CSkippedItem::Failure("/home/ana/Pictures/broken.jpg", EIO, false)};
    frame->SetUnreadableItems(items);
    frame->ShowStatusText(FormatFoundText(1, 185344));
    frame->Show();
    auto* report = new SkippedItemsDlg(frame, items);
    // The dialog is offset so that it sits over the frame, and both appear in one picture.
    report->Move(200, 150);
    report->Show();
    ASSERT_TRUE(testutil::WaitForShown(report));
    TakeScreenshot(dir, "SkippedReport");
    // The dialog is destroyed before its parent frame is closed.
    report->Destroy();
    frame->Close(true);
    testutil::Settle();
}

TEST_F(Screenshot, EmptyHint)
{
    wxString dir;
    if (!wxGetEnv("KESTRINE_SCREENSHOT_DIR", &dir) || dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";
    Config()->Write("Main frame", "0,0,900,420,0,0");
    // No rows are appended, so the picture shows the empty list.
    auto* frame = new Kestrine(nullptr);
    frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(frame));
    TakeScreenshot(dir, "EmptyHint");
    frame->Close(true);
    testutil::Settle();
}

} // namespace
