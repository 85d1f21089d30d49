// A search that could not read everything says so: the status bar names what
// was not searched, and the report lists each item with its reason. Folders
// are made unreadable with mode 000, which stops only a user other than root:
// CTest runs this as nobody (tests/skipped.cmake); as root it is skipped.
#include "modaltest.h"
#include "searchfixture.h"

#include "frame/kestrine.h"
#include "frame/skippeddlg.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <dirent.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

using modaltest::DialogDriver;
using namespace searchtest;

namespace
{
class SkippedReport : public FrameTest
{
protected:
    // A tree with one duplicate pair and two folders nobody may read.
    void SetUp() override
    {
        FrameTest::SetUp();
        Temp().WriteFile("tree/a.txt", "same");
        Temp().WriteFile("tree/b.txt", "same");
        Temp().WriteFile("tree/locked1/c.txt", "same");
        Temp().WriteFile("tree/locked2/d.txt", "same");
        for (const char* dir : {"tree/locked1", "tree/locked2"})
            chmod(Temp().File(dir).fn_str(), 0);
    }
    void TearDown() override
    {
        for (const char* dir : {"tree/locked1", "tree/locked2"})
            chmod(Temp().File(dir).fn_str(), 0755);
        FrameTest::TearDown();
    }
    bool Locked() const
    {
        DIR* dir = opendir(Temp().File("tree/locked1").fn_str());
        if (dir)
            closedir(dir);
        return dir == nullptr;
    }
};

TEST_F(SkippedReport, StatusBarAndReportNameWhatWasNotRead)
{
    if (!Locked())
        GTEST_SKIP() << "this user reads folders of mode 000 (root): run as nobody";
    wxArrayString paths;
    paths.Add(Temp().File("tree"));
    ASSERT_TRUE(SearchPaths(paths, 1));

    // The usual totals first, then what was not searched.
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(StatusText(), "Found 1 duplicate file, 4 bytes; 2 folders could not be read");
    ASSERT_EQ(m_frame->GetUnreadableItems().size(), 2u);

    // A double click on the status field opens the report.
    std::vector<std::pair<wxString, wxString>> rows;
    DialogDriver<SkippedItemsDlg> driver(
        [&](SkippedItemsDlg* dlg)
        {
            wxListCtrl* list = dlg->GetList();
            for (long row = 0; row < list->GetItemCount(); ++row)
                rows.emplace_back(list->GetItemText(row, 0), list->GetItemText(row, 1));
            ClickButton(dlg, wxID_CLOSE);
        });
    wxStatusBar* status = m_frame->GetMainStatusBar();
    wxUIActionSimulator sim;
    sim.MouseMove(status->GetScreenRect().GetPosition() + wxSize(20, status->GetSize().y / 2));
    testutil::Settle();
    sim.MouseDblClick();
    EXPECT_TRUE(testutil::WaitFor([&] { return driver.Acted(); }, 5000));
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, Temp().File("tree/locked1"));
    EXPECT_EQ(rows[1].first, Temp().File("tree/locked2"));
    EXPECT_EQ(rows[0].second, "Permission denied");

    // Selecting a row rewrites the text; the note stays.
    List()->Select(0);
    m_frame->ShowSelectionSummary();
    EXPECT_EQ(StatusText(), "1 file selected, 4 bytes; 2 folders could not be read");

    // The View menu's item reaches the same report.
    DialogDriver<SkippedItemsDlg> again([&](SkippedItemsDlg* dlg) { ClickButton(dlg, wxID_CLOSE); });
    SendCommand(m_frame, ID_VIEW_SKIPPED);
    EXPECT_TRUE(again.Acted());
}

TEST_F(SkippedReport, ASearchThatReadEverythingSaysNothingMore)
{
    for (const char* dir : {"tree/locked1", "tree/locked2"})
        chmod(Temp().File(dir).fn_str(), 0755);
    wxArrayString paths;
    paths.Add(Temp().File("tree"));
    ASSERT_TRUE(SearchPaths(paths, 1));
    EXPECT_EQ(StatusText(), "Found 3 duplicate files, 12 bytes");
    EXPECT_TRUE(m_frame->GetUnreadableItems().empty());
    // Nothing to show: the menu item is disabled.
    wxUpdateUIEvent update(ID_VIEW_SKIPPED);
    update.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled());
}
} // namespace
