// The rule list dialog: rows from the mask text and back, the rule editor for
// Add/Insert/Edit, the moves, the buttons' enabled states and the images.
#include <gtest/gtest.h>

#include <set>

#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "dialogs/includeexcludedlg.h"
#include "dialogs/includeexcludemaskdlg.h"
#include "modaltest.h"
#include "testutil.h"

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

// Fixture for the rule list dialog tests. m_asserts and m_help are held for the whole test; m_help
// records each help topic the dialog shows, which the Cancel test reads back through Shown().
class IncludeExcludeDlgTest : public testutil::GuiTest
{
protected:
    // Runs the dialog on `text`; `actions` act on it and must end it.
    int Run(IncludeExcludeDlg& dlg, const wxString& text, const std::function<void()>& actions)
    {
        // The text is stored before the modal loop starts because the actions check the rows at
        // once, so the dialog must already have built its rows from this text when it is shown.
        dlg.m_masksText = text;
        // Returns the id that ended the modal loop, which the tests compare with wxID_OK or
        // wxID_CANCEL.
        return RunModal(dlg, actions);
    }

    // The rule editor, answered with `result` (wxID_CANCEL for Cancel);
    // checks the mask it was opened with.
    static ExpectWith<IncludeExcludeMaskDlg> MaskEditor(const wxString& expectedMask, const wxString& result,
                                                        int id = wxID_OK)
    {
        // The returned expectation answers the next IncludeExcludeMaskDlg shown modally. Its
        // callback checks the mask and title the editor opened with, writes result into m_mask,
        // and returns id as the editor's end code.
        return ExpectWith<IncludeExcludeMaskDlg>(
            [=](IncludeExcludeMaskDlg* dlg)
            {
                // Add and Insert open the editor with an empty mask and Edit opens it with the
                // selected row's text, so this check is made before m_mask is overwritten.
                EXPECT_EQ(dlg->m_mask, expectedMask);
                EXPECT_EQ(dlg->GetTitle(), "File Mask");
                // With id left at wxID_OK, an empty result is still returned as OK, which lets the
                // tests show that an empty rule is not stored.
                dlg->m_mask = result;
                return id;
            });
    }

    // Enabled state of Insert, Edit, Remove, Remove All, Make First, Move Up,
    // Move Down, Make Last, as a string of 0 and 1.
    static std::string Buttons(IncludeExcludeDlg& dlg)
    {
        // The characters follow the fixed button order given above; for example "11110011" means
        // Make First and Move Up are off and everything else is on.
        std::string s;
        for (wxWindow* b :
             {dlg.m_insertButton, dlg.m_editButton, dlg.m_removeButton, dlg.m_removeAllButton,
              dlg.m_makeFirstButton, dlg.m_moveUpButton, dlg.m_moveDownButton, dlg.m_makeLastButton})
            s += b->IsEnabled() ? '1' : '0';
        return s;
    }

    modaltest::ScopedAssertHandler m_asserts;
    modaltest::ScopedHelpProvider m_help;
};

// Splitting on ';' keeps empty pieces between or before separators as rows, and joining drops
// them. "a;;b" gives rows a, "" and b and returns "a;b". A trailing ';' gives no empty row, while
// a leading one does.
TEST_F(IncludeExcludeDlgTest, RowsFromTheTextAndTheTextFromTheRows)
{
    const struct
    {
        const char* text;
        Strings rows;
        const char* result;
    } cases[] = {
        {"*.txt;~*.bak", {"*.txt", "~*.bak"}, "*.txt;~*.bak"},
        {"a;;b", {"a", "", "b"}, "a;b"},
        {"a;", {"a"}, "a"},
        {";a", {"", "a"}, "a"},
        {"", {}, ""},
    };
    // Each case gets a new dialog, so no row or selection state carries over from one case to the
    // next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        IncludeExcludeDlg dlg(nullptr);
        const int result = Run(dlg, c.text,
                               [&]
                               {
                                   EXPECT_EQ(ToStrings(ListRows(dlg.m_maskList)), c.rows);
                                   if (!c.rows.empty())
                                   {
                                       // With at least one row, the first row starts selected. The
                                       // empty case has no row to select, so this check is skipped
                                       // for it.
                                       EXPECT_EQ(SelectedRows(dlg.m_maskList), std::vector<long>{0});
                                   }
                                   // Every button starts enabled, whatever the rows.
                                   EXPECT_EQ(Buttons(dlg), "11111111");
                                   Press(&dlg, wxID_OK);
                               });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dlg.GetMasksText(), c.result);
    }
}

// Row 1 of "a;b;c" is moved by each of the four move ids. Home and Up both bring b to row 0, which
// turns off Make First and Move Up ("11110011"). Down and the id pressed for Make Last both bring
// b to row 2, which turns off Move Down and Make Last ("11111100").
TEST_F(IncludeExcludeDlgTest, MovesOfTheMiddleRow)
{
    const struct
    {
        wxWindowID button;
        Strings rows;
        std::vector<long> selected;
        const char* buttons;
    } cases[] = {
        {wxID_HOME, {"b", "a", "c"}, {0}, "11110011"},
        {wxID_UP, {"b", "a", "c"}, {0}, "11110011"},
        {wxID_DOWN, {"a", "c", "b"}, {2}, "11111100"},
        {wxID_STOP, {"a", "c", "b"}, {2}, "11111100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        IncludeExcludeDlg dlg(nullptr);
        Run(dlg, "a;b;c",
            [&]
            {
                SelectRows(dlg.m_maskList, {1});
                Press(&dlg, c.button);
                EXPECT_EQ(ToStrings(ListRows(dlg.m_maskList)), c.rows);
                EXPECT_EQ(SelectedRows(dlg.m_maskList), c.selected);
                EXPECT_EQ(Buttons(dlg), c.buttons);
                Press(&dlg, wxID_OK);
            });
        // The returned text is the three rows joined in their new order; for example Up gives
        // "b;a;c".
        EXPECT_EQ(dlg.GetMasksText(), wxString::FromUTF8(c.rows[0] + ";" + c.rows[1] + ";" + c.rows[2]));
    }
}

TEST_F(IncludeExcludeDlgTest, MovesThatDoNotApply)
{
    IncludeExcludeDlg dlg(nullptr);
    Run(dlg, "a;b;c",
        [&]
        {
            wxListCtrl* list = dlg.m_maskList;
            // Row 0 cannot go up; the buttons are not recomputed by a handler that does nothing.
            Press(&dlg, wxID_HOME);
            Press(&dlg, wxID_UP);
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a", "b", "c"}));
            EXPECT_EQ(Buttons(dlg), "11111111");
            // Moving the last row down keeps the order and leaves nothing selected.
            SelectRows(list, {2});
            Press(&dlg, wxID_DOWN);
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a", "b", "c"}));
            EXPECT_TRUE(SelectedRows(list).empty());
            // With nothing selected, only Remove All stays on, because it does not need a
            // selection.
            EXPECT_EQ(Buttons(dlg), "00010000");
            // Without a selection nothing moves.
            Press(&dlg, wxID_STOP);
            // Remove with no selection leaves all three rows in place.
            Press(&dlg, wxID_REMOVE);
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a", "b", "c"}));
            Press(&dlg, wxID_OK);
        });
    EXPECT_EQ(dlg.GetMasksText(), "a;b;c");
}

// Ids pressed here: wxID_ADD is Add, wxID_INDENT is Insert and wxID_PROPERTIES is Edit, each
// opening the rule editor answered by MaskEditor.
TEST_F(IncludeExcludeDlgTest, AddInsertAndEditGoThroughTheRuleEditor)
{
    IncludeExcludeDlg dlg(nullptr);
    Run(dlg, "*.txt",
        [&]
        {
            wxListCtrl* list = dlg.m_maskList;
            // Add appends the new rule and selects it; it is last, so it cannot move down.
            wxTEST_DIALOG(Press(&dlg, wxID_ADD), MaskEditor("", "~*.bak"));
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"*.txt", "~*.bak"}));
            EXPECT_EQ(SelectedRows(list), std::vector<long>{1});
            EXPECT_EQ(Buttons(dlg), "11111100");
            // Selecting another row does not recompute the buttons.
            SelectRows(list, {0});
            EXPECT_EQ(Buttons(dlg), "11111100");

            // Insert goes before the selected row and selects the new one.
            wxTEST_DIALOG(Press(&dlg, wxID_INDENT), MaskEditor("", "\\temp\\*.doc"));
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"\\temp\\*.doc", "*.txt", "~*.bak"}));
            EXPECT_EQ(SelectedRows(list), std::vector<long>{0});
            // The new row is at index 0, so Make First and Move Up go off, while Move Down and
            // Make Last stay on.
            EXPECT_EQ(Buttons(dlg), "11110011");

            // Edit opens the selected rule and replaces it.
            SelectRows(list, {1});
            wxTEST_DIALOG(Press(&dlg, wxID_PROPERTIES), MaskEditor("*.txt", "*.md"));
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"\\temp\\*.doc", "*.md", "~*.bak"}));
            EXPECT_EQ(SelectedRows(list), std::vector<long>{1});

            // An empty result or Cancel changes nothing.
            wxTEST_DIALOG(Press(&dlg, wxID_PROPERTIES), MaskEditor("*.md", ""));
            wxTEST_DIALOG(Press(&dlg, wxID_PROPERTIES), MaskEditor("*.md", "*.x", wxID_CANCEL));
            wxTEST_DIALOG(Press(&dlg, wxID_ADD), MaskEditor("", ""));
            wxTEST_DIALOG(Press(&dlg, wxID_INDENT), MaskEditor("", "*.y", wxID_CANCEL));
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"\\temp\\*.doc", "*.md", "~*.bak"}));

            // Without a selection Insert and Edit open nothing.
            SelectRows(list, {});
            // ExpectNoDialog fails the test if any modal dialog is shown while the lambda runs.
            modaltest::ExpectNoDialog([&] { Press(&dlg, wxID_INDENT); });
            modaltest::ExpectNoDialog([&] { Press(&dlg, wxID_PROPERTIES); });
            Press(&dlg, wxID_OK);
        });
    EXPECT_EQ(dlg.GetMasksText(), "\\temp\\*.doc;*.md;~*.bak");
}

TEST_F(IncludeExcludeDlgTest, RemoveSelectsTheNextRowAndRemoveAllEmptiesTheList)
{
    IncludeExcludeDlg dlg(nullptr);
    Run(dlg, "a;b;c",
        [&]
        {
            wxListCtrl* list = dlg.m_maskList;
            SelectRows(list, {1});
            Press(&dlg, wxID_REMOVE);
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a", "c"}));
            // After row 1 of a, b, c is removed, c moves up to index 1 and is selected there.
            EXPECT_EQ(SelectedRows(list), std::vector<long>{1});
            EXPECT_EQ(Buttons(dlg), "11111100");
            // Removing the last row selects the new last row.
            Press(&dlg, wxID_REMOVE);
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a"}));
            EXPECT_EQ(SelectedRows(list), std::vector<long>{0});
            // With a single row, no move applies, so all four move buttons go off.
            EXPECT_EQ(Buttons(dlg), "11110000");
            Press(&dlg, wxID_REMOVE);
            EXPECT_EQ(list->GetItemCount(), 0);
            // With the list empty, every button is off, including Remove All.
            EXPECT_EQ(Buttons(dlg), "00000000");

            wxTEST_DIALOG(Press(&dlg, wxID_ADD), MaskEditor("", "x"));
            wxTEST_DIALOG(Press(&dlg, wxID_ADD), MaskEditor("", "y"));
            // Add then Remove All shows that Remove All clears rows whatever their number, leaving
            // the same all-off state as the last single Remove.
            Press(&dlg, IncludeExcludeDlg::ID_REMOVE_ALL);
            EXPECT_EQ(list->GetItemCount(), 0);
            EXPECT_EQ(Buttons(dlg), "00000000");
            Press(&dlg, wxID_OK);
        });
    EXPECT_EQ(dlg.GetMasksText(), "");
}

// Remove All empties the list before Cancel, so the test shows that Cancel discards the dialog's
// row changes.
TEST_F(IncludeExcludeDlgTest, CancelKeepsTheTextAndHelpShowsItsTopic)
{
    IncludeExcludeDlg dlg(nullptr);
    const int result = Run(dlg, "a;;b",
                           [&]
                           {
                               Press(&dlg, IncludeExcludeDlg::ID_REMOVE_ALL);
                               Press(&dlg, wxID_HELP);
                               Press(&dlg, wxID_CANCEL);
                           });
    EXPECT_EQ(result, wxID_CANCEL);
    // The text is unchanged, including the empty piece that OK would have dropped.
    EXPECT_EQ(dlg.GetMasksText(), "a;;b");
    // The topic is compared as the string the help provider recorded.
    EXPECT_EQ(m_help.Shown(), Strings{"131201"});
}

TEST_F(IncludeExcludeDlgTest, DoubleClickOnARowEditsIt)
{
    IncludeExcludeDlg dlg(nullptr);
    Run(dlg, "a;b",
        [&]
        {
            wxListCtrl* list = dlg.m_maskList;
            // Row rectangles and screen coordinates only hold once the dialog is on screen, so the
            // test waits for that before measuring.
            ASSERT_TRUE(testutil::WaitForShown(&dlg));
            wxRect rect;
            ASSERT_TRUE(list->GetItemRect(1, rect));
            // The target is 20 pixels in from the row's left edge, at its vertical middle, so the
            // double click lands on row 1's text.
            const wxPoint target = list->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2));
            wxUIActionSimulator sim;
            // The block runs while the editor expectation is armed; WaitFor holds it open until
            // the edited text "b2" appears in row 1.
            wxTEST_DIALOG(
                {
                    sim.MouseMove(target);
                    testutil::Settle();
                    sim.MouseDblClick();
                    testutil::WaitFor([&] { return list->GetItemText(1) == "b2"; });
                },
                MaskEditor("b", "b2"));
            EXPECT_EQ(ToStrings(ListRows(list)), (Strings{"a", "b2"}));
            Press(&dlg, wxID_OK);
        });
    EXPECT_EQ(dlg.GetMasksText(), "a;b2");
}

TEST(IncludeExcludeDlgArt, TheNineButtonImagesAreDrawn)
{
    // Image handlers are loaded so the bitmaps can be converted to wxImage for the pixel checks.
    wxInitAllImageHandlers();
    const char* names[] = {"art/append.xpm", "art/insert.xpm", "art/edit.xpm",
                           "art/remove.xpm", "art/delete.xpm", "art/home.xpm",
                           "art/prev.xpm",   "art/next.xpm",   "art/end.xpm"};
    std::set<std::string> pictures;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const wxBitmap bitmap = IncludeExcludeDlg::GetBitmapResource(name);
        ASSERT_TRUE(bitmap.IsOk());
        const bool isDelete = std::string(name) == "art/delete.xpm";
        EXPECT_EQ(bitmap.GetWidth(), 16);
        // Every image is 16 by 16 except the delete image, which is 15 pixels high.
        EXPECT_EQ(bitmap.GetHeight(), isDelete ? 15 : 16);
        // Something is drawn: opaque pixels, in more than one colour.
        const wxImage image = bitmap.ConvertToImage();
        int opaque = 0;
        std::set<unsigned long> colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                if (image.IsTransparent(x, y))
                    continue;
                ++opaque;
                // Each opaque pixel's colour is packed into one number; for example red 255, green
                // 0 and blue 0 gives 0xFF0000.
                colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                               image.GetBlue(x, y));
            }
        // More than 20 opaque pixels, but fewer than all of them, means each image has both
        // drawing and transparency.
        EXPECT_GT(opaque, 20);
        EXPECT_LT(opaque, image.GetWidth() * image.GetHeight());
        EXPECT_GE(colours.size(), 2u);
        // The raw RGB bytes, width times height times 3 of them, key the set, so two identical
        // pictures would count as one entry.
        pictures.insert(std::string(reinterpret_cast<const char*>(image.GetData()),
                                    image.GetWidth() * image.GetHeight() * 3));
    }
    EXPECT_EQ(pictures.size(), 9u) << "two buttons share a picture";
    // A name outside the known set, and an empty name, both give an invalid bitmap.
    EXPECT_FALSE(IncludeExcludeDlg::GetBitmapResource("art/other.xpm").IsOk());
    EXPECT_FALSE(IncludeExcludeDlg::GetBitmapResource("").IsOk());
}

} // namespace
