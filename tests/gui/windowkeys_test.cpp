// The keyboard in the program's windows, typed as a user types it: F1 in
// dialogs, help beside the modal search sheet, F3 from the Find window, the
// focus after a search, Space and Return in the sheet's path list, the
// mnemonics of every menu and the Select All Duplicates shortcut and button.
#include "searchfixture.h"

#include "app/kinscopeapp.h"
#include "dialogs/datefield.h"
#include "dialogs/includeexcludedlg.h"
#include "dialogs/searchsheet.h"
#include "frame/kestrine.h"
#include "frame/resultcommands.h"
#include "engine/filedata.h"
#include "view/vmlistview.h"
#include "wxext/helpprovider.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/datectrl.h>
#include <wx/fdrepdlg.h>
#include <wx/filename.h>
#include <wx/html/helpdlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <map>
#include <memory>

using namespace searchtest;

namespace
{
// The focus is in the window or one of its children.
bool HasFocusIn(const wxWindow* window)
{
    // Climbs from the focused window through its parents, so the result is true when the focus is
    // on `window` or on any window inside it. When nothing in the application has focus,
    // `FindFocus` gives null and the loop does not run.
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
    {
        if (focus == window)
            return true;
    }
    return false;
}

// Focuses the window and types one key into it.
void TypeInto(wxWindow* window, int key, int modifiers = wxMOD_NONE)
{
    // The simulator sends system-level keys to whatever has the focus, so the window's top-level
    // parent is activated first.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)))
        testutil::Activate(top);
    window->SetFocus();
    // The result of `WaitFor` is ignored: the key is typed even if the focus never arrives, and
    // the caller's later checks then fail.
    testutil::WaitFor([&] { return HasFocusIn(window); });
    wxUIActionSimulator().Char(key, modifiers);
    // `Settle` lets the handlers for the key run before the caller reads any state.
    testutil::Settle();
}

using DialogKeys = testutil::GuiTest;

TEST_F(DialogKeys, F1OpensTheHelpOfTheSheetsPageAndOfADialog)
{
    // The scoped provider records each topic shown, in order, and restores the previous provider
    // when it goes out of scope.
    modaltest::ScopedHelpProvider help;
    {
        SearchSheet sheet(nullptr);
        sheet.m_paths.Add("/only");
        modaltest::RunModal(sheet,
                            [&]
                            {
                                // F1 is typed once on the sheet's first page in the path list,
                                // then again in a date picker on page 1. Each press should add one
                                // topic.
                                TypeInto(sheet.m_pathList, WXK_F1);
                                sheet.GetBookCtrl()->SetSelection(1);
                                TypeInto(sheet.m_beforeDatePicker, WXK_F1);
                                modaltest::Press(&sheet, wxID_CANCEL);
                            });
    }
    {
        IncludeExcludeDlg rules(nullptr, IncludeExcludeDlg::ID_INCLUDEEXCLUDEDLG);
        rules.SetHelpText("rules-topic");
        modaltest::RunModal(rules,
                            [&]
                            {
                                TypeInto(&rules, WXK_F1);
                                modaltest::Press(&rules, wxID_CANCEL);
                            });
    }
    // One entry per F1, in typing order. The third is the text given to `SetHelpText`.
    const std::vector<std::string> expected = {"131203", "132614", "rules-topic"};
    EXPECT_EQ(help.Shown(), expected);
}

TEST_F(DialogKeys, HelpOpenedFromTheSheetTakesTheKeyboardAndClosesAlone)
{
    // The help book comes from the build directory, and the test stops with a hint when the book
    // is missing.
    const wxString book = wxString(KESTRINE_BINARY_DIR) + "/Kinscope.htb";
    ASSERT_TRUE(wxFileExists(book)) << "build the helpbook target";
    CHelpController help;
    ASSERT_TRUE(help.AddBook(wxFileName(book)));
    // `Set` returns the provider it replaces. That one is put back at the end, and the returned
    // test provider is deleted.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxDialogContextHelpProvider(&help));

    SearchSheet sheet(nullptr);
    sheet.m_paths.Add("/only");
    bool helpShown = false, helpClosed = false, sheetStayed = false;
    modaltest::RunModal(sheet,
                        [&]
                        {
                            // Alt+H, the Help button's mnemonic, as typed.
                            TypeInto(sheet.m_pathList, 'H', wxMOD_ALT);
                            helpShown = testutil::WaitFor(
                                [&] { return help.GetDialog() && help.GetDialog()->IsShown(); }, 5000);
                            if (helpShown)
                            {
                                // The weak reference turns null once the dialog is destroyed, so
                                // `!dialog` tells a destroyed dialog apart from a hidden one.
                                wxWeakRef<wxHtmlHelpDialog> dialog(help.GetDialog());
                                // Escape typed in the help reaches the help, not the sheet.
                                dialog->Raise();
                                testutil::WaitFor([&] { return dialog->IsActive(); }, 3000);
                                wxUIActionSimulator().Char(WXK_ESCAPE);
                                helpClosed = testutil::WaitFor([&] { return !dialog; }, 5000);
                                // This is read inside the modal loop: if the sheet is still modal,
                                // Escape went to the help and not to the sheet.
                                sheetStayed = sheet.IsModal();
                            }
                            // Cancel is pressed only while the sheet is still modal, so `RunModal`
                            // returns in every outcome.
                            if (sheet.IsModal())
                                modaltest::Press(&sheet, wxID_CANCEL);
                        });
    // Any help dialog still left is destroyed before the previous provider is restored.
    if (help.GetDialog())
        help.GetDialog()->Destroy();
    testutil::Settle();
    delete wxHelpProvider::Set(previous);

    EXPECT_TRUE(helpShown) << "Alt+H in the sheet opened no help";
    EXPECT_TRUE(helpClosed) << "Escape in the help left it open (or it was only hidden)";
    EXPECT_TRUE(sheetStayed) << "Escape typed in the help closed the sheet";
}

using SheetKeys = testutil::GuiTest;

TEST_F(SheetKeys, SpaceTogglesKeepAndReturnPressesOK)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths.Add("/one");
    sheet.m_paths.Add("/two");
    std::vector<bool> ticks;
    const int result =
        modaltest::RunModal(sheet,
                            [&]
                            {
                                // The focus goes to row 1 so that Space acts on that row.
                                sheet.m_pathList->SetItemState(1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
                                TypeInto(sheet.m_pathList, WXK_SPACE);
                                // Three Spaces should tick, untick and tick row 1 again.
                                ticks.push_back(sheet.m_pathList->IsItemChecked(1));
                                TypeInto(sheet.m_pathList, WXK_SPACE);
                                ticks.push_back(sheet.m_pathList->IsItemChecked(1));
                                TypeInto(sheet.m_pathList, WXK_SPACE);
                                ticks.push_back(sheet.m_pathList->IsItemChecked(1));
                                TypeInto(sheet.m_pathList, WXK_RETURN);
                            });
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(result, wxID_OK) << "Return in the path list did not press OK";
    // After OK, the only reference path should be the ticked row's, `m_paths[1]`. The constructor
    // used here builds a one-element array.
    EXPECT_EQ(sheet.m_referencePaths, wxArrayString(1, &sheet.m_paths[1]));
}

class ResultKeys : public FrameTest
{
protected:
    // Wraps one folder under the temp directory as the list of search roots.
    wxArrayString Root(const wxString& name) const
    {
        wxArrayString roots;
        roots.Add(Temp().File(name));
        return roots;
    }
};

TEST_F(ResultKeys, AfterASearchTheListHasTheFocusAndF3WorksFromTheFindWindow)
{
    // The three files share one content, so the search gives one group of three rows.
    WriteTree(Temp(), "tree", {{"alpha.txt", "same"}, {"beta.txt", "same"}, {"beta2.txt", "same"}});
    ASSERT_TRUE(SearchPaths(Root("tree"), 1));
    ASSERT_EQ(List()->GetItemCount(), 3);
    EXPECT_TRUE(testutil::WaitFor([&] { return HasFocusIn(List()); }, 3000))
        << "the results list has no keyboard focus after a search";

    // Ctrl+F straight away, then the text and Enter in the Find window.
    wxUIActionSimulator sim;
    // The key is typed to whatever holds the focus, so this only works if the search left the
    // focus in the list.
    sim.Char('F', wxMOD_CONTROL);
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetFindDialog() != nullptr; }, 3000))
        << "Ctrl+F after a search opened no Find window";
    wxFindReplaceDialog* find = List()->GetFindDialog();
    // Placed and framed by the window manager before its button is clicked.
    ASSERT_TRUE(testutil::WaitForShown(find));
    // Takes the first text control among the dialog's children as the search field.
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : find->GetChildren())
        if (!text)
            text = dynamic_cast<wxTextCtrl*>(child);
    ASSERT_TRUE(text);
    text->SetValue("beta");
    // The Find window's own Find button, clicked.
    wxWindow* findButton = find->FindWindow(wxID_FIND);
    ASSERT_TRUE(findButton);
    // The pointer goes 6 pixels right and down from the button's top-left corner, inside its
    // screen rectangle.
    sim.MouseMove(findButton->GetScreenRect().GetPosition() + wxSize(6, 6));
    testutil::Settle();
    sim.MouseClick();
    // Gives the file name of the first selected row, or an empty string when no row is selected or
    // the row has no record.
    auto selectedName = [&]
    {
        const long row = List()->GetFirstSelected();
        const CFileData* record = row < 0 ? nullptr : List()->GetRowData(row);
        return record ? wxFileName(record->GetFullPath()).GetFullName() : wxString();
    };
    ASSERT_TRUE(testutil::WaitFor([&] { return selectedName() == "beta.txt"; }, 3000)) << selectedName();
    // F3 with the Find window still in front.
    TypeInto(text, WXK_F3);
    EXPECT_TRUE(testutil::WaitFor([&] { return selectedName() == "beta2.txt"; }, 3000)) << selectedName();
}

// Mnemonics of a menu: letter -> labels that use it.
std::map<wxUniChar, std::vector<wxString>> Mnemonics(const wxMenu* menu)
{
    // Labels are keyed by the uppercased letter after the first `&`. A label without `&`, or with
    // `&` as its last character, goes under `?`.
    std::map<wxUniChar, std::vector<wxString>> letters;
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        // The accelerator text after the tab is dropped, so `&` is looked for only in the visible
        // label.
        const wxString label = item->GetItemLabel().BeforeFirst('\t');
        const int at = label.Find('&');
        if (at != wxNOT_FOUND && at + 1 < static_cast<int>(label.length()))
            letters[wxToupper(label[at + 1])].push_back(label);
        else
            letters['?'].push_back(label);
    }
    return letters;
}

TEST_F(ResultKeys, EveryMenuItemHasAMnemonicOfItsOwn)
{
    std::vector<std::pair<wxString, const wxMenu*>> menus;
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        menus.emplace_back(bar->GetMenuLabelText(i), bar->GetMenu(i));
    // The context menu is built for the list and owned here by `unique_ptr`.
    std::unique_ptr<wxMenu> context(CreateListContextMenu(List()));
    menus.emplace_back("context menu", context.get());
    for (const auto& [name, menu] : menus)
    {
        for (const auto& [letter, labels] : Mnemonics(menu))
        {
            // `?` means a label has no mnemonic. More than one label under a letter means a shared
            // mnemonic. gtest evaluates the message only on failure, when an entry holds at least
            // two labels, so `labels[1]` exists whenever it is read.
            EXPECT_NE(letter, '?') << name << ": no mnemonic in " << labels[0];
            EXPECT_EQ(labels.size(), 1u)
                << name << ": " << labels[0] << " and " << labels[1] << " share " << wxString(letter);
        }
    }
}

TEST_F(ResultKeys, CtrlDAndTheToolBarButtonSelectAllDuplicates)
{
    WriteTree(Temp(), "tree", {{"a.txt", "same"}, {"b.txt", "same"}, {"c.txt", "same"}});
    ASSERT_TRUE(SearchPaths(Root("tree"), 1));
    ASSERT_EQ(List()->GetItemCount(), 3);
    auto marked = [&] { return List()->GetMarkedCount(); };

    // The list gets the focus so that the typed Ctrl+D reaches the frame's window.
    FocusList();
    List()->UnselectAllRows();
    wxUIActionSimulator sim;
    sim.Char('D', wxMOD_CONTROL);
    // All three rows form one group, so Select All Duplicates marks every row but the first: 2.
    EXPECT_TRUE(testutil::WaitFor([&] { return marked() == 2; }, 3000)) << marked();

    List()->UnselectAllRows();
    ASSERT_TRUE(testutil::WaitFor([&] { return marked() == 0; }));
    wxToolBar* tools = m_frame->GetMainToolBar();
    ASSERT_TRUE(tools->FindById(ID_SELECT_DUPLICATES)) << "no tool bar button";
    // What the tool bar sends when its button is clicked.
    wxCommandEvent click(wxEVT_TOOL, ID_SELECT_DUPLICATES);
    click.SetEventObject(tools);
    tools->ProcessWindowEvent(click);
    EXPECT_TRUE(testutil::WaitFor([&] { return marked() == 2; }, 3000)) << marked();
}

TEST_F(ResultKeys, OpenWithoutAProgramForTheTypeSaysSo)
{
    // Bytes of no known type, under a name with no known extension.
    WriteTree(Temp(), "tree",
              {{"a.kestrine-none", std::string("\x01\x02\x7f\x00", 4)},
               {"b.kestrine-none", std::string("\x01\x02\x7f\x00", 4)}});
    ASSERT_TRUE(SearchPaths(Root("tree"), 1));
    ASSERT_EQ(List()->GetItemCount(), 2);
    FocusList();
    wxString shown;
    // `wxTEST_DIALOG` expects one message box during the command. The callback keeps its message
    // and extended message and answers OK.
    wxTEST_DIALOG(SendCommand(m_frame, wxID_OPEN), modaltest::ExpectWith<wxMessageDialog>(
                                                       [&](wxMessageDialog* box)
                                                       {
                                                           shown =
                                                               box->GetMessage() + box->GetExtendedMessage();
                                                           return wxID_OK;
                                                       }));
    // The message has to name the file of the row the command acted on.
    EXPECT_TRUE(shown.Contains("a.kestrine-none")) << shown;
}

TEST(LeftOutArguments, TheMessageNamesEveryArgumentOrIsEmpty)
{
    // No arguments give an empty message.
    EXPECT_TRUE(LeftOutArgumentsText(wxArrayString()).empty());
    wxArrayString one;
    one.Add("/home/me/photo.jpg");
    // With one argument the message uses the singular wording and ends with the path after a blank
    // line.
    EXPECT_EQ(LeftOutArgumentsText(one),
              "Kestrine searches folders. This is not a folder and was left out:\n\n/home/me/photo.jpg");
    wxArrayString two = one;
    // The second path is built from UTF-8 bytes and must end the message intact, on its own line.
    two.Add(wxString::FromUTF8("/tmp/b\xc3\xa4"
                               "d"));
    // With two arguments the message switches to the plural wording.
    EXPECT_TRUE(LeftOutArgumentsText(two).StartsWith("Kestrine searches folders. These are not folders"));
    EXPECT_TRUE(LeftOutArgumentsText(two).EndsWith(wxString::FromUTF8("\n/tmp/b\xc3\xa4"
                                                                      "d")));
}
} // namespace
