// SIGTERM while a modal dialog is open: the dialog is answered with Cancel,
// the code that opened it still finds its windows whole, and then every
// window is closed the normal way.
#include "searchfixture.h"

#include "app/kinscopeapp.h"
#include "frame/kestrine.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <csignal>
#include <functional>

using namespace searchtest;

namespace
{
struct ModalCase
{
    const char* name;
    // Shows a modal dialog on the frame and returns its answer.
    std::function<int(wxWindow*)> showModal;
};

const ModalCase kModalCases[] = {
    {"OwnLoop",
     [](wxWindow* parent)
     {
         wxDialog question(parent, wxID_ANY, "Delete the files?");
         return question.ShowModal();
     }},
    // The system's message box runs a loop the toolkit does not own.
    {"SystemMessageBox",
     [](wxWindow* parent)
     {
         wxMessageDialog question(parent, "Delete the files?", "Kestrine", wxYES_NO | wxNO_DEFAULT);
         return question.ShowModal();
     }},
    // A question asked from a dialog (the sheet's Add, a report over File
    // Operations): both are answered, inner first, and the windows close.
    {"DialogOverDialog",
     [](wxWindow* parent)
     {
         wxDialog outer(parent, wxID_ANY, "File Operations");
         int inner = wxID_NONE;
         outer.CallAfter(
             [&]
             {
                 wxDialog question(&outer, wxID_ANY, "Replace the file?");
                 inner = question.ShowModal();
             });
         const int answer = outer.ShowModal();
         return inner == wxID_CANCEL ? answer : inner;
     }},
    {"SystemMessageBoxOverDialog",
     [](wxWindow* parent)
     {
         wxDialog outer(parent, wxID_ANY, "File Operations");
         int inner = wxID_NONE;
         outer.CallAfter(
             [&]
             {
                 wxMessageDialog question(&outer, "Replace the file?", "Kestrine", wxYES_NO | wxNO_DEFAULT);
                 inner = question.ShowModal();
             });
         const int answer = outer.ShowModal();
         // The system's box answers its close key with No where there is no
         // Cancel.
         return inner == wxID_CANCEL || inner == wxID_NO ? answer : inner;
     }},
};

void PrintTo(const ModalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminationTest : public FrameTest, public ::testing::WithParamInterface<ModalCase>
{
protected:
    void TearDown() override
    {
        FrameTest::TearDown();
        ForgetTerminationForTesting();
    }
};

TEST_P(TerminationTest, ModalDialogIsCancelledAndTheWindowsCloseOnlyAfterItHasReturned)
{
    InstallTerminationHandling();
    wxWeakRef<Kestrine> frame(m_frame);
    wxTimer terminate;
    // Through the signal, as a session ending or a script sends it.
    terminate.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::raise(SIGTERM); });
    terminate.StartOnce(300);
    // Should the termination not end the dialogs, the user's Escape does, one
    // dialog every few seconds, so that a failure cannot hang the tests; it
    // answers no differently.
    wxTimer rescue;
    bool rescued = false;
    rescue.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    rescued = true;
                    wxUIActionSimulator().Char(WXK_ESCAPE);
                });
    rescue.Start(5000);

    const int answer = GetParam().showModal(m_frame);
    EXPECT_FALSE(rescued) << "the termination left the dialog open";
    EXPECT_EQ(answer, wxID_CANCEL);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(wxPendingDelete.Member(frame.get()));
    frame->SetStatusText("the opener goes on"); // what crashed before
    rescue.Stop();

    EXPECT_TRUE(testutil::WaitFor([&] { return !frame; }, 5000));
    if (!frame)
        m_frame = nullptr; // closed and deleted by the termination
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TerminationTest, ::testing::ValuesIn(kModalCases),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return info.param.name; });
} // namespace
