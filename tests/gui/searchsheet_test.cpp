// The search sheet: what the caller puts in, what it gets back, the path list
// buttons, Reset, the rule-list button and the remembered geometry.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "dialogs/datefield.h"
#include "dialogs/filterexchange.h"
#include "dialogs/includeexcludedlg.h"
#include "dialogs/searchsheet.h"
#include "modaltest.h"
#include "testutil.h"
#include "wxext/windowgeometry.h"

using modaltest::ExpectWith;
using modaltest::ListRows;
using modaltest::Press;
using modaltest::RunModal;
using modaltest::SelectedRows;
using modaltest::SelectRows;
using modaltest::ToStrings;

namespace
{
using Strings = std::vector<std::string>;

// Keeps the given order and any duplicates.
wxArrayString Paths(std::initializer_list<const char*> items)
{
    wxArrayString paths;
    for (const char* s : items)
        paths.Add(s);
    return paths;
}

// A sheet whose directory chooser answers from a script: each call checks the
// default path it was given and picks the scripted path, or cancels when that
// is empty. (The native chooser cannot be given an answer without a user.)
class ScriptedSheet : public SearchSheet
{
public:
    using SearchSheet::SearchSheet;

    // Queues one chooser call: the default path that call must receive and the path it answers
    // with; calls consume steps in queue order.
    void Expect(const wxString& defaultPath, const wxString& answer)
    {
        m_script.push_back({defaultPath, answer});
    }
    bool ScriptDone() const { return m_next == m_script.size(); }

protected:
    // A call beyond the script fails the test and answers like a cancelled chooser; a wrong
    // default path is reported but the step is still used; an empty scripted answer returns false
    // with path untouched.
    bool ChooseDirectory(const wxString& defaultPath, wxString& path) override
    {
        if (m_next >= m_script.size())
        {
            ADD_FAILURE() << "unexpected directory chooser";
            return false;
        }
        const auto& step = m_script[m_next++];
        EXPECT_EQ(defaultPath, step.first);
        if (step.second.empty())
            return false;
        path = step.second;
        return true;
    }

private:
    std::vector<std::pair<wxString, wxString>> m_script;
    // Index of the next unused step; ScriptDone is true only when every queued step has been
    // consumed.
    size_t m_next = 0;
};

class SearchSheetTest : public testutil::GuiTest
{
protected:
    // A missing or differently typed control is reported with its id, and the test goes on with
    // the null result.
    template <class T> static T* Find(wxWindow* parent, wxWindowID id)
    {
        T* window = dynamic_cast<T*>(parent->FindWindow(id));
        EXPECT_NE(window, nullptr) << "no control " << id;
        return window;
    }
    static wxChoice* SortChoice(SearchSheet& s) { return Find<wxChoice>(&s, SearchSheet::ID_SORT_CHOICE); }
    static wxChoice* MatchChoice(SearchSheet& s) { return Find<wxChoice>(&s, SearchSheet::ID_MATCH_CHOICE); }
    static wxCheckBox* UseCheckboxes(SearchSheet& s)
    {
        return Find<wxCheckBox>(&s, SearchSheet::ID_USE_CHECKBOXES);
    }
    static wxCheckBox* NativeFileOps(SearchSheet& s)
    {
        return Find<wxCheckBox>(&s, SearchSheet::ID_NATIVE_FILEOPS);
    }
    static wxCheckBox* Reverse(SearchSheet& s)
    {
        return Find<wxCheckBox>(&s, SearchSheet::ID_REVERSE_FILTERS);
    }
    static wxTextCtrl* LessThan(SearchSheet& s) { return Find<wxTextCtrl>(&s, SearchSheet::ID_LESS_THAN); }
    static wxTextCtrl* GreaterThan(SearchSheet& s)
    {
        return Find<wxTextCtrl>(&s, SearchSheet::ID_GREATER_THAN);
    }

    // The text a date picker shows.
    static wxString PickerText(CDateField* field) { return field->GetTextCtrl()->GetValue(); }

    // The five boxes in the fixed order read-only, hidden, directory, archive, system, which every
    // state list in these tests follows.
    static std::vector<wxCheckBoxState> AttributeStates(SearchSheet& s)
    {
        return {s.m_readOnlyCheck->Get3StateValue(), s.m_hiddenCheck->Get3StateValue(),
                s.m_directoryCheck->Get3StateValue(), s.m_archiveCheck->Get3StateValue(),
                s.m_systemCheck->Get3StateValue()};
    }

    modaltest::ScopedAssertHandler m_asserts;
    // Records the help topics the sheet asks to show, in order; HelpOpensTheTopicOfTheCurrentPage
    // reads them through Shown().
    modaltest::ScopedHelpProvider m_help;
};

// Members set before RunModal are what the controls show once the modal loop runs; edits made
// inside the loop reach the members only through OK, and are checked after RunModal returns.
TEST_F(SearchSheetTest, ShowsTheCallersValuesAndReturnsTheEditedOnes)
{
    SearchSheet sheet(nullptr);
    EXPECT_EQ(sheet.GetTitle(), "Search for Duplicate Files");
    EXPECT_STREQ(sheet.GetClassInfo()->GetClassName(), L"SearchSheet");
    sheet.m_paths = Paths({"/srv/a", "/srv/b", "/srv/c"});
    sheet.m_fileMask = "*.txt;~*.bak";
    sheet.m_sortField = 3;
    sheet.m_matchAlgorithm = 1;
    sheet.m_useCheckboxes = true;
    sheet.m_useNativeFileOps = false;
    sheet.m_lessThanText = "0";
    sheet.m_greaterThanText = "1000";
    sheet.m_reverseFilters = true;
    // Values come first and the ignore mask second, as the checks below show: 0x21 ticks the
    // read-only and archive boxes, 0x12 puts hidden and directory in the third state, and system,
    // in neither mask, is unticked.
    sheet.SetAttributes(0x21, 0x12);

    const int result = RunModal(
        sheet,
        [&]
        {
            // Pages, in order, with their help topics.
            wxBookCtrlBase* book = sheet.GetBookCtrl();
            ASSERT_EQ(book->GetPageCount(), 2u);
            EXPECT_EQ(book->GetPageText(0), "Paths");
            EXPECT_EQ(book->GetPageText(1), "Filter");
            EXPECT_EQ(book->GetPage(0), sheet.m_pathsPage);
            EXPECT_EQ(sheet.m_pathsPage->GetHelpText(), "131203");
            EXPECT_EQ(sheet.m_filterPage->GetHelpText(), "132614");

            EXPECT_EQ(ToStrings(ListRows(sheet.m_pathList, SearchSheet::kPathColumn)),
                      (Strings{"/srv/a", "/srv/b", "/srv/c"}));
            // On opening, the first row is both selected and focused.
            EXPECT_EQ(SelectedRows(sheet.m_pathList), std::vector<long>{0});
            EXPECT_EQ(sheet.m_pathList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0);
            EXPECT_EQ(sheet.m_pathList->GetColumnCount(), 2);
            EXPECT_EQ(sheet.m_fileMaskText->GetValue(), "*.txt;~*.bak");
            EXPECT_EQ(SortChoice(sheet)->GetSelection(), 3);
            // Six sort entries, indexes 0 to 5, which the out-of-range cases further down rely on.
            EXPECT_EQ(SortChoice(sheet)->GetCount(), 6u);
            EXPECT_EQ(MatchChoice(sheet)->GetSelection(), 1);
            EXPECT_EQ(MatchChoice(sheet)->GetString(0), "CRC32 and Checksum");
            EXPECT_TRUE(UseCheckboxes(sheet)->IsEnabled()); // the list can show boxes on this platform
            EXPECT_TRUE(UseCheckboxes(sheet)->GetValue());
            EXPECT_FALSE(NativeFileOps(sheet)->GetValue());
            EXPECT_EQ(LessThan(sheet)->GetValue(), ""); // "0" shows as no limit
            EXPECT_EQ(GreaterThan(sheet)->GetValue(), "1000");
            EXPECT_TRUE(Reverse(sheet)->GetValue());
            // read only and archive set, hidden and directory ignored, system clear
            EXPECT_EQ(AttributeStates(sheet),
                      (std::vector<wxCheckBoxState>{wxCHK_CHECKED, wxCHK_UNDETERMINED, wxCHK_UNDETERMINED,
                                                    wxCHK_CHECKED, wxCHK_UNCHECKED}));

            sheet.m_fileMaskText->SetValue("*.c;*.h");
            SortChoice(sheet)->SetSelection(5);
            MatchChoice(sheet)->SetSelection(0);
            UseCheckboxes(sheet)->SetValue(false);
            NativeFileOps(sheet)->SetValue(true);
            // Size texts are returned exactly as typed; only SizeBoundFromText interprets them,
            // below.
            LessThan(sheet)->SetValue("12abc");
            GreaterThan(sheet)->SetValue("abc");
            Reverse(sheet)->SetValue(false);
            sheet.m_readOnlyCheck->Set3StateValue(wxCHK_UNDETERMINED);
            sheet.m_hiddenCheck->Set3StateValue(wxCHK_CHECKED);
            sheet.m_directoryCheck->Set3StateValue(wxCHK_UNDETERMINED);
            sheet.m_archiveCheck->Set3StateValue(wxCHK_UNDETERMINED);
            sheet.m_systemCheck->Set3StateValue(wxCHK_UNCHECKED);
            // Row 1 is "/srv/b", so the returned paths keep the other two in their order.
            sheet.m_pathList->DeleteItem(1);
            Press(&sheet, wxID_OK);
        });

    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(ToStrings(sheet.m_paths), (Strings{"/srv/a", "/srv/c"}));
    EXPECT_EQ(sheet.m_fileMask, "*.c;*.h");
    EXPECT_EQ(sheet.m_sortField, 5);
    EXPECT_EQ(sheet.m_matchAlgorithm, 0);
    EXPECT_FALSE(sheet.m_useCheckboxes);
    EXPECT_TRUE(sheet.m_useNativeFileOps);
    EXPECT_FALSE(sheet.m_reverseFilters);
    EXPECT_EQ(sheet.m_lessThanText, "12abc");
    EXPECT_EQ(sheet.m_greaterThanText, "abc");
    // SizeBoundFromText keeps the leading digits: "12abc" gives 12, while "abc" has none and gives
    // 0, the no-limit value.
    EXPECT_EQ(SizeBoundFromText(sheet.m_lessThanText), 12u);
    EXPECT_EQ(SizeBoundFromText(sheet.m_greaterThanText), 0u);
    int ignore = -1;
    // Follows from the boxes set above: only hidden is ticked, so the value is its bit 0x02 out of
    // 0x12; read-only, directory and archive are in the third state, so ignore is 0x21 plus
    // directory's 0x10, that is 0x31; unticked system is in neither.
    EXPECT_EQ(sheet.GetAttributes(ignore), 0x02);
    EXPECT_EQ(ignore, 0x31);
    EXPECT_EQ(sheet.m_ignoreAttributes, 0x31);
}

// Sizes cross as text made by SizeBoundToText and dates as picker values: the after-date bound is
// exclusive, AfterDateForPicker shows the day before it, and MaxDateFromPicker turns a picked day
// back into the midnight after it.
TEST_F(SearchSheetTest, SizesAndDatesAsTheSearchCommandExchangesThem)
{
    // Filter bounds: 1000..5000 bytes, modified on or after 2016-11-01 and up
    // to the whole of 2016-11-15 (the bound is midnight starting the 16th).
    const wxDateTime minDate(1, wxDateTime::Nov, 2016);
    const wxDateTime maxDate(16, wxDateTime::Nov, 2016);
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/only"}); // OK asks for a folder otherwise
    sheet.m_lessThanText = SizeBoundToText(1000);
    sheet.m_greaterThanText = SizeBoundToText(5000);
    sheet.m_beforeDatePicker->SetValue(minDate);
    sheet.m_afterDatePicker->SetValue(AfterDateForPicker(maxDate));

    const int result =
        RunModal(sheet,
                 [&]
                 {
                     EXPECT_EQ(LessThan(sheet)->GetValue(), "1000");
                     EXPECT_EQ(GreaterThan(sheet)->GetValue(), "5000");
                     // The before-date picker shows minDate unchanged; only the after-date is
                     // shifted a day back.
                     EXPECT_EQ(sheet.m_beforeDatePicker->GetValue(), minDate);
                     EXPECT_EQ(sheet.m_afterDatePicker->GetValue(), wxDateTime(15, wxDateTime::Nov, 2016));
                     // The user moves the after-date one day on and clears the before-date.
                     sheet.m_afterDatePicker->SetValue(wxDateTime(16, wxDateTime::Nov, 2016));
                     // wxDefaultDateTime empties the picker, which then returns an invalid date.
                     sheet.m_beforeDatePicker->SetValue(wxDefaultDateTime);
                     Press(&sheet, wxID_OK);
                 });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(SizeBoundFromText(sheet.m_lessThanText), 1000u);
    EXPECT_EQ(SizeBoundFromText(sheet.m_greaterThanText), 5000u);
    EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
    // The picked 16th becomes the bound at midnight starting the 17th, one day past the picked
    // date.
    EXPECT_EQ(MaxDateFromPicker(sheet.m_afterDatePicker->GetValue()), wxDateTime(17, wxDateTime::Nov, 2016));
}

// A sheet given only a path: the mask field shows "*.*", both pickers are empty, and on OK all
// five boxes are ignored, 0x37 being every bit of 0x21 and 0x12 plus system's, with no values set.
TEST_F(SearchSheetTest, ANewSheetHasNoDatesAndIgnoresAllAttributes)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/only"}); // OK asks for a folder otherwise
    const int result = RunModal(sheet,
                                [&]
                                {
                                    EXPECT_EQ(sheet.m_fileMaskText->GetValue(), "*.*");
                                    EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
                                    EXPECT_FALSE(sheet.m_afterDatePicker->GetValue().IsValid());
                                    EXPECT_EQ(PickerText(sheet.m_beforeDatePicker), "");
                                    EXPECT_EQ(PickerText(sheet.m_afterDatePicker), "");
                                    Press(&sheet, wxID_OK);
                                });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
    EXPECT_FALSE(sheet.m_afterDatePicker->GetValue().IsValid());
    EXPECT_EQ(sheet.m_ignoreAttributes, 0x37);
    EXPECT_EQ(sheet.m_attributeValues, 0);
}

// A zero size bound and an invalid date round-trip as empty fields and come back as 0 and an
// invalid date; SetAttributes(0, 0x37) shows every box in the third state.
TEST_F(SearchSheetTest, NoDateAndNoSizeComeBackAsNoLimit)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/only"}); // OK asks for a folder otherwise
    sheet.m_lessThanText = SizeBoundToText(0);
    sheet.m_greaterThanText = SizeBoundToText(0);
    sheet.m_beforeDatePicker->SetValue(wxDefaultDateTime);
    sheet.m_afterDatePicker->SetValue(AfterDateForPicker(wxDefaultDateTime));
    sheet.SetAttributes(0, 0x37);

    const int result =
        RunModal(sheet,
                 [&]
                 {
                     // Zero bounds show as empty fields, not as "0".
                     EXPECT_EQ(LessThan(sheet)->GetValue(), "");
                     EXPECT_EQ(GreaterThan(sheet)->GetValue(), "");
                     EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
                     EXPECT_FALSE(sheet.m_afterDatePicker->GetValue().IsValid());
                     EXPECT_EQ(PickerText(sheet.m_afterDatePicker), "");
                     EXPECT_EQ(AttributeStates(sheet), std::vector<wxCheckBoxState>(5, wxCHK_UNDETERMINED));
                     // A date chosen and then removed again is no date.
                     sheet.m_afterDatePicker->SetValue(wxDateTime(3, wxDateTime::Feb, 2020));
                     EXPECT_TRUE(sheet.m_afterDatePicker->GetValue().IsValid());
                     EXPECT_NE(PickerText(sheet.m_afterDatePicker), "");
                     // The text check shows that the picker's entry is emptied, not only its
                     // value.
                     sheet.m_afterDatePicker->SetValue(wxDefaultDateTime);
                     EXPECT_EQ(PickerText(sheet.m_afterDatePicker), "");
                     Press(&sheet, wxID_OK);
                 });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(SizeBoundFromText(sheet.m_lessThanText), 0u);
    EXPECT_EQ(SizeBoundFromText(sheet.m_greaterThanText), 0u);
    EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
    EXPECT_FALSE(MaxDateFromPicker(sheet.m_afterDatePicker->GetValue()).IsValid());
    int ignore = 0;
    EXPECT_EQ(sheet.GetAttributes(ignore), 0);
    EXPECT_EQ(ignore, 0x37);
}

// Edits made inside the loop, including removing a path row, touch only the controls; with Cancel
// the members keep the caller's values.
TEST_F(SearchSheetTest, CancelLeavesTheCallersValues)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/one", "/two"});
    sheet.m_fileMask = "*.*";
    sheet.m_sortField = 2;
    sheet.m_lessThanText = "7";

    const int result = RunModal(sheet,
                                [&]
                                {
                                    SortChoice(sheet)->SetSelection(4);
                                    sheet.m_fileMaskText->SetValue("*.jpg");
                                    LessThan(sheet)->SetValue("99");
                                    Press(&sheet, wxID_REMOVE); // the first row is selected
                                    EXPECT_EQ(sheet.m_pathList->GetItemCount(), 1);
                                    Press(&sheet, wxID_CANCEL);
                                });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(ToStrings(sheet.m_paths), (Strings{"/one", "/two"}));
    EXPECT_EQ(sheet.m_fileMask, "*.*");
    EXPECT_EQ(sheet.m_sortField, 2);
    EXPECT_EQ(sheet.m_lessThanText, "7");
}

// The scripted chooser stands in for the real one, so each press of Add or Edit that shows a
// chooser consumes one Expect step or fails the test.
TEST_F(SearchSheetTest, AddEditAndRemoveStartPaths)
{
    ScriptedSheet sheet(nullptr);
    sheet.m_paths = Paths({"/data", "/home"});

    const int result = RunModal(
        sheet,
        [&]
        {
            wxListCtrl* list = sheet.m_pathList;
            // Add appends, even a path already listed, and keeps the selection.
            sheet.Expect("", "/data");
            // Add passes an empty default path, whatever row is selected.
            Press(&sheet, wxID_ADD);
            EXPECT_EQ(ToStrings(ListRows(list, SearchSheet::kPathColumn)),
                      (Strings{"/data", "/home", "/data"}));
            EXPECT_EQ(SelectedRows(list), std::vector<long>{0});
            // A cancelled chooser adds nothing.
            sheet.Expect("", "");
            Press(&sheet, wxID_ADD);
            EXPECT_EQ(list->GetItemCount(), 3);

            // Edit starts from the selected row's path and replaces it.
            SelectRows(list, {1});
            sheet.Expect("/home", "/srv");
            Press(&sheet, SearchSheet::ID_EDIT_PATH);
            EXPECT_EQ(ToStrings(ListRows(list, SearchSheet::kPathColumn)),
                      (Strings{"/data", "/srv", "/data"}));
            // A cancelled Edit leaves the row as it was.
            sheet.Expect("/srv", "");
            Press(&sheet, SearchSheet::ID_EDIT_PATH);
            EXPECT_EQ(list->GetItemText(1, SearchSheet::kPathColumn), "/srv");
            // All four steps are used; any chooser call from here on fails the test.
            EXPECT_TRUE(sheet.ScriptDone());

            // With two rows or none selected, Edit shows no chooser (the script
            // is used up) and Remove does nothing.
            SelectRows(list, {0, 2});
            Press(&sheet, SearchSheet::ID_EDIT_PATH);
            Press(&sheet, wxID_REMOVE);
            EXPECT_EQ(ToStrings(ListRows(list, SearchSheet::kPathColumn)),
                      (Strings{"/data", "/srv", "/data"}));
            SelectRows(list, {});
            Press(&sheet, SearchSheet::ID_EDIT_PATH);
            Press(&sheet, wxID_REMOVE);
            EXPECT_EQ(list->GetItemCount(), 3);

            // One selected row is removed.
            SelectRows(list, {2});
            Press(&sheet, wxID_REMOVE);
            EXPECT_EQ(ToStrings(ListRows(list, SearchSheet::kPathColumn)), (Strings{"/data", "/srv"}));
            Press(&sheet, wxID_OK);
        });
    ASSERT_EQ(result, wxID_OK);
    // The rows at OK become m_paths, in row order.
    EXPECT_EQ(ToStrings(sheet.m_paths), (Strings{"/data", "/srv"}));
}

// The base sheet shows a real wxDirDialog; wxTEST_DIALOG intercepts the modal dialog each Press
// opens, and the ExpectWith checks its message and cancels it, so neither Add nor Edit changes the
// list.
TEST_F(SearchSheetTest, AddAndEditShowTheDirectoryChooser)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/home"});
    const ExpectWith<wxDirDialog> chooser(
        [](wxDirDialog* dlg)
        {
            EXPECT_EQ(dlg->GetMessage(), "Select Directory");
            return static_cast<int>(wxID_CANCEL);
        });
    RunModal(sheet,
             [&]
             {
                 wxTEST_DIALOG(Press(&sheet, wxID_ADD), chooser);
                 wxTEST_DIALOG(Press(&sheet, SearchSheet::ID_EDIT_PATH), chooser);
                 EXPECT_EQ(ToStrings(ListRows(sheet.m_pathList, SearchSheet::kPathColumn)),
                           (Strings{"/home"}));
                 Press(&sheet, wxID_OK);
             });
    EXPECT_EQ(ToStrings(sheet.m_paths), (Strings{"/home"}));
}

// Help shows the topic of the page selected when it is pressed: first the Paths page's, then,
// after switching to page 1, the Filter page's.
TEST_F(SearchSheetTest, HelpOpensTheTopicOfTheCurrentPage)
{
    SearchSheet sheet(nullptr);
    RunModal(sheet,
             [&]
             {
                 Press(&sheet, wxID_HELP);
                 sheet.GetBookCtrl()->SetSelection(1);
                 Press(&sheet, wxID_HELP);
                 Press(&sheet, wxID_CANCEL);
             });
    EXPECT_EQ(m_help.Shown(), (Strings{"131203", "132614"}));
}

// Sort indexes 9, -1 and 6 lie outside its six entries, and match indexes -3, 2 and 7 outside what
// the sheet takes; each pair opens on entry 0 and OK returns 0.
TEST_F(SearchSheetTest, ChoicesOutOfRangeOpenOnTheFirstEntry)
{
    // Indexes from a damaged settings file must not come back as "no choice".
    const struct
    {
        int sort, match;
    } cases[] = {{9, -3}, {-1, 2}, {6, 7}};
    for (const auto& c : cases)
    {
        SearchSheet sheet(nullptr);
        sheet.m_paths = Paths({"/only"}); // OK asks for a folder otherwise
        sheet.m_sortField = c.sort;
        sheet.m_matchAlgorithm = c.match;
        RunModal(sheet,
                 [&]
                 {
                     // Checked before OK, so the correction is on the controls themselves, not
                     // only in the returned members.
                     EXPECT_EQ(SortChoice(sheet)->GetSelection(), 0);
                     EXPECT_EQ(MatchChoice(sheet)->GetSelection(), 0);
                     Press(&sheet, wxID_OK);
                 });
        EXPECT_EQ(sheet.m_sortField, 0) << c.sort;
        EXPECT_EQ(sheet.m_matchAlgorithm, 0) << c.match;
    }
}

// Removing the only row leaves no start folder; OK then shows a message dialog, answered with OK
// by wxExpectModal, after which the sheet must still be modal and only Cancel ends it.
TEST_F(SearchSheetTest, OKWithNoStartFolderAsksForOneAndStaysOpen)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/only"});
    bool asked = false, stayed = false;
    const int result =
        RunModal(sheet,
                 [&]
                 {
                     Press(&sheet, wxID_REMOVE);
                     wxTEST_DIALOG(Press(&sheet, wxID_OK),
                                   wxExpectModal<wxMessageDialog>(wxID_OK).Describe("no folder"));
                     asked = true;
                     // Read inside the loop right after the message is answered, while the sheet
                     // could already have ended.
                     stayed = sheet.IsModal();
                     Press(&sheet, wxID_CANCEL);
                 });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stayed) << "OK without a folder ended the sheet";
    // The sheet ended through Cancel, so no OK result came back.
    EXPECT_EQ(result, wxID_CANCEL);
}

// A mask without an include rule would search and report no duplicates, as if
// there were none: OK says so and the sheet stays open on the mask. Any
// include rule is a search, whatever it selects.
TEST_F(SearchSheetTest, OKWithAMaskThatSelectsNoFileSaysSoAndStaysOpen)
{
    // Empty and separator-only masks count as empty, masks of only ~-prefixed rules lack an
    // include rule, and any other rule, even a bare "[" or "\", counts as an include rule.
    const struct
    {
        const char* mask;
        const char* message; // empty: the sheet closes
    } cases[] = {
        {"", "The file mask is empty"},
        {";;;;", "The file mask is empty"},
        {"~*.bak", "The file mask \"~*.bak\" has no include rule"},
        {";~*.bak;", "The file mask \";~*.bak;\" has no include rule"},
        {"*.*;;", ""},
        {"[", ""},
        {"\\", ""},
        {"~*.bak;*.txt", ""},
    };
    // An empty message means the mask must be accepted and returned verbatim; the other cases must
    // show a message starting with the given text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        SearchSheet sheet(nullptr);
        sheet.m_paths = Paths({"/only"});
        sheet.m_fileMask = "*.*";
        wxString said;
        bool stayed = false, maskFocused = false;
        const int result =
            RunModal(sheet,
                     [&]
                     {
                         // Page 1 is selected first, so finding page 0 selected afterwards shows
                         // that OK itself brought the mask field, on the Paths page, back into
                         // view.
                         sheet.GetBookCtrl()->SetSelection(1);
                         sheet.m_fileMaskText->SetValue(c.mask);
                         if (*c.message == '\0')
                         {
                             Press(&sheet, wxID_OK);
                             return;
                         }
                         wxTEST_DIALOG(Press(&sheet, wxID_OK), ExpectWith<wxMessageDialog>(
                                                                   [&](wxMessageDialog* dlg)
                                                                   {
                                                                       said = dlg->GetMessage();
                                                                       return static_cast<int>(wxID_OK);
                                                                   }));
                         stayed = sheet.IsModal();
                         maskFocused = sheet.GetBookCtrl()->GetSelection() == 0 &&
                                       wxWindow::FindFocus() == sheet.m_fileMaskText;
                         Press(&sheet, wxID_CANCEL);
                     });
        // Accepted cases return OK with the mask exactly as typed, odd characters and empty
        // segments included.
        if (*c.message == '\0')
        {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_EQ(sheet.m_fileMask, c.mask);
            continue;
        }
        // StartsWith, since the message may go on after the quoted part.
        EXPECT_TRUE(said.StartsWith(c.message)) << said.utf8_string();
        EXPECT_TRUE(stayed) << "OK with a mask that selects nothing ended the sheet";
        EXPECT_TRUE(maskFocused) << "the mask field is not shown and focused";
        EXPECT_EQ(result, wxID_CANCEL);
    }
}

// The sheet opens with every filter field set, and the Paths page's choices are changed inside the
// loop, so Reset's effect on both pages can be seen.
TEST_F(SearchSheetTest, ResetClearsTheFilterAndRestoresThePathsPageValues)
{
    ScriptedSheet sheet(nullptr);
    sheet.m_paths = Paths({"/a"});
    sheet.m_fileMask = "*.doc";
    sheet.m_sortField = 2;
    sheet.m_matchAlgorithm = 1;
    sheet.m_lessThanText = "10";
    sheet.m_greaterThanText = "20";
    sheet.m_reverseFilters = true;
    sheet.m_beforeDatePicker->SetValue(wxDateTime(1, wxDateTime::Jan, 2020));
    sheet.m_afterDatePicker->SetValue(wxDateTime(1, wxDateTime::Feb, 2020));
    // Values 0x03 with nothing ignored, so every box starts out of the third state that Reset must
    // bring back.
    sheet.SetAttributes(0x03, 0x00);

    const int result = RunModal(
        sheet,
        [&]
        {
            SortChoice(sheet)->SetSelection(4);
            MatchChoice(sheet)->SetSelection(0);
            sheet.Expect("", "/b");
            Press(&sheet, wxID_ADD);
            Press(&sheet, wxID_RESET);

            EXPECT_EQ(LessThan(sheet)->GetValue(), "");
            EXPECT_EQ(GreaterThan(sheet)->GetValue(), "");
            EXPECT_FALSE(sheet.m_beforeDatePicker->GetValue().IsValid());
            EXPECT_FALSE(sheet.m_afterDatePicker->GetValue().IsValid());
            EXPECT_EQ(PickerText(sheet.m_beforeDatePicker), "");
            EXPECT_EQ(AttributeStates(sheet), std::vector<wxCheckBoxState>(5, wxCHK_UNDETERMINED));
            EXPECT_FALSE(Reverse(sheet)->GetValue());
            // The Paths page returns to the values the sheet was opened with;
            // the added path stays.
            EXPECT_EQ(SortChoice(sheet)->GetSelection(), 2);
            EXPECT_EQ(MatchChoice(sheet)->GetSelection(), 1);
            EXPECT_EQ(sheet.m_fileMaskText->GetValue(), "*.doc");
            EXPECT_EQ(ToStrings(ListRows(sheet.m_pathList, SearchSheet::kPathColumn)), (Strings{"/a", "/b"}));
            Press(&sheet, wxID_OK);
        });
    ASSERT_EQ(result, wxID_OK);
    // The cleared size fields come back as empty text, and the attributes as nothing set with all
    // five ignored.
    EXPECT_EQ(sheet.m_lessThanText, "");
    EXPECT_EQ(sheet.m_greaterThanText, "");
    EXPECT_FALSE(sheet.m_reverseFilters);
    EXPECT_EQ(sheet.m_sortField, 2);
    int ignore = 0;
    EXPECT_EQ(sheet.GetAttributes(ignore), 0);
    EXPECT_EQ(ignore, 0x37);
    EXPECT_EQ(ToStrings(sheet.m_paths), (Strings{"/a", "/b"}));
}

// The mask crosses to the rule list as m_masksText in both directions: Cancel keeps the field as
// typed, OK puts the dialog's text into the field.
TEST_F(SearchSheetTest, TheTypedMaskReachesTheRuleListAndComesBack)
{
    SearchSheet sheet(nullptr);
    sheet.m_paths = Paths({"/only"}); // OK asks for a folder otherwise
    sheet.m_fileMask = "*.*";

    const int result = RunModal(
        sheet,
        [&]
        {
            sheet.m_fileMaskText->SetValue("*.txt;;~*.bak");

            // Cancel in the rule list keeps the typed text.
            wxTEST_DIALOG(Press(&sheet, wxID_MORE), ExpectWith<IncludeExcludeDlg>(
                                                        [](IncludeExcludeDlg* dlg)
                                                        {
                                                            // The rule list opens on the field's current text,
                                                            // not on m_fileMask.
                                                            EXPECT_EQ(dlg->m_masksText, "*.txt;;~*.bak");
                                                            return static_cast<int>(wxID_CANCEL);
                                                        }));
            EXPECT_EQ(sheet.m_fileMaskText->GetValue(), "*.txt;;~*.bak");

            // The rule list shows the typed rules as rows; its result replaces the field.
            wxTEST_DIALOG(
                Press(&sheet, wxID_MORE),
                ExpectWith<IncludeExcludeDlg>(
                    [](IncludeExcludeDlg* dlg)
                    {
                        EXPECT_EQ(dlg->GetTitle(), "Include/Exclude Files and Directories");
                        // InitDialog is called so the list is filled from m_masksText before it is
                        // read; the empty segment between ";;" becomes an empty row.
                        dlg->InitDialog();
                        EXPECT_EQ(ToStrings(ListRows(dlg->m_maskList)), (Strings{"*.txt", "", "~*.bak"}));
                        dlg->m_masksText = "~*.bak;*.txt";
                        return static_cast<int>(wxID_OK);
                    }));
            // The field takes the dialog's text verbatim, with the rules in their new order.
            EXPECT_EQ(sheet.m_fileMaskText->GetValue(), "~*.bak;*.txt");
            Press(&sheet, wxID_OK);
        });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(sheet.m_fileMask, "~*.bak;*.txt");
}

// By the time the sheet is destroyed its size and place are stored under the key "SearchSheet" as
// text that CWindowGeometry::FromText parses.
TEST_F(SearchSheetTest, GeometryIsRememberedUnderSearchSheet)
{
    const wxRect wanted(40, 30, 700, 520);
    {
        SearchSheet sheet(nullptr);
        RunModal(sheet,
                 [&]
                 {
                     sheet.SetSize(wanted);
                     // WaitFor, because the new size and place may be applied only after further
                     // events are handled, not during SetSize.
                     EXPECT_TRUE(testutil::WaitFor([&] { return sheet.GetRect() == wanted; }))
                         << "rect " << sheet.GetRect().x << "," << sheet.GetRect().y << " "
                         << sheet.GetRect().width << "x" << sheet.GetRect().height;
                     Press(&sheet, wxID_CANCEL);
                 });
    }
    wxString text;
    ASSERT_TRUE(Config()->Read("SearchSheet", &text));
    CWindowGeometry stored;
    ASSERT_TRUE(stored.FromText(text));
    EXPECT_EQ(wxRect(stored.x, stored.y, stored.width, stored.height), wanted) << text.utf8_string();

    // A new sheet, after the settings went through the file, takes that place.
    ReloadConfig();
    // The second sheet must open at the stored rect without any SetSize.
    SearchSheet again(nullptr);
    RunModal(again,
             [&]
             {
                 EXPECT_TRUE(testutil::WaitFor([&] { return again.GetRect() == wanted; }))
                     << "rect " << again.GetRect().x << "," << again.GetRect().y << " "
                     << again.GetRect().width << "x" << again.GetRect().height;
                 Press(&again, wxID_CANCEL);
             });
}
} // namespace
