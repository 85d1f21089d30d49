// Reference folders in the window: ticked on the Paths page and stored, their
// rows drawn apart and never marked, and their files left alone by Delete
// Files whatever the selection.
#include "modaltest.h"
#include "searchfixture.h"

#include "dialogs/searchsheet.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "view/groupmark.h"
#include "view/vmlistview.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace searchtest;

namespace
{
wxArrayString One(const wxString& text)
{
    return wxArrayString(1, &text);
}

class ReferenceTest : public FrameTest
{
protected:
    // A library and a scattered backup: two groups with a library copy, one
    // of backup copies only, one of library files only.
    void WriteFiles()
    {
        WriteTree(Temp(), "t",
                  {{"lib/photo.jpg", "photo"},
                   {"backup/photo (copy).jpg", "photo"},
                   {"backup/b/photo.jpg", "photo"},
                   {"lib/song.mp3", "song!!"},
                   {"backup/.cache/song.mp3", "song!!"},
                   {"backup/x1", "x"},
                   {"backup/x2", "x"},
                   {"lib/dup1", "twice in the library"},
                   {"lib/dup2", "twice in the library"}});
    }

    // Searches backup with lib as a reference folder, its box ticked by
    // the test (the Paths page test ticks it with the mouse).
    void SearchWithReference(bool boxes)
    {
        WriteFiles();
        ASSERT_TRUE(Search(
            [&](wxWindow* sheet)
            {
                SetSheetPaths(sheet, One(Path("backup")));
                SetSheetReferencePaths(sheet, One(Path("lib")));
                Control<wxChoice>(sheet, 10012)->SetSelection(0); // path ascending
                Control<wxCheckBox>(sheet, 10002)->SetValue(boxes);
            }));
    }

    wxString Path(const wxString& relative) { return TempPath("t/" + relative); }

    // The rows as "name" or "*name" for a reference row, names below t/.
    std::vector<wxString> Rows() const
    {
        std::vector<wxString> rows;
        const wxString root = TempPath("t/");
        for (long row = 0; row < List()->GetItemCount(); ++row)
            rows.push_back((List()->IsReferenceRow(row) ? "*" : "") +
                           List()->GetItemText(row).Mid(root.length()));
        return rows;
    }
    std::vector<long> Marked() const
    {
        std::vector<long> rows;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            if (List()->IsItemMarked(row))
                rows.push_back(row);
        return rows;
    }
};

const std::vector<wxString> kRows = {
    // backup/x1 is compared by its full path: backup before lib.
    "backup/x1",          "backup/x2",     "*lib/photo.jpg",        "backup/photo (copy).jpg",
    "backup/b/photo.jpg", "*lib/song.mp3", "backup/.cache/song.mp3"};
} // namespace

TEST_F(ReferenceTest, KeepBoxOnThePathsPageIsStoredAndSearched)
{
    WriteFiles();
    wxString tip, heading;
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            wxArrayString paths;
            paths.Add(Path("backup"));
            paths.Add(Path("lib"));
            SetSheetPaths(sheet, paths);
            auto* list = Control<wxListCtrl>(sheet, SearchSheet::ID_PATH_LIST);
            tip = list->GetToolTipText();
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(SearchSheet::kKeepColumn, column);
            heading = column.GetText();
            testutil::Activate(dynamic_cast<wxTopLevelWindow*>(sheet));
            ClickRowBox(list, 1);
            EXPECT_FALSE(list->IsItemChecked(0));
            EXPECT_TRUE(list->IsItemChecked(1));
        }));
    EXPECT_EQ(heading, "Keep");
    EXPECT_EQ(tip, "Files in reference folders are compared but never marked, moved or deleted");
    EXPECT_EQ(m_frame->GetReferencePaths(), One(Path("lib")));
    EXPECT_EQ(Rows(), kRows);
    EXPECT_EQ(StatusText(), "Found 4 duplicate files, 17 bytes, 1 group only in reference folders");

    // The next search opens with the box ticked.
    std::vector<bool> ticked;
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            auto* list = Control<wxListCtrl>(sheet, SearchSheet::ID_PATH_LIST);
            for (long row = 0; row < list->GetItemCount(); ++row)
                ticked.push_back(list->IsItemChecked(row));
        },
        wxID_CANCEL));
    EXPECT_EQ(ticked, (std::vector<bool>{false, true}));

    m_frame->ClearResults();
    testutil::DestroyNow(m_frame);
    m_frame = nullptr;
    ReloadConfig();
    EXPECT_EQ(Config()->Read("Reference Folders", ""), Path("lib"));
    EXPECT_EQ(Config()->Read("Drives", ""), Path("backup") + ";" + Path("lib"));
}

TEST_F(ReferenceTest, ReferenceRowsAreDrawnApartAndNeverMarked)
{
    for (bool boxes : {false, true})
    {
        SCOPED_TRACE(boxes ? "check boxes" : "selection");
        m_frame->ClearResults();
        SearchWithReference(boxes);
        ASSERT_EQ(Rows(), kRows);

        // The padlock beside the group mark, the text in the disabled colour.
        for (long row = 0; row < List()->GetItemCount(); ++row)
        {
            wxListItem item;
            item.SetId(row);
            item.SetMask(wxLIST_MASK_IMAGE);
            ASSERT_TRUE(List()->GetItem(item));
            const bool reference = Rows()[static_cast<size_t>(row)].StartsWith("*");
            EXPECT_EQ(item.GetImage(), List()->GetGroupMark(row) + (reference ? GROUP_MARK_REFERENCE : 0))
                << row;
            if (reference)
            {
                EXPECT_EQ(List()->GetItemTextColour(row), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            }
        }

        // Select All Duplicates: every copy that is not in the library, and
        // of the group without a library copy all but its first.
        SendCommand(m_frame, ID_SELECT_DUPLICATES);
        testutil::PumpEvents();
        EXPECT_EQ(Marked(), (std::vector<long>{1, 3, 4, 6}));

        // Ctrl+A passes the reference rows over.
        FocusList();
        wxUIActionSimulator keys;
        keys.Char('A', wxMOD_CONTROL);
        ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetMarkedCount() == 5; }));
        EXPECT_EQ(Marked(), (std::vector<long>{0, 1, 3, 4, 6}));

        if (boxes)
        {
            // A click on a reference row's box leaves it empty; on another
            // row's box it unticks it.
            ClickRowBox(List(), 2);
            ClickRowBox(List(), 3);
            EXPECT_EQ(Marked(), (std::vector<long>{0, 1, 4, 6}));
            EXPECT_FALSE(List()->IsItemChecked(2));
        }
    }
}

TEST_F(ReferenceTest, DeleteFilesLeavesAReferenceFileAloneAndNamesIt)
{
    m_frame->SetUseNativeFileOps(false);
    SearchWithReference(false);
    ASSERT_EQ(Rows(), kRows);
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    testutil::PumpEvents();
    // One backup photo stays; the test forces the library's photo into the
    // selection, as no command does.
    List()->Select(4, false);
    List()->Select(2, true);
    testutil::PumpEvents();
    ASSERT_EQ(Marked(), (std::vector<long>{1, 2, 3, 6}));

    wxArrayString confirmed, reported, lines;
    wxString message;
    FocusList();
    List()->Focus(2);
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keys;
            keys.Char(WXK_DELETE);
            testutil::WaitFor([&] { return !reported.empty(); });
            testutil::Settle();
        },
        AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                            { confirmed = dlg->m_fromFiles; }),
        AnswerDialog<FileOperationsPreview>(wxID_OK,
                                            [&](FileOperationsPreview* dlg)
                                            {
                                                message = dlg->m_message;
                                                reported = dlg->m_fromFiles;
                                                lines = dlg->m_resultLines;
                                            }));
    // The confirmation never listed it, the report names it.
    EXPECT_EQ(confirmed.Index(Path("lib/photo.jpg")), wxNOT_FOUND);
    EXPECT_EQ(confirmed.size(), 3u);
    EXPECT_EQ(message, "Files in reference folders were left alone:");
    EXPECT_EQ(reported, One(Path("lib/photo.jpg")));
    EXPECT_EQ(lines, One("File " + Path("lib/photo.jpg") + " was left alone: it lies in a reference folder"));
    EXPECT_TRUE(wxFileExists(Path("lib/photo.jpg")));
    EXPECT_TRUE(wxFileExists(Path("lib/song.mp3")));
    EXPECT_FALSE(wxFileExists(Path("backup/photo (copy).jpg")));
    EXPECT_FALSE(wxFileExists(Path("backup/.cache/song.mp3")));
    EXPECT_FALSE(wxFileExists(Path("backup/x2")));
    // Groups left with one file leave the list; the library's photo stays
    // with the backup copy that was not selected.
    EXPECT_EQ(Rows(), (std::vector<wxString>{"*lib/photo.jpg", "backup/b/photo.jpg"}));
}

// A Keep folder inside the start folder, with a mask whose folder rules let
// only the start folder's walk find the Keep folder's files: they are still
// reference rows, and Select All Duplicates leaves them alone.
TEST_F(ReferenceTest, KeepFolderInsideTheStartFolderStaysKeptUnderFolderRules)
{
    WriteFiles();
    ASSERT_TRUE(Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, One(TempPath("t")));
            SetSheetReferencePaths(sheet, One(Path("lib")));
            Control<wxChoice>(sheet, 10012)->SetSelection(0); // path ascending
            auto* form = dynamic_cast<SearchSheet*>(sheet);
            ASSERT_TRUE(form);
            form->m_fileMaskText->SetValue("\\lib\\*.*;\\backup\\*.*");
        }));
    // backup/b and backup/.cache lie below what the rules name.
    ASSERT_EQ(Rows(),
              (std::vector<wxString>{"backup/x1", "backup/x2", "*lib/photo.jpg", "backup/photo (copy).jpg"}));
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    testutil::PumpEvents();
    EXPECT_EQ(Marked(), (std::vector<long>{1, 3}));
}
