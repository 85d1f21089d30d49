// The results list draws its rows from the search result: its texts, group
// marks and ticks after a search, after Select All Duplicates, after a box
// clicked with the mouse and after the rows of deleted files are removed.
#include "modaltest.h"

#include <wx/msgdlg.h>
#include "searchfixture.h"

#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "frame/resultcommands.h"
#include "engine/duplicates.h"
#include "view/vmlistview.h"
#include "view/groupmark.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

using namespace searchtest;

namespace
{
class VirtualListTest : public FrameTest
{
protected:
    // Two groups and a file without a duplicate; path order.
    void SearchTree(bool boxes, const wxString& root = "tree")
    {
        m_root = Temp().File(root);
        WriteTree(Temp(), root,
                  {{"a/one", "12345"},
                   {"b/one", "12345"},
                   {"c/one", "12345"},
                   {"a/two", "xy"},
                   {"b/two", "xy"},
                   {"lonely", "zzzzzzz"}});
        wxArrayString roots;
        roots.Add(m_root);
        ASSERT_TRUE(Search(
            [&](wxWindow* sheet)
            {
                SetSheetPaths(sheet, roots);
                Control<wxChoice>(sheet, 10011)->SetSelection(1); // MD5
                Control<wxChoice>(sheet, 10012)->SetSelection(4); // size ascending
                Control<wxCheckBox>(sheet, 10002)->SetValue(boxes);
            }));
    }
    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            names.push_back(List()->GetItemText(row, 0).Mid(m_root.length()));
        return names;
    }
    // What the toolkit reports of each row's box (through the list's data).
    std::vector<long> Ticked() const
    {
        std::vector<long> rows;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            if (List()->IsItemChecked(row))
                rows.push_back(row);
        return rows;
    }
    wxString m_root;
};

TEST_F(VirtualListTest, RowsMarksAndTicksComeFromTheResult)
{
    SearchTree(true);
    ASSERT_TRUE(List()->IsVirtual());
    ASSERT_EQ(List()->GetItemCount(), 5);
    EXPECT_EQ(Names(), (std::vector<wxString>{"/a/two", "/b/two", "/a/one", "/b/one", "/c/one"}));
    EXPECT_EQ(GroupMarks(List()), (std::vector<int>{0, 2, 0, 1, 2}));
    // The toolkit's texts are the rows' data: size and digest on first rows.
    const auto cells = ListCells(List());
    EXPECT_EQ(cells[0][2], "2");
    EXPECT_EQ(cells[0][3], Md5Hex("xy"));
    EXPECT_EQ(cells[1][2], "");
    EXPECT_EQ(cells[2][3], Md5Hex("12345"));
    for (long row = 0; row < 5; ++row)
        for (int col = 0; col < List()->GetColumnCount(); ++col)
            EXPECT_EQ(List()->GetCellText(row, col),
                      cells[static_cast<size_t>(row)][static_cast<size_t>(col)]);
    EXPECT_TRUE(Ticked().empty());
    EXPECT_EQ(List()->GetMarkedCount(), 0);
    // Every column shows its widest text whole.
    for (int col = 0; col < List()->GetColumnCount(); ++col)
    {
        int widest = 0;
        for (long row = 0; row < 5; ++row)
            widest = std::max(widest, List()->GetTextExtent(List()->GetCellText(row, col)).x);
        EXPECT_GT(List()->GetColumnWidth(col), widest) << col;
    }

    // Select All Duplicates ticks every row but a group's first.
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    testutil::PumpEvents();
    EXPECT_EQ(Ticked(), (std::vector<long>{1, 3, 4}));
    EXPECT_EQ(List()->GetMarkedCount(), 3);
    EXPECT_EQ(List()->GetSelectedItemCount(), 0);
    EXPECT_EQ(StatusText(), "3 files selected, 12 bytes");

    // A click in row 0's box ticks it, as the toolkit draws and reports it.
    testutil::Activate(m_frame);
    ClickRowBox(List(), 0);
    EXPECT_EQ(Ticked(), (std::vector<long>{0, 1, 3, 4}));
    EXPECT_EQ(List()->GetMarkedCount(), 4);
    EXPECT_EQ(StatusText(), "4 files selected, 14 bytes");
}

TEST_F(VirtualListTest, DeletedFilesLeaveTheListWithTheirRecordsAndMarks)
{
    for (bool boxes : {false, true})
    {
        SCOPED_TRACE(boxes ? "check boxes" : "selection");
        m_frame->ClearResults();
        SearchTree(boxes, boxes ? "boxes" : "selection");
        ASSERT_EQ(List()->GetItemCount(), 5);
        SendCommand(m_frame, ID_SELECT_DUPLICATES);
        testutil::PumpEvents();
        // Row 4 (/c/one) stays: unmark it, and mark the first row of the pair.
        List()->SetItemMarked(4, false);
        List()->SetItemMarked(0, true);
        // The focus on a row that stays follows it.
        List()->SetItemState(2, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        testutil::PumpEvents();
        EXPECT_EQ(m_frame->GetSelectedCount(), 3);
        m_frame->SetUseNativeFileOps(false);
        // A whole group goes: the last-copy question first, answered Go On.
        wxTEST_DIALOG(m_frame->DeleteMarkedFiles(false), AnswerDialog<wxMessageDialog>(wxID_YES),
                      AnswerDialog<FileOperationsPreview>(wxID_OK));
        testutil::PumpEvents();
        // /a/two and /b/two went (a whole group), /b/one went: /a/one and
        // /c/one remain as a pair.
        EXPECT_EQ(Names(), (std::vector<wxString>{"/a/one", "/c/one"}));
        EXPECT_EQ(GroupMarks(List()), (std::vector<int>{0, 2}));
        EXPECT_EQ(List()->GetMarkedCount(), 0);
        EXPECT_TRUE(Ticked().empty());
        EXPECT_EQ(List()->GetFocusedItem(), 0);
        EXPECT_EQ(m_frame->GetSelectedCount(), 0);
        EXPECT_EQ(List()->GetCellText(0, 2), "5");
        // Marking still works on what is left.
        List()->SetItemMarked(1, true);
        testutil::PumpEvents();
        EXPECT_EQ(StatusText(), "1 file selected, 5 bytes");
    }
}

TEST_F(VirtualListTest, ManyRowsKeepTheirSelectionThroughRemoval)
{
    // 60,000 rows of 30,000 pairs: Select All Duplicates, then half of the
    // pairs go in one removal; the selection moves with the rows that stay.
    CVmListView* list = List();
    const int pairs = 30000;
    CMatchResult result;
    for (int i = 0; i < pairs; ++i)
    {
        result.groups.emplace_back();
        for (int k = 0; k < 2; ++k)
        {
            CFileEntry entry;
            entry.size = 1;
            result.groups.back().members.emplace_back(
                new CFileData(wxString::Format("/many/%c/%06d", 'a' + k, i), entry));
        }
    }
    list->AppendResult(result, MATCH_MD5);
    ASSERT_EQ(list->GetItemCount(), 2 * pairs);
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    testutil::PumpEvents();
    EXPECT_EQ(list->GetSelectedItemCount(), pairs);
    EXPECT_EQ(m_frame->GetSelectedCount(), pairs);
    EXPECT_EQ(StatusText(), FormatSelectionText(pairs, pairs));
    // Remove every other pair: rows 4k, 4k+1.
    std::vector<size_t> rows;
    for (int i = 0; i < pairs; i += 2)
    {
        rows.push_back(static_cast<size_t>(2 * i));
        rows.push_back(static_cast<size_t>(2 * i + 1));
    }
    list->RemoveFiles(rows);
    ASSERT_EQ(list->GetItemCount(), pairs);
    EXPECT_EQ(list->GetSelectedItemCount(), pairs / 2);
    for (long row = 0; row < 6; ++row)
    {
        EXPECT_EQ(list->IsSelected(row), row % 2 == 1) << row;
        EXPECT_EQ(list->GetCellText(row, 0),
                  wxString::Format("/many/%c/%06ld", 'a' + static_cast<int>(row % 2), 2 * (row / 2) + 1));
    }
}
} // namespace
