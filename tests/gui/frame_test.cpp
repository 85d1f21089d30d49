// The main frame: first start, settings read and written, geometry, columns,
// enabling rules, View toggles, Exit and the clearing of results.
#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "engine/scanfilter.h"
#include "frame/kestrine.h"
#include "resultrows.h"
#include "testutil.h"
#include "view/vmlistview.h"

namespace
{

// A frame whose maximize requests are recorded: without a window manager
// (as under Xvfb) the toolkit cannot really maximize.
class ProbeFrame : public Kestrine
{
public:
    // Each request is recorded before being passed on, so a test sees what the frame asked for
    // during creation and at exit.
    void Maximize(bool maximize = true) override
    {
        requests.push_back(maximize);
        Kestrine::Maximize(maximize);
    }
    // With pretendMaximized set, the frame reports itself maximized whatever the toolkit says.
    bool IsMaximized() const override { return pretendMaximized || Kestrine::IsMaximized(); }

    std::vector<bool> requests;
    bool pretendMaximized = false;
};

class MainFrame : public testutil::GuiTest
{
protected:
    // Asks for 400x400; the first-start test expects a wider frame, so the frame sizes itself
    // beyond the request.
    Kestrine* NewFrame()
    {
        return new Kestrine(nullptr, ID_MAIN_FRAME, "Kestrine", wxDefaultPosition, wxSize(400, 400),
                            SYMBOL_KESTRINE_STYLE);
    }
    // Two-step creation matters: Kestrine's constructor would reach only its own Maximize, whereas
    // inside Create the object is already a ProbeFrame and the override records the call.
    ProbeFrame* NewProbe()
    {
        auto* frame = new ProbeFrame;
        frame->Create(nullptr, ID_MAIN_FRAME, "Kestrine", wxDefaultPosition, wxSize(400, 400),
                      SYMBOL_KESTRINE_STYLE);
        return frame;
    }
    // Exit as the user does it; the frame is gone afterwards.
    void Exit(Kestrine* frame)
    {
        // The weak reference becomes null once the frame is destroyed, which is how WaitFor sees
        // the deferred deletion finish.
        wxWeakRef<Kestrine> ref(frame);
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        // Sent through the frame's own handlers, as a menu click would be.
        frame->ProcessWindowEvent(exit);
        EXPECT_TRUE(testutil::WaitFor([&] { return !ref; }));
    }
    static std::vector<wxString> Headings(CVmListView* list)
    {
        std::vector<wxString> out;
        for (int col = 0; col < list->GetColumnCount(); ++col)
        {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(col, item);
            out.push_back(item.GetText());
        }
        return out;
    }
    static bool IsEnabledFor(Kestrine* frame, int id)
    {
        // GetSetEnabled reports whether any handler ruled on the id at all; without that,
        // GetEnabled would not reflect a rule, hence the expectation.
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        EXPECT_TRUE(event.GetSetEnabled()) << "no rule for " << id;
        return event.GetEnabled();
    }
};

TEST_F(MainFrame, FirstStartShowsTheDefaults)
{
    Kestrine* frame = NewFrame();
    frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(frame));

    EXPECT_EQ("*.*", frame->GetFileMask());
    EXPECT_TRUE(frame->GetSearchPaths().empty());
    EXPECT_EQ(1, frame->GetMatchAlgorithm());
    EXPECT_EQ(0, frame->GetSortField());
    EXPECT_FALSE(frame->GetUseCheckboxes());
    EXPECT_TRUE(frame->GetUseNativeFileOps());
    EXPECT_FALSE(frame->GetList()->IsCheckBoxMode());
    EXPECT_EQ((std::vector<wxString>{"File Name", "Date", "Size", "MD5"}), Headings(frame->GetList()));

    // Centred in the work area and inside it, also where a window manager
    // placed it elsewhere first.
    const wxRect area = wxDisplay(wxDisplay::GetFromWindow(frame)).GetClientArea();
    // A window manager may move the frame after it is shown, so this waits up to 5000 ms for it to
    // be centred within 2 pixels; the outcome is checked below.
    testutil::WaitFor(
        [&]
        {
            const wxRect r = frame->GetRect();
            return std::abs(area.x + area.width / 2 - (r.x + r.width / 2)) <= 2 &&
                   std::abs(area.y + area.height / 2 - (r.y + r.height / 2)) <= 2;
        },
        5000);
    const wxRect rect = frame->GetRect();
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_NEAR(area.x + area.width / 2, rect.x + rect.width / 2, 2);
    EXPECT_NEAR(area.y + area.height / 2, rect.y + rect.height / 2, 2);
    // Wider than the 400 pixels passed to the constructor.
    EXPECT_GT(rect.width, 400);

    // The empty list says how to start, naming the menu item as it reads.
    wxMenuBar* bar = frame->GetMenuBar();
    // Menu title and item label, mnemonics and accelerators stripped, joined by " > ".
    const wxString search =
        wxStripMenuCodes(bar->GetMenuLabel(0)) + " > " + wxStripMenuCodes(bar->GetLabel(ID_SEARCH));
    EXPECT_TRUE(frame->GetList()->GetEmptyHint().Contains(search)) << search;
    // It says what deleting does with the current setting: the Trash is
    // promised only where Delete Files uses it.
    const bool native = frame->GetUseNativeFileOps();
    // Both settings are tried and the original is restored afterwards.
    for (bool use : {false, true})
    {
        frame->SetUseNativeFileOps(use);
        const wxString hint = frame->GetList()->GetEmptyHint();
        EXPECT_EQ(hint.Contains("Trash"), use) << hint;
        EXPECT_EQ(hint.Contains("permanently"), !use) << hint;
    }
    frame->SetUseNativeFileOps(native);

    // One status field, so the texts it shows have the window's width.
    EXPECT_EQ(1, frame->GetMainStatusBar()->GetFieldsCount());
    // The frame's getters return the same bars the toolkit holds as its status bar and toolbar.
    EXPECT_EQ(frame->GetMainStatusBar(), frame->GetStatusBar());
    EXPECT_EQ(frame->GetMainToolBar(), frame->GetToolBar());
    std::vector<int> toolIds;
    // Collected by position, so separators appear as wxID_SEPARATOR and order counts.
    for (size_t i = 0; i < frame->GetMainToolBar()->GetToolsCount(); ++i)
        toolIds.push_back(frame->GetMainToolBar()->GetToolByPos(i)->GetId());
    const std::vector<int> wantTools = {ID_SEARCH,      ID_SELECT_DUPLICATES, wxID_SEPARATOR, wxID_PROPERTIES,
                                        ID_EXPLORE,     wxID_SEPARATOR,       wxID_DELETE,    ID_COPY_FILES,
                                        wxID_SEPARATOR, wxID_PRINT,           wxID_PREVIEW,   wxID_SEPARATOR,
                                        wxID_EXIT};
    EXPECT_EQ(wantTools, toolIds);
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(32, frame->GetIcon().GetWidth());
    EXPECT_EQ(frame->GetList(), frame->FindWindow(ID_RESULTS_LIST));
    EXPECT_EQ(4, frame->GetMenuBar()->GetMenuCount());
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_VIEW_STATUSBAR));

    // Exit destroys the frame, which writes its settings.
    Exit(frame);
    // Nothing was written before the store itself goes; then the file holds
    // the main frame's keys.
    ReloadConfig();
    ASSERT_TRUE(wxFileExists(m_config->FilePath()));
    for (const char* key :
         {"File Mask", "Match algorithm", "Sort Field", "Use checkboxes", "OS File Operations", "Drives",
          "Reference Folders", "Main frame", "Reverse Filters"})
        EXPECT_TRUE(Config()->HasEntry(key)) << key;
    // The stored rectangle must match the one seen before Exit, not maximized.
    CWindowGeometry stored;
    stored.FromText(Config()->Read("Main frame", ""));
    EXPECT_EQ(rect.x, stored.x);
    EXPECT_EQ(rect.y, stored.y);
    EXPECT_EQ(rect.width, stored.width);
    EXPECT_FALSE(stored.maximized);
}

TEST_F(MainFrame, OptionsRoundTripThroughTheStore)
{
    Config()->Write("File Mask", "*.jpg;-*\\cache\\*");
    Config()->Write("Match algorithm", 0L);
    Config()->Write("Sort Field", 4L);
    Config()->Write("Use checkboxes", true);
    Config()->Write("OS File Operations", false);
    // Splits into three entries: "C:\", an empty one from the doubled separator, and "D:\Data";
    // the trailing separator adds none.
    Config()->Write("Drives", "C:\\;;D:\\Data;");
    Config()->Write("Reference Folders", "D:\\Data");
    // The last field is 1 here; on exit it is written back as 0.
    Config()->Write("Main frame", "40,50,500,420,0,1");
    Config()->Write("Min Size Filter", 100L);
    // Reloading makes the frame read the values from the file rather than from memory.
    ReloadConfig();

    Kestrine* frame = NewFrame();
    EXPECT_EQ("*.jpg;-*\\cache\\*", frame->GetFileMask());
    EXPECT_EQ(0, frame->GetMatchAlgorithm());
    EXPECT_EQ(4, frame->GetSortField());
    EXPECT_TRUE(frame->GetUseCheckboxes());
    EXPECT_TRUE(frame->GetList()->IsCheckBoxMode());
    EXPECT_FALSE(frame->GetUseNativeFileOps());
    ASSERT_EQ(3u, frame->GetSearchPaths().size()); // an empty entry between the separators
    EXPECT_EQ("C:\\", frame->GetSearchPaths()[0]);
    EXPECT_EQ("", frame->GetSearchPaths()[1]);
    EXPECT_EQ("D:\\Data", frame->GetSearchPaths()[2]);
    EXPECT_EQ(wxArrayString(1, wxS("D:\\Data")), frame->GetReferencePaths());
    EXPECT_EQ(100u, frame->GetFilter().m_minSize);
    EXPECT_EQ(wxPoint(40, 50), frame->GetPosition());
    EXPECT_EQ(wxSize(500, 420), frame->GetSize());

    // SORT_DATE_ASC is stored as 2, as the read below expects.
    frame->SetSortField(SORT_DATE_ASC);
    Exit(frame);
    ReloadConfig();
    // On writing, the empty entry is dropped: three entries become "C:\;D:\Data".
    EXPECT_EQ("C:\\;D:\\Data", Config()->Read("Drives", "")); // empty entries dropped
    EXPECT_EQ("D:\\Data", Config()->Read("Reference Folders", ""));
    EXPECT_EQ(2, Config()->ReadLong("Sort Field", -1));
    EXPECT_EQ(0, Config()->ReadLong("Match algorithm", -1));
    EXPECT_EQ("*.jpg;-*\\cache\\*", Config()->Read("File Mask", ""));
    EXPECT_TRUE(Config()->ReadBool("Use checkboxes", false));
    EXPECT_FALSE(Config()->ReadBool("OS File Operations", true));
    EXPECT_EQ(100, Config()->ReadLong("Min Size Filter", 0));
    // The frame always stores the reserved flag as 0.
    EXPECT_EQ("40,50,500,420,0,0", Config()->Read("Main frame", ""));
}

// Only Drives is stored; the missing Reference Folders key reads as an empty list.
TEST_F(MainFrame, SettingsWithoutReferenceFoldersReadAsNone)
{
    Config()->Write("Drives", "/photos;/backup");
    ReloadConfig();
    Kestrine* frame = NewFrame();
    EXPECT_EQ(2u, frame->GetSearchPaths().size());
    EXPECT_TRUE(frame->GetReferencePaths().empty());
    Exit(frame);
}

TEST_F(MainFrame, AMaximizedFrameStoresItsNormalRectangleAndOpensMaximized)
{
    // Maximized flag 1; creation should make exactly one Maximize(true) request while keeping the
    // normal position 30,20.
    Config()->Write("Main frame", "30,20,520,410,1,0");
    ProbeFrame* frame = NewProbe();
    EXPECT_EQ(std::vector<bool>{true}, frame->requests);
    EXPECT_EQ(wxPoint(30, 20), frame->GetPosition());

    // As a window manager would: the maximized frame fills the screen, and
    // un-maximizing takes effect only later.
    frame->pretendMaximized = true;
    frame->Show();
    // Sized as a maximized frame would be; the stored geometry must still be the normal 520x410
    // rectangle, flag 1.
    frame->SetSize(0, 0, 1000, 900);
    testutil::WaitFor([&] { return frame->GetSize() == wxSize(1000, 900); });
    frame->requests.clear();
    Exit(frame);
    ReloadConfig();
    EXPECT_EQ("30,20,520,410,1,0", Config()->Read("Main frame", ""));
}

TEST_F(MainFrame, GeometryOffTheVirtualScreenCentresTheFrame)
{
    // The first case places x 100 pixels before the right edge with width 500, leaving 400 pixels
    // outside; the others are far negative, zero width, and only two fields.
    const wxRect screen = GetVirtualScreenRect();
    const wxString texts[] = {
        wxString::Format("%d,0,500,400,0,0", screen.GetRight() - 100), // partly off the right
        "-5000,-5000,500,400,0,0",
        "10,10,0,300,0,0",
        "100,100",
    };
    for (const wxString& text : texts)
    {
        SCOPED_TRACE(text);
        Config()->Write("Main frame", text);
        ProbeFrame* frame = NewProbe();
        frame->Show();
        ASSERT_TRUE(testutil::WaitForShown(frame));
        // A rejected geometry must not ask for maximizing.
        EXPECT_TRUE(frame->requests.empty());
        // Centred in the work area at the first-start size.
        const wxRect area = wxDisplay(wxDisplay::GetFromWindow(frame)).GetClientArea();
        const wxRect rect = frame->GetRect();
        EXPECT_TRUE(area.Contains(rect));
        EXPECT_NEAR(area.x + area.width / 2, rect.x + rect.width / 2, 2);
        EXPECT_NEAR(area.y + area.height / 2, rect.y + rect.height / 2, 2);
        // Destroyed before the next case, so each case starts from a fresh frame.
        testutil::DestroyNow(frame);
    }
}

// Run by its own CTest entry on a 1366x768 screen (tests/CMakeLists.txt).
TEST_F(MainFrame, FirstStartOnASmallScreenFitsIt)
{
    // Display 0's work area, without taskbars and panels.
    const wxRect area = wxDisplay(0u).GetClientArea();
    if (area.width > 1366 || area.height > 768)
        GTEST_SKIP() << "needs a screen of at most 1366x768";
    // Nothing stored, then a geometry from a larger monitor that is gone.
    for (const char* stored : {"", "200,100,1600,1000,0,0"})
    {
        SCOPED_TRACE(stored);
        // The second geometry, 1600x1000, cannot fit a 1366x768 screen, so the frame has to shrink
        // and recentre.
        Config()->Write("Main frame", stored);
        Kestrine* frame = NewFrame();
        frame->Show();
        ASSERT_TRUE(testutil::WaitForShown(frame));
        const wxRect rect = frame->GetRect();
        EXPECT_TRUE(area.Contains(rect))
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        EXPECT_NEAR(area.x + area.width / 2, rect.x + rect.width / 2, 2);
        EXPECT_NEAR(area.y + area.height / 2, rect.y + rect.height / 2, 2);
        // Room for the list all the same.
        EXPECT_GE(rect.width, area.width / 2);
        EXPECT_GE(rect.height, area.height / 2);
        testutil::DestroyNow(frame);
    }
}

TEST_F(MainFrame, MatchAlgorithmChoosesTheColumns)
{
    struct Case
    {
        long algorithm;
        std::vector<wxString> headings;
    };
    // Algorithm 0 gives five columns with CRC32 and Checksum; 1 and an unrecognised 7 both give
    // the four MD5 columns.
    const Case cases[] = {
        {0, {"File Name", "Date", "Size", "CRC32", "Checksum"}},
        {1, {"File Name", "Date", "Size", "MD5"}},
        {7, {"File Name", "Date", "Size", "MD5"}},
    };
    for (const Case& c : cases)
    {
        Config()->Write("Match algorithm", c.algorithm);
        Kestrine* frame = NewFrame();
        EXPECT_EQ(c.headings, Headings(frame->GetList())) << c.algorithm;
        // Switching later rebuilds the columns in place.
        frame->SetMatchAlgorithm(c.algorithm == 0 ? MATCH_MD5 : MATCH_CRC32);
        // Columns change only once SetupColumns rebuilds them.
        frame->SetupColumns();
        EXPECT_EQ(c.algorithm == 0 ? 4 : 5, frame->GetList()->GetColumnCount());
        testutil::DestroyNow(frame);
    }
}

TEST_F(MainFrame, EnablingRulesFollowRowsSelectionAndTicks)
{
    Kestrine* frame = NewFrame();
    CVmListView* list = frame->GetList();
    const int needItems[] = {wxID_SAVEAS, wxID_PRINT,           wxID_PREVIEW, wxID_SELECTALL,
                             wxID_REVERT, ID_SELECT_DUPLICATES, wxID_COPY,    wxID_FIND};
    // These act on the focused row, which the keyboard moves without selecting.
    const int needFocusedRow[] = {wxID_OPEN, wxID_PROPERTIES, ID_EXPLORE};
    // Copy, Move and Delete act on marked rows.
    const int needMarked[] = {ID_COPY_FILES, ID_MOVE_FILES, wxID_DELETE};

    struct State
    {
        const char* name;
        bool items, focusedRow, marked;
    };
    auto check = [&](const State& s)
    {
        SCOPED_TRACE(s.name);
        for (int id : needItems)
            EXPECT_EQ(s.items, IsEnabledFor(frame, id)) << id;
        for (int id : needFocusedRow)
            EXPECT_EQ(s.focusedRow, IsEnabledFor(frame, id)) << id;
        for (int id : needMarked)
            EXPECT_EQ(s.marked, IsEnabledFor(frame, id)) << id;
    };

    check({"no rows", false, false, false});
    testutil::AppendGroup(list, {"/d/a", "/d/b", "/d/c"}, 10);
    check({"rows, none focused or selected", true, false, false});
    list->Select(1);
    list->Focus(1);
    // Without check boxes a selected row counts as marked.
    check({"a row selected and focused", true, true, true});
    list->SetCheckBoxMode(true);
    // In check-box mode selection no longer counts: with nothing ticked the marked commands are
    // disabled.
    check({"check boxes, none ticked", true, true, false});
    list->SetItemMarked(2, true);
    check({"a row ticked", true, true, true});
    list->Select(1, false);
    // A tick alone suffices, and the focused-row commands need focus, not selection.
    check({"ticked, the focused row not selected", true, true, true});
    frame->ClearResults();
    // Clearing returns every rule to the empty state.
    check({"cleared", false, false, false});
    testutil::DestroyNow(frame);
}

TEST_F(MainFrame, ViewTogglesHideAndShowTheBarsAndARestartShowsBoth)
{
    Kestrine* frame = NewFrame();
    frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(frame));
    // Baseline height with both bars shown.
    const int clientHeight = frame->GetClientSize().y;
    auto toggle = [&](int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        // Bars come and go in the toolkit's layout, which runs with a frame.
        testutil::WaitForPainted(frame);
    };

    toggle(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->GetMainToolBar()->IsShown());
    EXPECT_GT(frame->GetClientSize().y, clientHeight); // the list took the room
    toggle(ID_VIEW_STATUSBAR);
    EXPECT_FALSE(frame->GetMainStatusBar()->IsShown());
    toggle(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(frame->GetMainToolBar()->IsShown());
    // The toolbar is hidden again and the status bar is still hidden when the frame exits; a new
    // frame shows both, so hidden bars are not kept.
    toggle(ID_VIEW_TOOLBAR);
    Exit(frame);

    Kestrine* again = NewFrame();
    EXPECT_TRUE(again->GetMainToolBar()->IsShown());
    EXPECT_TRUE(again->GetMainStatusBar()->IsShown());
    testutil::DestroyNow(again);
}

TEST_F(MainFrame, KeysPressedInTheListPassTheFrameAndReachTheList)
{
    Kestrine* frame = NewFrame();
    frame->Show();
    CVmListView* list = frame->GetList();
    testutil::AppendGroup(list, {"/k/a.txt", "/k/b.txt", "/k/c.txt"}, 3);
    // The dialog must be open, since F3 does nothing once it is closed.
    list->ShowFindDialog();
    list->GetFindData().SetFindString("c.txt");
    // wxFR_DOWN searches forward from the focused row.
    list->GetFindData().SetFlags(wxFR_DOWN);
    ASSERT_TRUE(testutil::WaitForShown(list->GetFindDialog()));
    list->Focus(0);
    ASSERT_TRUE(testutil::FocusOn(list));

    // F3 has no menu accelerator: it goes through the frame's key handler on
    // the list, which lets it on to the list's own.
    wxUIActionSimulator sim;
    sim.Char(WXK_F3);
    // The only match, "c.txt", is the third row.
    EXPECT_TRUE(testutil::WaitFor([&] { return list->GetFocusedItem() == 2; }));
    testutil::DestroyNow(frame);
}

// A record that reports its deletion.
class TrackedRecord : public CFileData
{
public:
    TrackedRecord(const wxString& path, int* deletions)
        : CFileData(path, CFileEntry()), m_deletions(deletions)
    {
    }
    // The counter must outlive every record that points to it.
    ~TrackedRecord() override { ++*m_deletions; }

private:
    int* m_deletions;
};

TEST_F(MainFrame, ClearResultsDeletesRecordsAndResetsTheSummary)
{
    Kestrine* frame = NewFrame();
    CVmListView* list = frame->GetList();
    int deletions = 0;
    CDuplicateGroup group;
    for (int i = 0; i < 3; ++i)
        group.members.emplace_back(new TrackedRecord(wxString::Format("/x/%d", i), &deletions));
    // The list takes the group, and with it the three records.
    list->AppendGroup(std::move(group));
    list->Select(0);
    frame->SetSelectionSummary(2, 300);
    frame->GetMainStatusBar()->SetStatusText("2 files selected", 0);

    frame->ClearResults();
    // ClearResults deleted each of the three records.
    EXPECT_EQ(3, deletions);
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(0, frame->GetSelectedCount());
    EXPECT_EQ(0u, frame->GetSelectedBytes());
    EXPECT_EQ("", frame->GetMainStatusBar()->GetStatusText(0));

    // Closing releases the rows too.
    group = CDuplicateGroup();
    group.members.emplace_back(new TrackedRecord("/y", &deletions));
    group.members.emplace_back(new TrackedRecord("/z", &deletions));
    list->AppendGroup(std::move(group));
    Exit(frame);
    // Two more deletions on Exit, five in all.
    EXPECT_EQ(5, deletions);
}

} // namespace
