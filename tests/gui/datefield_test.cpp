// The date fields of the search sheet's Filter page, through the sheet the
// Search command opens: four-digit years in the C locale's form too, the
// earliest and latest dates they take kept across OK and the next start,
// ISO 8601 and the locale's form typed in, and text that is no date named
// instead of dropped.
#include "searchfixture.h"

#include "dialogs/datefield.h"
#include "dialogs/searchsheet.h"
#include "engine/scanfilter.h"
#include "frame/kestrine.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace searchtest;

namespace
{
class DateFields : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Temp().WriteFile("empty/.keep", "");
        m_paths.Add(TempPath("empty"));
    }

    // Ends the program, which writes its settings.
    void Stop()
    {
        if (!m_frame)
            return;
        m_frame->ClearResults();
        testutil::DestroyNow(m_frame);
        m_frame = nullptr;
    }
    // Starts it again on the settings as they are now.
    void Start()
    {
        ReloadConfig();
        m_frame = new Kestrine(nullptr);
        m_frame->Show();
    }

    static CDateField* Before(wxWindow* sheet)
    {
        return dynamic_cast<CDateField*>(sheet->FindWindow(SearchSheet::ID_BEFORE_DATE));
    }
    static CDateField* After(wxWindow* sheet)
    {
        return dynamic_cast<CDateField*>(sheet->FindWindow(SearchSheet::ID_AFTER_DATE));
    }

    // Types into a field's text as a user does.
    static void Type(CDateField* field, const wxString& text)
    {
        wxTextCtrl* edit = field->GetTextCtrl();
        edit->SetFocus();
        ASSERT_TRUE(testutil::WaitFor([&] { return edit->HasFocus(); }));
        edit->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        ASSERT_TRUE(testutil::WaitFor([&] { return edit->GetValue() == text; })) << edit->GetValue();
    }

    wxArrayString m_paths;
};

// The earliest and latest days, and one in the century a two-digit year
// would lose, come back unchanged after the Filter page is opened and OK
// pressed, in the filter and in the file the next start reads.
TEST_F(DateFields, FourDigitYearsSurviveOkAndTheNextStart)
{
    const struct
    {
        const char* min;
        const char* max;
        const char* minShown; // in the C locale's form
        const char* maxShown;
    } cases[] = {
        {"1901-03-04", "9999-12-31", "03/04/1901", "12/31/9999"},
        {"0001-01-01", "2001-03-04", "01/01/0001", "03/04/2001"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.min);
        Stop();
        Config()->Write("Min Date Filter", c.min);
        Config()->Write("Max Date Filter", c.max);
        Start();
        wxString minShown, maxShown;
        ASSERT_TRUE(Search(
            [&](wxWindow* sheet)
            {
                SetSheetPaths(sheet, m_paths);
                static_cast<SearchSheet*>(sheet)->GetBookCtrl()->SetSelection(1);
                minShown = Before(sheet)->GetTextCtrl()->GetValue();
                maxShown = After(sheet)->GetTextCtrl()->GetValue();
            }));
        EXPECT_EQ(minShown, c.minShown);
        EXPECT_EQ(maxShown, c.maxShown);
        Stop();
        Start();
        EXPECT_EQ(Config()->Read("Min Date Filter", ""), c.min);
        EXPECT_EQ(Config()->Read("Max Date Filter", ""), c.max);
    }
}

// ISO 8601 and the locale's form are both taken, as the hint says; text that
// is no date keeps the sheet open with a message naming it.
TEST_F(DateFields, TypedDatesInEitherFormAndNoSilentDrop)
{
    wxString hint;
    int refused = 0;
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, m_paths);
            static_cast<SearchSheet*>(sheet)->GetBookCtrl()->SetSelection(1);
            hint = Before(sheet)->GetTextCtrl()->GetHint();
            Type(Before(sheet), "2020-01-01");
            Type(After(sheet), "2020-13-01");
            wxTEST_DIALOG(ClickButton(sheet, wxID_OK),
                          wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the message about the date"));
            refused = sheet->IsShown() ? 1 : 0;
            Type(After(sheet), "01/31/2020");
        }));
    EXPECT_EQ(hint, "MM/DD/YYYY or YYYY-MM-DD");
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(m_frame->GetFilter().m_minDate, wxDateTime(1, wxDateTime::Jan, 2020));
    EXPECT_EQ(m_frame->GetFilter().m_maxDate, wxDateTime(1, wxDateTime::Feb, 2020));
}
} // namespace
