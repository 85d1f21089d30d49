// Cancel pressed while one large file is hashed: the "Matching" window keeps
// handling its events during the digest, and the search ends at once.
#include "searchfixture.h"

#include "engine/digestprefetch.h"
#include "view/vmlistview.h"
#include "wxext/progressdialogex.h"

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

using namespace searchtest;

namespace
{
using Clock = std::chrono::steady_clock;

// Once the "Matching" window shows, presses its Cancel button with the mouse
// a second later, from a timer: the press reaches the window only if it
// handles events while the digest runs.
class LateCanceller : public wxEventFilter
{
public:
    LateCanceller() { wxEvtHandler::AddFilter(this); }
    ~LateCanceller() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        auto* dialog = dynamic_cast<wxProgressDialogEx*>(event.GetEventObject());
        if (m_dialog || !dialog || dialog->GetTitle() != "Matching")
            return Event_Skip;
        m_dialog = dialog;
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Press(); });
        m_timer.StartOnce(1000);
        return Event_Skip;
    }

    bool Pressed() const { return m_pressed; }
    Clock::time_point m_pressedAt;

private:
    void Press()
    {
        wxWindow* cancel = m_dialog->FindWindow(wxID_CANCEL);
        if (!cancel)
            return;
        wxUIActionSimulator sim;
        sim.MouseMove(cancel->GetScreenRect().GetPosition() + wxSize(5, 5));
        sim.MouseDown();
        sim.MouseUp();
        m_pressedAt = Clock::now();
        m_pressed = true;
    }

    wxProgressDialogEx* m_dialog = nullptr;
    wxTimer m_timer;
    bool m_pressed = false;
};

class SearchCancelTest : public FrameTest
{
protected:
    void TearDown() override
    {
        CDigestPrefetcher::SetHelperOverride(-1);
        FrameTest::TearDown();
    }
};

// Two sparse files of 64 GiB: reading them costs no disk, but their digests
// take a minute or more of processor time each, so a search that ignores
// Cancel is told from a slow machine by far more than the bound below.
TEST_F(SearchCancelTest, CancelDuringALargeDigestEndsTheSearchAtOnce)
{
    const wxString root = Temp().File("big");
    ASSERT_TRUE(wxMkdir(root));
    for (const char* name : {"/a.img", "/b.img"})
    {
        const int fd = open((root + name).utf8_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const bool sized = ftruncate(fd, off_t(64) << 30) == 0;
        close(fd);
        if (!sized)
            GTEST_SKIP() << "no room for sparse files";
    }
    wxArrayString roots;
    roots.Add(root);
    for (int helpers : {0, 1})
    {
        CDigestPrefetcher::SetHelperOverride(helpers);
        LateCanceller canceller;
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(SearchPaths(roots, 1));
        const Clock::time_point end = Clock::now();
        ASSERT_TRUE(canceller.Pressed())
            << "helpers " << helpers << ": the search ended before the press, after "
            << std::chrono::duration<double>(end - start).count() << " s";
        const double latency = std::chrono::duration<double, std::milli>(end - canceller.m_pressedAt).count();
        std::printf("helpers %d: the search ended %.0f ms after Cancel was pressed\n", helpers, latency);
        EXPECT_LT(latency, 5000.0) << "helpers " << helpers;
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_EQ(StatusText(),
                  "Search interrupted while matching; before that: Found 0 duplicate files, 0 bytes");
    }
}
} // namespace
