// The File Operations dialog, the preview and the prompt, and the frame's
// Copy Files and Move Files commands that open the dialog.
#include "modaltest.h"
#include "resultrows.h"
#include "testutil.h"

#include "fileops/allpromptdlg.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"
#include "engine/filedata.h"

#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/cshelp.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "view/groupmark.h"

namespace
{
using modaltest::Press;
using modaltest::RunModal;

// Collects the items into a wxArrayString in the order given, so the expected lists below compare
// with the dialog's arrays element by element, order included.
wxArrayString Strings(std::initializer_list<wxString> items)
{
    wxArrayString out;
    for (const wxString& s : items)
        out.push_back(s);
    return out;
}

// Answers the message box that a refused OK shows: closes it with OK and checks both its text and
// that its title is the application's display name.
AnswerDialog<wxMessageDialog> ExpectMessage(const wxString& text)
{
    return AnswerDialog<wxMessageDialog>(wxID_OK,
                                         [text](wxMessageDialog* dlg)
                                         {
                                             EXPECT_EQ(dlg->GetMessage(), text);
                                             EXPECT_EQ(dlg->GetTitle(), wxTheApp->GetAppDisplayName());
                                         });
}

// wxFileExists is false for a folder, so the checks after a copy, move or delete look at the file
// itself and not at the folder it sits in.
bool Exists(const wxString& path)
{
    return wxFileExists(path);
}

// The fixture's Open helpers set the dialog's members as the commands hand them over, then call
// InitDialog, so the controls can be checked without the dialog ever being shown; the caller owns
// the returned dialog.
class FileOperationsDialogTest : public testutil::GuiTest
{
protected:
    // A dialog as the commands hand it over, started up without being shown.
    std::unique_ptr<FileOperations> Open(const wxArrayString& files, const wxArrayString& startPaths,
                                         FileOpKind operation = FileOpKind::Copy, bool canPreserve = true)
    {
        // Wraps plain paths in a CChosenFiles and goes through the common setup; the other
        // overload takes a CChosenFiles built by hand, as the reference-folder test needs.
        return Open(CChosenFiles::OfPaths(files), startPaths, operation, canPreserve);
    }
    std::unique_ptr<FileOperations> Open(const CChosenFiles& files, const wxArrayString& startPaths,
                                         FileOpKind operation = FileOpKind::Copy, bool canPreserve = true)
    {
        // Made with no parent and held only by the unique_ptr, so it is destroyed when the test's
        // pointer goes out of scope.
        auto dlg = std::make_unique<FileOperations>(nullptr);
        dlg->m_files = files;
        dlg->m_startPaths = startPaths;
        dlg->m_operation = operation;
        dlg->m_canPreserve = canPreserve;
        // Every member is set before InitDialog, and the tests then expect the controls to have
        // been filled from them.
        dlg->InitDialog();
        return dlg;
    }
};
} // namespace

// Four combinations: the radio button chosen follows the operation, Delete is never preselected,
// and the preserve box is enabled and ticked, with m_preserveStructure matching, exactly when
// canPreserve is true.
TEST_F(FileOperationsDialogTest, StartUpState)
{
    struct Case
    {
        FileOpKind operation;
        bool canPreserve;
    } cases[] = {{FileOpKind::Copy, true},
                 {FileOpKind::Move, true},
                 {FileOpKind::Copy, false},
                 {FileOpKind::Move, false}};
    for (const Case& c : cases)
    {
        // Labels any failure with its case; the enum is printed as its int.
        SCOPED_TRACE(testing::Message()
                     << "operation " << static_cast<int>(c.operation) << ", canPreserve " << c.canPreserve);
        auto dlg = Open(Strings({"/a/x", "/a/y", "/a/z"}), Strings({"/a"}), c.operation, c.canPreserve);
        EXPECT_EQ(dlg->GetCopyButton()->GetValue(), c.operation == FileOpKind::Copy);
        EXPECT_EQ(dlg->GetMoveButton()->GetValue(), c.operation == FileOpKind::Move);
        EXPECT_FALSE(dlg->GetDeleteButton()->GetValue());
        EXPECT_EQ(dlg->GetPreserveBox()->IsEnabled(), c.canPreserve);
        EXPECT_EQ(dlg->GetPreserveBox()->GetValue(), c.canPreserve);
        EXPECT_EQ(dlg->m_preserveStructure, c.canPreserve);
        EXPECT_EQ(dlg->GetMoveButton()->GetLabel(), "&Move to:");
        wxListView* list = dlg->GetList();
        // ASSERT rather than EXPECT, so GetItemText(2) below is never read from a shorter list.
        ASSERT_EQ(list->GetItemCount(), 3);
        // Every file starts selected, so pressing OK without touching the list processes all
        // three.
        EXPECT_EQ(list->GetSelectedItemCount(), 3);
        EXPECT_EQ(list->GetItemText(2), "/a/z");
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(0, column);
        EXPECT_EQ(column.GetText(), "Selected files will be processed");
        // The path field starts empty, which is why a bare OK in the next test is refused.
        EXPECT_EQ(dlg->GetPathText()->GetValue(), "");
    }
}

TEST_F(FileOperationsDialogTest, DraggedRowsAreAFileList)
{
    auto dlg = Open(Strings({"/a/x y.txt", "/a/b", "/c/d"}), Strings({"/a"}));
    // Deselecting row 1 leaves rows 0 and 2; the data object built for a drag holds only the
    // selected paths, in list order.
    dlg->GetList()->Select(1, false);
    wxFileDataObject data;
    dlg->FillFileDataObject(data);
    EXPECT_EQ(data.GetFilenames(), Strings({"/a/x y.txt", "/c/d"}));
    // what a drop target receives
    const size_t size = data.GetDataSize();
    // ASSERT so that the buffer below is never sized zero and written through &bytes[0].
    ASSERT_GT(size, 0u);
    std::string bytes(size, '\0');
    ASSERT_TRUE(data.GetDataHere(&bytes[0]));
    // The bytes hold file URIs, with the space in "x y.txt" encoded as %20, and no trace of the
    // deselected "/a/b".
    EXPECT_NE(bytes.find("file:///a/x%20y.txt"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("file:///c/d"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("/a/b"), std::string::npos) << bytes;
}

// Each refusal here leaves the dialog open: a return code of 0 means it was never ended.
TEST_F(FileOperationsDialogTest, OkChecksThePathAndTheSelection)
{
    const wxString a = Temp().WriteFile("a", "a");
    {
        auto dlg = Open(Strings({a}), Strings({Temp().Path()}));
        wxTEST_DIALOG(Press(dlg.get(), wxID_OK), ExpectMessage("Please enter a valid path!"));
        EXPECT_EQ(dlg->GetReturnCode(), 0) << "the dialog stays open";
        // Move needs a path as much as Copy does, so switching the radio button does not get past
        // the check.
        dlg->GetMoveButton()->SetValue(true);
        wxTEST_DIALOG(Press(dlg.get(), wxID_OK), ExpectMessage("Please enter a valid path!"));
        EXPECT_EQ(dlg->GetReturnCode(), 0);
    }
    {
        // Delete needs no path: straight to the confirmation, here refused.
        auto dlg = Open(Strings({a}), Strings({Temp().Path()}));
        dlg->GetDeleteButton()->SetValue(true);
        wxString asked;
        wxTEST_DIALOG(Press(dlg.get(), wxID_OK),
                      AnswerDialog<FileOperationsPreview>(wxID_CANCEL, [&](FileOperationsPreview* p)
                                                          { asked = p->m_message; }));
        // The count in the question follows the selection: one selected file gives "1 file(s)".
        EXPECT_EQ(asked, "Are you sure you want to delete 1 file(s) permanently? They cannot be restored.");
        EXPECT_EQ(dlg->GetReturnCode(), 0);
        // The file survives because Cancel on the confirmation stops the delete.
        EXPECT_TRUE(Exists(a));
    }
    {
        auto dlg = Open(Strings({a}), Strings({Temp().Path()}));
        // With a valid path given, the empty selection is what brings up the message.
        dlg->GetPathText()->SetValue(TempPath("out"));
        dlg->GetList()->Select(0, false);
        wxTEST_DIALOG(Press(dlg.get(), wxID_OK), ExpectMessage("No files were selected!"));
        EXPECT_EQ(dlg->GetReturnCode(), 0);
    }
}

// The destinations the dialog builds, seen in the preview it opens.
TEST_F(FileOperationsDialogTest, DestinationsWithAndWithoutTheStructure)
{
    // a lies one folder deeper than b below the start folder "photos", so keeping the structure
    // puts it in backup/2017 while b lands at the top of backup.
    const wxString a = Temp().WriteFile("photos/2017/a.jpg", "a");
    const wxString b = Temp().WriteFile("photos/b.jpg", "b");
    const wxString target = TempPath("backup");
    struct Case
    {
        bool preserve;
        wxArrayString expected;
    } cases[] = {
        {true, Strings({target + "/2017/a.jpg", target + "/b.jpg"})},
        {false, Strings({target + "/a.jpg", target + "/b.jpg"})},
    };
    for (const Case& c : cases)
    {
        auto dlg = Open(Strings({a, b}), Strings({TempPath("photos")}));
        dlg->GetPathText()->SetValue(target);
        // Ticked or cleared after InitDialog, so it is the box's value when OK is pressed that
        // decides the destinations.
        dlg->GetPreserveBox()->SetValue(c.preserve);
        wxArrayString to, from;
        wxString message;
        // Cancel at the preview, after capturing its message and both path lists.
        wxTEST_DIALOG(Press(dlg.get(), wxID_OK),
                      AnswerDialog<FileOperationsPreview>(wxID_CANCEL,
                                                          [&](FileOperationsPreview* p)
                                                          {
                                                              message = p->m_message;
                                                              from = p->m_fromFiles;
                                                              to = p->m_toFiles;
                                                          }));
        EXPECT_EQ(message, "Copying files...");
        EXPECT_EQ(from, Strings({a, b}));
        EXPECT_EQ(to, c.expected);
        // a cancelled preview returns to the dialog with its choices
        EXPECT_EQ(dlg->GetReturnCode(), 0);
        EXPECT_EQ(dlg->GetPathText()->GetValue(), target);
        EXPECT_EQ(dlg->GetPreserveBox()->GetValue(), c.preserve);
        EXPECT_EQ(dlg->GetList()->GetSelectedItemCount(), 2);
        // Nothing is written before the preview is confirmed: the target folder does not even
        // exist.
        EXPECT_FALSE(wxDirExists(target));
    }
}

// A start folder whose name holds ";" is one folder: the files below it keep
// their own subfolders, and copies of the same name do not meet.
TEST_F(FileOperationsDialogTest, StructureIsKeptBelowAStartFolderWithASemicolon)
{
    // one and two share the start folder "semi;x", three lies below "semi". Each expected
    // destination drops exactly its own start folder: "semi;x/sub1/f" gives "dest/sub1/f",
    // "semi/sub3/f" gives "dest/sub3/f".
    const wxString one = Temp().WriteFile("semi;x/sub1/f", "1");
    const wxString two = Temp().WriteFile("semi;x/sub2/f", "2");
    // A start folder named as the text before the ";".
    const wxString three = Temp().WriteFile("semi/sub3/f", "3");
    const wxString target = TempPath("dest");
    auto dlg = Open(Strings({one, two, three}), Strings({TempPath("semi;x"), TempPath("semi")}));
    dlg->GetPathText()->SetValue(target);
    wxArrayString to;
    // OK at the preview runs the copy, so the dialog ends with wxID_OK and the copies exist on
    // disk.
    wxTEST_DIALOG(
        Press(dlg.get(), wxID_OK),
        AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* p) { to = p->m_toFiles; }));
    EXPECT_EQ(to, Strings({target + "/sub1/f", target + "/sub2/f", target + "/sub3/f"}));
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    // All three files are named f; each present in its own subfolder shows none replaced another.
    for (const char* copy : {"/sub1/f", "/sub2/f", "/sub3/f"})
        EXPECT_TRUE(Exists(target + copy)) << copy;
}

TEST_F(FileOperationsDialogTest, CompletedRunsCloseTheDialog)
{
    const wxString a = Temp().WriteFile("one/same.txt", "first");
    const wxString b = Temp().WriteFile("two/same.txt", "second");
    const wxString target = TempPath("out");

    // Flat copy: the second file of the same name meets the replace prompt.
    auto copy = Open(Strings({a, b}), Strings({Temp().Path()}));
    copy->GetPathText()->SetValue(target);
    copy->GetPreserveBox()->SetValue(false);
    wxTEST_DIALOG(Press(copy.get(), wxID_OK), AnswerDialog<FileOperationsPreview>(wxID_OK),
                  AnswerDialog<AllPromptDlg>(wxID_NO));
    // Skipping a file at the prompt still counts as a completed run that closes the dialog.
    EXPECT_EQ(copy->GetReturnCode(), wxID_OK);
    wxFFile f(target + "/same.txt");
    wxString content;
    f.ReadAll(&content);
    EXPECT_EQ(content, "first");

    // Move of the second one only, with its folder kept.
    auto move = Open(Strings({a, b}), Strings({Temp().Path()}), FileOpKind::Move);
    move->GetPathText()->SetValue(TempPath("moved"));
    move->GetList()->Select(0, false);
    wxTEST_DIALOG(Press(move.get(), wxID_OK), AnswerDialog<FileOperationsPreview>(wxID_OK));
    EXPECT_EQ(move->GetReturnCode(), wxID_OK);
    EXPECT_TRUE(Exists(TempPath("moved/two/same.txt")));
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(Exists(a));
}

// Move and delete leave a file of a reference folder where it is, whatever
// the selection, and name it afterwards; alone, it is named and nothing runs.
TEST_F(FileOperationsDialogTest, ReferenceFilesAreNeverMovedOrDeleted)
{
    // The same scene runs once for Move and once for Delete; Delete is reached by opening the
    // dialog as Copy and ticking its radio button.
    for (FileOpKind kind : {FileOpKind::Move, FileOpKind::Delete})
    {
        SCOPED_TRACE(kind == FileOpKind::Move ? "move" : "delete");
        const wxString kept = Temp().WriteFile("lib/photo.jpg", "photo");
        const wxString copy = Temp().WriteFile("backup/photo.jpg", "photo");
        // Builds a fresh dialog for each part: one group whose first member, kept, is flagged as
        // reference, with both members chosen so both rows start selected.
        auto open = [&]
        {
            std::vector<CFileStamp> members;
            for (const wxString& path : {kept, copy})
            {
                CFileStamp stamp;
                stamp.path = path;
                stamp.reference = path == kept;
                members.push_back(stamp);
            }
            CChosenFiles files;
            // AddGroup returns the index Choose takes; members 0 and 1 are kept and copy, in that
            // order.
            const size_t group = files.AddGroup(members);
            files.Choose(group, 0);
            files.Choose(group, 1);
            auto dlg =
                Open(files, Strings({Temp().Path()}), kind == FileOpKind::Move ? kind : FileOpKind::Copy);
            if (kind == FileOpKind::Delete)
                dlg->GetDeleteButton()->SetValue(true);
            // A path is set for both kinds so the path check never stops the Move.
            dlg->GetPathText()->SetValue(TempPath("out"));
            return dlg;
        };

        // Only the reference file selected: the report, and the dialog stays.
        auto alone = open();
        // Deselecting row 1 leaves only the reference file selected.
        alone->GetList()->Select(1, false);
        wxArrayString named;
        wxString message;
        // A single preview appears: the report naming the reference file. The dialog is not ended
        // with OK and the file is untouched.
        wxTEST_DIALOG(Press(alone.get(), wxID_OK),
                      AnswerDialog<FileOperationsPreview>(wxID_OK,
                                                          [&](FileOperationsPreview* dlg)
                                                          {
                                                              named = dlg->m_fromFiles;
                                                              message = dlg->m_message;
                                                          }));
        EXPECT_EQ(message, "Files in reference folders were left alone:");
        EXPECT_EQ(named, Strings({kept}));
        EXPECT_NE(alone->GetReturnCode(), wxID_OK);
        EXPECT_TRUE(Exists(kept));

        // Both selected: the preview or confirmation lists the copy only.
        auto both = open();
        wxArrayString asked;
        named.clear();
        // Two previews in turn: first the one listing what will be moved or deleted, only copy,
        // then the report naming kept; the run completes, removing copy and leaving kept.
        wxTEST_DIALOG(Press(both.get(), wxID_OK),
                      AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                          { asked = dlg->m_fromFiles; }),
                      AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                          { named = dlg->m_fromFiles; }));
        EXPECT_EQ(asked, Strings({copy}));
        EXPECT_EQ(named, Strings({kept}));
        EXPECT_EQ(both->GetReturnCode(), wxID_OK);
        EXPECT_TRUE(Exists(kept));
        EXPECT_FALSE(Exists(copy));
    }
}

// Builds previews straight from the three arrays and checks headings and cells: the From column
// shows each path after the folder in its heading, a To column appears only with destinations, and
// an Error column only with result lines.
TEST_F(FileOperationsDialogTest, PreviewColumns)
{
    struct Case
    {
        const char* what;
        wxArrayString from, to, results;
        std::vector<wxString> headings;
        std::vector<std::vector<wxString>> rows;
    } cases[] = {
        {"sources only", Strings({"/x/a", "/x/sub/b"}), {}, {}, {"From: /x/"}, {{"a"}, {"sub/b"}}},
        {"copy preview",
         Strings({"/x/a", "/x/sub/b"}),
         Strings({"/y/a", "/y/sub/b"}),
         {},
         {"From: /x/", "To: /y/"},
         {{"a", "a"}, {"sub/b", "sub/b"}}},
        {"no common folder",
         Strings({"/x/b/f", "/x/c/g"}),
         Strings({"/y/f", "/y/g"}),
         {},
         {"From: ", "To: /y/"},
         {{"/x/b/f", "f"}, {"/x/c/g", "g"}}},
        {"report of a run stopped early",
         Strings({"/x/a", "/x/b", "/x/c"}),
         {},
         Strings({"File /x/a was deleted"}),
         {"From: /x/", "Error"},
         {{"a", "File /x/a was deleted"}, {"b", ""}, {"c", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileOperationsPreview dlg(nullptr);
        dlg.m_message = "message";
        dlg.m_fromFiles = c.from;
        dlg.m_toFiles = c.to;
        dlg.m_resultLines = c.results;
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetMessageText()->GetLabel(), "message");
        wxListView* list = dlg.GetList();
        ASSERT_EQ(list->GetColumnCount(), static_cast<int>(c.headings.size()));
        // The width the columns are expected to share: the list's client width less a vertical
        // scrollbar.
        const int full = list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
        for (size_t col = 0; col < c.headings.size(); ++col)
        {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(static_cast<int>(col), item);
            EXPECT_EQ(item.GetText(), c.headings[col]);
        }
        // The first of two columns as wide as its names need, at most half;
        // the last one takes the rest.
        if (c.headings.size() > 1)
        {
            EXPECT_LE(list->GetColumnWidth(0), full / 2);
        }
        // The last column takes whatever the first leaves, so the widths add up to full exactly:
        // with full at 400 and a first column of 120, the last is 280; a single column takes all
        // 400.
        EXPECT_EQ(list->GetColumnWidth(static_cast<int>(c.headings.size()) - 1),
                  full - (c.headings.size() > 1 ? list->GetColumnWidth(0) : 0));
        // ASSERT before the loop reads cells by row.
        ASSERT_EQ(list->GetItemCount(), static_cast<int>(c.rows.size()));
        for (size_t row = 0; row < c.rows.size(); ++row)
        {
            for (size_t col = 0; col < c.rows[row].size(); ++col)
                EXPECT_EQ(list->GetItemText(static_cast<long>(row), static_cast<int>(col)), c.rows[row][col]);
        }
    }
}

// The report after a run, on the screen: no Cancel (there is nothing left to
// cancel), and its last column, the one with the long result lines, widens
// with the window.
TEST_F(FileOperationsDialogTest, TheReportHasNoCancelAndItsResultsWidenWithIt)
{
    // Made with new and shown modeless so the test keeps control while it is on screen; DestroyNow
    // removes it at the end.
    auto* dlg = new FileOperationsPreview(nullptr, ID_FILEOPERATIONSPREVIEW, "File Operation Report");
    dlg->m_isReport = true;
    dlg->m_message = "File Operations Errors";
    dlg->m_fromFiles = Strings({"/x/a", "/x/b"});
    dlg->m_resultLines = Strings({"Error <Permission denied> copying file /x/a to /y/new/a", ""});
    dlg->Show(); // fills it, as ShowModal does
    // Waits for the window to be on screen before reading button visibility and column widths.
    ASSERT_TRUE(testutil::WaitForShown(dlg));
    EXPECT_FALSE(dlg->FindWindow(wxID_CANCEL)->IsShown());
    EXPECT_TRUE(dlg->FindWindow(wxID_OK)->IsShown());
    ASSERT_EQ(dlg->GetList()->GetColumnCount(), 2);
    wxListView* list = dlg->GetList();
    const int before = list->GetColumnWidth(1);
    const int first = list->GetColumnWidth(0);
    // Widened by 300 pixels; the last column is expected to grow by at least 250 of them while the
    // first keeps its width. WaitFor polls because the resize arrives through events.
    dlg->SetSize(dlg->GetSize() + wxSize(300, 0));
    EXPECT_TRUE(testutil::WaitFor([&] { return list->GetColumnWidth(1) >= before + 250; }))
        << before << " -> " << list->GetColumnWidth(1);
    EXPECT_EQ(list->GetColumnWidth(0), first);
    testutil::DestroyNow(dlg);
}

TEST_F(FileOperationsDialogTest, PreviewButtons)
{
    // Installs a wxSimpleHelpProvider so the dialog's help text can be read back; Set returns the
    // provider it replaces, so restoring the old one hands back ours to be deleted.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxSimpleHelpProvider);
    {
        FileOperationsPreview dlg(nullptr);
        EXPECT_EQ(dlg.GetTitle(), "File Operation Preview");
        EXPECT_EQ(dlg.GetHelpText(), "131228");
        // The same dialog is run modally three times: OK, Cancel, and the close box, which answers
        // Cancel.
        EXPECT_EQ(RunModal(dlg, [&] { Press(&dlg, wxID_OK); }), wxID_OK);
        EXPECT_EQ(RunModal(dlg, [&] { Press(&dlg, wxID_CANCEL); }), wxID_CANCEL);
        EXPECT_EQ(RunModal(dlg, [&] { dlg.Close(); }), wxID_CANCEL);
    }
    delete wxHelpProvider::Set(previous);
}

TEST_F(FileOperationsDialogTest, PromptAnswersAndGrowth)
{
    // Each of the five buttons ends the prompt with its own id.
    for (int id : {wxID_YES, wxID_YESTOALL, wxID_NO, wxID_NOTOALL, wxID_CANCEL})
    {
        AllPromptDlg dlg(nullptr);
        EXPECT_EQ(RunModal(dlg, [&] { Press(&dlg, id); }), id);
    }
    {
        AllPromptDlg closed(nullptr);
        // the close box, like Escape, answers No: nothing is replaced
        EXPECT_EQ(RunModal(closed, [&] { closed.Close(); }), wxID_NO);
    }

    AllPromptDlg shortOne(nullptr);
    // m_caption becomes the title once InitDialog has run.
    shortOne.m_caption = "Kestrine";
    shortOne.m_message = "Short?";
    shortOne.InitDialog();
    EXPECT_EQ(shortOne.GetTitle(), "Kestrine");

    AllPromptDlg longOne(nullptr);
    // A multi-line message with long paths: the dialog must grow to the text's best size, and so
    // ends up larger than the short prompt both ways.
    longOne.m_message =
        "Are you sure you want to replace file \n/home/somebody/a/rather/long/path/to/some/folder/"
        "that/holds/photographs/of/the/holidays/with/a/long/file/name.jpg\nSun 13 Dec 2026 "
        "10:00:00\n with \n/another/rather/long/path/name.jpg\nMon 14 Dec 2026 11:00:00\n?";
    longOne.InitDialog();
    EXPECT_EQ(longOne.GetMessageText()->GetLabel(), longOne.m_message);
    const wxSize textSize = longOne.GetMessageText()->GetBestSize();
    EXPECT_GE(longOne.GetClientSize().x, textSize.x);
    EXPECT_GE(longOne.GetClientSize().y, textSize.y);
    EXPECT_GT(longOne.GetSize().y, shortOne.GetSize().y);
    EXPECT_GT(longOne.GetSize().x, shortOne.GetSize().x);

    // Paths wider than the screen are broken over lines; the prompt stays on
    // the screen, centred, with every character of both paths shown.
    const wxRect area = wxDisplay(0u).GetClientArea();
    wxString deep;
    // Appends 26-character segments until the path reaches 700 characters: 27 appends, 702
    // characters.
    while (deep.length() < 700)
        deep += "/a-folder-with-a-long-name";
    AllPromptDlg wide(nullptr);
    wide.m_message =
        "Are you sure you want to replace file \n" + deep + "/x.jpg\n with \n" + deep + "/y.jpg\n?";
    wide.InitDialog();
    // The label shown differs from the message only by inserted line breaks: with every "\n"
    // removed from both, they match, so no character was dropped.
    wxString shown = wide.GetMessageText()->GetLabel();
    EXPECT_NE(shown, wide.m_message);
    shown.Replace("\n", "");
    wxString plain = wide.m_message;
    plain.Replace("\n", "");
    EXPECT_EQ(shown, plain);
    const wxRect rect = wide.GetRect();
    // The prompt lies inside the client area, and its horizontal centre is within one pixel of the
    // area's, allowing for integer halving.
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_LE(std::abs((rect.x + rect.width / 2) - (area.x + area.width / 2)), 1);
}

// The frame's Copy Files and Move Files hand the marked rows in the list's
// order.
class FileCommandsTest : public testutil::GuiTest
{
protected:
    // Each test gets a new frame, destroyed in TearDown before the base class tears down.
    void SetUp() override
    {
        testutil::GuiTest::SetUp();
        m_frame = new Kestrine(nullptr);
    }
    void TearDown() override
    {
        testutil::DestroyNow(m_frame);
        testutil::GuiTest::TearDown();
    }

    // Rows with their group marks.
    void AddRows(const std::vector<std::pair<wxString, int>>& rows)
    {
        // Each record is made with size 10 and paired with its group mark before the rows go into
        // the frame's list.
        std::vector<std::pair<CFileData*, int>> records;
        for (const auto& row : rows)
            records.emplace_back(testutil::MakeRecord(row.first, 10), row.second);
        testutil::AppendMarkedRows(m_frame->GetList(), records);
    }

    Kestrine* m_frame = nullptr;
};

// The cases vary the search paths: start paths reach the dialog with trailing slashes removed and
// duplicates kept, and canPreserve is true only where every handed-over file lies below one of
// them.
TEST_F(FileCommandsTest, CopyAndMoveFilesOpenTheDialogWithTheMarkedRows)
{
    struct Case
    {
        const char* what;
        wxArrayString searchPaths;
        wxArrayString startPaths; // as the dialog gets them
        const char* third;
        bool move;
        bool canPreserve;
    } cases[] = {
        {"copy, files below no start path", Strings({"/data", "/data"}), Strings({"/data", "/data"}),
         "/data/c", false, false},
        {"move, files below no start path", Strings({"/data"}), Strings({"/data"}), "/data/c", true, false},
        {"all below the first start path", Strings({"/photos", "/data"}), Strings({"/photos", "/data"}),
         "/photos/sub/c", false, true},
        {"each below one of the start paths", Strings({"/photos//", "/data/"}), Strings({"/photos", "/data"}),
         "/data/c", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_frame->ClearResults();
        m_frame->SetSearchPaths(c.searchPaths);
        // Two groups of two rows; rows 1 to 3 are marked below and row 0 is not, so "/photos/a"
        // never reaches the dialog.
        AddRows({{"/photos/a", GROUP_MARK_FIRST},
                 {"/photos/b", GROUP_MARK_LAST},
                 {c.third, GROUP_MARK_FIRST},
                 {"/photos/d", GROUP_MARK_LAST}});
        CVmListView* list = m_frame->GetList();
        list->SetItemMarked(1, true);
        list->SetItemMarked(2, true);
        list->SetItemMarked(3, true);

        wxArrayString files;
        wxArrayString startPaths;
        // Starting from the opposite of each expected value, so a dialog that never appeared fails
        // these checks.
        bool canPreserve = !c.canPreserve, moveSelected = !c.move;
        wxCommandEvent event(wxEVT_MENU, c.move ? ID_MOVE_FILES : ID_COPY_FILES);
        wxTEST_DIALOG(m_frame->GetEventHandler()->ProcessEvent(event),
                      AnswerDialog<FileOperations>(wxID_CANCEL,
                                                   [&](FileOperations* dlg)
                                                   {
                                                       files = dlg->m_files.GetPaths();
                                                       startPaths = dlg->m_startPaths;
                                                       canPreserve = dlg->m_canPreserve;
                                                       // InitDialog is called inside the answer so the
                                                       // radio buttons reflect the operation the command
                                                       // set.
                                                       dlg->InitDialog();
                                                       moveSelected = dlg->GetMoveButton()->GetValue();
                                                       EXPECT_EQ(dlg->GetId(), 10035);
                                                       EXPECT_EQ(dlg->GetTitle(), "File Operations");
                                                   }));
        // Files arrive in list order; the third is read back from the list itself.
        EXPECT_EQ(files, Strings({"/photos/b", list->GetItemText(2), "/photos/d"}));
        EXPECT_EQ(startPaths, c.startPaths);
        EXPECT_EQ(canPreserve, c.canPreserve);
        EXPECT_EQ(moveSelected, c.move);
    }

    // After UnselectAllRows, Copy Files opens no modal dialog at all.
    m_frame->GetList()->UnselectAllRows();
    wxCommandEvent event(wxEVT_MENU, ID_COPY_FILES);
    EXPECT_NO_MODAL(m_frame->GetEventHandler()->ProcessEvent(event));
}
