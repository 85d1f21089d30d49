// Plain functions behind the frame, the list and the help provider.
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include "app/kinscopeapp.h"
#include "engine/settingtext.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"
#include "wxext/helpprovider.h"

namespace
{

TEST(SearchPathsText, JoinDropsEmptyEntriesAndSplitKeepsInnerEmptyPieces)
{
    wxArrayString paths;
    paths.Add("C:\\");
    paths.Add("");
    paths.Add("D:\\Data");
    EXPECT_EQ("C:\\;D:\\Data", JoinSettingList(paths));
    EXPECT_EQ("", JoinSettingList(wxArrayString()));

    struct Case
    {
        const char* text;
        std::vector<wxString> want;
    };
    const Case cases[] = {
        {"", {}},
        {"C:\\;;D:\\Data", {"C:\\", "", "D:\\Data"}},
        {"/home/a;", {"/home/a"}}, // a trailing separator adds nothing
        {";/b", {"", "/b"}},
        {"/x y/z", {"/x y/z"}},
    };
    for (const Case& c : cases)
    {
        for (const bool escaped : {false, true})
        {
            const wxArrayString got = SplitSettingList(c.text, escaped);
            ASSERT_EQ(c.want.size(), got.size()) << c.text;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(c.want[i], got[i]) << c.text << " #" << i;
        }
    }
}

TEST(FindWholeWord, WordCharactersAreLettersAndUnderscore)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        int want;
    };
    const Case cases[] = {
        {"abc1", "abc", 0}, // digits are not word characters
        {"x abc_d", "abc", -1},
        {"xabc", "abc", -1},
        {"1abc.txt", "abc", 1},
        {"a\tabc\tb", "abc", 2}, // tabs separate columns
        {"xabc abc", "abc", 5},  // first occurrence rejected, second taken
        {"abcabc", "abc", 3},    // a remainder's start counts as a boundary
        {"abc_abc", "abc", -1},  // "_abc" is cut, the match still follows "_"
        {"abcabcx", "abc", -1},
        {"", "abc", -1},
        {"abc", "", -1},
        {"\xC3\xA9"
         "abc",
         "abc", -1}, // a non-ASCII letter is a word character
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, FindWholeWord(wxString::FromUTF8(c.text), c.pattern))
            << c.text << " / " << c.pattern;
}

TEST(HelpTopicNumber, OnlyAWholeDecimalTextIsATopic)
{
    int topic = 0;
    EXPECT_TRUE(ParseHelpTopicNumber("131203", &topic));
    EXPECT_EQ(131203, topic);
    EXPECT_TRUE(ParseHelpTopicNumber("-7", &topic));
    EXPECT_EQ(-7, topic);
    for (const char* text : {"", "13x", "0x10", "Paths", "12 ", "99999999999"})
        EXPECT_FALSE(ParseHelpTopicNumber(text, &topic)) << text;
}

TEST(ProgramFiles, BesideTheExecutableFirstThenTheInstallFolderNeverTheWorkingDir)
{
    const wxString base = wxFileName::CreateTempFileName("kestrine-files");
    wxRemoveFile(base);
    const wxString exeDir = base + "/bin";
    const wxString dataDir = base + "/share";
    ASSERT_TRUE(wxFileName::Mkdir(exeDir, 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(dataDir, 0755, wxPATH_MKDIR_FULL));
    auto touch = [](const wxString& path) { wxFFile(path, "w").Write("x"); };

    EXPECT_EQ("", FindProgramFile("Kinscope.htb", exeDir, dataDir));
    touch(dataDir + "/Kinscope.htb");
    EXPECT_EQ(dataDir + "/Kinscope.htb", FindProgramFile("Kinscope.htb", exeDir, dataDir));
    touch(exeDir + "/Kinscope.htb");
    EXPECT_EQ(exeDir + "/Kinscope.htb", FindProgramFile("Kinscope.htb", exeDir, dataDir));

    // A file in the working directory is not picked up through a relative folder.
    const wxString oldCwd = wxGetCwd();
    wxSetWorkingDirectory(base + "/share");
    EXPECT_EQ("", FindProgramFile("Kinscope.htb", "", "."));
    wxSetWorkingDirectory(oldCwd);

    wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
}

} // namespace
