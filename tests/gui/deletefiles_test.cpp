// The frame's Delete Files: the job, the rows of files that are gone and the
// group marks of what is left. The Trash cases run only in the process that
// tests/fileops.cmake starts with HOME and XDG_DATA_HOME in a scratch folder.
#include "modaltest.h"
#include "resultrows.h"
#include "testutil.h"

#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"
#include "engine/filedata.h"

#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <gio/gio.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What a search would have recorded of the file: the delete commands leave
// alone a file that differs from its record.
CFileEntry EntryOf(const wxString& path)
{
    struct stat st;
    CFileEntry entry;
    if (::lstat(path.fn_str(), &st) == 0)
    {
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.modTime = st.st_mtim;
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
    }
    return entry;
}

class DeleteFilesTest : public testutil::GuiTest
{
protected:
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

    // One file per mark, in the folder dir. The files of a group are copies
    // of each other (a delete proves that a copy stays); the first group's
    // are 1 byte long, the second's 2, and so on.
    static std::vector<std::pair<CFileData*, int>> Files(const wxString& dir, const std::vector<int>& marks)
    {
        std::vector<std::pair<CFileData*, int>> rows;
        size_t group = 0;
        for (size_t i = 0; i < marks.size(); ++i)
        {
            if (marks[i] == 0 && i > 0)
                ++group;
            const wxString path = wxString::Format("%s/f%zu", dir, i);
            wxFFile f(path, "wb");
            f.Write(std::string(group + 1, 'x').data(), group + 1);
            f.Close();
            rows.emplace_back(new CFileData(path, EntryOf(path)), marks[i]);
        }
        return rows;
    }

    // Rows of those files, grouped by their marks.
    void Fill(const wxString& dir, const std::vector<int>& marks)
    {
        m_frame->ClearResults();
        testutil::AppendMarkedRows(m_frame->GetList(), Files(dir, marks));
    }

    // Marks rows and sets the selection summary to match, as the frame's
    // selection handlers keep it.
    void Mark(const std::string& marked)
    {
        int count = 0;
        uint64_t bytes = 0;
        for (size_t i = 0; i < marked.size(); ++i)
        {
            if (marked[i] != 'x')
                continue;
            m_frame->GetList()->SetItemMarked(static_cast<long>(i), true);
            ++count;
            bytes += m_frame->GetList()->GetRowData(static_cast<long>(i))->m_size;
        }
        testutil::PumpEvents();
        m_frame->SetSelectionSummary(count, bytes);
    }

    // What is left: file names and marks.
    std::vector<std::pair<wxString, int>> Rows() const
    {
        std::vector<std::pair<wxString, int>> rows;
        CVmListView* list = m_frame->GetList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.emplace_back(list->GetItemText(row).AfterLast('/'), list->GetGroupMark(row));
        return rows;
    }

    Kestrine* m_frame = nullptr;
};
} // namespace

TEST_F(DeleteFilesTest, OwnModeRemovesTheRowsOfDeletedFiles)
{
    struct Case
    {
        const char* what;
        std::vector<int> marks;
        std::string marked;
        std::vector<std::pair<wxString, int>> left;
    } cases[] = {
        {"three, last deleted: middle becomes last", {0, 1, 2}, "--x", {{"f0", 0}, {"f1", 2}}},
        {"pair, one deleted: the group goes", {0, 2, 0, 1, 2}, "-x---", {{"f2", 0}, {"f3", 1}, {"f4", 2}}},
        {"all duplicates deleted", {0, 1, 2, 0, 2}, "-xx-x", {}},
        {"first deleted: next becomes first", {0, 1, 1, 2}, "x---", {{"f1", 0}, {"f2", 1}, {"f3", 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        m_frame->SetUseNativeFileOps(false);
        Fill(dir.Path(), c.marks);
        Mark(c.marked);
        wxString question;
        wxTEST_DIALOG(m_frame->DeleteMarkedFiles(true),
                      AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                          { question = dlg->m_message; }));
        EXPECT_EQ(question,
                  wxString::Format("Are you sure you want to delete %zu file(s) permanently? They cannot be "
                                   "restored.",
                                   static_cast<size_t>(std::count(c.marked.begin(), c.marked.end(), 'x'))));
        EXPECT_EQ(Rows(), c.left);
        for (size_t i = 0; i < c.marked.size(); ++i)
            EXPECT_EQ(wxFileExists(wxString::Format("%s/f%zu", dir.Path(), i)), c.marked[i] != 'x') << i;
        // The deleted rows left the selection summary.
        EXPECT_EQ(m_frame->GetSelectedCount(), 0);
        EXPECT_EQ(m_frame->GetSelectedBytes(), 0u);
        EXPECT_EQ(m_frame->GetMainStatusBar()->GetStatusText(0), "");
    }
}

TEST_F(DeleteFilesTest, RefusedOrFailedDeletesKeepTheirRows)
{
    testutil::TempDir dir;
    m_frame->SetUseNativeFileOps(false);
    std::vector<std::pair<CFileData*, int>> rows = Files(dir.Path(), {0, 1});
    CFileEntry entry;
    entry.size = 3;
    rows.emplace_back(new CFileData("/proc/version", entry), 2);
    m_frame->ClearResults();
    testutil::AppendMarkedRows(m_frame->GetList(), rows);
    Mark("-xx");
    // refused: nothing changes
    wxTEST_DIALOG(m_frame->DeleteMarkedFiles(false), AnswerDialog<FileOperationsPreview>(wxID_CANCEL));
    EXPECT_EQ(Rows(), (std::vector<std::pair<wxString, int>>{{"f0", 0}, {"f1", 1}, {"version", 2}}));
    EXPECT_EQ(m_frame->GetSelectedCount(), 2);

    // A file that cannot be removed (not even by root): its row stays, the
    // report is shown, and f1's row goes.
    wxArrayString report;
    wxTEST_DIALOG(m_frame->DeleteMarkedFiles(false), AnswerDialog<FileOperationsPreview>(wxID_OK),
                  AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                      { report = dlg->m_resultLines; }));
    ASSERT_EQ(report.size(), 2u);
    // Its record is not what is on the disk: it is left alone and reported.
    EXPECT_TRUE(report[0].EndsWith("was left alone: changed since the search")) << report[0];
    EXPECT_EQ(Rows(), (std::vector<std::pair<wxString, int>>{{"f0", 0}, {"version", 2}}));
    EXPECT_EQ(m_frame->GetSelectedCount(), 1);
    EXPECT_EQ(m_frame->GetSelectedBytes(), 3u);
    EXPECT_EQ(m_frame->GetMainStatusBar()->GetStatusText(0), "1 file selected, 3 bytes");
}

namespace
{
std::string TrashRoot()
{
    const char* root = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    if (!root || !*root || std::string(g_get_user_data_dir()) != std::string(root) + "/data")
        return std::string();
    return root;
}
} // namespace

TEST_F(DeleteFilesTest, NativeModeUsesTheTrashUnlessShiftIsHeld)
{
    const std::string root = TrashRoot();
    if (root.empty())
        GTEST_SKIP() << "needs KESTRINE_TRASH_TEST_ROOT with XDG_DATA_HOME=<root>/data (ctest entry "
                        "fileops_trash_gui)";
    const wxString trash = wxString::FromUTF8(root) + "/data/Trash";
    testutil::TempDir scratch; // keeps the settings store; the files go below the root
    const wxString dir = wxString::FromUTF8(root) + "/files";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL));

    m_frame->SetUseNativeFileOps(true);
    Fill(dir, {0, 1, 2, 0, 2});
    Mark("--x-x");
    wxString question;
    wxTEST_DIALOG(
        m_frame->DeleteMarkedFiles(true),
        AnswerDialog<wxMessageDialog>(wxID_YES, [&](wxMessageDialog* d) { question = d->GetMessage(); }));
    EXPECT_EQ(question, "Do you want to move these 2 files to the Trash?");
    EXPECT_EQ(Rows(), (std::vector<std::pair<wxString, int>>{{"f0", 0}, {"f1", 2}}));
    for (const char* name : {"f2", "f4"})
    {
        EXPECT_FALSE(wxFileExists(dir + "/" + name));
        EXPECT_TRUE(wxFileExists(trash + "/files/" + name)) << name;
        wxString info;
        wxFFile(trash + "/info/" + name + ".trashinfo").ReadAll(&info);
        EXPECT_TRUE(info.Contains("Path=" + dir + "/" + name)) << info;
    }

    // A file on a volume without a Trash stays where it is, and the user is
    // told so; its row stays too.
    {
        const wxString shmFile = wxString::Format("/dev/shm/kestrine-keep-%d", static_cast<int>(::getpid()));
        // a copy of f1, which stays
        if (wxFFile(shmFile, "wb").Write("x", 1) == 1)
        {
            testutil::AppendMarkedRows(m_frame->GetList(),
                                       {{new CFileData(shmFile, EntryOf(shmFile)), 0},
                                        {new CFileData(dir + "/f1", EntryOf(dir + "/f1")), 2}});
            m_frame->GetList()->SetItemMarked(2, true);
            wxString told, which;
            wxTEST_DIALOG(m_frame->DeleteMarkedFiles(true), AnswerDialog<wxMessageDialog>(wxID_YES),
                          AnswerDialog<wxMessageDialog>(wxID_OK,
                                                        [&](wxMessageDialog* d)
                                                        {
                                                            told = d->GetMessage();
                                                            which = d->GetExtendedMessage();
                                                        }));
            EXPECT_EQ(told, "1 file(s) could not be moved to the Trash and were left in place.");
            EXPECT_TRUE(which.StartsWith(shmFile + ": ")) << which;
            EXPECT_TRUE(wxFileExists(shmFile));
            EXPECT_EQ(Rows(), (std::vector<std::pair<wxString, int>>{
                                  {"f0", 0}, {"f1", 2}, {shmFile.AfterLast('/'), 0}, {"f1", 2}}));
            wxRemoveFile(shmFile);
            m_frame->GetList()->RemoveFiles({2, 3});
            m_frame->GetList()->UnselectAllRows();
        }
    }

    // Shift+Del in the list: no Trash.
    m_frame->GetList()->SetItemMarked(1, true);
    testutil::PumpEvents();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetShiftDown(true);
    key.SetId(m_frame->GetList()->GetId());
    key.SetEventObject(m_frame->GetList());
    wxTEST_DIALOG(
        m_frame->GetList()->GetEventHandler()->ProcessEvent(key),
        AnswerDialog<wxMessageDialog>(wxID_YES, [&](wxMessageDialog* d) { question = d->GetMessage(); }));
    EXPECT_EQ(question, "Do you want to delete \"f1\" permanently?");
    EXPECT_FALSE(wxFileExists(dir + "/f1"));
    EXPECT_FALSE(wxFileExists(trash + "/files/f1"));
    EXPECT_TRUE(Rows().empty());
}

// To the Trash as well: a file edited after the search is not a duplicate any
// more; it stays where it is, the user is told why, and its row stays.
TEST_F(DeleteFilesTest, NativeModeLeavesEditedFilesAlone)
{
    const std::string root = TrashRoot();
    if (root.empty())
        GTEST_SKIP() << "needs KESTRINE_TRASH_TEST_ROOT with XDG_DATA_HOME=<root>/data (ctest entry "
                        "fileops_trash_gui)";
    testutil::TempDir scratch;
    const wxString dir = wxString::FromUTF8(root) + "/edited";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL));

    m_frame->SetUseNativeFileOps(true);
    Fill(dir, {0, 1, 2});
    Mark("-xx");
    wxFFile(dir + "/f1", "ab").Write("edited", 6);
    wxString told, which;
    wxTEST_DIALOG(m_frame->DeleteMarkedFiles(true), AnswerDialog<wxMessageDialog>(wxID_YES),
                  AnswerDialog<wxMessageDialog>(wxID_OK,
                                                [&](wxMessageDialog* d)
                                                {
                                                    told = d->GetMessage();
                                                    which = d->GetExtendedMessage();
                                                }));
    EXPECT_TRUE(wxFileExists(dir + "/f1"));
    EXPECT_FALSE(wxFileExists(dir + "/f2"));
    EXPECT_TRUE(which.Contains(dir + "/f1")) << which;
    EXPECT_TRUE(which.Contains("changed since the search")) << which;
    EXPECT_EQ(Rows(), (std::vector<std::pair<wxString, int>>{{"f0", 0}, {"f1", 2}}));
}
