// SIGTERM while a modal dialog is open: the dialog returns first, the code
// that opened it still finds its windows whole, and then every window is
// closed the normal way.
#include "searchfixture.h"

#include "app/kinscopeapp.h"
#include "frame/kestrine.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

using namespace searchtest;

namespace
{
class TerminationTest : public FrameTest
{
};

TEST_F(TerminationTest, WindowsCloseOnlyAfterTheOpenModalDialogHasReturned)
{
    InstallTerminationHandling();
    wxWeakRef<Kestrine> frame(m_frame);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { RequestTermination(); });
    timer.StartOnce(300);
    {
        wxDialog question(m_frame, wxID_ANY, "Delete the files?");
        EXPECT_EQ(question.ShowModal(), wxID_CANCEL); // answered for the user
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_FALSE(wxPendingDelete.Member(frame.get()));
        frame->SetStatusText("the opener goes on"); // what crashed before
    }
    EXPECT_TRUE(testutil::WaitFor([&] { return !frame; }, 5000));
    if (!frame)
        m_frame = nullptr; // closed and deleted by the termination
}
} // namespace
