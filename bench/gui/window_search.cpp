// Times a search made from the window, the way a user makes it: the Search
// command opens the search sheet, whose OK button is pressed; the scan and
// the matching run under their progress dialogs; the list shows the result.
//
// Prints, in seconds: from pressing OK to a usable list (the search done, the
// dialogs closed and the list painted), the longest pause of the event loop
// in the two seconds after that (a timer asks every 5 ms), and the peak
// resident memory in kB.
//
// Usage, under an X server:
//   bench_window_search [--algorithm crc|md5] [--screenshot PNG] DIR...
// (several start paths may be given; --screenshot takes a picture of the
// screen with ImageMagick's import once the list is usable).
#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/matchoptions.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"

namespace
{
typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

long PeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Presses OK in the search sheet as soon as it is shown.
class SheetAnswer : public wxModalDialogHook
{
public:
    Clock::time_point okPressed;

protected:
    int Enter(wxDialog* dialog) override
    {
        dialog->CallAfter(
            [this, dialog]()
            {
                wxWindow* ok = dialog->FindWindow(wxID_OK);
                wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                click.SetEventObject(ok ? ok : dialog);
                okPressed = Clock::now();
                (ok ? ok : dialog)->GetEventHandler()->ProcessEvent(click);
            });
        return wxID_NONE; // shown as usual
    }
    void Exit(wxDialog*) override {}
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxArrayString paths;
        MatchAlgorithm algorithm = MATCH_MD5;
        for (int i = 1; i < argc; ++i)
        {
            const wxString arg = argv[i];
            if (arg == "--algorithm" && i + 1 < argc)
                algorithm = wxString(argv[++i]) == "crc" ? MATCH_CRC32 : MATCH_MD5;
            else if (arg == "--screenshot" && i + 1 < argc)
                m_screenshot = argv[++i];
            else
                paths.Add(arg);
        }
        if (paths.empty())
        {
            std::fprintf(stderr,
                         "usage: bench_window_search [--algorithm crc|md5] [--screenshot PNG] DIR...\n");
            return false;
        }
        // A settings file of its own, so the user's stays untouched.
        m_settings = wxFileName::CreateTempFileName("kestrine-bench");
        wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, m_settings));
        m_frame = new Kestrine(nullptr);
        m_frame->SetSize(1200, 800);
        m_frame->Show();
        m_frame->SetSearchPaths(paths);
        if (algorithm != m_frame->GetMatchAlgorithm())
        {
            m_frame->SetMatchAlgorithm(algorithm);
            m_frame->SetupColumns();
        }
        m_frame->SetSortField(SORT_PATH_ASC);
        m_hook.Register();
        CallAfter(&BenchApp::Search);
        return true;
    }

private:
    void Search()
    {
        wxCommandEvent command(wxEVT_MENU, ID_SEARCH);
        command.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(command); // returns with the dialogs gone
        m_frame->GetList()->Update();                      // painted
        m_usable = Clock::now();
        m_lastTick = m_usable;
        m_timer.Bind(wxEVT_TIMER, &BenchApp::OnTick, this);
        m_timer.Start(5);
    }

    void OnTick(wxTimerEvent&)
    {
        const Clock::time_point now = Clock::now();
        m_longestPause = std::max(m_longestPause, Seconds(m_lastTick, now));
        m_lastTick = now;
        if (Seconds(m_usable, now) < 2.0)
            return;
        m_timer.Stop();
        if (!m_screenshot.empty())
        {
            wxArrayString output, errors;
            wxExecute("import -window root \"" + m_screenshot + "\"", output, errors, wxEXEC_SYNC);
        }
        std::printf("rows %d ok_to_usable_s %.3f longest_pause_s %.3f peak_kb %ld\n",
                    m_frame->GetList()->GetItemCount(), Seconds(m_hook.okPressed, m_usable), m_longestPause,
                    PeakKb());
        std::fflush(stdout);
        m_hook.Unregister();
        m_frame->Destroy();
        CallAfter(
            [this]()
            {
                delete wxConfigBase::Set(nullptr);
                wxRemoveFile(m_settings);
            });
    }

    Kestrine* m_frame = nullptr;
    wxString m_screenshot;
    wxString m_settings;
    SheetAnswer m_hook;
    wxTimer m_timer;
    Clock::time_point m_usable;
    Clock::time_point m_lastTick;
    double m_longestPause = 0;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
