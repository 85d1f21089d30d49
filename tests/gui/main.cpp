// GUI test runner: starts a real wxApp on the X server that xsession.sh provides,
// then runs every test on the GUI thread.
#include "modaltest.h"

#include "fileops/fileoperation.h"

#include <cstdlib>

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
    const char* trashRoot = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    if (!trashRoot || !*trashRoot)
        CFileOperation::SetTrashTest([](const wxString&) { return false; });
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
