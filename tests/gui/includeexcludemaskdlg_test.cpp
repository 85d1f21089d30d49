// The rule editor: a rule text shown as its form, and the form composed back.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "dialogs/includeexcludemaskdlg.h"
#include "modaltest.h"
#include "testutil.h"

using modaltest::Press;
using modaltest::RunModal;

namespace
{
// Fixture for the rule editor tests; m_help records the help topics shown, which the last test
// reads back.
class IncludeExcludeMaskDlgTest : public testutil::GuiTest
{
protected:
    modaltest::ScopedAssertHandler m_asserts;
    modaltest::ScopedHelpProvider m_help;
};

// A leading '~' marks an exclude rule. In these cases, a leading backslash-star-backslash before
// the directory goes with Any levels, and a trailing backslash-star before the file part goes with
// Also subdirectories. A directory given without them stays in the directory field with its
// backslashes, as in "\temp\".
TEST_F(IncludeExcludeMaskDlgTest, OpensARuleAsItsFormAndReturnsItUnchanged)
{
    const struct
    {
        const char* mask;
        bool exclude;
        const char* file;
        const char* dir;
        bool useMatch;
        bool anyLevels;
        bool subdirs;
    } cases[] = {
        {"~*.bak", true, "*.bak", "", false, false, false},
        {"\\temp\\*.doc", false, "*.doc", "\\temp\\", true, false, false},
        {"\\*\\temp\\*\\*.doc", false, "*.doc", "temp", true, true, true},
        {"~\\*\\obj\\*", true, "*", "obj\\", true, true, false},
        {"*.txt", false, "*.txt", "", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        IncludeExcludeMaskDlg dlg(nullptr);
        // The mask is set before the modal loop so the form is filled from it when the dialog
        // starts.
        dlg.m_mask = wxString::FromUTF8(c.mask);
        const int result = RunModal(dlg,
                                    [&]
                                    {
                                        EXPECT_EQ(dlg.m_excludeRadio->GetValue(), c.exclude);
                                        EXPECT_EQ(dlg.m_includeRadio->GetValue(), !c.exclude);
                                        EXPECT_EQ(dlg.m_fileMatchText->GetValue(), c.file);
                                        EXPECT_EQ(dlg.m_dirMatchText->GetValue(), c.dir);
                                        EXPECT_EQ(dlg.m_useMatchRadio->GetValue(), c.useMatch);
                                        EXPECT_EQ(dlg.m_allDirsRadio->GetValue(), !c.useMatch);
                                        EXPECT_EQ(dlg.m_anyLevelsCheck->GetValue(), c.anyLevels);
                                        EXPECT_EQ(dlg.m_alsoSubdirsCheck->GetValue(), c.subdirs);
                                        Press(&dlg, wxID_OK);
                                    });
        EXPECT_EQ(result, wxID_OK);
        // OK with nothing touched must give back exactly the text the editor opened with, so each
        // form composes back to its own rule.
        EXPECT_EQ(dlg.m_mask, wxString::FromUTF8(c.mask));
    }
}

TEST_F(IncludeExcludeMaskDlgTest, ComposesWhatIsTyped)
{
    const struct
    {
        const char* name;
        std::function<void(IncludeExcludeMaskDlg&)> type;
        const char* result;
    } cases[] = {
        {"directory with subdirectories, no file pattern",
         [](IncludeExcludeMaskDlg& d)
         {
             // With no file pattern, only the directory and its subdirectory suffix are composed:
             // "\obj\*\*".
             d.m_dirMatchText->SetValue("obj");
             d.m_alsoSubdirsCheck->SetValue(true);
         },
         "\\obj\\*\\*"},
        {"typing a directory selects Use match",
         [](IncludeExcludeMaskDlg& d)
         {
             d.m_fileMatchText->SetValue("*.o");
             d.m_dirMatchText->SetValue("build");
             // Typing a directory switches the radio to Use match before OK is pressed.
             EXPECT_TRUE(d.m_useMatchRadio->GetValue());
             d.m_excludeRadio->SetValue(true);
             // Exclude adds '~' and Any levels adds the leading level wildcard, giving
             // "~\*\build\*.o".
             d.m_anyLevelsCheck->SetValue(true);
         },
         "~\\*\\build\\*.o"},
        {"A&ll drops the directory",
         [](IncludeExcludeMaskDlg& d)
         {
             d.m_fileMatchText->SetValue("*.doc");
             d.m_dirMatchText->SetValue("temp");
             d.m_anyLevelsCheck->SetValue(true);
             // Choosing All drops the directory part entirely, together with Any levels, leaving
             // only "*.doc".
             d.m_allDirsRadio->SetValue(true);
         },
         "*.doc"},
        {"clearing the directory selects A&ll",
         [](IncludeExcludeMaskDlg& d)
         {
             d.m_fileMatchText->SetValue("*.c");
             d.m_dirMatchText->SetValue("src");
             // Emptying the directory switches the radio back to All, so only the file pattern
             // "*.c" remains.
             d.m_dirMatchText->SetValue("");
             EXPECT_TRUE(d.m_allDirsRadio->GetValue());
         },
         "*.c"},
        {"empty form", [](IncludeExcludeMaskDlg&) {}, ""},
        {"exclusion with nothing to exclude",
         [](IncludeExcludeMaskDlg& d) { d.m_excludeRadio->SetValue(true); }, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        IncludeExcludeMaskDlg dlg(nullptr);
        RunModal(dlg,
                 [&]
                 {
                     // A new rule opens as an empty include of all directories.
                     EXPECT_TRUE(dlg.m_includeRadio->GetValue());
                     EXPECT_TRUE(dlg.m_allDirsRadio->GetValue());
                     c.type(dlg);
                     Press(&dlg, wxID_OK);
                 });
        EXPECT_EQ(dlg.m_mask, wxString::FromUTF8(c.result));
    }
}

TEST_F(IncludeExcludeMaskDlgTest, EditingAnOpenedRuleAndItsHelp)
{
    IncludeExcludeMaskDlg dlg(nullptr);
    // The opened rule has Any levels and Also subdirectories set, with file pattern *.doc.
    dlg.m_mask = "\\*\\temp\\*\\*.doc";
    RunModal(dlg,
             [&]
             {
                 Press(&dlg, wxID_HELP);
                 dlg.m_alsoSubdirsCheck->SetValue(false);
                 dlg.m_fileMatchText->SetValue("");
                 dlg.m_excludeRadio->SetValue(true);
                 Press(&dlg, wxID_OK);
             });
    // With subdirectories unchecked, the file pattern cleared and Exclude chosen, the rule keeps
    // only its directory part and gets the '~' prefix.
    EXPECT_EQ(dlg.m_mask, "~\\*\\temp\\*");
    EXPECT_EQ(m_help.Shown(), std::vector<std::string>{"131205"});
}
} // namespace
