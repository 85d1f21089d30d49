// The commands on the rows of a finished search: Save As, Select All
// Duplicates, the selection summary, the context menu, open / explore /
// properties, and About.
#include "helpfakes.h"
#include "searchfixture.h"

#include "frame/filepropertiesdlg.h"
#include "frame/kestrine.h"
#include "frame/resultcommands.h"
#include "view/vmlistview.h"
#include "wxext/dialogex.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib-object.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

using namespace searchtest;
using modaltest::DialogDriver;

namespace
{
// The few GTK calls the tests need, looked up in the toolkit the program
// already runs on (its development headers are not needed for that).
template <class F> F Gtk(const char* name)
{
    // dlsym with RTLD_DEFAULT searches the symbols already loaded into the process, so the result
    // is null when no loaded library exports the name. Callers assert on every pointer before
    // calling through it.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The CSV bytes of rows, built here from the file format: UTF-16LE with the
// byte-order mark, quoted cells (quotes doubled), CR LF after every line.
std::string ExpectedCsv(const std::vector<std::vector<wxString>>& rows)
{
    // The two byte-order-mark bytes come first, and each later character adds exactly two bytes.
    // The result is therefore 2 bytes plus twice the character count of all lines.
    std::string out = "\xFF\xFE";
    for (const auto& row : rows)
    {
        wxString line;
        for (size_t i = 0; i < row.size(); ++i)
        {
            wxString cell = row[i];
            cell.Replace("\"", "\"\"");
            // Every cell after the first is preceded by a comma. For example, the cells a"b and 4
            // give the line "a""b","4".
            line += (i ? "," : "") + wxString("\"") + cell + "\"";
        }
        line += "\r\n";
        for (wxUniChar ch : line)
        {
            // Each character goes out low byte first, then high byte. For example, 'A' (0x41)
            // becomes the bytes 0x41 0x00.
            const unsigned value = ch.GetValue();
            out += static_cast<char>(value & 0xff);
            out += static_cast<char>((value >> 8) & 0xff);
        }
    }
    return out;
}

std::string ReadBytes(const wxString& path)
{
    std::string bytes;
    // A missing file yields an empty string, so the caller's comparison fails with a readable
    // difference instead of the read failing.
    if (!wxFileExists(path))
        return bytes;
    wxFFile f(path, "rb");
    char buffer[4096];
    size_t n;
    while ((n = f.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// Collects, in ascending order, every row for which IsItemMarked is true.
std::vector<long> MarkedRows(const CVmListView* list)
{
    std::vector<long> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->IsItemMarked(row))
            rows.push_back(row);
    return rows;
}

std::vector<long> SelectedRows(const CVmListView* list)
{
    std::vector<long> rows;
    // Walks the selection from GetFirstSelected; the loop ends when the next row is negative.
    for (long row = list->GetFirstSelected(); row >= 0; row = list->GetNextSelected(row))
        rows.push_back(row);
    return rows;
}

class ResultCommandsTest : public FrameTest
{
protected:
    // Wraps one folder under the temporary directory as the one-element root list that SearchPaths
    // and SetSheetPaths take.
    wxArrayString Root(const wxString& name) const
    {
        wxArrayString roots;
        roots.Add(Temp().File(name));
        return roots;
    }
};

TEST_F(ResultCommandsTest, SaveAsWritesTheRowsAsUtf16Csv)
{
    const auto paths = WriteTree(Temp(), "pair", {{"one.txt", "abc"}, {"two.txt", "abc"}});
    // The second argument picks the comparison. With 0, the expected CSV below carries CRC32 and
    // checksum columns; with 1, the next test's carries an MD5 column.
    ASSERT_TRUE(SearchPaths(Root("pair"), 0));
    ASSERT_EQ(List()->GetItemCount(), 2);

    const wxString out = TempPath("out.csv");
    // The answer must exist before the command runs, because Save As opens its chooser inside
    // SendCommand. Answered() then tells whether the chooser was asked at all.
    FileChooserAnswer answer(out);
    SendCommand(m_frame, wxID_SAVEAS);
    ASSERT_TRUE(answer.Answered());

    // One group of two under "CRC32 and Checksum": five quoted fields a
    // line, the second line with three empty ones.
    const std::string expected = ExpectedCsv({
        {paths[0], DateCellOf(paths[0]), "3", Crc32Hex("abc"), ByteSumHex("abc")},
        {paths[1], DateCellOf(paths[1]), "", "", ""},
    });
    // The whole file is compared byte for byte. The next check repeats the first two bytes so that
    // a missing byte-order mark is reported on its own.
    EXPECT_EQ(ReadBytes(out), expected);
    EXPECT_EQ(ReadBytes(out).substr(0, 2), "\xFF\xFE");
}

TEST_F(ResultCommandsTest, SaveAsDoublesAQuoteInsideACell)
{
    const auto paths = WriteTree(Temp(), "quote", {{"a\"b.txt", "same"}, {"plain.txt", "same"}});
    ASSERT_TRUE(SearchPaths(Root("quote"), 1));
    ASSERT_EQ(List()->GetItemCount(), 2);
    // The file with the quote in its name must be row 0 for the substring check below to find its
    // cell.
    ASSERT_EQ(List()->GetItemText(0, 0), paths[0]);

    const wxString out = TempPath("quoted.csv");
    FileChooserAnswer answer(out);
    SendCommand(m_frame, wxID_SAVEAS);
    ASSERT_TRUE(answer.Answered());
    const std::string bytes = ReadBytes(out);
    EXPECT_EQ(bytes, ExpectedCsv({
                         {paths[0], DateCellOf(paths[0]), "4", Md5Hex("same")},
                         {paths[1], DateCellOf(paths[1]), "", ""},
                     }));
    // The file name's quote appears doubled: a"b -> a""b.
    const wxString text(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2);
    // Looks for the doubled quote followed by the cell's closing quote and the comma, which only
    // appears at the end of a first cell.
    EXPECT_NE(text.Find("a\"\"b.txt\","), wxNOT_FOUND);
}

TEST_F(ResultCommandsTest, SaveAsCancelledWritesNothing)
{
    WriteTree(Temp(), "pair", {{"one.txt", "abc"}, {"two.txt", "abc"}});
    ASSERT_TRUE(SearchPaths(Root("pair"), 0));
    const wxString out = TempPath("never.csv");
    // An empty path answers the chooser as if it were cancelled.
    FileChooserAnswer answer("");
    SendCommand(m_frame, wxID_SAVEAS);
    ASSERT_TRUE(answer.Answered());
    EXPECT_FALSE(wxFileExists(out));
}

class GroupsOfThreeTest : public ResultCommandsTest
{
protected:
    void SetUp() override
    {
        ResultCommandsTest::SetUp();
        // Two groups of three identical files. Their contents differ in length, so the groups
        // cannot merge.
        WriteTree(Temp(), "groups",
                  {{"g1/a", "111"},
                   {"g1/b", "111"},
                   {"g1/c", "111"},
                   {"g2/a", "2222"},
                   {"g2/b", "2222"},
                   {"g2/c", "2222"}});
    }
};

TEST_F(GroupsOfThreeTest, SelectAllDuplicatesSelectsAllButEachGroupsFirstRow)
{
    ASSERT_TRUE(SearchPaths(Root("groups"), 1));
    // The marks restart at 0 on each group's first row, so rows 0 and 3 are the groups' first
    // rows.
    ASSERT_EQ(GroupMarks(List()), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    // A first row selected beforehand ends up unselected.
    List()->Select(0);
    // Row 0 is a first row that must lose its selection; row 4 is a duplicate that must keep it.
    List()->Select(4);
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    EXPECT_EQ(SelectedRows(List()), (std::vector<long>{1, 2, 4, 5}));
    EXPECT_EQ(MarkedRows(List()), (std::vector<long>{1, 2, 4, 5}));
}

TEST_F(GroupsOfThreeTest, SelectAllDuplicatesTicksBoxesAndLeavesTheSelection)
{
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, Root("groups"));
            Control<wxCheckBox>(sheet, 10002)->SetValue(true);
        }));
    // Ticking control 10002 on the sheet puts the list into check-box mode, as this assertion
    // confirms.
    ASSERT_TRUE(List()->IsCheckBoxMode());
    ASSERT_EQ(List()->GetItemCount(), 6);
    List()->Select(0);
    // Row 3 is the second group's first row; its tick must be cleared by the command.
    List()->SetItemMarked(3, true); // a first row ticked beforehand
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    EXPECT_EQ(MarkedRows(List()), (std::vector<long>{1, 2, 4, 5}));
    for (long row = 0; row < 6; ++row)
        EXPECT_EQ(List()->IsItemChecked(row), row != 0 && row != 3) << row;
    // In check-box mode the command leaves the selection alone, so row 0 stays the only selected
    // row even though it is unticked.
    EXPECT_EQ(SelectedRows(List()), std::vector<long>{0});
}

class SummaryTest : public ResultCommandsTest
{
protected:
    void SetUp() override
    {
        ResultCommandsTest::SetUp();
        // Three pairs of equal files, of 1, 2 and 3 bytes.
        WriteTree(Temp(), "sizes",
                  {{"s1a", "a"}, {"s1b", "a"}, {"s2a", "bb"}, {"s2b", "bb"}, {"s3a", "ccc"}, {"s3b", "ccc"}});
    }
};

TEST_F(SummaryTest, SelectingRowsCountsThemAndTheirSizes)
{
    // Rows 0, 2 and 4 are one file of each size, so selecting them gives 1 + 2 + 3 = 6 bytes.
    ASSERT_TRUE(SearchPaths(Root("sizes"), 1, 4)); // size ascending: 1, 1, 2, 2, 3, 3
    ASSERT_EQ(List()->GetItemCount(), 6);
    ASSERT_EQ(List()->GetItemText(4, 2), "3");
    List()->Select(0);
    List()->Select(2);
    List()->Select(4);
    testutil::PumpEvents();
    EXPECT_EQ(StatusText(), "3 files selected, 6 bytes");
    EXPECT_EQ(m_frame->GetSelectedCount(), 3);
    EXPECT_EQ(m_frame->GetSelectedBytes(), 6u);
    // Deselecting row 2 (2 bytes) leaves rows 0 and 4: 1 + 3 = 4 bytes.
    List()->Select(2, false);
    testutil::PumpEvents();
    EXPECT_EQ(StatusText(), "2 files selected, 4 bytes");
    // A new search starts from zero.
    ASSERT_TRUE(SearchPaths(Root("sizes"), 1, 4));
    // The counters are back at zero after the new search, even though rows 0 and 4 were selected
    // before it.
    EXPECT_EQ(m_frame->GetSelectedCount(), 0);
    EXPECT_EQ(m_frame->GetSelectedBytes(), 0u);
}

TEST_F(SummaryTest, WithCheckBoxesOnlyTheBoxesCount)
{
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, Root("sizes"));
            // Index 4 is the same order as the third argument of SearchPaths above, so rows 4 and
            // 5 are the 3-byte pair.
            Control<wxChoice>(sheet, 10012)->SetSelection(4);
            Control<wxCheckBox>(sheet, 10002)->SetValue(true);
        }));
    ASSERT_EQ(List()->GetItemCount(), 6);
    // Two ticked 3-byte files count as 2 files and 6 bytes.
    List()->SetItemMarked(4, true);
    List()->SetItemMarked(5, true);
    testutil::PumpEvents();
    EXPECT_EQ(StatusText(), "2 files selected, 6 bytes");
    List()->Select(0); // selection no longer counts
    List()->Select(2);
    testutil::PumpEvents();
    EXPECT_EQ(StatusText(), "2 files selected, 6 bytes");
    List()->SetItemMarked(4, false);
    testutil::PumpEvents();
    // Unticking row 4 leaves one 3-byte file, which is shown with the singular "file".
    EXPECT_EQ(StatusText(), "1 file selected, 3 bytes");
}

TEST(SelectionText, PlaceholdersFilledWithCountAndSizeText)
{
    EXPECT_EQ(FormatSelectionText(0, 0), "0 files selected, 0 bytes");
    // 1536 is 1.5 × 1024, so sizes use units of 1024 shown with two decimals.
    EXPECT_EQ(FormatSelectionText(3, 1536), "3 files selected, 1.50 KB");
    // 1073741825 is one byte over 2^30, so it rounds to 1.00 GB.
    EXPECT_EQ(FormatSelectionText(12, 1073741825ull), "12 files selected, 1.00 GB");
}

struct MenuLine
{
    int id;
    wxString label;
    wxString help;
};

std::vector<MenuLine> MenuLines(wxMenu* menu)
{
    std::vector<MenuLine> lines;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        // Separators are turned into the entry the expected table uses for them: id wxID_SEPARATOR
        // and label "-".
        if (item->IsSeparator())
            lines.push_back({wxID_SEPARATOR, "-", ""});
        else
            lines.push_back({item->GetId(), item->GetItemLabel(), item->GetHelp()});
    }
    return lines;
}

TEST_F(ResultCommandsTest, ContextMenuHoldsTheCommandsOnRows)
{
    // The test owns the returned menu through unique_ptr, which deletes it at the end of the test.
    std::unique_ptr<wxMenu> menu(CreateListContextMenu(List()));
    const std::vector<MenuLine> expected = {
        {wxID_OPEN, "&Open", "Open the selected file"},
        {wxID_SEPARATOR, "-", ""},
        {wxID_COPY, "Cop&y", "Copy to clipboard"},
        {wxID_SELECTALL, "&Select All", "Select All"},
        {wxID_REVERT, "&Unselect All", "Unselect All"},
        {ID_SELECT_DUPLICATES, "Select All Du&plicates", "Select All Duplicates"},
        {wxID_SEPARATOR, "-", ""},
        {ID_COPY_FILES, "&Copy Files...", "Copy Files"},
        {ID_MOVE_FILES, "&Move Files...", "Move Files"},
        {wxID_DELETE, "&Delete Files...", "Delete Files"},
        {wxID_SEPARATOR, "-", ""},
        {wxID_FIND, "&Find", "Find in Results"},
        {ID_EXPLORE, "&Explore Directory", "Explore directory where selected file resides"},
        {wxID_PROPERTIES, "P&roperties", "File Properties"},
        {wxID_SEPARATOR, "-", ""},
        {wxID_PRINT, "Pr&int", "Print"},
        {wxID_PREVIEW, "Print Pre&view", "Print Preview"},
    };
    const auto lines = MenuLines(menu.get());
    // The sizes are asserted first so the indexed loop stays within both vectors.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(lines[i].id, expected[i].id) << i;
        // A label may carry an accelerator after a tab; only the text before the tab is compared.
        EXPECT_EQ(lines[i].label.BeforeFirst('\t'), expected[i].label) << i;
        EXPECT_EQ(lines[i].help, expected[i].help) << i;
        // The same command as the menu bar's item of that name, or the
        // frame would not act on it.
        if (lines[i].id != wxID_SEPARATOR)
        {
            const wxMenuItem* inBar = m_frame->GetMenuBar()->FindItem(lines[i].id);
            ASSERT_TRUE(inBar) << lines[i].label;
            // GetLabelText strips mnemonics and accelerators, so only the visible words are
            // compared with the bar's item.
            EXPECT_EQ(inBar->GetItemLabelText(), wxMenuItem::GetLabelText(lines[i].label)) << i;
        }
    }
    EXPECT_FALSE(menu->FindItem(wxID_PRINT_SETUP)) << "Print Setup is not a command on rows";
    EXPECT_TRUE(menu->FindItem(ID_EXPLORE)->GetBitmap().IsOk());
    EXPECT_TRUE(menu->FindItem(wxID_PROPERTIES)->GetBitmap().IsOk());
}

TEST(ContextMenuPlace, TheMouseOpensItWhereItIsAndTheKeyboardUnderTheRow)
{
    // From the mouse: the screen point in client coordinates.
    EXPECT_EQ(ContextMenuPosition(wxPoint(300, 200), wxSize(800, 600), wxPoint(10, 60)), wxPoint(290, 140));
    // The position is not clamped: (5,5) minus the origin (10,60) gives (-5,-55).
    EXPECT_EQ(ContextMenuPosition(wxPoint(5, 5), wxSize(800, 600), wxPoint(10, 60)), wxPoint(-5, -55));
    struct Case
    {
        const char* name;
        wxRect row;
        wxPoint expected;
    };
    const wxSize list(600, 400);
    // A visible row at y 40 with height 20 gives x 0 + 20 and y 40 + 20 = 60. A row cut at 390
    // gives 410, which is clamped to the list height of 400. Rows entirely outside the list, or an
    // empty rectangle, fall back to (0,0).
    const Case cases[] = {
        {"a visible row: under it, indented by its height", wxRect(0, 40, 580, 20), wxPoint(20, 60)},
        {"the last row cut by the bottom edge", wxRect(0, 390, 580, 20), wxPoint(20, 400)},
        {"a row scrolled out above", wxRect(0, -40, 580, 20), wxPoint(0, 0)},
        {"a row scrolled out below", wxRect(0, 420, 580, 20), wxPoint(0, 0)},
        {"no row", wxRect(), wxPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowMenuPosition(c.row, list), c.expected) << c.name;
}

// After a search the keyboard is on a row that is focused but not selected:
// the commands on that row (the context menu's first) can be used at once.
TEST_F(ResultCommandsTest, TheFocusedRowIsEnoughForOpenExploreAndProperties)
{
    WriteTree(Temp(), "pair", {{"one.txt", "abc"}, {"two.txt", "abc"}});
    ASSERT_TRUE(SearchPaths(Root("pair"), 1));
    ASSERT_EQ(List()->GetSelectedItemCount(), 0);
    // No row is selected, yet a focused row exists, which is the state these commands must accept.
    ASSERT_GE(List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0);
    const int commands[] = {wxID_OPEN, ID_EXPLORE, wxID_PROPERTIES};
    // DoMenuUpdates runs the update-UI handlers, so IsEnabled reflects the list's current state.
    m_frame->DoMenuUpdates();
    for (int id : commands)
        EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(id)) << id;
    // Clearing the results leaves no focused row, so the same commands must become disabled.
    m_frame->ClearResults();
    m_frame->DoMenuUpdates();
    for (int id : commands)
        EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(id)) << id;
}

TEST_F(ResultCommandsTest, ShiftF10OpensTheMenuUnderTheFocusedRow)
{
    WriteTree(Temp(), "pair", {{"one.txt", "abc"}, {"two.txt", "abc"}});
    ASSERT_TRUE(SearchPaths(Root("pair"), 1));
    m_frame->SetSize(100, 80, 700, 500);
    // Waits until the window manager has applied the size, so the row's screen position is stable
    // before the key press.
    ASSERT_TRUE(testutil::WaitFor([&] { return m_frame->GetRect() == wxRect(100, 80, 700, 500); }));
    testutil::Settle();

    bool opened = false;
    bool placed = false;
    int itemCount = 0;
    wxPoint origin;
    auto onOpen = [&](wxMenuEvent& event)
    {
        wxMenu* menu = event.GetMenu();
        // Only the first menu that has a native widget is handled; any later menu-open event is
        // ignored.
        if (!menu || opened || !menu->m_menu)
            return;
        opened = true;
        // The item count is read before popdown, while the menu is still open.
        itemCount = static_cast<int>(menu->GetMenuItemCount());
        // The popup is placed once it is mapped; read it then close it.
        m_frame->CallAfter(
            [&, menu]()
            {
                testutil::Settle();
                auto toplevel = Gtk<GtkWidget* (*)(GtkWidget*)>("gtk_widget_get_toplevel");
                auto window = Gtk<void* (*)(GtkWidget*)>("gtk_widget_get_window");
                auto originOf = Gtk<int (*)(void*, int*, int*)>("gdk_window_get_origin");
                auto popdown = Gtk<void (*)(GtkWidget*)>("gtk_menu_popdown");
                ASSERT_TRUE(toplevel && window && originOf && popdown);
                // Goes from the menu widget to its top-level window and that window's GDK window,
                // then reads the menu's origin in screen coordinates.
                originOf(window(toplevel(menu->m_menu)), &origin.x, &origin.y);
                // Closing the popup ends its local loop, so WaitFor can see the flags being set.
                popdown(menu->m_menu);
                placed = true;
            });
    };
    // Bound before the key press and unbound afterwards, because the handler captures locals of
    // this test by reference.
    m_frame->Bind(wxEVT_MENU_OPEN, onOpen);
    // The second row focused, the pointer far from it: Shift+F10 as typed.
    FocusList();
    // Row 1 gets the focus but not the selection.
    List()->SetItemState(1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    wxUIActionSimulator sim;
    // The pointer is parked near the frame's far corner, so a menu placed at the pointer would
    // miss the expected point.
    sim.MouseMove(m_frame->GetScreenRect().GetBottomRight() - wxSize(30, 30));
    testutil::Settle();
    sim.Char(WXK_F10, wxMOD_SHIFT);
    EXPECT_TRUE(testutil::WaitFor([&] { return opened && placed; }));
    m_frame->Unbind(wxEVT_MENU_OPEN, onOpen);

    ASSERT_TRUE(opened);
    // Seventeen items, the same count as the context-menu table, including separators.
    EXPECT_EQ(itemCount, 17);
    wxRect row;
    ASSERT_TRUE(List()->GetItemRect(1, row));
    // The expected origin is RowMenuPosition in list client coordinates, converted to screen
    // coordinates.
    const wxPoint expected = List()->ClientToScreen(RowMenuPosition(row, List()->GetClientSize()));
    // A tolerance of 4 pixels allows for window-manager and theme offsets.
    EXPECT_NEAR(origin.x, expected.x, 4);
    EXPECT_NEAR(origin.y, expected.y, 4);
}

TEST(AboutInfo, VersionNoticeAndNoPlaceholderAddress)
{
    const wxAboutDialogInfo info = MakeAboutInfo();
    EXPECT_EQ(info.GetVersion(), "3.7");
    EXPECT_TRUE(info.GetCopyright().EndsWith(wxString::Format("%d", wxDateTime::GetCurrentYear())))
        << info.GetCopyright();
    // No address until the project has a real one.
    EXPECT_FALSE(info.HasWebSite());
    EXPECT_EQ(info.GetName(), wxTheApp->GetAppName());
    EXPECT_EQ(info.GetDescription(), "Released under the MIT licence.");
    EXPECT_TRUE(info.GetLicence().StartsWith("MIT License\n\nCopyright 2026 Velmora Software Inc. and the "
                                             "Kestrine contributors\n"))
        << info.GetLicence();
    EXPECT_TRUE(info.GetLicence().Contains("Permission is hereby granted, free of charge"));
}

TEST_F(ResultCommandsTest, HelpContentsOpensTheContentsOfTheHelpBook)
{
    testutil::FakeHelpController help;
    // Context help is routed to the fake controller while this provider is in scope.
    testutil::ScopedHelpProvider provider(new wxDialogContextHelpProvider(&help));
    SendCommand(m_frame, wxID_HELP_CONTENTS);
    EXPECT_EQ(help.contentsShown, 1);
    // Help Contents must show the contents exactly once and request no particular topic.
    EXPECT_TRUE(help.topics.empty());
}

TEST_F(ResultCommandsTest, AboutShowsTheToolkitsAboutBox)
{
    using Getter = const char* (*)(void*);
    auto listToplevels = Gtk<GList* (*)()>("gtk_window_list_toplevels");
    auto version = Gtk<Getter>("gtk_about_dialog_get_version");
    auto website = Gtk<Getter>("gtk_about_dialog_get_website");
    auto copyright = Gtk<Getter>("gtk_about_dialog_get_copyright");
    auto programName = Gtk<Getter>("gtk_about_dialog_get_program_name");
    auto comments = Gtk<Getter>("gtk_about_dialog_get_comments");
    auto licence = Gtk<Getter>("gtk_about_dialog_get_license");
    auto destroy = Gtk<void (*)(void*)>("gtk_widget_destroy");
    // Every getter must resolve before any of them is called on the box.
    ASSERT_TRUE(listToplevels && version && website && copyright && programName && comments && licence &&
                destroy);
    // Scans the toolkit's top-level windows for one whose GObject type name is GtkAboutDialog; the
    // last match wins. Only the list itself is freed.
    auto findAbout = [&]() -> void*
    {
        void* found = nullptr;
        GList* windows = listToplevels();
        for (GList* w = windows; w; w = w->next)
            if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkAboutDialog") == 0)
                found = w->data;
        g_list_free(windows);
        return found;
    };

    SendCommand(m_frame, wxID_ABOUT);
    void* about = nullptr;
    // Polls until the about box exists, since it appears through the event loop after the command.
    ASSERT_TRUE(testutil::WaitFor([&] { return (about = findAbout()) != nullptr; }));
    EXPECT_STREQ(version(about), "3.7");
    // A null website means no address was given to the box.
    EXPECT_EQ(website(about), nullptr) << "a placeholder address in the about box";
    EXPECT_TRUE(wxString::FromUTF8(copyright(about)).EndsWith(GetCurrentYearText())) << copyright(about);
    EXPECT_EQ(wxString::FromUTF8(programName(about)), wxTheApp->GetAppName());
    // The licence is named on the box's face, and its text is behind the License button.
    EXPECT_STREQ(comments(about), "Released under the MIT licence.");
    ASSERT_NE(licence(about), nullptr);
    EXPECT_TRUE(wxString::FromUTF8(licence(about)).Contains("Permission is hereby granted"))
        << licence(about);
    // The box is destroyed so it does not stay open into later tests.
    destroy(about);
    testutil::Settle();
}

// Open, Explore and the fallbacks of Properties, against a stand-in for
// xdg-open and with no session bus, so nothing real is launched.
class DesktopCommandsTest : public ResultCommandsTest
{
protected:
    void SetUp() override
    {
        ResultCommandsTest::SetUp();
        m_log = TempPath("launched.log");
        // The script appends each argument it receives as its own line, so a path containing
        // spaces stays on one line of the log.
        Temp().WriteFile("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                             m_log.ToStdString() + "'\n");
        wxString binDir = TempPath("bin");
        // Without the execute bit, a PATH lookup would pass this script over.
        chmod(TempPath("bin/xdg-open").fn_str(), 0755);
        wxString path;
        wxGetEnv("PATH", &path);
        // Prepending the bin folder makes this script the first xdg-open found; ScopedEnv restores
        // PATH when it is reset.
        m_path = std::make_unique<testutil::ScopedEnv>("PATH", binDir + ":" + path);
        // A bus address pointing at a socket that does not exist makes any session-bus call fail,
        // so the commands take their fallbacks.
        m_bus = std::make_unique<testutil::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS",
                                                      "unix:path=/nonexistent/kestrine-test-bus");
        // Open asks the desktop's database of programs for the file's type:
        // the stand-in is the default for text files in the test process's
        // own desktop folders, so no program of this machine's is started.
        MakeDefaultProgram(TempPath("bin/xdg-open"));
        // Two equal files form one group; the first file's name contains a space.
        m_files = WriteTree(Temp(), "open dir", {{"first file.txt", "xyz"}, {"second.txt", "xyz"}});
        wxArrayString roots;
        roots.Add(Temp().File("open dir"));
        ASSERT_TRUE(SearchPaths(roots, 1));
        ASSERT_EQ(List()->GetItemCount(), 2);
    }

    void TearDown() override
    {
        // The environment is restored, bus first and then PATH, before the base fixture tears
        // down.
        m_bus.reset();
        m_path.reset();
        ResultCommandsTest::TearDown();
    }

    // The arguments the stand-in received, one a line.
    std::vector<wxString> Launched(size_t atLeast)
    {
        std::vector<wxString> lines;
        // The result of WaitFor is ignored. On a timeout the lines read last are returned, and the
        // caller's comparison shows what is missing.
        testutil::WaitFor(
            [&]
            {
                lines.clear();
                // An escape character of '\0' turns escaping off in wxSplit.
                for (const wxString& line : wxSplit(wxString::FromUTF8(ReadBytes(m_log)), '\n', '\0'))
                    if (!line.empty())
                        lines.push_back(line);
                return lines.size() >= atLeast;
            });
        return lines;
    }

    wxString m_log;
    std::vector<wxString> m_files;
    std::unique_ptr<testutil::ScopedEnv> m_path;
    std::unique_ptr<testutil::ScopedEnv> m_bus;
};

TEST_F(DesktopCommandsTest, OpenHandsTheFocusedFileToItsApplication)
{
    List()->Focus(1);
    List()->Select(1);
    SendCommand(m_frame, wxID_OPEN);
    EXPECT_EQ(Launched(1), std::vector<wxString>{m_files[1]});
}

TEST_F(DesktopCommandsTest, DoubleClickOpensTheFocusedFile)
{
    List()->Focus(0);
    // A synthetic double click carries no position, so the file that opens must come from the
    // focused row 0.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(List());
    click.SetId(List()->GetId());
    List()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(Launched(1), std::vector<wxString>{m_files[0]}); // a path with a space, in one piece
}

TEST_F(DesktopCommandsTest, RealDoubleClickOnARowOpensIt)
{
    wxRect rect;
    ASSERT_TRUE(List()->GetItemRect(1, rect));
    // A point 60 pixels into row 1 at its vertical middle, in screen coordinates, for the
    // simulated mouse.
    const wxPoint onRow = List()->ClientToScreen(wxPoint(rect.x + 60, rect.y + rect.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(onRow);
    testutil::Settle();
    sim.MouseDblClick();
    EXPECT_EQ(Launched(1), std::vector<wxString>{m_files[1]});
}

TEST_F(DesktopCommandsTest, WithoutAFocusedRowNothingIsLaunched)
{
    // A search leaves the first row focused; a list can have none.
    List()->SetItemState(-1, 0, wxLIST_STATE_FOCUSED);
    ASSERT_EQ(List()->GetFocusedItem(), -1);
    SendCommand(m_frame, wxID_OPEN);
    SendCommand(m_frame, ID_EXPLORE);
    testutil::Settle();
    // The script only creates the log when it runs, so no log file means nothing was launched.
    EXPECT_FALSE(wxFileExists(m_log));
}

TEST_F(DesktopCommandsTest, ExploreWithoutAFileManagerOpensTheFolder)
{
    List()->Focus(0);
    SendCommand(m_frame, ID_EXPLORE);
    // Without a file manager on the bus, Explore passes the file's folder to xdg-open.
    EXPECT_EQ(Launched(1), std::vector<wxString>{Temp().File("open dir")});
}

TEST_F(DesktopCommandsTest, PropertiesWithoutAFileManagerShowOurOwnDialog)
{
    wxString shownPath, shownSize, shownPermissions;
    // The driver acts on the dialog once it is shown: it reads three shown values, then presses OK
    // to close it.
    DialogDriver<FilePropertiesDlg> driver(
        [&](FilePropertiesDlg* dialog)
        {
            shownPath = dialog->GetShownValue("Path:");
            shownSize = dialog->GetShownValue("Size:");
            shownPermissions = dialog->GetShownValue("Permissions:");
            ClickButton(dialog, wxID_OK);
        });
    // The mode is set before the command, so the dialog reads 0640 and shows it as "-rw-r-----
    // (0640)".
    chmod(m_files[0].fn_str(), 0640);
    List()->Focus(0);
    SendCommand(m_frame, wxID_PROPERTIES);
    // The dialog runs through the event loop, so the test waits until the driver has acted before
    // checking the values.
    ASSERT_TRUE(testutil::WaitFor([&] { return driver.Acted(); }));
    EXPECT_EQ(shownPath, m_files[0]);
    EXPECT_EQ(shownSize, "3 bytes");
    EXPECT_EQ(shownPermissions, "-rw-r----- (0640)");
}
} // namespace
