// Console test runner: initialises wxBase only, so nothing here may open a window.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer init;
    if (!init.IsOk())
    {
        fprintf(stderr, "wxWidgets base library failed to initialise\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
