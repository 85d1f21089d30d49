// The progress dialog: its 500 ms gate, Cancel on the mouse press, and its
// position remembered under its title.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "testutil.h"
#include "frame/progresssink.h"
#include "wxext/progressdialogex.h"

namespace
{

const int kStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH;

// A progress dialog on a clock the test moves.
class ClockedProgress : public wxProgressDialogEx
{
public:
    ClockedProgress(const wxString& title, int maximum)
        : wxProgressDialogEx(title, "start", maximum, nullptr, kStyle)
    {
    }
    wxLongLong clock = 1000000;

protected:
    wxLongLong Now() const override { return clock; }
};

using ProgressDialog = testutil::GuiTest;

TEST_F(ProgressDialog, UpdatesInsideTheGateChangeNothing)
{
    ClockedProgress dlg("Gate probe", 100);
    EXPECT_TRUE(dlg.Update(10, "first"));
    EXPECT_EQ(10, dlg.GetValue());
    EXPECT_EQ("first", dlg.GetMessage());

    dlg.clock += 100;
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(dlg.Update(20 + i % 50, "second"));
    EXPECT_TRUE(dlg.Pulse("pulsed"));
    dlg.clock += 399;
    EXPECT_TRUE(dlg.Update(40, "still inside"));
    EXPECT_EQ(10, dlg.GetValue());
    EXPECT_EQ("first", dlg.GetMessage());

    dlg.clock += 1; // 500 ms after the forwarded update
    EXPECT_TRUE(dlg.Update(30, "third"));
    EXPECT_EQ(30, dlg.GetValue());
    EXPECT_EQ("third", dlg.GetMessage());

    // Above the maximum: true, and nothing changes.
    dlg.clock += 500;
    EXPECT_TRUE(dlg.Update(101, "too far"));
    EXPECT_EQ(30, dlg.GetValue());
    EXPECT_EQ("third", dlg.GetMessage());

    // The engine's interface goes through the same gate.
    CProgressDialogSink adapter(dlg);
    CProgressSink* sink = &adapter;
    dlg.clock += 500;
    EXPECT_TRUE(sink->ProgressPulse("scanning"));
    EXPECT_EQ("scanning", dlg.GetMessage());
    EXPECT_TRUE(sink->ProgressPulse("swallowed"));
    EXPECT_EQ("scanning", dlg.GetMessage());
    dlg.clock += 500;
    EXPECT_TRUE(sink->ProgressUpdate(50, "half"));
    EXPECT_EQ(50, dlg.GetValue());
}

TEST_F(ProgressDialog, OnTheRealClockABurstForwardsOnlyItsFirstUpdate)
{
    wxProgressDialogEx dlg("Burst probe", "start", 2000, nullptr, kStyle);
    wxStopWatch watch;
    for (int i = 1; i <= 1000; ++i)
        EXPECT_TRUE(dlg.Update(i, wxString::Format("step %d", i)));
    const long took = watch.Time();
    // Inside one gate only the first update shows. A machine so loaded that
    // the burst outlasted the gate may have shown a later one: then the
    // value and its message must still belong together.
    if (took < 500)
    {
        EXPECT_EQ(1, dlg.GetValue());
        EXPECT_EQ("step 1", dlg.GetMessage());
    }
    else
    {
        EXPECT_EQ(wxString::Format("step %d", dlg.GetValue()), dlg.GetMessage()) << took << " ms";
    }
}

TEST_F(ProgressDialog, PressingCancelCancelsBeforeTheButtonIsReleased)
{
    ClockedProgress dlg("Cancel probe", 100);
    EXPECT_TRUE(dlg.Update(5));
    ASSERT_TRUE(testutil::WaitForShown(&dlg));
    auto* cancel = dynamic_cast<wxButton*>(dlg.FindWindow(wxID_CANCEL));
    ASSERT_TRUE(cancel);

    wxUIActionSimulator sim;
    sim.MouseMove(cancel->GetScreenRect().GetPosition() + wxSize(5, 5));
    testutil::Settle();
    sim.MouseDown();
    EXPECT_TRUE(testutil::WaitFor([&] { return dlg.WasCancelled(); }, 2000));
    sim.MouseUp();
    testutil::Settle();

    dlg.clock += 100;
    EXPECT_TRUE(dlg.Update(6)); // still inside the gate
    dlg.clock += 400;
    EXPECT_FALSE(dlg.Update(7)); // the first forwarded update reports the cancel
    dlg.clock += 500;
    EXPECT_FALSE(dlg.Pulse());
}

TEST_F(ProgressDialog, PositionIsRememberedUnderTheTitle)
{
    {
        wxProgressDialogEx dlg("Never moved", "start", 10, nullptr, kStyle);
        EXPECT_TRUE(testutil::WaitForShown(&dlg));
        EXPECT_EQ("Never moved", dlg.GetPositionKey());
    }
    EXPECT_FALSE(Config()->HasEntry("Never moved"));

    {
        wxProgressDialogEx dlg("Moved probe", "start", 10, nullptr, kStyle);
        EXPECT_TRUE(testutil::WaitForShown(&dlg));
        dlg.Move(200, 150);
        EXPECT_TRUE(testutil::WaitFor([&] { return dlg.GetStoredPosition() == wxPoint(200, 150); }));
    }
    EXPECT_EQ("200,150", Config()->Read("Moved probe", ""));

    // A stored place on the screen is used; one off the screen is ignored but
    // written back unchanged.
    Config()->Write("Placed probe", "300,210");
    Config()->Write("Lost probe", "5000,5000");
    {
        wxProgressDialogEx placed("Placed probe", "start", 10, nullptr, kStyle);
        EXPECT_TRUE(testutil::WaitForShown(&placed));
        EXPECT_EQ(wxPoint(300, 210), placed.GetPosition());
        wxProgressDialogEx lost("Lost probe", "start", 10, nullptr, kStyle);
        EXPECT_TRUE(testutil::WaitForShown(&lost));
        EXPECT_NE(wxPoint(5000, 5000), lost.GetPosition());
    }
    EXPECT_EQ("300,210", Config()->Read("Placed probe", ""));
    EXPECT_EQ("5000,5000", Config()->Read("Lost probe", ""));
}

} // namespace

TEST_F(ProgressDialog, LongFolderPathsNeitherWidenTheWindowNorMoveCancel)
{
    ClockedProgress dlg("Width probe", 100);
    ASSERT_TRUE(testutil::WaitForShown(&dlg));
    auto* cancel = dlg.FindWindow(wxID_CANCEL);
    ASSERT_TRUE(cancel);
    const wxSize size = dlg.GetSize();
    const wxRect cancelRect = cancel->GetScreenRect();

    const wxString head = "/home/user/" + wxString('a', 60);
    const wxString tail = wxString('z', 60) + "/last folder";
    const wxString paths[] = {"/tmp", head + "/" + wxString('m', 300) + "/" + tail, "/home/user/Pictures",
                              head + "/" + tail};
    for (const wxString& path : paths)
    {
        dlg.clock += 500;
        ASSERT_TRUE(dlg.Pulse("Found 12 files in 3 directories\n" + path));
        EXPECT_TRUE(testutil::WaitForPainted(&dlg)); // laid out anew, if at all
        EXPECT_EQ(size, dlg.GetSize()) << path;
        EXPECT_EQ(cancelRect, cancel->GetScreenRect()) << path;
        const wxString shown = dlg.GetMessage();
        EXPECT_TRUE(shown.StartsWith("Found 12 files in 3 directories\n")) << shown;
        if (path.length() > 200)
        {
            // Shortened in the middle: both ends of the path stay readable.
            EXPECT_LT(shown.length(), path.length());
            EXPECT_TRUE(shown.Contains("/home/user/")) << shown;
            EXPECT_TRUE(shown.EndsWith("/last folder")) << shown;
        }
        else if (path.length() < 30)
        {
            EXPECT_TRUE(shown.EndsWith(path)) << shown;
        }
    }
}

namespace
{
// The text after the "Elapsed time:" label.
wxString ElapsedText(wxWindow* dialog)
{
    bool next = false;
    for (wxWindow* child : dialog->GetChildren())
    {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text)
            continue;
        if (next)
            return text->GetLabel();
        next = text->GetLabel() == "Elapsed time:";
    }
    return "no elapsed time shown";
}

// Matching a first large file reports no step for a long while, only polls:
// the elapsed time still counts, so the window does not look stuck.
TEST_F(ProgressDialog, ElapsedTimeCountsWhileOnlyPolled)
{
    wxProgressDialogEx dlg("Matching", "Please wait", 100, nullptr, kStyle | wxPD_ELAPSED_TIME);
    EXPECT_TRUE(dlg.Update(0));
    const wxString first = ElapsedText(&dlg);
    // Whole seconds of the wall clock: one may tick while the dialog is made.
    EXPECT_TRUE(first == "0:00:00" || first == "0:00:01") << first.utf8_string();
    EXPECT_TRUE(testutil::WaitFor(
        [&]
        {
            dlg.Poll();
            return ElapsedText(&dlg) != first;
        },
        5000))
        << ElapsedText(&dlg).utf8_string();
    EXPECT_TRUE(ElapsedText(&dlg).StartsWith("0:00:0")) << ElapsedText(&dlg).utf8_string();
}
} // namespace
