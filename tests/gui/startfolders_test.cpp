// Folders given to kestrine on its command line (what a desktop entry's %F
// passes): the search sheet opens with them as its start paths. In-process
// through the functions main() and OnInit() call, and once with the real
// program.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/ffile.h>
#include <wx/utils.h>

#include "app/kinscopeapp.h"
#include "app/startargs.h"
#include "dialogs/searchsheet.h"
#include "frame/kestrine.h"
#include "searchfixture.h"
#include "testutil.h"
#include "view/vmlistview.h"

namespace
{

using modaltest::DialogDriver;
using searchtest::ClickButton;
using searchtest::GetSheetPaths;

class StartFolders : public testutil::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // One pair of duplicates across the two folders given on the command
        // line, and a copy in the saved start folder that only a search of
        // the saved paths would find.
        m_temp.WriteFile("photos/beach.jpg", "the same picture");
        m_temp.WriteFile("backup/beach.jpg", "the same picture");
        m_temp.WriteFile("saved/beach.jpg", "the same picture");
        m_temp.WriteFile("saved/other.jpg", "the same picture");
        m_saved = TempPath("saved");
        Config()->Write("Drives", m_saved);
        m_previousLog = wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override
    {
        if (m_frame)
        {
            m_frame->ClearResults();
            testutil::DestroyNow(m_frame);
        }
        delete wxLog::SetActiveTarget(m_previousLog);
        GuiTest::TearDown();
    }

    // The start-up with these arguments after the program name, as main()
    // reads them and OnInit() shows the main frame; `act` runs on the search
    // sheet if it opens.
    bool StartWith(const wxArrayString& args, const std::function<void(SearchSheet*)>& act)
    {
        const CStartArguments start = ParseStartArguments(args, m_temp.Path());
        DialogDriver<SearchSheet> driver(act);
        m_frame = ShowMainFrame(start.folders);
        testutil::WaitFor([&] { return driver.Acted(); });
        testutil::Settle();
        return driver.Seen();
    }

    static wxArrayString Paths(std::initializer_list<wxString> paths)
    {
        wxArrayString array;
        for (const wxString& path : paths)
            array.Add(path);
        return array;
    }

    wxString m_saved;
    Kestrine* m_frame = nullptr;
    wxLog* m_previousLog = nullptr;
};

TEST_F(StartFolders, TheSheetOpensWithThemAndOkSearchesThem)
{
    wxArrayString shown;
    ASSERT_TRUE(StartWith(Paths({"photos", TempPath("backup") + "/", "photos/beach.jpg"}),
                          [&](SearchSheet* sheet)
                          {
                              shown = GetSheetPaths(sheet);
                              ClickButton(sheet, wxID_OK);
                          }));
    const wxArrayString folders = Paths({TempPath("photos"), TempPath("backup")});
    EXPECT_EQ(shown, folders) << "the file argument is left out, the folders made absolute";

    // The search ran on the two folders, not on the saved one.
    CVmListView* list = m_frame->GetList();
    wxArrayString rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
        rows.Add(list->GetItemText(row));
    EXPECT_EQ(rows, Paths({TempPath("backup/beach.jpg"), TempPath("photos/beach.jpg")}));
    EXPECT_EQ(m_frame->GetSearchPaths(), folders);

    // They are the saved start paths from now on.
    m_frame->ClearResults();
    testutil::DestroyNow(m_frame);
    m_frame = nullptr;
    EXPECT_EQ(Config()->Read("Drives", ""), TempPath("photos") + ";" + TempPath("backup"));
}

// The shell expanded what it meant to: "kestrine '~'" names a folder called
// ~ in the current folder, not the home folder, and so does "~root".
TEST_F(StartFolders, ATildeIsAFolderOfThatName)
{
    m_temp.WriteFile("~/a.jpg", "x");
    m_temp.WriteFile("~root/a.jpg", "x");
    wxArrayString shown;
    ASSERT_TRUE(StartWith(Paths({"~", "~root"}),
                          [&](SearchSheet* sheet)
                          {
                              shown = GetSheetPaths(sheet);
                              ClickButton(sheet, wxID_CANCEL);
                          }));
    EXPECT_EQ(shown, Paths({TempPath("~"), TempPath("~root")}));
}

TEST_F(StartFolders, CancelKeepsTheSavedStartPaths)
{
    wxArrayString shown;
    ASSERT_TRUE(StartWith(Paths({"photos"}),
                          [&](SearchSheet* sheet)
                          {
                              shown = GetSheetPaths(sheet);
                              ClickButton(sheet, wxID_CANCEL);
                          }));
    EXPECT_EQ(shown, Paths({TempPath("photos")}));
    EXPECT_EQ(m_frame->GetList()->GetItemCount(), 0);
    EXPECT_EQ(m_frame->GetSearchPaths(), Paths({m_saved}));
}

TEST_F(StartFolders, WithoutFoldersNoSheetOpens)
{
    bool opened = false;
    // Neither no argument nor arguments that name no folder open the sheet.
    for (const wxArrayString& args : {wxArrayString(), Paths({"missing", "photos/beach.jpg"})})
    {
        EXPECT_FALSE(StartWith(args, [&](SearchSheet*) { opened = true; }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(m_frame->GetSearchPaths(), Paths({m_saved}));
        testutil::DestroyNow(m_frame);
        m_frame = nullptr;
    }
}

// The real program under this X server: started with a folder it shows the
// search sheet; without one it does not. SIGTERM closes everything as Exit
// does, which cancels the sheet, so the saved start paths stay.
TEST_F(StartFolders, TheRealProgramOpensTheSheetForAFolder)
{
    if (std::system("command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xwininfo is not installed (scripts/deps.sh installs x11-utils)";
    Config()->Flush();
    // Exit status 0: the sheet appeared; 1: only the main window did; 3: not even that.
    const wxString script =
        wxString::Format("cd '%s' && XDG_CONFIG_HOME='%s' '%s/kestrine' \"$@\" >/dev/null 2>&1 & pid=$!\n"
                         "shown() { xwininfo -root -tree 2>/dev/null | grep -q \"\\\"$1\\\"\"; }\n"
                         "result=3\n"
                         "for i in $(seq 1 200); do shown Kestrine && { result=1; break; }; sleep 0.1; done\n"
                         "for i in $(seq 1 30); do shown 'Search for Duplicate Files' && { result=0; break; "
                         "}; sleep 0.1; done\n"
                         "kill -TERM $pid; wait $pid\n"
                         "exit $result\n",
                         m_temp.Path(), m_temp.Path(), KESTRINE_BINARY_DIR);
    const wxString scriptPath = m_temp.WriteFile("run.sh", std::string(script.utf8_str()));
    auto run = [&](const wxString& args)
    {
        const int rc = std::system(wxString::Format("sh '%s' %s", scriptPath, args).utf8_str());
        return WEXITSTATUS(rc);
    };

    EXPECT_EQ(run("photos"), 0) << "no search sheet appeared";
    ReloadConfig();
    EXPECT_EQ(Config()->Read("Drives", ""), m_saved);
    EXPECT_EQ(run(""), 1) << "a search sheet appeared without a folder";
}

// --help, --version and a bad option are answered before the toolkit starts:
// they work without a display.
TEST(StartArgumentsOnTheTerminal, AnsweredWithoutADisplay)
{
    struct Case
    {
        const char* args;
        int status;
        const char* outStart;
        const char* err;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: kestrine [OPTION]... [FOLDER]...\n", ""},
        {"-V", 0,
         "kestrine " KESTRINE_VERSION
         "\nCopyright 2026 Velmora Software Inc. and the Kestrine contributors\n",
         ""},
        {"--no-such-option /", 2, "", "kestrine: unknown option '--no-such-option' (try --help)\n"},
    };
    testutil::TempDir temp;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        const wxString command =
            wxString::Format("env -u DISPLAY -u WAYLAND_DISPLAY '%s/kestrine' %s >'%s/out' 2>'%s/err'",
                             KESTRINE_BINARY_DIR, c.args, temp.Path(), temp.Path());
        const int rc = std::system(command.utf8_str());
        EXPECT_EQ(WEXITSTATUS(rc), c.status);
        wxString out, err;
        wxFFile(temp.File("out")).ReadAll(&out);
        wxFFile(temp.File("err")).ReadAll(&err);
        EXPECT_TRUE(out.StartsWith(c.outStart)) << out;
        EXPECT_EQ(err, c.err);
    }
}

} // namespace
