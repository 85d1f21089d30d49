// Find through the real find dialog (typed text, its own Find and Cancel
// buttons) and Space on a row in check-box mode, both driven like a user.
#include "searchfixture.h"

#include "frame/kestrine.h"
#include "resultrows.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/fdrepdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace searchtest;

namespace
{
class ListKeys : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        testutil::AppendGroup(List(), {"/data/alpha.txt", "/data/beta.txt", "/data/gamma.txt"}, 7,
                              "0123456789abcdef0123456789abcdef");
        testutil::Settle();
    }

    // The dialog's button whose label starts with the text (mnemonics aside).
    static wxButton* ButtonLabelled(wxWindow* dialog, const wxString& label)
    {
        for (wxWindow* child : dialog->GetChildren())
        {
            auto* button = dynamic_cast<wxButton*>(child);
            if (button && button->GetLabelText().StartsWith(label))
                return button;
        }
        return nullptr;
    }

    void PressF3()
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_F3;
        key.SetEventObject(List());
        List()->ProcessWindowEvent(key);
    }

    static void Click(wxWindow* window)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(window->GetScreenRect().GetPosition() + wxSize(6, 6));
        testutil::Settle();
        sim.MouseClick();
    }
};

TEST_F(ListKeys, FindThroughTheRealDialog)
{
    SendCommand(m_frame, wxID_FIND);
    wxFindReplaceDialog* dialog = List()->GetFindDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(testutil::WaitFor([&] { return dialog->IsShown(); }));
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (!text)
            text = dynamic_cast<wxTextCtrl*>(child);
    ASSERT_TRUE(text);

    // Type into the dialog and press its Find button.
    ASSERT_TRUE(testutil::FocusOn(text));
    wxUIActionSimulator sim;
    sim.Text("beta");
    ASSERT_TRUE(testutil::WaitFor([&] { return text->GetValue() == "beta"; })) << text->GetValue();
    wxButton* find = ButtonLabelled(dialog, "Find");
    ASSERT_TRUE(find);
    Click(find);
    EXPECT_TRUE(testutil::WaitFor([&] { return List()->IsSelected(1); }));
    EXPECT_EQ(List()->GetSelectedItemCount(), 1);

    // Cancel ends the dialog; Find opens a new one, and it finds again.
    wxButton* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_TRUE(cancel);
    Click(cancel);
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetFindDialog() == nullptr; }));
    SendCommand(m_frame, wxID_FIND);
    ASSERT_TRUE(List()->GetFindDialog());
    EXPECT_TRUE(testutil::WaitFor([&] { return List()->GetFindDialog()->IsShown(); }));

    // F3 searches on from the found row while the dialog is open (the key
    // is handed to the list: without a window manager the focus stays in
    // the dialog)...
    List()->GetFindData().SetFindString("txt");
    PressF3();
    EXPECT_TRUE(testutil::WaitFor([&] { return List()->IsSelected(2); }));

    // ...and does nothing once it is closed.
    Click(dynamic_cast<wxButton*>(List()->GetFindDialog()->FindWindow(wxID_CANCEL)));
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetFindDialog() == nullptr; }));
    PressF3();
    testutil::Settle();
    EXPECT_TRUE(List()->IsSelected(2));
    EXPECT_EQ(List()->GetSelectedItemCount(), 1);
}

TEST_F(ListKeys, SpaceTicksTheFocusedRowInCheckBoxMode)
{
    m_frame->SetUseCheckboxes(true);
    List()->SetCheckBoxMode(true);
    const long state = wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED;
    List()->SetItemState(1, state, state);
    ASSERT_TRUE(testutil::FocusOn(List()));

    wxUIActionSimulator sim;
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->IsItemMarked(1); }));
    EXPECT_FALSE(List()->IsItemMarked(0));
    // The summary follows the box, as for a click.
    EXPECT_EQ(m_frame->GetSelectedCount(), 1);
    EXPECT_EQ(StatusText(), "1 file selected, 7 bytes");

    sim.Char(WXK_SPACE);
    ASSERT_TRUE(testutil::WaitFor([&] { return !List()->IsItemMarked(1); }));
    EXPECT_EQ(m_frame->GetSelectedCount(), 0);
    // The selection itself was left alone.
    EXPECT_TRUE(List()->IsSelected(1));
}
} // namespace
