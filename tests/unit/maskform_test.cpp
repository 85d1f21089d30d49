// The rule editor's form: parsing a rule text into fields and composing it back.
#include <gtest/gtest.h>

#include "dialogs/maskform.h"

namespace
{
// One rule text and the form fields ParseMaskForm must give for it.
struct ParseCase
{
    const char* mask;
    bool exclude;
    const char* fileMatch;
    const char* dirMatch;
    bool useDirMatch;
    bool anyLevels;
    bool alsoSubdirs;
};

// The directory field keeps whatever backslashes the marks do not take. For instance, "\obj\*\*"
// loses its trailing "\*\" to alsoSubdirs and its last "*" to the file pattern, leaving "\obj". In
// "\*\temp\*\*.doc" both marks take a backslash of "temp", leaving it bare.
const ParseCase kParseCases[] = {
    {"*.txt", false, "*.txt", "", false, false, false},
    {"~*.bak", true, "*.bak", "", false, false, false},
    {"\\temp\\*.doc", false, "*.doc", "\\temp\\", true, false, false},
    {"\\*\\temp\\*\\*.doc", false, "*.doc", "temp", true, true, true},
    {"~\\*\\obj\\*", true, "*", "obj\\", true, true, false},
    {"\\obj\\*\\*", false, "*", "\\obj", true, false, true},
    // Exactly three characters "\*\" are a directory pattern, not the any-level mark.
    {"\\*\\*.txt", false, "*.txt", "\\*\\", true, false, false},
    // A trailing backslash leaves the file pattern empty.
    {"~\\cache\\", true, "", "\\cache\\", true, false, false},
    {"", false, "", "", false, false, false},
    {"~", true, "", "", false, false, false},
};

class MaskFormParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(MaskFormParse, FieldsFromRuleText)
{
    const ParseCase& c = GetParam();
    const CMaskForm f = ParseMaskForm(wxString::FromUTF8(c.mask));
    EXPECT_EQ(f.exclude, c.exclude);
    EXPECT_EQ(f.fileMatch, wxString::FromUTF8(c.fileMatch));
    EXPECT_EQ(f.dirMatch, wxString::FromUTF8(c.dirMatch));
    EXPECT_EQ(f.useDirMatch, c.useDirMatch);
    EXPECT_EQ(f.anyLevels, c.anyLevels);
    EXPECT_EQ(f.alsoSubdirs, c.alsoSubdirs);
}

INSTANTIATE_TEST_SUITE_P(Table, MaskFormParse, ::testing::ValuesIn(kParseCases));

// Every rule the editor can produce comes back unchanged after parse + compose.
TEST(MaskFormRoundTrip, ParseThenComposeGivesTheSameText)
{
    // These are rule texts the editor composes itself. Each must survive a parse and a compose
    // character for character.
    const char* masks[] = {"*.txt",           "~*.bak",      "\\temp\\*.doc", "\\*\\temp\\*\\*.doc",
                           "~\\*\\obj\\*",    "\\obj\\*\\*", "\\*\\*.txt",    "\\a\\b\\*.c",
                           "~\\*\\x\\*\\y.z", "\\*.doc"};
    for (const char* m : masks)
    {
        const wxString mask = wxString::FromUTF8(m);
        EXPECT_EQ(ComposeMaskForm(ParseMaskForm(mask)), mask) << m;
    }
}

struct ComposeCase
{
    const char* name;
    CMaskForm form;
    const char* expected;
};

// Arguments come in the order file, directory, useDir, anyLevels, alsoSubdirs, exclude, which is
// not the field order of ParseCase.
CMaskForm Form(const char* file, const char* dir, bool useDir, bool any, bool subdirs, bool exclude)
{
    CMaskForm f;
    f.fileMatch = wxString::FromUTF8(file);
    f.dirMatch = wxString::FromUTF8(dir);
    f.useDirMatch = useDir;
    f.anyLevels = any;
    f.alsoSubdirs = subdirs;
    f.exclude = exclude;
    return f;
}

TEST(MaskFormCompose, RuleTextFromFields)
{
    // When useDirMatch is off, the directory and both options are dropped. When it is on, an empty
    // file pattern becomes "*", as in "\obj\*\*". With no file pattern and no directory, the text
    // stays empty even for an exclusion, so "~" alone is never composed.
    const ComposeCase cases[] = {
        {"include file pattern", Form("*.txt", "", false, false, false, false), "*.txt"},
        {"exclude file pattern", Form("*.bak", "", false, false, false, true), "~*.bak"},
        {"directory gets its backslashes", Form("*.doc", "temp", true, false, false, false), "\\temp\\*.doc"},
        {"both options", Form("*.doc", "temp", true, true, true, false), "\\*\\temp\\*\\*.doc"},
        {"subdirectories, empty file pattern", Form("", "obj", true, false, true, false), "\\obj\\*\\*"},
        {"exclude any level, empty file pattern", Form("", "obj", true, true, false, true), "~\\*\\obj\\*"},
        {"A&ll drops the directory part", Form("*.doc", "temp", false, true, true, false), "*.doc"},
        {"A&ll with exclusion", Form("*.o", "obj", false, false, false, true), "~*.o"},
        {"empty form", Form("", "", false, false, false, false), ""},
        {"empty exclusion stays empty", Form("", "", false, false, false, true), ""},
        {"A&ll and empty file pattern", Form("", "obj", false, false, false, true), ""},
        {"use match with no directory text", Form("*.c", "", true, true, true, false), "*.c"},
        {"directory already with backslashes", Form("x", "\\a\\b\\", true, false, false, false), "\\a\\b\\x"},
    };
    for (const ComposeCase& c : cases)
        EXPECT_EQ(ComposeMaskForm(c.form), wxString::FromUTF8(c.expected)) << c.name;
}
} // namespace
