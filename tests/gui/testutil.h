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
#include <wx/window.h>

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

// Processes pending events for a while (timers, idle, paint).
inline void PumpEvents(int milliseconds = 0)
{
    wxStopWatch sw;
    do
    {
        if (wxTheApp)
        {
            wxTheApp->ProcessPendingEvents();
            while (wxTheApp->Pending())
                wxTheApp->Dispatch();
        }
        wxYield();
        if (milliseconds > 0)
            wxMilliSleep(5);
    } while (sw.Time() < milliseconds);
}

// Pumps events until the predicate holds or the time runs out.
template <class Pred> bool WaitFor(Pred pred, int timeoutMilliseconds = 3000)
{
    wxStopWatch sw;
    while (!pred())
    {
        if (sw.Time() > timeoutMilliseconds)
            return false;
        PumpEvents(10);
    }
    return true;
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
