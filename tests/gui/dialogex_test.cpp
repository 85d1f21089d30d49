// The dialog bases: geometry remembered under the class name, the
// application font, and the Help button.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/panel.h>

#include "helpfakes.h"
#include "testutil.h"
#include "wxext/dialogex.h"
#include "wxext/propertysheetdialogex.h"

namespace
{

// Probe dialog for the resizable case: Maximize only records each request, so a stored maximized
// flag can be checked without the window manager changing the rect that the tests compare, and the
// tests expect its geometry key to be the class name "ResizableProbeDlg".
class ResizableProbeDlg : public wxDialogEx
{
public:
    // wxIMPLEMENT_DYNAMIC_CLASS needs a default constructor to create instances from the class
    // info.
    ResizableProbeDlg() = default;
    ResizableProbeDlg(wxWindow* parent, long style)
    {
        // A fixed 300x200 start gives a dialog with nothing stored a known size to centre.
        Create(parent, wxID_ANY, "probe", wxDefaultPosition, wxSize(300, 200), style);
    }
    // Never maximizes; a stored text ending "1,0" shows up here as a single true.
    void Maximize(bool maximize = true) override { maximizeRequests.push_back(maximize); }
    std::vector<bool> maximizeRequests;

private:
    wxDECLARE_DYNAMIC_CLASS(ResizableProbeDlg);
};
wxIMPLEMENT_DYNAMIC_CLASS(ResizableProbeDlg, wxDialog);

// Created without a style argument, so the tests use it as the dialog without wxRESIZE_BORDER,
// whose geometry is never read or written.
class FixedProbeDlg : public wxDialogEx
{
public:
    FixedProbeDlg() { Create(nullptr, wxID_ANY, "fixed", wxDefaultPosition, wxSize(300, 200)); }

private:
    wxDECLARE_DYNAMIC_CLASS(FixedProbeDlg);
};
wxIMPLEMENT_DYNAMIC_CLASS(FixedProbeDlg, wxDialog);

// Property sheet probe with OK, Cancel and Help and two pages; only the first page has help text,
// so help can be seen to follow the page and fall back to the sheet's own text.
class SheetProbe : public wxPropertySheetDialogEx
{
public:
    SheetProbe()
    {
        // The resize border is what lets the sheet remember its geometry under "SheetProbe".
        Create(nullptr, wxID_ANY, "sheet", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        CreateButtons(wxOK | wxCANCEL | wxHELP);
        first = new wxPanel(GetBookCtrl());
        // The help text is read as a topic number: SheetHelpFollowsTheCurrentPage expects 131203
        // while this page is current.
        first->SetHelpText("131203");
        second = new wxPanel(GetBookCtrl());
        GetBookCtrl()->AddPage(first, "Paths");
        GetBookCtrl()->AddPage(second, "Filter");
        // Laid out after both pages are added, so the book and the button row are sized for them.
        LayoutDialog();
    }
    void Maximize(bool maximize = true) override { maximizeRequests.push_back(maximize); }

    wxPanel* first = nullptr;
    wxPanel* second = nullptr;
    std::vector<bool> maximizeRequests;

private:
    wxDECLARE_DYNAMIC_CLASS(SheetProbe);
};
wxIMPLEMENT_DYNAMIC_CLASS(SheetProbe, wxPropertySheetDialog);

// The style every resizable probe uses; the geometry tests depend on wxRESIZE_BORDER being in it.
const long kResizable = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

class DialogBases : public testutil::GuiTest
{
protected:
    // The window manager applies moves and resizes later, so this polls until the rect matches and
    // gives false if it never does.
    static bool RectIs(wxWindow* w, const wxRect& r)
    {
        return testutil::WaitFor([&] { return w->GetRect() == r; });
    }
    // Compares the window's centre with the centre of its display's client area, within 2 pixels:
    // for an area at x 0 and 1920 wide, a 300-wide dialog passes at x 808 to 812.
    static void ExpectCentred(wxWindow* w)
    {
        const wxRect area = wxDisplay(wxDisplay::GetFromWindow(w)).GetClientArea();
        const wxRect r = w->GetRect();
        EXPECT_NEAR(area.x + area.width / 2, r.x + r.width / 2, 2) << r.x << "," << r.y;
        EXPECT_NEAR(area.y + area.height / 2, r.y + r.height / 2, 2) << r.x << "," << r.y;
    }
    // Reads the config file from disk, so a test can tell a value that was flushed from one held
    // only in memory.
    wxString FileText() const
    {
        wxString text;
        wxFFile(m_config->FilePath(), "rb").ReadAll(&text);
        return text;
    }
};

TEST_F(DialogBases, AResizableDialogStoresItsGeometryUnderItsClassName)
{
    auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
    dlg->Show();
    ASSERT_TRUE(testutil::WaitForShown(dlg));
    EXPECT_EQ("ResizableProbeDlg", dlg->GetGeometryKey());
    // Nothing is stored yet, so the first showing falls back to centring.
    ExpectCentred(dlg); // nothing stored yet

    dlg->SetSize(120, 90, 360, 240);
    ASSERT_TRUE(RectIs(dlg, wxRect(120, 90, 360, 240)));
    // Lets the pending size events reach the dialog, so hiding sees the new rect.
    testutil::Settle();
    // Hiding writes x, y, width and height, followed by two fields that the test expects to be
    // 0,0.
    dlg->Show(false);
    EXPECT_EQ("120,90,360,240,0,0", Config()->Read("ResizableProbeDlg", ""));
    // Flushed at once: the file already holds it.
    EXPECT_NE(wxNOT_FOUND, FileText().Find("ResizableProbeDlg=120,90,360,240,0,0"));

    // Shown again, it returns to the remembered place without reading again.
    Config()->Write("ResizableProbeDlg", "1,1,500,500,0,0");
    // The config now says 1,1,500,500, yet the dialog comes back at 120,90: the geometry it read
    // once is kept in the object.
    dlg->Show();
    EXPECT_TRUE(RectIs(dlg, wxRect(120, 90, 360, 240)));
    // Destroy is deferred until events are pumped; after that the remembered geometry has replaced
    // the 1,1,500,500 written above.
    dlg->Destroy();
    testutil::PumpEvents();
    EXPECT_EQ("120,90,360,240,0,0", Config()->Read("ResizableProbeDlg", ""));
}

TEST_F(DialogBases, StoredTextsPlaceCentreOrMaximize)
{
    struct Case
    {
        const char* stored;
        bool centred;
        bool maximized;
    };
    // From top to bottom: a maximized flag of 1 places the dialog and then asks to maximize; a
    // plain text only places it; a zero width, a text with only two fields (width and height stay
    // 0) and an x of -9000 off every display all fall back to centring.
    const Case cases[] = {
        {"100,100,400,300,1,0", false, true},
        {"100,100,400,300,0,0", false, false},
        {"10,10,0,300,0,0", true, false}, // zero width
        {"100,100", true, false},         // width and height stay zero
        {"-9000,0,400,300,0,0", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Config()->Write("ResizableProbeDlg", c.stored);
        auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
        dlg->Show();
        ASSERT_TRUE(testutil::WaitForShown(dlg));
        if (c.centred)
        {
            ExpectCentred(dlg);
        }
        else
        {
            EXPECT_TRUE(RectIs(dlg, wxRect(100, 100, 400, 300)));
        }
        // Exactly one Maximize(true) for the "…,1,0" text, and none for the others.
        EXPECT_EQ(c.maximized ? std::vector<bool>{true} : std::vector<bool>{}, dlg->maximizeRequests);
        // An unusable geometry is never written back.
        if (c.centred)
        {
            // Hiding a dialog that fell back to centring must leave the unusable text as it was.
            dlg->Show(false);
            EXPECT_EQ(c.stored, Config()->Read("ResizableProbeDlg", ""));
        }
        // Each case needs a new dialog, because a dialog reads the stored text only once.
        testutil::DestroyNow(dlg);
    }
}

TEST_F(DialogBases, ANonResizableDialogNeitherReadsNorWrites)
{
    // The stored value is there to show it is neither applied on Show nor overwritten on hide or
    // destroy.
    Config()->Write("FixedProbeDlg", "50,60,300,200,0,0");
    auto* dlg = new FixedProbeDlg;
    dlg->Show();
    ASSERT_TRUE(testutil::WaitForShown(dlg));
    dlg->SetSize(10, 20, 330, 210);
    // Only waits for the move to settle; a timeout is not treated as a failure.
    testutil::WaitFor([dlg] { return dlg->GetPosition() == wxPoint(10, 20); });
    testutil::Settle();
    EXPECT_EQ("", dlg->GetGeometryKey());
    // The size events of the SetSize above are not recorded: the kept geometry stays empty.
    EXPECT_EQ(0, dlg->GetGeometry().width); // size events are ignored
    dlg->Show(false);
    dlg->Destroy();
    testutil::PumpEvents();
    EXPECT_EQ("50,60,300,200,0,0", Config()->Read("FixedProbeDlg", ""));
}

TEST_F(DialogBases, EndingAModalRunStoresTheGeometry)
{
    auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
    // CallAfter runs inside ShowModal's event loop, so the resize and EndModal happen while the
    // dialog is modal.
    dlg->CallAfter(
        [dlg]
        {
            // Placed and drawn first: the window manager's own configure
            // events of the first showing must not come after the resize.
            testutil::WaitForShown(dlg);
            dlg->SetSize(200, 150, 320, 260);
            testutil::WaitFor([dlg] { return dlg->GetRect() == wxRect(200, 150, 320, 260); });
            testutil::Settle();
            // Ending the modal run is what must store the geometry; no Show(false) is called in
            // this test.
            dlg->EndModal(wxID_OK);
        });
    EXPECT_EQ(wxID_OK, dlg->ShowModal());
    EXPECT_EQ("200,150,320,260,0,0", Config()->Read("ResizableProbeDlg", ""));
    testutil::DestroyNow(dlg);
}

TEST_F(DialogBases, TheApplicationFontIsApplied)
{
    // The font description is applied when the dialog is constructed, because the checks below run
    // before any Show.
    Config()->Write("Application font", "Serif 17");
    auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
    EXPECT_EQ(17, dlg->GetFont().GetPointSize());
    testutil::DestroyNow(dlg);

    auto* sheet = new SheetProbe;
    EXPECT_EQ(17, sheet->GetFont().GetPointSize());
    // The sheet's book control gets the 17-point font as well, not only the sheet.
    EXPECT_EQ(17, sheet->GetBookCtrl()->GetFont().GetPointSize());
    testutil::DestroyNow(sheet);

    // An empty setting falls back to the normal font size.
    Config()->Write("Application font", "");
    auto* plain = new ResizableProbeDlg(nullptr, kResizable);
    EXPECT_EQ(wxNORMAL_FONT->GetPointSize(), plain->GetFont().GetPointSize());
    testutil::DestroyNow(plain);
}

TEST_F(DialogBases, TheHelpButtonOpensTheDialogsTopic)
{
    testutil::FakeHelpController controller;
    // The recording provider passes the help topic on to the fake controller, whose topics the
    // test then reads.
    testutil::ScopedHelpProvider scope(new testutil::TipRecordingProvider(&controller));
    auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
    // The numeric help text becomes topic 131196 when Help is pressed.
    dlg->SetHelpText("131196");

    wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
    help.SetEventObject(dlg);
    // ProcessEvent returns true only if some handler consumed the Help button event.
    EXPECT_TRUE(dlg->GetEventHandler()->ProcessEvent(help));
    EXPECT_EQ(std::vector<int>{131196}, controller.topics);

    // Other buttons go on to whoever handles them.
    wxCommandEvent other(wxEVT_BUTTON, 12345);
    other.SetEventObject(dlg);
    // Any id other than wxID_HELP is skipped by the dialog, so nothing consumes it here and false
    // comes back.
    EXPECT_FALSE(dlg->GetEventHandler()->ProcessEvent(other));
    testutil::DestroyNow(dlg);
}

TEST_F(DialogBases, WithoutAProviderHelpDoesNothing)
{
    // With no provider installed, a Help press has nowhere to go.
    testutil::ScopedHelpProvider scope(nullptr);
    auto* dlg = new ResizableProbeDlg(nullptr, kResizable);
    dlg->SetHelpText("131196");
    wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
    help.SetEventObject(dlg);
    EXPECT_TRUE(dlg->GetEventHandler()->ProcessEvent(help)); // consumed all the same
    testutil::DestroyNow(dlg);
}

TEST_F(DialogBases, SheetHelpFollowsTheCurrentPage)
{
    testutil::FakeHelpController controller;
    testutil::ScopedHelpProvider scope(new testutil::TipRecordingProvider(&controller));
    auto* sheet = new SheetProbe;
    sheet->SetHelpText("999");

    // Sends the same wxID_HELP button event that pressing Help on the sheet would send.
    auto pressHelp = [&]
    {
        wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
        help.SetEventObject(sheet);
        sheet->GetEventHandler()->ProcessEvent(help);
    };
    // On page 0, this first press gives 131203.
    pressHelp();
    sheet->GetBookCtrl()->SetSelection(1);
    // With page 1 current, F1 also gives the sheet's text, and F1 back on page 0 gives the page's
    // text; the recorded order is therefore 131203, 999, 999, 131203.
    pressHelp(); // the page has no help text: the sheet's
    wxHelpEvent f1(wxEVT_HELP, wxID_ANY);
    f1.SetEventObject(sheet);
    sheet->GetEventHandler()->ProcessEvent(f1);
    sheet->GetBookCtrl()->SetSelection(0);
    sheet->GetEventHandler()->ProcessEvent(f1);
    EXPECT_EQ((std::vector<int>{131203, 999, 999, 131203}), controller.topics);
    testutil::DestroyNow(sheet);
}

TEST_F(DialogBases, TheSheetStoresWhatItsLastResizeSaw)
{
    // A maximized flag of 1: the sheet is placed at the stored rect and asks once to maximize,
    // which the probe does not do.
    Config()->Write("SheetProbe", "100,100,500,400,1,0");
    auto* sheet = new SheetProbe;
    sheet->Show();
    EXPECT_TRUE(RectIs(sheet, wxRect(100, 100, 500, 400)));
    EXPECT_EQ(std::vector<bool>{true}, sheet->maximizeRequests);
    EXPECT_EQ("SheetProbe", sheet->GetGeometryKey());

    sheet->SetSize(60, 70, 520, 430);
    ASSERT_TRUE(RectIs(sheet, wxRect(60, 70, 520, 430)));
    testutil::Settle();
    // The stored rect comes from the last size event; a move on its own raises none, so 60,70 is
    // kept rather than 300,200.
    sheet->Move(300, 200); // a move alone is not recorded
    ASSERT_TRUE(RectIs(sheet, wxRect(300, 200, 520, 430)));
    testutil::Settle();
    sheet->Show(false);
    // The maximized flag is the one read, not the window's.
    EXPECT_EQ("60,70,520,430,1,0", Config()->Read("SheetProbe", ""));
    testutil::DestroyNow(sheet);
}

TEST_F(DialogBases, ASheetShownCentredKeepsItsUnusableTextUntilResized)
{
    // An x of -9000 is unusable, so the sheet is centred; with no resize afterwards the text goes
    // back unchanged.
    Config()->Write("SheetProbe", "-9000,10,500,400,0,0");
    auto* sheet = new SheetProbe;
    sheet->Show();
    ASSERT_TRUE(testutil::WaitForShown(sheet));
    ExpectCentred(sheet);
    sheet->Show(false);
    EXPECT_EQ("-9000,10,500,400,0,0", Config()->Read("SheetProbe", ""));
    testutil::DestroyNow(sheet);
}

// A plain TEST without the GUI fixture, so no config is prepared for it.
TEST(DialogUtilities, CurrentYearAndFirstRowFitting)
{
    // The year is compared as plain decimal text of the current local year.
    EXPECT_EQ(wxString::Format("%d", wxDateTime::Now().GetYear()), GetCurrentYearText());

    auto* dlg = new wxDialog(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(300, 200));
    auto* list = new wxListCtrl(dlg, wxID_ANY, wxPoint(0, 0), wxSize(250, 150), wxLC_REPORT);
    list->AppendColumn("Paths");
    // With no rows, nothing is selected and no error is raised.
    SelectFirstAndFitColumn(list); // no rows: nothing happens
    EXPECT_EQ(-1, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    list->InsertItem(0, "/a");
    list->InsertItem(1, "/b");
    // With rows, row 0 is selected and focused, and the single column fills the client width less
    // a vertical scrollbar: a client width of 246 and a scrollbar of 15 give 231.
    SelectFirstAndFitColumn(list);
    EXPECT_EQ(0, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    EXPECT_EQ(0, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    EXPECT_EQ(list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list),
              list->GetColumnWidth(0));
    testutil::DestroyNow(dlg);
}

} // namespace
