// Names that are not valid UTF-8, through the whole program: a real search
// lists them with their undecodable bytes shown, and the commands reach the
// file of the row, byte for byte, and no other file. Before, the rows showed a
// blank, and Delete Files removed a different file whose name converted to
// the same text.
#include "modaltest.h"
#include "searchfixture.h"
#include "testutil.h"

#include "engine/filedata.h"
#include "engine/filenames.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "view/vmlistview.h"

#include <wx/msgdlg.h>

#include <glib.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The copies of keep.txt under hostile names, and for each the text its row
// shows.
const struct
{
    const char* name;
    const char* shown;
} kCopies[] = {
    {"\xFE\xB3\xB4\xB4\xB4\xB4\x96\x7F\x56", "\\xFE\\xB3\\xB4\\xB4\\xB4\\xB4\\x96\x7FV"},
    {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    {"\xC3\x28", "\\xC3("},
    {"\x80", "\\x80"},
    {"\xFF\xFE", "\\xFF\\xFE"},
};

// Unrelated files whose names the old conversion confused with the copies,
// or that are named as a copy's row reads.
const char* const kBystanders[] = {
    "\xFD\xB4\xB4\xB4\xB4\x96\x7F\x56", "\xEF\xBF\xBD", "\\xC3(", "\\x80", "\\xFF\\xFE", "\xC3\xBF\xC3\xBE",
};

bool Exists(const std::string& bytes)
{
    struct stat st;
    return ::lstat(bytes.c_str(), &st) == 0;
}

void Write(const std::string& bytes, const std::string& content)
{
    std::ofstream(bytes, std::ios::binary) << content;
}

class HostileNamesTest : public searchtest::FrameTest
{
protected:
    // A folder with keep.txt, its copies under the hostile names and the
    // bystanders (other content, so they are in no group), searched.
    void SearchTree(const std::string& dir)
    {
        m_dir = dir;
        ::mkdir(dir.c_str(), 0755);
        Write(dir + "/keep.txt", "same content");
        for (const auto& copy : kCopies)
            Write(dir + "/" + copy.name, "same content");
        std::string unrelated = "unrelated";
        for (const char* name : kBystanders)
            Write(dir + "/" + name, unrelated += '!'); // each of its own size
        wxArrayString roots;
        roots.Add(FileNameFromBytes(dir));
        ASSERT_TRUE(SearchPaths(roots, 1));
        ASSERT_EQ(List()->GetItemCount(), 1 + static_cast<int>(std::size(kCopies)));
    }

    // The row whose record is the file with that name, or -1.
    long RowOf(const std::string& name) const
    {
        for (long row = 0; row < List()->GetItemCount(); ++row)
        {
            if (List()->GetRowData(row)->GetPathBytes().str() == m_dir + "/" + name)
                return row;
        }
        return -1;
    }

    // Selects exactly the rows of these copies, the last one focused.
    void SelectOnly(const std::vector<const char*>& names)
    {
        List()->UnselectAllRows();
        for (const char* name : names)
        {
            const long row = RowOf(name);
            ASSERT_GE(row, 0);
            List()->Select(row);
            List()->Focus(row);
        }
        testutil::PumpEvents();
    }

    // Delete Files from the menu, answering its question with yes.
    void DeleteSelected(bool native)
    {
        m_frame->SetUseNativeFileOps(native);
        if (native)
        {
            wxTEST_DIALOG(searchtest::SendCommand(m_frame, wxID_DELETE),
                          AnswerDialog<wxMessageDialog>(wxID_YES));
        }
        else
        {
            wxTEST_DIALOG(searchtest::SendCommand(m_frame, wxID_DELETE),
                          AnswerDialog<FileOperationsPreview>(wxID_OK));
        }
    }

    // Deletes the copies in two rounds; after each, exactly the selected
    // files are gone (into the Trash when trash is given) and their rows with
    // them, and everything else is still there.
    void DeleteInTwoRounds(bool native, const std::string& trash = std::string())
    {
        for (size_t i = 0; i < std::size(kCopies); ++i)
        {
            const long row = RowOf(kCopies[i].name);
            ASSERT_GE(row, 0) << kCopies[i].shown;
            EXPECT_EQ(List()->GetItemText(row, 0),
                      FileNameFromBytes(m_dir) + "/" + wxString::FromUTF8(kCopies[i].shown));
        }
        const std::vector<const char*> rounds[] = {
            {kCopies[0].name, kCopies[2].name, kCopies[4].name},
            {kCopies[1].name, kCopies[3].name, kCopies[5].name},
        };
        std::vector<const char*> gone;
        for (const auto& round : rounds)
        {
            SelectOnly(round);
            DeleteSelected(native);
            gone.insert(gone.end(), round.begin(), round.end());
            for (const auto& copy : kCopies)
            {
                const bool deleted = std::find(gone.begin(), gone.end(), copy.name) != gone.end();
                EXPECT_EQ(Exists(m_dir + "/" + copy.name), !deleted) << copy.shown;
                EXPECT_EQ(RowOf(copy.name) >= 0, !deleted && gone.size() < std::size(kCopies)) << copy.shown;
                if (!trash.empty() && deleted)
                {
                    EXPECT_TRUE(Exists(trash + "/files/" + copy.name)) << copy.shown;
                }
            }
            for (const char* name : kBystanders)
                EXPECT_TRUE(Exists(m_dir + "/" + name)) << name;
            EXPECT_TRUE(Exists(m_dir + "/keep.txt"));
        }
        // keep.txt alone is no group any more.
        EXPECT_EQ(List()->GetItemCount(), 0);
    }

    std::string m_dir;
};
} // namespace

TEST_F(HostileNamesTest, OwnModeDeletesExactlyTheFilesOfTheSelectedRows)
{
    testutil::TempDir temp;
    SearchTree(FileNameToBytes(temp.Path()) + "/tree");
    DeleteInTwoRounds(false);
}

TEST_F(HostileNamesTest, NativeModeTrashesExactlyTheFilesOfTheSelectedRows)
{
    const char* root = std::getenv("KESTRINE_TRASH_TEST_ROOT");
    if (!root || !*root || std::string(g_get_user_data_dir()) != std::string(root) + "/data")
        GTEST_SKIP() << "needs KESTRINE_TRASH_TEST_ROOT with XDG_DATA_HOME=<root>/data (ctest entry "
                        "fileops_trash_gui)";
    SearchTree(std::string(root) + "/hostile");
    DeleteInTwoRounds(true, std::string(root) + "/data/Trash");
}

// Open hands the desktop exactly the bytes of the focused row's file.
TEST_F(HostileNamesTest, OpenHandsOverTheBytesOfTheFile)
{
    testutil::TempDir temp;
    const std::string log = FileNameToBytes(temp.Path()) + "/launched.log";
    temp.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log + "'\n");
    ::chmod(FileNameToBytes(temp.File("bin/xdg-open")).c_str(), 0755);
    wxString path;
    wxGetEnv("PATH", &path);
    testutil::ScopedEnv pathEnv("PATH", temp.File("bin") + ":" + path);
    testutil::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrine-test-bus");
    searchtest::MakeDefaultProgram(temp.File("bin/xdg-open"));
    SearchTree(FileNameToBytes(temp.Path()) + "/tree");
    for (const char* name : {kCopies[0].name, kCopies[1].name})
    {
        ::unlink(log.c_str());
        SelectOnly({name});
        searchtest::SendCommand(m_frame, wxID_OPEN);
        std::string launched;
        testutil::WaitFor(
            [&]
            {
                std::ifstream in(log, std::ios::binary);
                launched.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                return !launched.empty();
            });
        EXPECT_EQ(launched, m_dir + "/" + name + "\n");
    }
}
