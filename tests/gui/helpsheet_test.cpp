// The help window opened from the search sheet leaves the sheet usable: its
// controls still take clicks while help is open.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/uiaction.h>

#include "app/kinscopeapp.h"
#include "dialogs/searchsheet.h"
#include "testutil.h"
#include "wxext/helpprovider.h"

namespace
{
using HelpWithSheet = testutil::GuiTest;

// With the sheet modal and help opened from its own Help button, a click on the sheet's check box
// must still toggle it.
TEST_F(HelpWithSheet, TheSheetTakesClicksWhileHelpIsOpen)
{
    const wxString book = wxString(KESTRINE_BINARY_DIR) + "/Kinscope.htb";
    ASSERT_TRUE(wxFileExists(book)) << "build the helpbook target";
    CHelpController help;
    ASSERT_TRUE(help.AddBook(wxFileName(book)));
    // The previous provider is kept so it can be put back at the end, when the one installed here
    // is deleted.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxDialogContextHelpProvider(&help));

    SearchSheet sheet(nullptr);
    bool helpShown = false, toggled = false;
    // The simulated input runs from CallAfter because ShowModal blocks; the lambda runs inside the
    // modal loop.
    sheet.CallAfter(
        [&]
        {
            sheet.Move(0, 0);
            testutil::WaitFor([&] { return sheet.GetPosition() == wxPoint(0, 0); });
            testutil::Settle();
            wxUIActionSimulator sim;
            // The sheet's own Help button, clicked.
            wxWindow* helpButton = sheet.FindWindow(wxID_HELP);
            // Aims 6 px inside the button's top-left corner so the click lands on the button.
            sim.MouseMove(helpButton->GetScreenRect().GetPosition() + wxSize(6, 6));
            sim.MouseClick();
            helpShown =
                testutil::WaitFor([&] { return help.GetDialog() && help.GetDialog()->IsShown(); }, 5000);
            if (helpShown)
            {
                // Beside the sheet, as a window manager would usually place it.
                const wxPoint beside(sheet.GetRect().GetRight() + 20, 0);
                // Moving the help dialog beside the sheet keeps the check box uncovered, so a
                // toggle that does not happen means the click was refused, not hidden.
                help.GetDialog()->Move(beside);
                testutil::WaitFor([&] { return help.GetDialog()->GetPosition() == beside; });
                testutil::Settle();
                auto* box = dynamic_cast<wxCheckBox*>(sheet.FindWindow(SearchSheet::ID_USE_CHECKBOXES));
                const bool before = box->GetValue();
                const wxRect r = box->GetScreenRect();
                sim.MouseMove(r.x + 8, r.y + r.height / 2);
                sim.MouseClick();
                toggled = testutil::WaitFor([&] { return box->GetValue() != before; }, 3000);
            }
            // Reached whether or not help appeared, so ShowModal always returns.
            sheet.EndModal(wxID_CANCEL);
        });
    sheet.ShowModal();
    if (help.GetDialog())
        help.GetDialog()->Close(true);
    testutil::Settle();
    // Set hands back the provider installed above, which is deleted here.
    delete wxHelpProvider::Set(previous);

    EXPECT_TRUE(helpShown);
    EXPECT_TRUE(toggled) << "the sheet ignored a click while help was open";
}
} // namespace
