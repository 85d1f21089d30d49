// What the Search command hands the sheet and takes back from it.
#include "searchfixture.h"

#include "dialogs/datefield.h"
#include "engine/scanfilter.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

using namespace searchtest;

namespace
{
// Builds a wxDateTime at midnight from year, month and day; the cast fits the day to the
// wxDateTime constructor, which takes day, month and year in that order.
wxDateTime Day(int year, wxDateTime::Month month, int day)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

// Gives every test the same frame options, each set to something other than the values the later
// tests enter, so that a value the sheet fails to take over shows up as a mismatch.
class SheetExchangeTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Temp().WriteFile("start/a.txt", "a");
        m_paths.Add(Temp().File("start"));
        // A folder that does not exist; the first test expects the sheet to show it unchanged next
        // to the real one.
        m_paths.Add("/nonexistent/second");

        m_frame->SetFileMask("*.txt;~*.bak");
        m_frame->SetSearchPaths(m_paths);
        m_frame->SetSortField(SORT_SIZE_ASC);
        m_frame->SetMatchAlgorithm(MATCH_MD5);
        m_frame->SetUseNativeFileOps(false);
        CScanFilter& filter = m_frame->GetFilter();
        filter.m_minDate = Day(2016, wxDateTime::Mar, 1);
        filter.m_maxDate = Day(2016, wxDateTime::Nov, 16); // the midnight after 15 November
        filter.m_minSize = 1000;
        // A zero maximum size is no bound, and the sheet shows it as an empty field.
        filter.m_maxSize = 0;
        filter.m_reverse = true;
        // Bits in m_attrMask show as ticked attribute boxes, bits in m_ignoreAttrs as undetermined
        // ones, and bits in neither as unticked; so here hidden is ticked, read-only, directory
        // and archive are undetermined, and system is unticked.
        filter.m_attrMask = 0x02;    // hidden
        filter.m_ignoreAttrs = 0x31; // read-only, directory, archive
    }

    wxArrayString m_paths;
};

TEST_F(SheetExchangeTest, SheetOpensWithTheFrameOptions)
{
    // Each default is the opposite of the value the test expects, so a control the callback never
    // reads fails its check.
    struct Seen
    {
        wxArrayString paths;
        wxString mask, less, greater;
        int sort = -1, match = -1;
        bool native = true, reverse = false, checkboxes = true;
        wxDateTime before, after;
        wxCheckBoxState readOnly = wxCHK_UNCHECKED, hidden = wxCHK_UNCHECKED, directory = wxCHK_UNCHECKED,
                        archive = wxCHK_UNCHECKED, system = wxCHK_CHECKED;
    } seen;

    // Closing with wxID_CANCEL, because this test only reads what the sheet shows.
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            seen.paths = GetSheetPaths(sheet);
            seen.mask = Control<wxTextCtrl>(sheet, 10006)->GetValue();
            seen.sort = Control<wxChoice>(sheet, 10012)->GetSelection();
            seen.match = Control<wxChoice>(sheet, 10011)->GetSelection();
            seen.checkboxes = Control<wxCheckBox>(sheet, 10002)->GetValue();
            seen.native = Control<wxCheckBox>(sheet, 10004)->GetValue();
            seen.before = Control<CDateField>(sheet, 10018)->GetValue();
            seen.after = Control<CDateField>(sheet, 10019)->GetValue();
            seen.less = Control<wxTextCtrl>(sheet, 10020)->GetValue();
            seen.greater = Control<wxTextCtrl>(sheet, 10021)->GetValue();
            seen.readOnly = Control<wxCheckBox>(sheet, 10022)->Get3StateValue();
            seen.hidden = Control<wxCheckBox>(sheet, 10023)->Get3StateValue();
            seen.directory = Control<wxCheckBox>(sheet, 10024)->Get3StateValue();
            seen.archive = Control<wxCheckBox>(sheet, 10025)->Get3StateValue();
            seen.system = Control<wxCheckBox>(sheet, 10026)->Get3StateValue();
            seen.reverse = Control<wxCheckBox>(sheet, 10027)->GetValue();
        },
        wxID_CANCEL));

    EXPECT_EQ(seen.paths, m_paths);
    EXPECT_EQ(seen.mask, "*.txt;~*.bak");
    // The test expects SORT_SIZE_ASC to show as choice 4 and MATCH_MD5 as choice 1.
    EXPECT_EQ(seen.sort, 4);
    EXPECT_EQ(seen.match, 1);
    EXPECT_FALSE(seen.checkboxes);
    EXPECT_FALSE(seen.native);
    ASSERT_TRUE(seen.before.IsValid());
    EXPECT_EQ(seen.before.FormatISODate(), "2016-03-01");
    ASSERT_TRUE(seen.after.IsValid());
    // m_maxDate is the midnight of 16 November, an open upper bound, so the sheet shows the last
    // day it still lets in.
    EXPECT_EQ(seen.after.FormatISODate(), "2016-11-15"); // the day before the stored bound
    EXPECT_EQ(seen.less, "1000");
    EXPECT_EQ(seen.greater, ""); // no bound shows empty
    EXPECT_EQ(seen.readOnly, wxCHK_UNDETERMINED);
    EXPECT_EQ(seen.hidden, wxCHK_CHECKED);
    EXPECT_EQ(seen.directory, wxCHK_UNDETERMINED);
    EXPECT_EQ(seen.archive, wxCHK_UNDETERMINED);
    EXPECT_EQ(seen.system, wxCHK_UNCHECKED);
    EXPECT_TRUE(seen.reverse);
}

// Changes most of the sheet's controls, presses Ok, and checks that each change reaches the
// frame's options and filter.
TEST_F(SheetExchangeTest, OkTakesEveryValueBack)
{
    wxArrayString newPaths;
    newPaths.Add(Temp().File("start"));
    // Deletes are permanent until the box below is ticked; the empty list says so.
    EXPECT_TRUE(List()->GetEmptyHint().Contains("permanently")) << List()->GetEmptyHint();
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, newPaths);
            Control<wxTextCtrl>(sheet, 10006)->SetValue("*.dat");
            Control<wxChoice>(sheet, 10012)->SetSelection(2);
            Control<wxChoice>(sheet, 10011)->SetSelection(0);
            Control<wxCheckBox>(sheet, 10004)->SetValue(true);
            Control<CDateField>(sheet, 10018)->SetValue(wxDefaultDateTime);
            Control<CDateField>(sheet, 10019)->SetValue(Day(2016, wxDateTime::Dec, 31));
            Control<wxCheckBox>(sheet, 10022)->Set3StateValue(wxCHK_CHECKED);
            Control<wxCheckBox>(sheet, 10023)->Set3StateValue(wxCHK_UNCHECKED);
            Control<wxCheckBox>(sheet, 10026)->Set3StateValue(wxCHK_UNDETERMINED);
            Control<wxCheckBox>(sheet, 10027)->SetValue(false);
            // Waiting for the new size and letting events settle before Ok, so the sheet has
            // handled its resize by the time it stores its geometry.
            sheet->SetSize(700, 520);
            testutil::WaitFor([&] { return sheet->GetSize() == wxSize(700, 520); });
            testutil::Settle();
        }));

    const CScanFilter& filter = m_frame->GetFilter();
    EXPECT_EQ(m_frame->GetSearchPaths(), newPaths);
    EXPECT_EQ(m_frame->GetFileMask(), "*.dat");
    EXPECT_EQ(m_frame->GetSortField(), 2);
    EXPECT_EQ(m_frame->GetMatchAlgorithm(), 0);
    EXPECT_EQ(List()->GetColumnCount(), 5);
    EXPECT_TRUE(m_frame->GetUseNativeFileOps());
    // Ticking the native file operations box changes the empty list's hint from permanent deletion
    // to the Trash.
    EXPECT_TRUE(List()->GetEmptyHint().Contains("Trash")) << List()->GetEmptyHint();
    EXPECT_FALSE(filter.m_minDate.IsValid()); // "no date" comes back as no bound
    ASSERT_TRUE(filter.m_maxDate.IsValid());
    // The start of the day after the one shown, across the year's end.
    EXPECT_EQ(filter.m_maxDate, Day(2017, wxDateTime::Jan, 1));
    // Read-only (0x01) is now ticked and hidden is unticked, so the mask keeps only 0x01.
    EXPECT_EQ(filter.m_attrMask, 0x01u);
    // The ignored bits were 0x31; read-only's 0x01 leaves and system's 0x04 joins, giving 0x20 |
    // 0x10 | 0x04 = 0x34.
    EXPECT_EQ(filter.m_ignoreAttrs, 0x34u);
    EXPECT_FALSE(filter.m_reverse);
    // Unchanged fields come back as they went in.
    EXPECT_EQ(filter.m_minSize, 1000u);
    EXPECT_EQ(filter.m_maxSize, 0u);
    // The resized sheet remembered its size.
    EXPECT_NE(Config()->Read("SearchSheet", wxString()).Find(",700,520,"), wxNOT_FOUND)
        << Config()->Read("SearchSheet", wxString());
}

// Each case accepts the sheet with new size texts, then checks the bounds the frame parsed.
TEST_F(SheetExchangeTest, SizeTextsAreReadAsLeadingDecimalNumbers)
{
    struct Case
    {
        const char* less;
        const char* greater;
        uint64_t minSize;
        uint64_t maxSize;
    };
    // "12abc" gives 12 and "abc" gives 0; leading spaces are skipped; "18446744073709551616" is
    // one more than the largest uint64_t and gives 0, meaning no bound.
    const Case cases[] = {
        {"1000", "", 1000, 0},
        {"12abc", "abc", 12, 0},
        {"  7", "99999999999", 7, 99999999999ull},
        {"18446744073709551616", "0", 0, 0}, // out of range
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Search(
            [&](wxWindow* sheet)
            {
                Control<wxTextCtrl>(sheet, 10020)->SetValue(c.less);
                Control<wxTextCtrl>(sheet, 10021)->SetValue(c.greater);
            }))
            << c.less;
        EXPECT_EQ(m_frame->GetFilter().m_minSize, c.minSize) << c.less;
        EXPECT_EQ(m_frame->GetFilter().m_maxSize, c.maxSize) << c.greater;
    }
}

TEST_F(SheetExchangeTest, LargeSizeLimitsSurviveARestart)
{
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            Control<wxTextCtrl>(sheet, 10020)->SetValue("1234567");
            // The upper limit is larger than 32 bits can hold, so the restart also checks that it
            // is not cut short on the way through the settings file.
            Control<wxTextCtrl>(sheet, 10021)->SetValue("9876543210123");
        }));

    // A restart: the frame writes its options, the settings file is read anew.
    m_frame->ClearResults();
    // Destroying the frame makes it write its options into the config object.
    testutil::DestroyNow(m_frame);
    // The options have to reach the file before ReloadConfig reads it again; a failed flush would
    // make the reread test old values.
    ASSERT_TRUE(Config()->Flush());
    ReloadConfig();
    // A fresh frame reads its options from the reloaded settings, as it would at program start.
    m_frame = new Kestrine(nullptr);
    m_frame->Show();

    wxString less, greater;
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            less = Control<wxTextCtrl>(sheet, 10020)->GetValue();
            greater = Control<wxTextCtrl>(sheet, 10021)->GetValue();
        },
        wxID_CANCEL));
    EXPECT_EQ(less, "1234567");
    EXPECT_EQ(greater, "9876543210123");
}

// Checks that converting between the shown day and the stored exclusive bound gives the same day
// back in both directions.
TEST_F(SheetExchangeTest, AfterDateRoundTripsThroughTheFrame)
{
    // Choose a day, accept, reopen: the same day shows again.
    ASSERT_TRUE(Search([&](wxWindow* sheet)
                       { Control<CDateField>(sheet, 10019)->SetValue(Day(2016, wxDateTime::Nov, 15)); }));
    // Choosing 15 November stores the midnight that follows it.
    EXPECT_EQ(m_frame->GetFilter().m_maxDate, Day(2016, wxDateTime::Nov, 16));
    wxDateTime shown;
    ASSERT_TRUE(
        Search([&](wxWindow* sheet) { shown = Control<CDateField>(sheet, 10019)->GetValue(); }, wxID_CANCEL));
    EXPECT_EQ(shown.FormatISODate(), "2016-11-15");

    // No date round-trips as no date.
    ASSERT_TRUE(
        Search([&](wxWindow* sheet) { Control<CDateField>(sheet, 10019)->SetValue(wxDefaultDateTime); }));
    // Setting the field to wxDefaultDateTime clears the bound instead of storing some default
    // date.
    EXPECT_FALSE(m_frame->GetFilter().m_maxDate.IsValid());
    ASSERT_TRUE(
        Search([&](wxWindow* sheet) { shown = Control<CDateField>(sheet, 10019)->GetValue(); }, wxID_CANCEL));
    EXPECT_FALSE(shown.IsValid());
}
} // namespace
