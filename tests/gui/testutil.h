#ifndef KESTRINE_TESTS_GUI_TESTUTIL_H
#define KESTRINE_TESTS_GUI_TESTUTIL_H

// Helpers for GUI tests: a private temporary folder and a private settings
// store, so that no test reads or writes the user's ~/.config.
//
//   class MyTest : public testutil::GuiTest {};
//   TEST_F(MyTest, Something) {
//       Config()->Write("Key", "value");      // the store wxConfigBase::Get() returns
//       ReloadConfig();                        // write the file, read it back
//       wxString path = TempPath("a.txt");     // a file inside the temp folder
//   }
//
// The store is a wxFileConfig on <temp>/Kestrine.cfg with the program's style
// (local file, no escape characters); it is installed with wxConfigBase::Set
// for the test and the previous object is put back afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

namespace testutil
{

// A fresh folder under the system temp folder, removed with its contents.
class TempDir
{
public:
    TempDir()
    {
        std::string templ = (wxFileName::GetTempDir() + "/kestrine-test-XXXXXX").ToStdString();
        char* made = mkdtemp(templ.data());
        if (made)
            m_path = wxString::FromUTF8(made);
    }
    ~TempDir()
    {
        if (!m_path.empty())
            wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    wxString File(const wxString& relative) const { return m_path + "/" + relative; }

    // Writes bytes into a file below the folder, creating sub-folders.
    wxString WriteFile(const wxString& relative, const std::string& bytes) const
    {
        const wxString full = File(relative);
        wxFileName::Mkdir(wxFileName(full).GetPath(), 0755, wxPATH_MKDIR_FULL);
        wxFFile f(full, "wb");
        f.Write(bytes.data(), bytes.size());
        return full;
    }

private:
    wxString m_path;
};

// Sets an environment variable for a scope and restores the old value.
class ScopedEnv
{
public:
    ScopedEnv(const wxString& name, const wxString& value) : m_name(name)
    {
        m_hadValue = wxGetEnv(name, &m_oldValue);
        wxSetEnv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_hadValue)
            wxSetEnv(m_name, m_oldValue);
        else
            wxUnsetEnv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    wxString m_name;
    wxString m_oldValue;
    bool m_hadValue = false;
};

// Installs a private wxFileConfig as the global settings store.
class ScopedConfig
{
public:
    explicit ScopedConfig(const wxString& filePath) : m_filePath(filePath)
    {
        wxConfigBase::DontCreateOnDemand();
        m_previous = wxConfigBase::Set(nullptr);
        Open();
    }
    ~ScopedConfig() { delete wxConfigBase::Set(m_previous); }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    wxFileConfig* Get() const { return static_cast<wxFileConfig*>(wxConfigBase::Get(false)); }
    const wxString& FilePath() const { return m_filePath; }

    // Destroys the store (which writes the file) and opens it again, the way
    // a second start of the program would.
    void Reload()
    {
        delete wxConfigBase::Set(nullptr);
        Open();
    }

    // Destroys the store, writing the file, and leaves none installed.
    void Close() { delete wxConfigBase::Set(nullptr); }

    static long Style() { return wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS; }

    void Open()
    {
        wxConfigBase::Set(
            new wxFileConfig("Kestrine", "Velmora Software Inc.", m_filePath, wxEmptyString, Style()));
    }

private:
    wxString m_filePath;
    wxConfigBase* m_previous = nullptr;
};

// A GTK or GDK function, looked up at run time: the toolkit has loaded GTK,
// and the tests need no GTK development headers.
template <class F> F ToolkitFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Handles the events already waiting; it never waits for more. To wait for
// something, use WaitFor (a state), WaitForShown (a window on the screen) or
// Settle (the answers to what was sent to the X server).
inline void PumpEvents()
{
    if (!wxTheApp)
        return;
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxYield();
}

// Pumps events until the predicate holds or the time runs out. The bound is
// only for a fault: on a loaded machine the state can take seconds to come.
template <class Pred> bool WaitFor(Pred pred, int timeoutMilliseconds = 10000)
{
    wxStopWatch sw;
    while (!pred())
    {
        if (sw.Time() > timeoutMilliseconds)
            return false;
        PumpEvents();
        wxMilliSleep(2);
    }
    return true;
}

// Waits until the X server has handled everything sent to it (simulated
// input included) and the events that came back are handled, twice over for
// the events those handlers cause. For "nothing more happens" checks after
// simulated input; what another client (the window manager) answers needs
// WaitFor a state.
inline void Settle()
{
    for (int round = 0; round < 3; ++round)
    {
        static const auto display = ToolkitFunction<void* (*)()>("gdk_display_get_default");
        static const auto sync = ToolkitFunction<void (*)(void*)>("gdk_display_sync");
        if (display && sync && display())
            sync(display());
        PumpEvents();
        if (wxTheApp)
            wxTheApp->ProcessIdle();
    }
}

// Waits until the toolkit has drawn a frame of the window's top-level window,
// so that what was shown or refreshed before is on the screen: the after-paint
// signal of its frame clock, a frame being asked for.
inline bool WaitForPainted(wxWindow* window, int timeoutMilliseconds = 10000)
{
    Settle(); // the layout a window does when idle comes first
    using Widget = GtkWidget*;
    static const auto toplevel = ToolkitFunction<Widget (*)(Widget)>("gtk_widget_get_toplevel");
    static const auto frameClock = ToolkitFunction<void* (*)(Widget)>("gtk_widget_get_frame_clock");
    static const auto queueDraw = ToolkitFunction<void (*)(Widget)>("gtk_widget_queue_draw");
    static const auto connect =
        ToolkitFunction<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>(
            "g_signal_connect_data");
    static const auto disconnect =
        ToolkitFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    if (!toplevel || !frameClock || !queueDraw || !connect || !disconnect)
        return false;
    Widget widget = window->GetHandle();
    Widget top = widget ? toplevel(widget) : nullptr;
    void* clock = top ? frameClock(top) : nullptr;
    if (!clock)
        return false;
    int painted = 0;
    using AfterPaint = void (*)(void*, int*);
    const AfterPaint count = [](void*, int* painted) { ++*painted; };
    const unsigned long handler =
        connect(clock, "after-paint", reinterpret_cast<void (*)()>(count), &painted, nullptr, 0);
    queueDraw(top);
    const bool done = WaitFor([&] { return painted > 0; }, timeoutMilliseconds);
    disconnect(clock, handler);
    return done;
}

// Waits until a window is mapped on the screen with its final size (the
// window manager has framed a top-level one) and drawn, then settles.
inline bool WaitForShown(wxWindow* window, int timeoutMilliseconds = 10000)
{
    const bool shown = WaitFor(
        [window]
        {
            static const auto mapped = ToolkitFunction<int (*)(GtkWidget*)>("gtk_widget_get_mapped");
            static const auto width = ToolkitFunction<int (*)(GtkWidget*)>("gtk_widget_get_allocated_width");
            GtkWidget* widget = window->GetHandle();
            return window->IsShownOnScreen() && widget && mapped && width && mapped(widget) &&
                   width(widget) > 1;
        },
        timeoutMilliseconds);
    const bool painted = shown && WaitForPainted(window, timeoutMilliseconds);
    Settle();
    return painted;
}

// Raises a top-level window and waits until the window manager has made it
// the active one (keyboard input goes there), then settles.
inline bool Activate(wxTopLevelWindow* window, int timeoutMilliseconds = 10000)
{
    window->Raise();
    const bool active = WaitFor([window] { return window->IsActive(); }, timeoutMilliseconds);
    Settle();
    return active;
}

// Gives a window the keyboard focus within its active top-level window.
inline bool FocusOn(wxWindow* window, int timeoutMilliseconds = 10000)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)))
        Activate(top, timeoutMilliseconds);
    window->SetFocus();
    const bool focused = WaitFor([window] { return window->HasFocus(); }, timeoutMilliseconds);
    Settle();
    return focused;
}

// Destroys a top-level window now and lets the toolkit delete it.
inline void DestroyNow(wxWindow* window)
{
    if (!window)
        return;
    window->Destroy();
    PumpEvents();
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

// Base fixture: a temp folder and a private settings store per test.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override { m_config = std::make_unique<ScopedConfig>(m_temp.File("Kestrine.cfg")); }
    void TearDown() override { m_config.reset(); }

    wxFileConfig* Config() const { return m_config->Get(); }
    void ReloadConfig() { m_config->Reload(); }
    wxString TempPath(const wxString& relative) const { return m_temp.File(relative); }
    const TempDir& Temp() const { return m_temp; }

    TempDir m_temp;
    std::unique_ptr<ScopedConfig> m_config;
};

} // namespace testutil

#endif
