// The window program's command line: which arguments become start folders,
// which are left for the toolkit, and what is said on the terminal.
#include <gtest/gtest.h>

#include "app/startargs.h"
#include "engine/filenames.h"
#include "engine/licence.h"
#include "scratchdir.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{

// Fixture: a scratch folder with awkwardly named folders and one plain file; every parse resolves
// relative arguments against it.
class StartArguments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.ok());
        // "~", "$HOME" and "-dash" are made literally, so the cases can show the parser expands
        // nothing; a failing name is printed.
        for (const char* folder : {"a", "b c", "-dash", "\xff\xfe", "~", "~root", "$HOME", "x\\", "x"})
            ASSERT_EQ(0, ::mkdir((m_dir / folder).c_str(), 0755)) << folder;
        // A plain file, for the case showing files are not taken as folders.
        std::ofstream(m_dir / "f.txt") << "x";
    }

    // Arguments go in as bytes through FileNameFromBytes so the non-UTF-8 name survives, and the
    // scratch folder is passed as the working folder.
    CStartArguments Parse(const std::vector<std::string>& args) const
    {
        wxArrayString wxArgs;
        for (const std::string& arg : args)
            wxArgs.Add(FileNameFromBytes(arg));
        return ParseStartArguments(wxArgs, FileNameFromBytes(m_dir.path()));
    }

    // Folder names relative to the scratch folder, as the absolute paths the
    // parser gives, back in bytes.
    std::vector<std::string> Absolute(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(name.empty() || name[0] != '/' ? m_dir / name : name);
        return paths;
    }

    static std::vector<std::string> Bytes(const wxArrayString& list)
    {
        std::vector<std::string> out;
        for (const wxString& s : list)
            out.push_back(FileNameToBytes(s));
        return out;
    }

    ScratchDir m_dir;
};

TEST_F(StartArguments, FoldersOptionsAndTheRest)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> folders; // relative to the scratch folder unless absolute
        // notFolders are compared as typed, not made absolute; badOption is empty when every
        // option is known.
        std::vector<std::string> notFolders;
        std::string badOption;
        bool help;
        bool version;
    };
    // Worked cases: "./~" gives the folder "~"; after "--", "--help" is just a missing path;
    // "--display" and "--gtk-module" take the next argument, so ":7" and "m" are not reported; of
    // "--bogus" and "-x" only the first is kept.
    const Case cases[] = {
        {"relative folders from the working folder", {"a", "b c"}, {"a", "b c"}, {}, "", false, false},
        {"dots and a trailing slash resolved",
         {m_dir / "a/", m_dir / "a/../b c"},
         {"a", "b c"},
         {},
         "",
         false,
         false},
        {"the root folder", {"/"}, {"/"}, {}, "", false, false},
        {"a folder named ~ here is not the home folder",
         {"~", "~root", "./~", "$HOME"},
         {"~", "~root", "~", "$HOME"},
         {},
         "",
         false,
         false},
        {"a name that is not UTF-8", {"\xff\xfe"}, {"\xff\xfe"}, {}, "", false, false},
        {"a trailing backslash is part of the name",
         {"x\\", m_dir / "x\\/"},
         {"x\\", "x\\"},
         {},
         "",
         false,
         false},
        {"a file and a missing path are not folders",
         {"f.txt", "a", "missing"},
         {"a"},
         {"f.txt", "missing"},
         "",
         false,
         false},
        {"-- ends the options", {"--", "-dash", "--help"}, {"-dash"}, {"--help"}, "", false, false},
        {"the toolkit's options and their values are passed over",
         {"--display", ":7", "--name=x", "--g-fatal-warnings", "--gtk-module", "m", "a"},
         {"a"},
         {},
         "",
         false,
         false},
        {"the first unknown option is kept", {"--bogus", "a", "-x"}, {"a"}, {}, "--bogus", false, false},
        {"-h", {"-h", "a"}, {"a"}, {}, "", true, false},
        {"--help", {"--help"}, {}, {}, "", true, false},
        {"-V", {"-V"}, {}, {}, "", false, true},
        {"--version", {"--version"}, {}, {}, "", false, true},
        {"no arguments", {}, {}, {}, "", false, false},
    };
    for (const Case& c : cases)
    {
        // Names the case in any failure below it.
        SCOPED_TRACE(c.what);
        const CStartArguments start = Parse(c.args);
        // Folders are compared in argument order, as absolute paths.
        EXPECT_EQ(Bytes(start.folders), Absolute(c.folders));
        EXPECT_EQ(Bytes(start.notFolders), c.notFolders);
        EXPECT_EQ(FileNameToBytes(start.badOption), c.badOption);
        EXPECT_EQ(start.help, c.help);
        EXPECT_EQ(start.version, c.version);
    }
}

TEST_F(StartArguments, WhatIsSaidOnTheTerminal)
{
    // An unknown option outweighs --help: exit status 2, nothing on standard output, one message
    // naming the option.
    const CStartAnswer bad = AnswerStartArguments(Parse({"--help", "--bogus"}));
    EXPECT_TRUE(bad.exit);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.messages, std::vector<std::string>{"unknown option '--bogus' (try --help)"});

    // Folders given with --help do not stop the usage text, which is printed in UTF-8 with status
    // 0.
    const CStartAnswer help = AnswerStartArguments(Parse({"a", "--help"}));
    EXPECT_TRUE(help.exit);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, std::string(StartUsageText().utf8_str()));
    EXPECT_TRUE(help.messages.empty());

    const CStartAnswer version = AnswerStartArguments(Parse({"-V"}));
    EXPECT_TRUE(version.exit);
    EXPECT_EQ(version.status, 0);
    // Only the first line is compared: the program name and KESTRINE_VERSION, which must be a
    // string literal to join the one before it.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "kestrine " KESTRINE_VERSION);
    EXPECT_NE(version.out.find(kCopyrightNotice), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("MIT licence"), std::string::npos) << version.out;

    // Arguments that are no folders are reported, and the window still starts.
    const CStartAnswer rest = AnswerStartArguments(Parse({"f.txt", "a", "missing"}));
    // One message per argument that is not a folder, in the order given, and no exit.
    EXPECT_FALSE(rest.exit);
    EXPECT_EQ(rest.out, "");
    EXPECT_EQ(rest.messages,
              (std::vector<std::string>{"not a folder, left out: f.txt", "not a folder, left out: missing"}));

    const CStartAnswer plain = AnswerStartArguments(Parse({"a"}));
    EXPECT_FALSE(plain.exit);
    // A folder alone makes the program say nothing.
    EXPECT_TRUE(plain.out.empty() && plain.messages.empty());
}

} // namespace
