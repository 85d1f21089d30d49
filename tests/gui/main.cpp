// GUI test runner: starts a real wxApp on the X server that xsession.sh provides,
// then runs every test on the GUI thread.
#include "modaltest.h"

#include "fileops/fileoperation.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>

namespace
{
class GuiTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the tests at build time, where there is no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // The desktop's per-user folders (programs, defaults, recent files) are
    // a scratch pair for this process, set before the toolkit reads them
    // once: no test sees or changes the runner's own, and a test can set up
    // the programs the desktop offers. The scratch Trash's entry sets its own.
    std::string scratch;
    const char* trashRoot = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    if (!trashRoot || !*trashRoot)
    {
        char folder[] = "/tmp/kestrine-gui-XXXXXX";
        if (mkdtemp(folder))
        {
            scratch = folder;
            std::filesystem::create_directories(scratch + "/config");
            std::filesystem::create_directories(scratch + "/data/applications");
            setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
        }
    }
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        fprintf(stderr, "cannot initialise the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // A logged error must not open a message box that waits for a click, and
    // no test may fall back on a settings store in the user's home.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxConfigBase::DontCreateOnDemand();
    // A toolkit assertion fails the test that caused it; the toolkit's own
    // handler would open a dialog that nobody answers and hang the run.
    wxSetAssertHandler(&modaltest::FailOnAssert);
    // A replaced file would go to the Trash of whoever runs the tests: only
    // the process started with a scratch Trash (fileops.cmake) may use one.
    if (!trashRoot || !*trashRoot)
        CFileOperation::SetTrashTest([](const wxString&) { return false; });
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!scratch.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return rc;
}
