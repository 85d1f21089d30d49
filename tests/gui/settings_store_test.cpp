// The settings file: its place under XDG_CONFIG_HOME, its format, and the real
// program writing it at exit and reading it at start.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/stdpaths.h>

#include "app/kinscopeapp.h"
#include "testutil.h"
#include "wxext/windowgeometry.h"

namespace
{

wxString ReadWholeFile(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

class SettingsStore : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Later tests must not inherit a store made here.
        delete wxConfigBase::Set(nullptr);
    }
    testutil::TempDir m_temp;
};

TEST_F(SettingsStore, LivesInXdgConfigHomeAndKeepsValuesVerbatim)
{
    // A config folder that does not exist yet, as on a fresh account.
    const wxString home = m_temp.File("config");
    testutil::ScopedEnv xdg("XDG_CONFIG_HOME", home);

    EXPECT_EQ(home + "/Kestrine.cfg", GetSettingsFilePath());

    wxFileConfig* store = CreateSettingsStore();
    ASSERT_TRUE(store);
    store->Write("Drives", "C:\\;D:\\Data\\sub dir");
    store->Write("File Mask", "*.txt;-\\tmp\\ ");
    store->Write("Use checkboxes", true);
    store->Write("Sort Field", 5L);
    delete store; // writing happens here

    ASSERT_TRUE(wxFileExists(home + "/Kestrine.cfg"));
    const wxString text = ReadWholeFile(home + "/Kestrine.cfg");
    // No escapes and no quotes: the values stand in the file as they are.
    EXPECT_NE(wxNOT_FOUND, text.Find("=C:\\;D:\\Data\\sub dir\n")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("=*.txt;-\\tmp\\ \n")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("=1\n")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("=5\n")) << text;
    EXPECT_FALSE(wxFileExists(home + "/Kestrine.conf"));

    std::unique_ptr<wxFileConfig> again(CreateSettingsStore());
    EXPECT_EQ("C:\\;D:\\Data\\sub dir", again->Read("Drives", ""));
    EXPECT_EQ("*.txt;-\\tmp\\ ", again->Read("File Mask", ""));
    EXPECT_TRUE(again->ReadBool("Use checkboxes", false));
    EXPECT_EQ(5, again->ReadLong("Sort Field", 0));
}

// Runs the real program with arguments until its window is on the screen and
// stops it with SIGTERM, which closes its window as Exit does. 124 when it was
// stopped so; its own status when it ended before.
int RunProgramBriefly(const wxString& configHome, const wxString& args)
{
    const wxString command =
        wxString::Format("XDG_CONFIG_HOME='%s' '%s/kestrine' %s >/dev/null 2>&1 & pid=$!; "
                         "timeout 60 xdotool search --sync --onlyvisible --pid $pid >/dev/null 2>&1; "
                         "if kill -TERM $pid 2>/dev/null; then wait $pid; exit 124; fi; wait $pid",
                         configHome, KESTRINE_BINARY_DIR, args);
    return std::system(command.utf8_str());
}

TEST_F(SettingsStore, TheProgramWritesItsKeysAtExitAndReadsThemAtStart)
{
    const wxString home = m_temp.Path();
    const wxString file = home + "/Kestrine.cfg";

    // First start: no file. An argument that names no folder is left out.
    const int rc = RunProgramBriefly(home, "some-file.txt");
    EXPECT_EQ(124, WEXITSTATUS(rc)) << "the program ended before it was stopped";
    ASSERT_TRUE(wxFileExists(file));
    {
        wxFileConfig store("Kestrine", "", file, "", testutil::ScopedConfig::Style());
        EXPECT_EQ("*.*", store.Read("File Mask", "missing"));
        EXPECT_EQ(1, store.ReadLong("Match algorithm", -1));
        EXPECT_EQ(0, store.ReadLong("Sort Field", -1));
        EXPECT_FALSE(store.ReadBool("Use checkboxes", true));
        EXPECT_TRUE(store.ReadBool("OS File Operations", false));
        EXPECT_EQ("", store.Read("Drives", "missing"));
        EXPECT_TRUE(store.HasEntry("Reverse Filters"));
        const wxString geometry = store.Read("Main frame", "");
        // Centred on the screen at first start, not maximized.
        CWindowGeometry stored;
        EXPECT_TRUE(stored.FromText(geometry));
        EXPECT_GT(stored.x, 0) << geometry;
        EXPECT_GT(stored.width, 0) << geometry;
        EXPECT_TRUE(geometry.EndsWith(",0,0")) << geometry;
    }

    // Second start with edited values: they are read and written back.
    {
        wxFileConfig store("Kestrine", "", file, "", testutil::ScopedConfig::Style());
        store.Write("Match algorithm", 0L);
        store.Write("Drives", "C:\\;;D:\\Data");
        store.Write("Main frame", "20,30,600,500,0,0");
        store.Write("File Mask", "*.jpg;-*\\thumbs\\*");
    }
    RunProgramBriefly(home, "");
    wxFileConfig store("Kestrine", "", file, "", testutil::ScopedConfig::Style());
    EXPECT_EQ(0, store.ReadLong("Match algorithm", -1));
    EXPECT_EQ("C:\\;D:\\Data", store.Read("Drives", ""));
    EXPECT_EQ("20,30,600,500,0,0", store.Read("Main frame", ""));
    EXPECT_EQ("*.jpg;-*\\thumbs\\*", store.Read("File Mask", ""));
}

} // namespace
