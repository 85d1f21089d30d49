// The window and kestrine-cli must agree: the same groups for the same tree,
// and the same CSV bytes from Save As and --csv.
#include "searchfixture.h"

#include "frame/kestrine.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

using namespace searchtest;

namespace
{
// The command line program is expected in the build folder, beside the tests.
wxString CliPath()
{
    return wxString(KESTRINE_BINARY_DIR) + "/kestrine-cli";
}

std::string ReadAll(const wxString& path)
{
    // Read in binary so the bytes compare exactly; a file that cannot be opened reads as an empty
    // string.
    wxFFile f(path, "rb");
    std::string bytes;
    char buffer[4096];
    size_t n;
    while (f.IsOpened() && (n = f.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// Runs the command line program; its standard output as text. The
// arguments here hold no double quotes, so quoting each one is enough.
bool RunCli(const std::vector<wxString>& args, wxString& out)
{
    wxString command = "\"" + CliPath() + "\"";
    for (const auto& a : args)
        command += " \"" + a + "\"";
    wxArrayString output, errors;
    // wxEXEC_SYNC waits for the program to exit and collects its output as lines; wxEXEC_NODISABLE
    // keeps the test's windows enabled during the wait.
    const long rc = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    // The '\0' escape turns escaping off, so the lines are joined back exactly as printed.
    out = wxJoin(output, '\n', '\0');
    return rc == 0;
}

using Groups = std::vector<std::vector<wxString>>;

// "path\npath\n\npath\npath\n\n": groups of paths, a blank line after each.
Groups ParseListing(const wxString& text)
{
    // Starts with one open group; a blank line closes it only if it holds paths, so
    // "a\nb\n\n\nc\n" gives {a,b} and {c}, with no empty group between them.
    Groups groups(1);
    for (const wxString& line : wxSplit(text, '\n', '\0'))
    {
        if (line.empty())
        {
            if (!groups.back().empty())
                groups.emplace_back();
        }
        else
            groups.back().push_back(line);
    }
    // The group left open after the last blank line is dropped, and empty input yields no groups
    // at all.
    if (groups.back().empty())
        groups.pop_back();
    return groups;
}

Groups ListGroups(const CVmListView* list)
{
    Groups groups;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        // A row with group mark 0 opens a new group; the rows after it join that group until the
        // next 0.
        if (list->GetGroupMark(row) == 0)
            groups.emplace_back();
        // Column 0 holds the path, the same text the command line prints.
        groups.back().push_back(list->GetItemText(row, 0));
    }
    return groups;
}

class CliCompareTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(wxFileExists(CliPath())) << "kestrine-cli is not built at " << CliPath();
        // x.dat and y.dat are the same 70000 bytes with one 'q'; z.dat has their size but not
        // their content. The three groups are the three "same text" files, x with y, and the two
        // empty files, while lonely.txt stands alone. The comma and the space in folder names test
        // CSV quoting and argument quoting.
        std::string big(70000, 'z');
        big[12345] = 'q';
        WriteTree(Temp(), "mixed",
                  {{"a/1.txt", "same text"},
                   {"b/1.txt", "same text"},
                   {"b/deep/er/2.txt", "same text"},
                   {"c,comma/x.dat", big},
                   {"c,comma/y.dat", big},
                   {"c,comma/z.dat", std::string(70000, 'z')},
                   {"empty1", ""},
                   {"sub dir/empty2", ""},
                   {"lonely.txt", "nothing like it"}});
        m_roots.Add(Temp().File("mixed"));
    }

    wxArrayString m_roots;
};

TEST_F(CliCompareTest, WindowShowsTheGroupsTheCommandLinePrints)
{
    struct Case
    {
        int algorithm;
        int sort;
        const char* cliAlgorithm;
        const char* cliSort;
    };
    // Each case pairs the window's algorithm and sort indexes with the names the command line
    // takes for the same choice.
    const Case cases[] = {
        {1, 0, "md5", "path"}, {0, 1, "crc", "path-desc"}, {1, 3, "md5", "date-desc"},
        {0, 4, "crc", "size"}, {1, 5, "md5", "size-desc"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(SearchPaths(m_roots, c.algorithm, c.sort));
        wxString listing;
        ASSERT_TRUE(RunCli({"--algorithm", c.cliAlgorithm, "--sort", c.cliSort, m_roots[0]}, listing));
        const Groups fromCli = ParseListing(listing);
        EXPECT_EQ(fromCli.size(), 3u) << c.cliSort;
        EXPECT_EQ(ListGroups(List()), fromCli) << c.cliAlgorithm << " " << c.cliSort;
    }
}

TEST_F(CliCompareTest, SaveAsWritesTheBytesOfCsvOutput)
{
    for (int algorithm : {0, 1})
    {
        ASSERT_TRUE(SearchPaths(m_roots, algorithm));
        ASSERT_GT(List()->GetItemCount(), 0);
        const wxString fromWindow = TempPath(wxString::Format("window-%d.csv", algorithm));
        const wxString fromCli = TempPath(wxString::Format("cli-%d.csv", algorithm));
        // Answers the Save As file dialog with this path; Answered shows the dialog actually came
        // up.
        FileChooserAnswer answer(fromWindow);
        SendCommand(m_frame, wxID_SAVEAS);
        ASSERT_TRUE(answer.Answered());
        wxString ignored;
        ASSERT_TRUE(
            RunCli({"--algorithm", algorithm == 0 ? "crc" : "md5", "--csv", fromCli, m_roots[0]}, ignored));
        const std::string windowBytes = ReadAll(fromWindow);
        // Requiring more than two bytes keeps two nearly empty outputs from passing as equal.
        EXPECT_GT(windowBytes.size(), 2u);
        EXPECT_EQ(windowBytes, ReadAll(fromCli)) << "algorithm " << algorithm;
    }
}
} // namespace
