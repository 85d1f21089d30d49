// Acting on the results never costs a file the user meant to keep: the
// commands as a user reaches them (keys, menu commands, the File Operations
// dialog), after a real search.
#include "modaltest.h"
#include "searchfixture.h"
#include "testutil.h"

#include "fileops/allpromptdlg.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/eventfilter.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace
{
using searchtest::SendCommand;

using modaltest::Press;

// Writes new bytes of the same length over a file and puts its modification
// time back, as a tag editor that keeps dates does.
void RewriteKeepingSizeAndDate(const wxString& path, const std::string& bytes)
{
    // The times are read before writing, so they can be put back after the write.
    struct stat st;
    ASSERT_EQ(::stat(path.fn_str(), &st), 0);
    {
        wxFFile f(path, "r+b");
        ASSERT_TRUE(f.IsOpened());
        f.Write(bytes.data(), bytes.size());
    }
    // utimensat takes the access time first and the modification time second.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
}

std::string ReadAll(const wxString& path)
{
    // A file that cannot be opened reads as "<missing>", so a failure message tells a deleted file
    // apart from an empty one.
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TrashRoot()
{
    const char* root = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    // An unset variable and an empty one both give an empty root, which the trash test takes as a
    // reason to skip.
    return root && *root ? std::string(root) : std::string();
}

// Appending changes a file's size and content. No error is checked; the tests that use it expect
// the file to exist.
void Append(const wxString& path, const std::string& bytes)
{
    wxFFile f(path, "ab");
    f.Write(bytes.data(), bytes.size());
}

// Counts the character events of the Delete key: the toolkit makes one only
// of a key press that no handler took.
class PassedOnDeletes : public wxEventFilter
{
public:
    // The filter is added to every event handler while the object lives and is removed in its
    // destructor, so it counts only within its own scope.
    PassedOnDeletes() { wxEvtHandler::AddFilter(this); }
    ~PassedOnDeletes() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Only character events of the Delete key are counted, whatever modifiers they carry.
        if (event.GetEventType() == wxEVT_CHAR && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_DELETE)
            ++m_count;
        // Event_Skip lets every event go on to its usual handlers; the filter only counts.
        return Event_Skip;
    }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// Fixture for the tests that act on search results; each test starts from SearchTree or builds its
// own folder.
class KeepCopiesTest : public searchtest::FrameTest
{
protected:
    // Two groups: a, b, c (same content) and d, e; f has no copy.
    void SearchTree()
    {
        // Each call makes a new scratch folder, so the loops that call SearchTree again start from
        // unchanged files.
        m_temp.reset(new testutil::TempDir);
        m_paths = searchtest::WriteTree(*m_temp, "D",
                                        {{"a", "first content"},
                                         {"b", "first content"},
                                         {"c", "first content"},
                                         {"d", "second"},
                                         {"e", "second"},
                                         {"f", "alone"}});
        wxArrayString start;
        start.Add(m_temp->File("D"));
        ASSERT_TRUE(SearchPaths(start, 1));
        // f is not listed because it has no copy; the five listed rows form the two groups.
        ASSERT_EQ(Names(), (std::vector<wxString>{"a", "b", "c", "d", "e"}));
        // The program's own file operations are used by default here, so their
        // FileOperationsPreview dialogs appear. The tests that need native operations switch them
        // on after this call.
        m_frame->SetUseNativeFileOps(false);
    }

    wxString PathOf(const char* name) const { return m_temp->File(wxString("D/") + name); }

    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            names.push_back(List()->GetItemText(row).AfterLast('/'));
        return names;
    }

    // Names of the rows whose mark is set, in list order.
    std::vector<wxString> MarkedNames() const
    {
        std::vector<wxString> names;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            if (List()->IsItemMarked(row))
                names.push_back(List()->GetItemText(row).AfterLast('/'));
        return names;
    }

    std::unique_ptr<testutil::TempDir> m_temp; // a fresh one for every search
    // Holds the full paths returned by WriteTree, which the tests check still exist.
    std::vector<wxString> m_paths;
};
} // namespace

TEST_F(KeepCopiesTest, SelectAllThenDeleteWarnsAndTheDefaultDeletesNothing)
{
    SearchTree();
    FocusList();
    wxUIActionSimulator sim;
    // Ctrl+A marks all five rows, which includes every copy of both groups.
    sim.Char('A', wxMOD_CONTROL);
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetMarkedCount() == 5; }));

    wxString warning;
    long style = 0;
    // Delete is typed while the warning is expected; the callback records the text and style, and
    // the warning is answered No.
    wxTEST_DIALOG(
        {
            sim.Char(WXK_DELETE);
            testutil::WaitFor([&] { return !warning.empty(); });
            testutil::Settle();
        },
        AnswerDialog<wxMessageDialog>(wxID_NO,
                                      [&](wxMessageDialog* d)
                                      {
                                          warning = d->GetMessage();
                                          style = d->GetMessageDialogStyle();
                                      }));
    // The warning names one path per group, the first row of each group (a and d), because every
    // copy of those groups would go.
    EXPECT_EQ(warning,
              "This would delete every listed copy of 2 groups:\n\n" + PathOf("a") + "\n" + PathOf("d"));
    // Stopping is the default answer (and what Escape gives: anything but Go On).
    EXPECT_TRUE(style & wxNO_DEFAULT);
    // Answering No leaves every file, and every row, in place.
    for (const wxString& path : m_paths)
        EXPECT_TRUE(wxFileExists(path)) << path;
    EXPECT_EQ(Names(), (std::vector<wxString>{"a", "b", "c", "d", "e"}));

    // Going on does what the user asked.
    wxTEST_DIALOG(SendCommand(m_frame, wxID_DELETE), AnswerDialog<wxMessageDialog>(wxID_YES),
                  AnswerDialog<FileOperationsPreview>(wxID_OK));
    for (const char* name : {"a", "b", "c", "d", "e"})
        EXPECT_FALSE(wxFileExists(PathOf(name))) << name;
    // f was never listed, so it is untouched.
    EXPECT_TRUE(wxFileExists(PathOf("f")));
    EXPECT_TRUE(Names().empty());
}

// Select Duplicates marks b, c and e. In the first case c changed, so b and e go and c is
// reported. In the second case the kept copy a changed, so b and c have no proven copy left and
// stay, while e still goes. d, alone once e is gone, loses its row in both cases.
TEST_F(KeepCopiesTest, FilesChangedSinceTheSearchAreLeftAloneAndReported)
{
    const struct
    {
        const char* what;
        std::vector<const char*> edited;
        std::vector<const char*> deleted;
        std::vector<std::pair<const char*, const char*>> report; // file, reason
        std::vector<wxString> rowsLeft;
    } cases[] = {
        {"a marked file was edited", {"c"}, {"b", "e"}, {{"c", "changed since the search"}}, {"a", "c"}},
        {"the kept copy was edited",
         {"a"},
         {"e"},
         {{"c", "no other copy left: <A> changed since the search"},
          {"b", "no other copy left: <A> changed since the search"}},
         {"a", "b", "c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SearchTree();
        SendCommand(m_frame, ID_SELECT_DUPLICATES);
        ASSERT_EQ(MarkedNames(), (std::vector<wxString>{"b", "c", "e"}));
        for (const char* name : c.edited)
            Append(PathOf(name), " edited");

        wxArrayString from, lines;
        // Two previews follow: the confirmation, then the error report. The report's m_fromFiles
        // and m_resultLines are read as parallel arrays, with line i describing file i.
        wxTEST_DIALOG(SendCommand(m_frame, wxID_DELETE), AnswerDialog<FileOperationsPreview>(wxID_OK),
                      AnswerDialog<FileOperationsPreview>(wxID_OK,
                                                          [&](FileOperationsPreview* report)
                                                          {
                                                              EXPECT_EQ(report->m_message,
                                                                        "File Operations Errors");
                                                              from = report->m_fromFiles;
                                                              lines = report->m_resultLines;
                                                          }));
        for (const char* name : c.deleted)
            EXPECT_FALSE(wxFileExists(PathOf(name))) << name;
        for (const auto& item : c.report)
        {
            EXPECT_TRUE(wxFileExists(PathOf(item.first))) << item.first;
            const int i = from.Index(PathOf(item.first));
            ASSERT_NE(i, wxNOT_FOUND) << item.first;
            wxString reason = item.second;
            // The reason text names the changed kept copy through the placeholder "<A>", which is
            // replaced by a's full path.
            reason.Replace("<A>", PathOf("a"));
            EXPECT_EQ(lines[i], "File " + PathOf(item.first) + " was left alone: " + reason);
        }
        EXPECT_EQ(Names(), c.rowsLeft);
        // The results are cleared so that the next case's search starts with an empty list.
        m_frame->ClearResults();
    }
}

// Delete is chosen inside the File Operations dialog, but the confirmation is answered Cancel, so
// no file may go.
TEST_F(KeepCopiesTest, TheDialogsDeleteConfirmationNamesPermanence)
{
    SearchTree();
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    wxString asked;
    bool cancelIsDefault = false;
    wxTEST_DIALOG(SendCommand(m_frame, ID_COPY_FILES),
                  AnswerDialog<FileOperations>(wxID_CANCEL,
                                               [&](FileOperations* dialog)
                                               {
                                                   // InitDialog fills the dialog's controls before the
                                                   // Delete radio is set and OK is pressed.
                                                   dialog->InitDialog();
                                                   dialog->GetDeleteButton()->SetValue(true);
                                                   Press(dialog, wxID_OK);
                                               }),
                  AnswerDialog<FileOperationsPreview>(wxID_CANCEL,
                                                      [&](FileOperationsPreview* confirm)
                                                      {
                                                          asked = confirm->m_message;
                                                          confirm->InitDialog();
                                                          // The default item is compared with the Cancel
                                                          // button, so that Enter at this question cancels.
                                                          cancelIsDefault = confirm->GetDefaultItem() ==
                                                                            confirm->FindWindow(wxID_CANCEL);
                                                      }));
    // 3 is the marked b, c and e.
    EXPECT_EQ(asked, "Are you sure you want to delete 3 file(s) permanently? They cannot be restored.");
    EXPECT_TRUE(cancelIsDefault);
    for (const wxString& path : m_paths)
        EXPECT_TRUE(wxFileExists(path)) << path;
}

TEST_F(KeepCopiesTest, AfterTheDialogsMoveTheRowsOfMovedFilesAreGone)
{
    SearchTree();
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    ASSERT_EQ(m_frame->GetSelectedCount(), 3);
    const wxString target = m_temp->File("moved");

    // Move b and e; c is deselected in the dialog and stays.
    const auto move = [&](const wxString& keep)
    {
        wxTEST_DIALOG(SendCommand(m_frame, ID_MOVE_FILES),
                      AnswerDialog<FileOperations>(wxID_OK,
                                                   [&](FileOperations* dialog)
                                                   {
                                                       dialog->InitDialog();
                                                       ASSERT_TRUE(dialog->GetMoveButton()->GetValue());
                                                       dialog->GetPathText()->SetValue(target);
                                                       for (long row = 0;
                                                            row < dialog->GetList()->GetItemCount(); ++row)
                                                           if (dialog->GetList()->GetItemText(row) == keep)
                                                               dialog->GetList()->Select(row, false);
                                                       Press(dialog, wxID_OK);
                                                   }),
                      AnswerDialog<FileOperationsPreview>(wxID_OK));
    };
    move(PathOf("c"));
    EXPECT_TRUE(wxFileExists(target + "/b"));
    EXPECT_TRUE(wxFileExists(target + "/e"));
    EXPECT_FALSE(wxFileExists(PathOf("b")));
    // b's row is gone; d, left alone, is no group any more.
    EXPECT_EQ(Names(), (std::vector<wxString>{"a", "c"}));
    EXPECT_EQ(searchtest::GroupMarks(List()), (std::vector<int>{0, 2}));
    EXPECT_EQ(MarkedNames(), std::vector<wxString>{"c"});
    EXPECT_EQ(m_frame->GetSelectedCount(), 1);
    // 13 bytes is the length of "first content", c's content.
    EXPECT_EQ(StatusText(), "1 file selected, 13 bytes");
    EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(wxID_DELETE));

    // Moving c too empties the list, and the commands on marked rows go grey.
    move(wxString());
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(m_frame->GetSelectedCount(), 0);
    for (int id : std::vector<int>{wxID_DELETE, ID_COPY_FILES, ID_MOVE_FILES})
    {
        EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(id)) << id;
        // The toolbar, or the tool on it, may be absent, so the tool state is checked only when it
        // exists.
        if (m_frame->GetMainToolBar() && m_frame->GetMainToolBar()->FindById(id))
        {
            EXPECT_FALSE(m_frame->GetMainToolBar()->GetToolEnabled(id)) << id;
        }
    }
}

TEST_F(KeepCopiesTest, ShiftDelAsksOnce)
{
    // Each pass runs the same check with native and own file operations, and ends by clearing the
    // results.
    for (bool native : {true, false})
    {
        SCOPED_TRACE(native ? "native file operations" : "own file operations");
        SearchTree();
        m_frame->SetUseNativeFileOps(native);
        SendCommand(m_frame, ID_SELECT_DUPLICATES);
        FocusList();
        ASSERT_EQ(MarkedNames(), (std::vector<wxString>{"b", "c", "e"}));

        wxString asked;
        wxUIActionSimulator sim;
        // A second question would be an unexpected dialog, a failure. Where
        // the desktop's key bindings would not fire Del for Shift+Del, the key
        // passed on shows as the character event the toolkit makes of an
        // unhandled key: that alone is enough for a binding that does.
        PassedOnDeletes passedOn;
        // After the key, the lambda waits until the question has been captured, then lets pending
        // events run, so that any second dialog or passed-on key shows up inside the block.
        const auto press = [&]
        {
            sim.Char(WXK_DELETE, wxMOD_SHIFT);
            testutil::WaitFor([&] { return !asked.empty(); });
            testutil::Settle();
        };
        if (native)
        {
            wxTEST_DIALOG(press(), AnswerDialog<wxMessageDialog>(wxID_NO, [&](wxMessageDialog* d)
                                                                 { asked = d->GetMessage(); }));
        }
        else
        {
            wxTEST_DIALOG(press(), AnswerDialog<FileOperationsPreview>(
                                       wxID_CANCEL, [&](FileOperationsPreview* p) { asked = p->m_message; }));
        }
        EXPECT_TRUE(asked.Contains("permanently")) << asked;
        // A count above zero means the toolkit made a character event of the key, so a handler did
        // not take it.
        EXPECT_EQ(passedOn.Count(), 0) << "Shift+Del went on after it was handled";
        for (const wxString& path : m_paths)
            EXPECT_TRUE(wxFileExists(path)) << path;
        m_frame->ClearResults();
    }
}

// The kept copy rewritten with its size and date restored, then Select All
// Duplicates and Shift+Del: its copies are the only files with the original
// content now, so nothing is deleted from that group and the report names
// the files left alone and the copy that changed.
TEST_F(KeepCopiesTest, ShiftDelAfterTheKeptCopyChangedWithItsDateRestoredLosesNothing)
{
    for (bool native : {true, false})
    {
        SCOPED_TRACE(native ? "native file operations" : "own file operations");
        SearchTree();
        m_frame->SetUseNativeFileOps(native);
        SendCommand(m_frame, ID_SELECT_DUPLICATES);
        ASSERT_EQ(MarkedNames(), (std::vector<wxString>{"b", "c", "e"}));
        // "FIRST CONTENT" has the same 13 bytes as the original, and the date is put back, so only
        // a's content differs from the search.
        RewriteKeepingSizeAndDate(PathOf("a"), "FIRST CONTENT");
        FocusList();

        wxString report;
        bool asked = false;
        wxUIActionSimulator sim;
        const auto press = [&]
        {
            sim.Char(WXK_DELETE, wxMOD_SHIFT);
            // Ten seconds are allowed for the report, since the content is checked before any file
            // is deleted.
            testutil::WaitFor([&] { return !report.empty(); }, 10000);
        };
        if (native)
        {
            // Native operations ask with a message box answered Yes, then report in a second one
            // whose message and extended message are joined.
            wxTEST_DIALOG(press(),
                          AnswerDialog<wxMessageDialog>(wxID_YES, [&](wxMessageDialog*) { asked = true; }),
                          AnswerDialog<wxMessageDialog>(
                              wxID_OK, [&](wxMessageDialog* d)
                              { report = d->GetMessage() + "\n" + d->GetExtendedMessage(); }));
        }
        else
        {
            // The program's own operations confirm with a preview and report in a second preview,
            // whose result lines are joined one per line.
            wxTEST_DIALOG(
                press(),
                AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview*) { asked = true; }),
                AnswerDialog<FileOperationsPreview>(wxID_OK,
                                                    [&](FileOperationsPreview* dlg)
                                                    {
                                                        for (const wxString& line : dlg->m_resultLines)
                                                            report += line + "\n";
                                                    }));
        }
        EXPECT_TRUE(asked);
        for (const char* name : {"b", "c"})
        {
            EXPECT_EQ(ReadAll(PathOf(name)), "first content") << name;
            // The native report puts ": " after the path, while the program's own report says "
            // was left alone: ". The reason text is the same in both.
            EXPECT_TRUE(report.Contains(PathOf(name) + (native ? ": " : " was left alone: ") +
                                        "no other copy left: " + PathOf("a") + " changed since the search"))
                << report;
        }
        // e still goes because its copy d is unchanged.
        EXPECT_FALSE(wxFileExists(PathOf("e"))) << "a proven duplicate still goes";
        EXPECT_EQ(ReadAll(PathOf("d")), "second");
        // a, b and c stay as rows; d, alone once e is gone, is no longer a group.
        EXPECT_EQ(Names(), (std::vector<wxString>{"a", "b", "c"}));
        m_frame->ClearResults();
    }
}

namespace
{
// A folder mounted a second time with bindfs, unmounted when it goes (before
// the scratch folder that holds it).
class BindMount
{
public:
    // Paths are wrapped in single quotes and stderr is joined to the pipe, so a refusal's text
    // ends up in m_error. The mount counts as made only when bindfs exits with status 0.
    BindMount(const wxString& from, const wxString& to) : m_to(to)
    {
        const wxString command = "bindfs --no-allow-other '" + from + "' '" + to + "' 2>&1";
        FILE* pipe = ::popen(command.fn_str(), "r");
        char buffer[512];
        while (pipe && ::fgets(buffer, sizeof buffer, pipe))
            m_error += buffer;
        m_mounted = pipe && ::pclose(pipe) == 0;
    }
    // Unmounting tries fusermount first, then umount. A failure is added to the test's failures
    // rather than thrown.
    ~BindMount()
    {
        if (m_mounted &&
            std::system(("fusermount -u '" + m_to + "' 2>/dev/null || umount '" + m_to + "'").fn_str()) != 0)
            ADD_FAILURE() << "could not unmount " << m_to;
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Error() const { return m_error; }

private:
    wxString m_to;
    std::string m_error;
    bool m_mounted = false;
};
} // namespace

// One file reached through a second mount has another device number but is
// one file: one row, and deleting the duplicates leaves the content and
// never takes a file that has no other copy.
TEST_F(KeepCopiesTest, OneFileThroughTwoMountsIsOneRowAndKeepsItsContent)
{
    // The test skips without bindfs, or without read and write access to /dev/fuse.
    if (std::system("command -v bindfs >/dev/null") != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "bindfs is not installed (scripts/deps.sh installs it)";
    m_temp.reset(new testutil::TempDir);
    m_temp->WriteFile("T/data/a", "same content");
    m_temp->WriteFile("T/data/b", "same content");
    m_temp->WriteFile("T/data/unique", "only one of these");
    ASSERT_TRUE(wxFileName::Mkdir(m_temp->File("T/view")));
    BindMount mount(m_temp->File("T/data"), m_temp->File("T/view"));
    if (!mount.Mounted())
        GTEST_SKIP() << "FUSE mounts are refused here: " << mount.Error();
    struct stat data, view;
    ASSERT_EQ(::stat(m_temp->File("T/data/a").fn_str(), &data), 0);
    ASSERT_EQ(::stat(m_temp->File("T/view/a").fn_str(), &view), 0);
    // The check needs different device numbers for one file; with the same number the test has
    // nothing to show.
    ASSERT_NE(data.st_dev, view.st_dev) << "the mount gives the same device number; nothing to show";

    wxArrayString start;
    start.Add(m_temp->File("T"));
    // The search starts at T, which covers both data and view, so each file is reached by two
    // paths.
    ASSERT_TRUE(SearchPaths(start, 1));
    // Only a and b are listed; the same file seen through view is not counted as a second copy,
    // and unique has none.
    ASSERT_EQ(Names(), (std::vector<wxString>{"a", "b"}));
    m_frame->SetUseNativeFileOps(false);
    SendCommand(m_frame, ID_SELECT_DUPLICATES);
    ASSERT_EQ(MarkedNames(), std::vector<wxString>{"b"});
    FocusList();

    bool asked = false;
    wxUIActionSimulator sim;
    // The preview is answered OK; the wait ends once the question was asked and the list has
    // emptied.
    wxTEST_DIALOG(
        {
            sim.Char(WXK_DELETE, wxMOD_SHIFT);
            testutil::WaitFor([&] { return asked && Names().empty(); });
        },
        AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview*) { asked = true; }));
    EXPECT_EQ(ReadAll(m_temp->File("T/data/a")), "same content");
    EXPECT_FALSE(wxFileExists(m_temp->File("T/data/b")));
    EXPECT_EQ(ReadAll(m_temp->File("T/data/unique")), "only one of these");
    EXPECT_TRUE(Names().empty()) << "a, alone now, is no group any more";
}

namespace
{
// Moves the marked files into target through the File Operations dialog as
// a user does: the dialog and its questions are really shown, and answer
// acts on the replace question from inside its modal loop.
void MoveThroughTheDialog(Kestrine* frame, const wxString& target, std::function<void(AllPromptDlg*)> answer)
{
    // The drivers are made before the command is sent, so each is ready to act when its dialog
    // shows. Acted reports whether a driver ran.
    modaltest::DialogDriver<FileOperations> dialog(
        [&](FileOperations* d)
        {
            ASSERT_TRUE(d->GetMoveButton()->GetValue());
            d->GetPathText()->SetValue(target);
            // Preserve is turned off so the moved files keep only their own names in the target.
            d->GetPreserveBox()->SetValue(false);
            Press(d, wxID_OK);
        });
    modaltest::DialogDriver<FileOperationsPreview> preview([](FileOperationsPreview* d)
                                                           { Press(d, wxID_OK); });
    // The caller's answer acts on the replace question from inside that dialog's modal loop.
    modaltest::DialogDriver<AllPromptDlg> prompt(std::move(answer));
    SendCommand(frame, ID_MOVE_FILES);
    EXPECT_TRUE(dialog.Acted());
    EXPECT_TRUE(prompt.Acted()) << "no replace question";
}
} // namespace

// Enter at the replace question keeps the unlisted file of the same name:
// No is the focused default.
TEST_F(KeepCopiesTest, MoveOntoAnUnlistedFileOfTheSameNameEnterKeepsIt)
{
    SearchTree();
    const wxString target = m_temp->File("out");
    m_temp->WriteFile("out/b", "unlisted file");
    SendCommand(m_frame, ID_SELECT_DUPLICATES);

    int pressed = 0;
    wxString question;
    MoveThroughTheDialog(m_frame, target,
                         [&](AllPromptDlg* d)
                         {
                             question = d->GetMessageText()->GetLabel();
                             // The handler records which button ended the question; e.Skip() lets
                             // the dialog still handle that button.
                             d->Bind(wxEVT_BUTTON,
                                     [&](wxCommandEvent& e)
                                     {
                                         pressed = e.GetId();
                                         e.Skip();
                                     });
                             wxWindow* no = d->FindWindow(wxID_NO);
                             // Enter is typed only once No has the focus, so it is No that Enter
                             // presses.
                             ASSERT_TRUE(testutil::WaitFor([&] { return wxWindow::FindFocus() == no; }, 5000))
                                 << "No has not the focus";
                             wxUIActionSimulator sim;
                             sim.Char(WXK_RETURN);
                             // The wait lets the question's modal loop end before the answer
                             // returns.
                             testutil::WaitFor([&] { return !d->IsModal(); }, 5000);
                         });
    EXPECT_EQ(pressed, wxID_NO);
    EXPECT_EQ(ReadAll(target + "/b"), "unlisted file");
    EXPECT_EQ(ReadAll(PathOf("b")), "first content");
    // Both b and the unlisted file hold 13 bytes, so the check holds for either size the question
    // shows.
    EXPECT_TRUE(question.Contains("13 bytes")) << question;
    EXPECT_TRUE(question.Contains("deleted permanently")) << question;
    // The others went; b's row stays, e and c's rows went.
    EXPECT_EQ(ReadAll(target + "/c"), "first content");
    EXPECT_EQ(ReadAll(target + "/e"), "second");
    // b was not moved, so its row stays; c and e went, and d, alone, lost its row.
    EXPECT_EQ(Names(), (std::vector<wxString>{"a", "b"}));
}

// Answered Yes, the replaced file goes to the Trash. Runs only where the
// Trash is a scratch one (ctest entry fileops_trash_gui).
TEST_F(KeepCopiesTest, TrashMoveOntoAnUnlistedFileYesPutsItInTheTrash)
{
    const std::string root = TrashRoot();
    if (root.empty())
        GTEST_SKIP() << "needs KESTRINE_TRASH_TEST_ROOT (ctest entry fileops_trash_gui)";
    SearchTree();
    const wxString target = wxString::FromUTF8(root) + "/out";
    // The folder is made with its parents, since the scratch root may not hold out yet.
    ASSERT_TRUE(wxFileName::Mkdir(target, 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFFile(target + "/b", "wb").Write(wxString("unlisted file")));
    SendCommand(m_frame, ID_SELECT_DUPLICATES);

    wxString question;
    MoveThroughTheDialog(m_frame, target,
                         [&](AllPromptDlg* d)
                         {
                             question = d->GetMessageText()->GetLabel();
                             Press(d, wxID_YES);
                         });
    EXPECT_TRUE(question.Contains("moved to the Trash")) << question;
    EXPECT_EQ(ReadAll(target + "/b"), "first content");
    EXPECT_FALSE(wxFileExists(PathOf("b")));
    // The test expects the replaced file under the scratch root's data/Trash/files, with its old
    // content.
    EXPECT_EQ(ReadAll(wxString::FromUTF8(root) + "/data/Trash/files/b"), "unlisted file");
    wxArrayString left; // nothing half-done stays beside it
    // Exactly b, c and e are in the target, hidden files included, so no temporary file remains
    // from the replace.
    EXPECT_EQ(wxDir::GetAllFiles(target, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 3u);
}
