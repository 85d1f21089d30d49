// The results list: marking in both modes, row text, clipboard, find, keys,
// check boxes and their selection events.
#include <gtest/gtest.h>

#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "resultrows.h"
#include "testutil.h"
#include "view/vmlistview.h"

namespace
{

// One entry per selection or deselection event that reaches the frame. `selected` tells which of
// the two events it was, `box` is what `IsBoxChangeEvent` said of it, and `index` and `data` are
// copied from the event. This lets a test compare `data` with the pointer that `GetRowData`
// returns for the same row.
struct SeenEvent
{
    bool selected;
    bool box;
    long index;
    wxUIntPtr data;
};

// Fixture that owns an unshown frame holding a virtual report list with four columns. Every
// selection event the list raises is recorded in `m_events` in the order it arrives, so tests can
// clear `m_events` and then count exactly what an action raised.
class ResultsList : public testutil::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The frame is created hidden. Only the tests that need real mouse or keyboard dispatch
        // call `Show` on it.
        m_frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(0, 0), wxSize(700, 400));
        // The id 10007 is checked again in `Record` against every event. With `wxLC_VIRTUAL` the
        // control holds no texts of its own and asks the view for each cell when it needs it.
        m_list = new CVmListView(m_frame, 10007, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES);
        // The column order matters: tests read column 2 as the size and column 3 as the digest,
        // and `GetRowText` joins the cells in this order.
        for (const char* heading : {"File Name", "Date", "Size", "MD5"})
            m_list->AppendColumn(heading);
        // Selection events reach the frame as they reach the main frame.
        m_frame->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { Record(e, true); });
        // The handlers are bound on the frame, not on the list, so only events that propagate up
        // from the list are seen, just as the main frame sees them.
        m_frame->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { Record(e, false); });
    }
    void TearDown() override
    {
        // The rows are dropped while the list still exists; `DestroyNow` then takes the list down
        // with its frame.
        testutil::DeleteAllRows(m_list);
        testutil::DestroyNow(m_frame);
        GuiTest::TearDown();
    }
    void Record(wxListEvent& e, bool selected)
    {
        // The box tag is read from the event itself, so it must travel with the event. The two
        // checks below require every recorded event to come from this list and carry its id.
        m_events.push_back({selected, CVmListView::IsBoxChangeEvent(e), e.GetIndex(), e.GetData()});
        EXPECT_EQ(m_list, e.GetEventObject());
        EXPECT_EQ(10007, e.GetId());
    }
    // Two groups of three: rows 0-2 and 3-5.
    void FillTwoGroups()
    {
        // The sizes 11 and 22 tell the two groups apart. Only a group's first row shows its size,
        // so "11" appears in row 0 and "22" in row 3.
        testutil::AppendGroup(m_list, {"/data/a/one.txt", "/data/b/one.txt", "/data/c/one.txt"}, 11);
        testutil::AppendGroup(m_list, {"/data/a/two.bin", "/data/b/two.bin", "/data/c/two.bin"}, 22);
    }
    // Walks every row through `IsItemMarked`, so it reports marks in either mode: the selection in
    // selection mode, the ticks in check box mode.
    std::vector<long> Marked() const
    {
        std::vector<long> rows;
        for (long r = 0; r < m_list->GetItemCount(); ++r)
            if (m_list->IsItemMarked(r))
                rows.push_back(r);
        return rows;
    }
    // Uses the toolkit's own selection walk, which ends at -1. In check box mode this shows the
    // selection, which marking has to leave alone.
    std::vector<long> Selected() const
    {
        std::vector<long> rows;
        for (long r = m_list->GetFirstSelected(); r != -1; r = m_list->GetNextSelected(r))
            rows.push_back(r);
        return rows;
    }
    // Yields an empty string when the clipboard cannot be opened or holds no text, so a copy that
    // failed shows up as a mismatch.
    static wxString ClipboardText()
    {
        wxString text;
        if (wxTheClipboard->Open())
        {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
            wxTheClipboard->Close();
        }
        return text;
    }
    // Tests seed the clipboard with "before" so that a copy which wrote nothing can be told apart
    // from one that wrote text.
    static void SetClipboardText(const wxString& text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
    // Dispatches a key-down straight to the list's handler. `ProcessEvent` returns false when the
    // handlers skipped the key, which the tests read as the key going on to default handling.
    bool SendKey(int code, bool ctrl)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(m_list);
        return m_list->GetEventHandler()->ProcessEvent(key);
    }

    wxFrame* m_frame = nullptr;
    CVmListView* m_list = nullptr;
    std::vector<SeenEvent> m_events;
};

TEST_F(ResultsList, RowsCarryTheirMarksAndRecords)
{
    FillTwoGroups();
    // Both groups have three rows, so both show the same sequence of marks by position.
    const int marks[] = {0, 1, 2, 0, 1, 2};
    for (long r = 0; r < 6; ++r)
    {
        EXPECT_EQ(marks[r], m_list->GetGroupMark(r)) << r;
        ASSERT_TRUE(m_list->GetRowData(r));
        EXPECT_EQ(m_list->GetItemText(r, 0), m_list->GetRowData(r)->GetFullPath());
    }
    EXPECT_EQ("11", m_list->GetItemText(0, 2));
    EXPECT_EQ("", m_list->GetItemText(1, 2)); // only a group's first row shows the size
    // A row's mark follows its place in its group.
    m_list->RemoveFiles({5});
    EXPECT_EQ(5, m_list->GetItemCount());
    EXPECT_EQ(GROUP_MARK_FIRST, m_list->GetGroupMark(3));
    EXPECT_EQ(GROUP_MARK_LAST, m_list->GetGroupMark(4));
    EXPECT_EQ(GROUP_MARK_NONE, m_list->GetGroupMark(5));
    size_t member = 0;
    // `GetRowGroup` returns a pointer into the result rows' group vector and writes the row's
    // place within its group to `member`. Row 4 is member 1 of group 1.
    EXPECT_EQ(m_list->GetRowGroup(4, &member), &m_list->GetResultRows().GetGroups()[1]);
    EXPECT_EQ(member, 1u);
    EXPECT_EQ(m_list->GetRowGroup(5), nullptr);
}

TEST_F(ResultsList, MarkingMeansSelectionOrTicksAndLeavesTheOtherAlone)
{
    FillTwoGroups();
    // Both modes run the same steps. In selection mode a mark is a selected row; in check box mode
    // it is a ticked box.
    for (bool boxes : {false, true})
    {
        SCOPED_TRACE(boxes ? "check boxes" : "selection");
        m_list->SetCheckBoxMode(boxes);
        m_list->UnselectAllRows();
        for (long r = 0; r < 6; ++r)
            m_list->Select(r, false);
        if (boxes)
            m_list->Select(0); // a selection that marking must not touch

        // `GetPrevMarkedItem` looks only at rows before the index it is given, so asking from the
        // row count with nothing marked yields -1.
        EXPECT_EQ(-1, m_list->GetPrevMarkedItem(m_list->GetItemCount()));
        m_list->SetItemMarked(1, true);
        m_list->SetItemMarked(4, true);
        EXPECT_EQ((std::vector<long>{1, 4}), Marked());
        EXPECT_EQ(2, m_list->GetMarkedCount());
        // Walking bottom-up from the row count.
        EXPECT_EQ(4, m_list->GetPrevMarkedItem(6));
        EXPECT_EQ(1, m_list->GetPrevMarkedItem(4));
        EXPECT_EQ(-1, m_list->GetPrevMarkedItem(1));
        // An index past the end behaves like the row count: from 100 it still finds row 4.
        EXPECT_EQ(4, m_list->GetPrevMarkedItem(100));

        // `SelectAllRows` and `UnselectAllRows` act on marks. The count goes to 6, then to 5 after
        // row 2 is unmarked, then to 0.
        m_list->SelectAllRows();
        EXPECT_EQ(6, m_list->GetMarkedCount());
        m_list->SetItemMarked(2, false);
        EXPECT_EQ((std::vector<long>{0, 1, 3, 4, 5}), Marked());
        m_list->UnselectAllRows();
        EXPECT_EQ(0, m_list->GetMarkedCount());
        if (boxes)
        {
            EXPECT_EQ(std::vector<long>{0}, Selected());
        }
    }
}

TEST_F(ResultsList, CheckBoxModeSwitchesShowsUntickedBoxesAndIsSilent)
{
    FillTwoGroups();
    m_list->SetCheckBoxMode(true);
    EXPECT_TRUE(m_list->HasCheckBoxes());
    m_list->SetItemMarked(2, true);
    m_events.clear();

    // Setting the mode the list already has keeps the tick on row 2. Turning boxes off and on
    // again drops the tick, and neither switch raises a selection event.
    m_list->SetCheckBoxMode(true); // same mode: nothing happens
    EXPECT_TRUE(m_list->IsItemChecked(2));
    m_list->SetCheckBoxMode(false);
    EXPECT_FALSE(m_list->HasCheckBoxes());
    m_list->SetCheckBoxMode(true);
    EXPECT_FALSE(m_list->IsItemChecked(2)); // boxes appear unticked
    EXPECT_TRUE(m_events.empty());
}

TEST_F(ResultsList, BoxChangesRaiseTaggedSelectionEvents)
{
    FillTwoGroups();
    m_list->SetCheckBoxMode(true);
    m_events.clear();

    // Ticking row 3 raises a tagged select event that carries the row's data pointer. Repeating
    // the same mark raises nothing. `CheckItem(3, false)` raises a tagged deselect. `Select(5)`
    // raises an ordinary, untagged select.
    m_list->SetItemMarked(3, true);
    m_list->SetItemMarked(3, true); // no change, no event
    m_list->CheckItem(3, false);
    m_list->Select(5); // an ordinary selection: untagged
    // Exactly three events are expected, which proves that the repeated `SetItemMarked` added
    // none.
    ASSERT_EQ(3u, m_events.size());
    EXPECT_TRUE(m_events[0].selected);
    EXPECT_TRUE(m_events[0].box);
    EXPECT_EQ(3, m_events[0].index);
    EXPECT_EQ(reinterpret_cast<wxUIntPtr>(m_list->GetRowData(3)), m_events[0].data);
    EXPECT_FALSE(m_events[1].selected);
    EXPECT_TRUE(m_events[1].box);
    EXPECT_EQ(3, m_events[1].index);
    EXPECT_TRUE(m_events[2].selected);
    EXPECT_FALSE(m_events[2].box);
    EXPECT_EQ(5, m_events[2].index);
}

TEST_F(ResultsList, ClickingABoxTicksItAndRaisesABoxEvent)
{
    FillTwoGroups();
    m_list->SetCheckBoxMode(true);
    // A real mouse click needs the frame on screen, so the test waits until it is shown before
    // clicking.
    m_frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(m_frame));
    m_events.clear();

    wxRect rect;
    ASSERT_TRUE(m_list->GetItemRect(2, rect));
    // The box sits at the left edge of the row.
    const wxPoint onBox = m_list->ClientToScreen(wxPoint(rect.x + 12, rect.y + rect.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(onBox);
    testutil::Settle();
    sim.MouseClick();
    // The tick is polled because the click arrives through the event loop. Other events may be
    // recorded too, so the loop only looks for a box select on row 2.
    ASSERT_TRUE(testutil::WaitFor([&] { return m_list->IsItemChecked(2); }));
    bool sawBox = false;
    for (const SeenEvent& e : m_events)
        if (e.box && e.selected && e.index == 2)
            sawBox = true;
    EXPECT_TRUE(sawBox);
}

TEST_F(ResultsList, RowTextJoinsCellsWithOrWithoutQuotes)
{
    // The first path contains a space, quotes, a comma and a backslash, and the digest is passed
    // explicitly so the fourth cell is known.
    testutil::AppendGroup(m_list, {"/a \"b\",c\\x.txt", "/y"}, 12, "00112233445566778899aabbccddeeff");
    // The date text comes from the record, so the test reads it from the list instead of building
    // it.
    const wxString date = m_list->GetCellText(0, 1);
    ASSERT_FALSE(date.empty());
    wxString out;
    // The second argument is the number of leading columns to join. Here 2 joins the path and the
    // date with a tab, unquoted, and every row ends with CR LF.
    m_list->GetRowText(0, 2, out, "\t", false);
    EXPECT_EQ("/a \"b\",c\\x.txt\t" + date + "\r\n", out);
    // No escaping: separators and quotes inside cells stay as they are.
    m_list->GetRowText(0, 3, out, ",", true);
    EXPECT_EQ("\"/a \"b\",c\\x.txt\",\"" + date + "\",\"12\"\r\n", out);
    // The one-argument form joins all four columns with tabs and no quotes.
    EXPECT_EQ("/a \"b\",c\\x.txt\t" + date + "\t12\t00112233445566778899aabbccddeeff\r\n",
              m_list->GetRowText(0));
    // Row 1 is not its group's first row, so its size and digest are empty, leaving two adjacent
    // tabs before CR LF.
    EXPECT_EQ("/y\t" + date + "\t\t\r\n", m_list->GetRowText(1));
}

TEST_F(ResultsList, CopyTakesSelectedRowsOrAllOfThem)
{
    SetClipboardText("before");
    // With no rows, `CopyToClipboard` leaves the clipboard as it was.
    m_list->CopyToClipboard(); // empty list: nothing happens
    EXPECT_EQ("before", ClipboardText());

    FillTwoGroups();
    // With no selection, every row is copied.
    m_list->CopyToClipboard();
    wxString all;
    for (long r = 0; r < 6; ++r)
        all += m_list->GetRowText(r);
    EXPECT_EQ(all, ClipboardText());

    // Rows are copied in row order, not in the order they were selected: row 4 is selected first,
    // yet row 1's text comes first.
    m_list->Select(4);
    m_list->Select(1);
    m_list->CopyToClipboard();
    EXPECT_EQ(m_list->GetRowText(1) + m_list->GetRowText(4), ClipboardText());
    EXPECT_TRUE(ClipboardText().EndsWith("\r\n"));
}

// A line break inside a name is part of the name: Ctrl+C keeps it as it is,
// only the rows end with CR LF.
TEST_F(ResultsList, CopyKeepsALineBreakInsideAName)
{
    // One name holds a bare LF and the other a CR LF.
    testutil::AppendGroup(m_list, {"/data/a\nb.txt", "/data/c\r\nd.txt"}, 11);
    m_frame->Show();
    SetClipboardText("before");
    EXPECT_TRUE(SendKey('C', true));
    const wxString text = ClipboardText();
    EXPECT_TRUE(text.StartsWith("/data/a\nb.txt\t")) << text;
    EXPECT_NE(text.find("/data/c\r\nd.txt\t"), wxString::npos) << text;
    // The bare LF inside the first name is not turned into CR LF.
    EXPECT_EQ(text.find("a\r\nb"), wxString::npos) << text;
    EXPECT_EQ(text, m_list->GetRowText(0) + m_list->GetRowText(1));
}

TEST_F(ResultsList, FindTextWalksFromTheFocusedRow)
{
    const char* paths[] = {"/p/Alpha_beta.txt", "/p/abc1.txt", "/p/xabc.txt",
                           "/p/abc_d.txt",      "/p/ABC.dat",  "/p/zeta abc"};
    // One group; no digit or letter of its size and digest is searched for.
    testutil::AppendGroup(m_list, std::vector<wxString>(std::begin(paths), std::end(paths)), 9,
                          "99999999999999999999999999999999");

    struct Case
    {
        long focus; // -1: no focused row
        const char* text;
        bool down, matchCase, wholeWord;
        long want; // -1: not found
    };
    const Case cases[] = {
        {-1, "abc", true, false, false, 1},
        {-1, "abc", false, false, false, 5}, // up without focus starts at the last row
        {5, "abc", true, false, false, -1},  // down from the last row finds nothing
        {1, "abc", true, false, false, 2},   // continues after the focused row
        {-1, "ABC", true, true, false, 4},
        {-1, "abc", true, true, true, 1}, // abc1: digits are not word characters
        {1, "abc", true, false, true, 4}, // skips xabc and abc_d
        {4, "abc", false, false, true, 1},
        {-1, "beta", true, false, true, -1},  // "_beta" is inside a word
        {-1, "abc\t", true, false, false, 5}, // the row text joins the columns with tabs
        {-1, "txt\tx", true, false, false, -1},
        {0, "alpha", false, false, false, -1}, // up from the first row
        {-1, "", true, false, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format("focus %ld '%s' down=%d case=%d word=%d", c.focus, c.text, c.down,
                                      c.matchCase, c.wholeWord));
        // Selection and focus are cleared on every row before each case, so a focus of -1 really
        // means no focused row.
        for (long r = 0; r < m_list->GetItemCount(); ++r)
            m_list->SetItemState(r, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (c.focus >= 0)
            m_list->SetItemState(c.focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        // From the cases, `FindText` searches each row's tab-joined text, starting after the
        // focused row and going in the given direction without wrapping. On a hit it focuses and
        // selects only that row.
        const bool found = m_list->FindText(c.text, c.down, c.matchCase, c.wholeWord);
        EXPECT_EQ(c.want >= 0, found);
        if (c.want >= 0)
        {
            EXPECT_EQ(c.want, m_list->GetFocusedItem());
            EXPECT_EQ(std::vector<long>{c.want}, Selected());
        }
        else
        {
            // On a miss the focus stays where the case put it, -1 included.
            EXPECT_EQ(c.focus, m_list->GetFocusedItem()); // nothing moved
        }
    }
}

TEST_F(ResultsList, FindInCheckBoxModeUnticksAndSelectsTheFoundRow)
{
    FillTwoGroups();
    m_list->SetCheckBoxMode(true);
    m_list->SetItemMarked(0, true);
    m_list->SetItemMarked(5, true);
    // In box mode a hit clears every tick. The first "two.bin" is row 3, which ends up focused and
    // selected.
    EXPECT_TRUE(m_list->FindText("two.bin", true, false, false));
    EXPECT_EQ(0, m_list->GetMarkedCount());
    EXPECT_EQ(3, m_list->GetFocusedItem());
    EXPECT_TRUE(m_list->IsSelected(3));
}

TEST_F(ResultsList, KeysAndTheFindDialog)
{
    FillTwoGroups();
    m_frame->Show();

    // Ctrl+A and Ctrl+U select and unselect every row; the true results mean the list handled both
    // keys.
    EXPECT_TRUE(SendKey('A', true));
    EXPECT_EQ(6, m_list->GetSelectedItemCount());
    EXPECT_TRUE(SendKey('U', true));
    EXPECT_EQ(0, m_list->GetSelectedItemCount());
    m_list->Select(2);
    m_list->Focus(2);
    SetClipboardText("before");
    EXPECT_TRUE(SendKey('C', true));
    EXPECT_EQ(m_list->GetRowText(2), ClipboardText());

    // Without Ctrl, and F3 without an open find dialog, the keys go on.
    EXPECT_FALSE(SendKey('A', false));
    // Plain A was passed on, so the selection stays on the one row picked above.
    EXPECT_EQ(1, m_list->GetSelectedItemCount());
    // The find data is set directly, but with no dialog open F3 is passed on and the focus stays
    // on row 2.
    m_list->GetFindData().SetFindString("one.txt");
    m_list->GetFindData().SetFlags(wxFR_DOWN);
    EXPECT_FALSE(SendKey(WXK_F3, false));
    EXPECT_EQ(2, m_list->GetFocusedItem());

    // Ctrl+F opens the find dialog, and the list keeps a pointer to it.
    EXPECT_TRUE(SendKey('F', true));
    wxFindReplaceDialog* dialog = m_list->GetFindDialog();
    ASSERT_TRUE(dialog);
    m_list->ShowFindDialog(); // already open: the same dialog stays
    EXPECT_EQ(dialog, m_list->GetFindDialog());

    // F3 now repeats the kept search from the focused row.
    m_list->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    // Starting from focused row 0, the kept search for "one.txt" going down finds row 1.
    EXPECT_TRUE(SendKey(WXK_F3, false));
    EXPECT_EQ(1, m_list->GetFocusedItem());

    // The dialog's own Find: its text and flags become the kept ones.
    wxFindDialogEvent find(wxEVT_FIND, dialog->GetId());
    find.SetEventObject(dialog);
    find.SetFindString("two.bin");
    find.SetFlags(wxFR_DOWN | wxFR_WHOLEWORD);
    // The event is built with the dialog's id and raised through the dialog's handler, so it
    // reaches the list only by the route a real Find takes.
    dialog->GetEventHandler()->ProcessEvent(find); // raised where the dialog raises them

    // "two.bin" as a whole word, searched down from the focused row 1, lands on row 3.
    EXPECT_EQ(3, m_list->GetFocusedItem());

    wxFindDialogEvent close(wxEVT_FIND_CLOSE, dialog->GetId());
    close.SetEventObject(dialog);
    // Closing makes the list drop its dialog pointer. `Settle` lets the deferred teardown run,
    // after which F3 is passed on again.
    dialog->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(nullptr, m_list->GetFindDialog());
    testutil::Settle();
    EXPECT_FALSE(SendKey(WXK_F3, false));
}

TEST_F(ResultsList, ContextMenuItemsInOrder)
{
    wxMenu menu;
    m_list->AppendListMenuItems(&menu);
    // Nine entries, two of them separators, checked position by position.
    const int want[] = {wxID_COPY,    wxID_SELECTALL,   wxID_REVERT,    wxID_SEPARATOR, wxID_PRINT,
                        wxID_PREVIEW, wxID_PRINT_SETUP, wxID_SEPARATOR, wxID_FIND};
    ASSERT_EQ(WXSIZEOF(want), menu.GetMenuItemCount());
    for (size_t i = 0; i < WXSIZEOF(want); ++i)
        EXPECT_EQ(want[i], menu.FindItemByPosition(i)->GetId()) << i;
    // Each label carries its accelerator after a tab, and the Copy item also has a valid bitmap.
    EXPECT_EQ("&Copy\tCtrl+C", menu.FindItemByPosition(0)->GetItemLabel());
    EXPECT_TRUE(menu.FindItemByPosition(0)->GetBitmap().IsOk());
    EXPECT_EQ("Select &All\tCtrl+A", menu.FindItemByPosition(1)->GetItemLabel());
}

TEST_F(ResultsList, MenuCommandsReachTheList)
{
    FillTwoGroups();
    wxCommandEvent all(wxEVT_MENU, wxID_SELECTALL);
    // `wxID_SELECTALL` and `wxID_REVERT` are handled by the list itself. `wxID_REVERT` unselects
    // every row.
    m_list->GetEventHandler()->ProcessEvent(all);
    EXPECT_EQ(6, m_list->GetSelectedItemCount());
    wxCommandEvent none(wxEVT_MENU, wxID_REVERT);
    m_list->GetEventHandler()->ProcessEvent(none);
    EXPECT_EQ(0, m_list->GetSelectedItemCount());
}

} // namespace
