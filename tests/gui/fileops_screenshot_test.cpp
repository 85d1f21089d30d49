// Pictures of the File Operations dialog, the copy preview and the replace
// prompt, each shown for real by the command or job that opens it, when
// KESTRINE_SCREENSHOT_DIR names a folder:
//   KESTRINE_SCREENSHOT_DIR=$PWD/screenshots xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/tests/kestrine_gui_tests --gtest_filter='FileOpsScreenshot.*'
#include <gtest/gtest.h>

#include "fileops/allpromptdlg.h"
#include "fileops/fileoperation.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "resultrows.h"
#include "testutil.h"
#include "view/vmlistview.h"

#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// Lets the first dialog of class T appear, photographs the screen once it
// has painted, then closes it with the given result. Any other dialog is
// answered with Cancel without being shown.
template <class T> class PhotographDialog : public wxModalDialogHook
{
public:
    // The constructor registers the hook at once, so every modal dialog shown while this object
    // lives passes through Enter, including dialogs opened deep inside the code under test;
    // prepare is optional and defaults to empty.
    PhotographDialog(const wxString& png, int result, std::function<void(T*)> prepare = {})
        : m_png(png), m_result(result), m_prepare(std::move(prepare))
    {
        Register();
    }
    bool Taken() const { return m_taken; }

protected:
    // wxWidgets calls Enter before each modal dialog; returning wxID_NONE lets the dialog show as
    // usual, while any other value makes ShowModal return that value without showing it.
    int Enter(wxDialog* dialog) override
    {
        T* wanted = dynamic_cast<T*>(dialog);
        // Dialogs of other types, and any second T, are refused with Cancel, so one object
        // photographs at most one dialog.
        if (!wanted || m_taken)
            return wxID_CANCEL;
        // Set before the deferred call, so a dialog opened while the first is still up is refused
        // rather than photographed too.
        m_taken = true;
        // Deferred with CallAfter because Enter runs before ShowModal starts its loop; EndModal
        // needs that loop running. The lambda captures this, so the hook object must outlive the
        // modal loop, as it does in both tests.
        wanted->CallAfter(
            [this, wanted]
            {
                // Runs before the dialog is waited on and photographed, so changes made here
                // appear in the picture.
                if (m_prepare)
                    m_prepare(wanted);
                testutil::WaitForShown(wanted);
                // An earlier picture is removed first, so any file left afterwards comes from this
                // run.
                if (wxFileExists(m_png))
                    wxRemoveFile(m_png);
                wxArrayString output, errors;
                // ImageMagick's import grabs the whole root window, synchronously, so the file is
                // written before the dialog closes; its exit code goes to m_rc, which the tests
                // expect to be 0.
                m_rc = wxExecute("import -window root \"" + m_png + "\"", output, errors, wxEXEC_SYNC);
                // The caller resumes as if the user had pressed the button with this result.
                wanted->EndModal(m_result);
            });
        return wxID_NONE;
    }

public:
    // Stays -1 unless the capture command ran.
    long m_rc = -1;

private:
    wxString m_png;
    int m_result;
    std::function<void(T*)> m_prepare;
    bool m_taken = false;
};

// Empty when the variable is unset, which each test turns into a skip.
wxString ShotDir()
{
    wxString dir;
    wxGetEnv("KESTRINE_SCREENSHOT_DIR", &dir);
    return dir;
}

// Gives both access and modification time the same whole-second value; AT_FDCWD resolves a
// relative path against the working directory.
void SetModTime(const wxString& path, time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.fn_str(), times, 0);
}

using FileOpsScreenshot = testutil::GuiTest;

TEST_F(FileOpsScreenshot, FileOperationsDialog)
{
    const wxString dir = ShotDir();
    if (dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";
    // Suppresses log message boxes while in scope, so no other dialog appears in the picture.
    wxLogNull quiet;
    // Geometry fields are x, y, width, height, maximized flag and a last flag; here 900x420 at the
    // origin, not maximized.
    Config()->Write("Main frame", "0,0,900,420,0,0");
    auto* frame = new Kestrine(nullptr);
    frame->SetSearchPaths(wxSplit("/home/ana;/media/ana/USB", ';'));
    CVmListView* list = frame->GetList();
    testutil::AppendGroup(list,
                          {"/home/ana/Pictures/2019/beach.jpg", "/home/ana/Backup/beach.jpg",
                           "/home/ana/Desktop/beach (copy).jpg"},
                          2483712, "9e107d9d372bb6826bd81d3542a419d6");
    testutil::AppendGroup(list, {"/home/ana/Documents/report.pdf", "/home/ana/Downloads/report.pdf"}, 185344,
                          "e4d909c290d0fb1ca068ffaddf22cbd0");
    // Copy Files needs marked rows to act on.
    for (long row : {1, 2, 4})
        list->SetItemMarked(row, true);
    frame->Show();
    ASSERT_TRUE(testutil::WaitForShown(frame));

    // Cancel means nothing is copied; prepare fills in the destination so the picture shows a
    // completed field.
    PhotographDialog<FileOperations> shot(dir + "/fileops-dialog.png", wxID_CANCEL,
                                          [](FileOperations* dlg)
                                          { dlg->GetPathText()->SetValue("/media/ana/USB/duplicates"); });
    // ProcessEvent runs the handler synchronously, so the dialog, the capture and EndModal have
    // all happened by the time it returns.
    wxCommandEvent copyFiles(wxEVT_MENU, ID_COPY_FILES);
    frame->GetEventHandler()->ProcessEvent(copyFiles);
    EXPECT_TRUE(shot.Taken());
    EXPECT_EQ(shot.m_rc, 0);
    // Close(true) cannot be vetoed; Settle lets the pending destruction run before the test ends.
    frame->Close(true);
    testutil::Settle();
}

TEST_F(FileOpsScreenshot, PreviewAndPrompt)
{
    const wxString dir = ShotDir();
    if (dir.empty())
        GTEST_SKIP() << "KESTRINE_SCREENSHOT_DIR is not set";
    wxLogNull quiet;
    // Three sources and only one existing destination, for the first, so exactly one copy meets a
    // file already there.
    const wxString a = Temp().WriteFile("Pictures/2019/beach.jpg", "new");
    const wxString b = Temp().WriteFile("Pictures/2019/summer/boat.jpg", "new");
    const wxString c = Temp().WriteFile("Pictures/dog.jpg", "new");
    const wxString da = Temp().WriteFile("Backup/2019/beach.jpg", "old");
    // The source gets the larger time value, so it is the newer of the colliding pair.
    SetModTime(a, 1565000000);
    SetModTime(da, 1500000000);

    // Each block needs its own CFileOperation, so the same three copies are added through this
    // lambda.
    const auto job = [&](CFileOperation& op)
    {
        op.m_useShell = false;
        op.AddFile(a.wc_str(), da.wc_str());
        op.AddFile(b.wc_str(), TempPath("Backup/2019/summer/boat.jpg").wc_str());
        op.AddFile(c.wc_str(), TempPath("Backup/dog.jpg").wc_str());
    };
    {
        CFileOperation op;
        job(op);
        PhotographDialog<FileOperationsPreview> shot(dir + "/fileops-preview.png", wxID_CANCEL);
        // In this call the preview is shown; cancelling it makes Run return false.
        EXPECT_FALSE(op.Run(FileOpKind::Copy, nullptr, true, true));
        EXPECT_TRUE(shot.Taken());
        EXPECT_EQ(shot.m_rc, 0);
    }
    {
        CFileOperation op;
        job(op);
        PhotographDialog<AllPromptDlg> shot(dir + "/fileops-prompt.png", wxID_CANCEL);
        // Here the replace prompt appears for the colliding copy; Run is expected to return true
        // even though the prompt was cancelled.
        EXPECT_TRUE(op.Run(FileOpKind::Copy, nullptr, true, false));
        EXPECT_TRUE(shot.Taken());
        EXPECT_EQ(shot.m_rc, 0);
    }
}
} // namespace
