// The rule list: splitting the mask text into rows, joining rows, moves and
// the buttons a selection enables.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/masklist.h"

namespace
{
// Converts rows to UTF-8 std::string so gtest can compare and print them.
std::vector<std::string> ToVector(const wxArrayString& rows)
{
    std::vector<std::string> v;
    for (const wxString& r : rows)
        v.push_back(r.utf8_string());
    return v;
}

wxArrayString Rows(std::initializer_list<const char*> items)
{
    wxArrayString rows;
    for (const char* s : items)
        rows.Add(wxString::FromUTF8(s));
    return rows;
}

// ";" separates rows and empty pieces between separators stay rows. One trailing ";" adds no row:
// "a;;" gives "a" and "". Empty text gives no rows at all.
TEST(MaskListSplit, RowsFromText)
{
    const struct
    {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"*.txt;~*.bak", {"*.txt", "~*.bak"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a"}},
        {"a;;", {"a", ""}},
        {";a", {"", "a"}},
        {";", {""}},
        {"", {}},
        {"\\*\\temp\\*\\*.doc", {"\\*\\temp\\*\\*.doc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToVector(SplitMasksText(wxString::FromUTF8(c.text))), c.rows) << c.text;
}

// Empty rows are skipped when joining, so splitting and then joining drops inner empty rows, as
// "a;;b" becoming "a;b" shows.
TEST(MaskListJoin, TextFromRows)
{
    EXPECT_EQ(JoinMasksRows(Rows({"a", "", "b"})), "a;b");
    EXPECT_EQ(JoinMasksRows(Rows({"", "a", ""})), "a");
    EXPECT_EQ(JoinMasksRows(Rows({"", ""})), "");
    EXPECT_EQ(JoinMasksRows(wxArrayString()), "");
    EXPECT_EQ(JoinMasksRows(SplitMasksText("*.txt;~*.bak")), "*.txt;~*.bak");
    EXPECT_EQ(JoinMasksRows(SplitMasksText("a;;b")), "a;b");
}

TEST(MaskListMove, MovesOfTheMiddleRow)
{
    const struct
    {
        EMaskMove move;
        std::vector<std::string> rows;
        int selected;
    } cases[] = {
        {EMaskMove::MakeFirst, {"b", "a", "c"}, 0},
        {EMaskMove::MoveUp, {"b", "a", "c"}, 0},
        {EMaskMove::MoveDown, {"a", "c", "b"}, 2},
        {EMaskMove::MakeLast, {"a", "c", "b"}, 2},
    };
    for (const auto& c : cases)
    {
        wxArrayString rows = Rows({"a", "b", "c"});
        // The return value is the row to select after the move. Each case starts from a fresh a,
        // b, c with the middle row selected.
        EXPECT_EQ(ApplyMaskMove(rows, 1, c.move), c.selected) << static_cast<int>(c.move);
        EXPECT_EQ(ToVector(rows), c.rows) << static_cast<int>(c.move);
    }
}

// Each move acts on the result of the one before. The selection returned always follows the moved
// row.
TEST(MaskListMove, MovesAtTheEndsOfALongerList)
{
    wxArrayString rows = Rows({"a", "b", "c", "d"});
    EXPECT_EQ(ApplyMaskMove(rows, 3, EMaskMove::MakeFirst), 0);
    EXPECT_EQ(ToVector(rows), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_EQ(ApplyMaskMove(rows, 0, EMaskMove::MakeLast), 3);
    EXPECT_EQ(ToVector(rows), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ApplyMaskMove(rows, 2, EMaskMove::MoveUp), 1);
    EXPECT_EQ(ToVector(rows), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(ApplyMaskMove(rows, 0, EMaskMove::MoveDown), 1);
    EXPECT_EQ(ToVector(rows), (std::vector<std::string>{"c", "a", "b", "d"}));
}

// -2 marks a move that cannot apply, because the row is already at that end or the index is
// outside the list. In these cases the rows stay as they were.
TEST(MaskListMove, MovesThatDoNotApplyLeaveTheRows)
{
    const std::vector<std::string> abc{"a", "b", "c"};
    wxArrayString rows = Rows({"a", "b", "c"});
    EXPECT_EQ(ApplyMaskMove(rows, 0, EMaskMove::MakeFirst), -2);
    EXPECT_EQ(ApplyMaskMove(rows, 0, EMaskMove::MoveUp), -2);
    EXPECT_EQ(ApplyMaskMove(rows, -1, EMaskMove::MakeLast), -2);
    EXPECT_EQ(ApplyMaskMove(rows, 3, EMaskMove::MoveDown), -2);
    EXPECT_EQ(ToVector(rows), abc);
    // Moving the last row down keeps the order and leaves nothing selected.
    EXPECT_EQ(ApplyMaskMove(rows, 2, EMaskMove::MoveDown), -1);
    EXPECT_EQ(ToVector(rows), abc);
    // Making the last row last keeps it selected.
    EXPECT_EQ(ApplyMaskMove(rows, 2, EMaskMove::MakeLast), 2);
    EXPECT_EQ(ToVector(rows), abc);
}

// Insert, edit and remove need a row inside the list, so row 3 of 3 disables them. Remove-all
// needs at least one row. The up pair needs a row past the first, and the down pair a row before
// the last.
TEST(MaskListButtons, EnabledStatesFollowTheSelectedRow)
{
    // insert/edit/remove, removeAll, makeFirst/moveUp, moveDown/makeLast
    const struct
    {
        int r, count;
        bool item, removeAll, up, down;
    } cases[] = {
        {-1, 0, false, false, false, false}, {-1, 3, false, true, false, false},
        {0, 1, true, true, false, false},    {0, 3, true, true, false, true},
        {1, 3, true, true, true, true},      {2, 3, true, true, true, false},
        {3, 3, false, true, false, false},
    };
    for (const auto& c : cases)
    {
        const CMaskButtonStates s = GetMaskButtonStates(c.r, c.count);
        SCOPED_TRACE(testing::Message() << "row " << c.r << " of " << c.count);
        EXPECT_EQ(s.insert, c.item);
        EXPECT_EQ(s.edit, c.item);
        EXPECT_EQ(s.remove, c.item);
        EXPECT_EQ(s.removeAll, c.removeAll);
        EXPECT_EQ(s.makeFirst, c.up);
        EXPECT_EQ(s.moveUp, c.up);
        EXPECT_EQ(s.moveDown, c.down);
        EXPECT_EQ(s.makeLast, c.down);
    }
}
} // namespace
