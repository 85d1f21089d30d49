#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

#include "app/settingsstore.h"
#include "assertcounter.h"
#include "engine/filenames.h"
#include "engine/settingtext.h"
#include "scratchdir.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// ASCII text in UTF-16 or UTF-32, either byte order.
std::string Widen(const std::string& ascii, int width, bool bigEndian)
{
    std::string out;
    for (char c : ascii)
    {
        std::string unit(static_cast<size_t>(width), '\0');
        unit[bigEndian ? static_cast<size_t>(width - 1) : 0] = c;
        out += unit;
    }
    return out;
}

// A settings file in any encoding with a byte-order mark is read, and after
// a change written back in the same encoding with its mark, so the next
// start reads every setting again.
TEST(SettingsStore, FileWithAByteOrderMarkKeepsItsEncoding)
{
    const std::string text = "File Mask=*.txt\nDrives=C:\\data;/home/me\n";
    const struct
    {
        const char* name;
        std::string mark;
        int width;
        bool bigEndian;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", 2, false},
        {"UTF-16BE", "\xFE\xFF", 2, true},
        {"UTF-32LE", std::string("\xFF\xFE\x00\x00", 4), 4, false},
        {"UTF-8 with mark", "\xEF\xBB\xBF", 1, false},
        {"UTF-8", "", 1, false},
    };
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        WriteAll(path, c.mark + (c.width == 1 ? text : Widen(text, c.width, c.bigEndian)));
        {
            CSettingsStore store(wxString::FromUTF8(path));
            EXPECT_EQ(store.Read("File Mask", wxString()), "*.txt") << c.name;
            EXPECT_TRUE(store.Write("Sort Field", 3L));
            EXPECT_TRUE(store.Flush()) << c.name;
        }
        const std::string bytes = ReadAll(path);
        EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark) << c.name;
        EXPECT_EQ(CSettingsStore::ByteOrderMarkOf(bytes), c.mark) << c.name;
        CSettingsStore again(wxString::FromUTF8(path));
        EXPECT_EQ(again.Read("File Mask", wxString()), "*.txt") << c.name;
        EXPECT_EQ(again.Read("Drives", wxString()), "C:\\data;/home/me") << c.name;
        EXPECT_EQ(again.Read("Sort Field", 0L), 3) << c.name;
    }
}

// A settings file that cannot be written (here its folder became a file
// after the start, which even root cannot write into) is reported once,
// however often it is flushed.
TEST(SettingsStore, WriteFailureIsReportedOnceAndNeverLogged)
{
    ScratchDir dir;
    const std::string folder = dir / "config";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/Kestrine.cfg";
    std::vector<wxString> reports;
    {
        CSettingsStore store(wxString::FromUTF8(path));
        ASSERT_EQ(rmdir(folder.c_str()), 0);
        WriteAll(folder, "a file now");
        store.SetFailureReporter([&reports](const wxString& message) { reports.push_back(message); });
        store.Write("File Mask", "*.txt");
        EXPECT_FALSE(store.Flush());
        store.Write("Sort Field", 2L);
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.WriteFailed());
    } // and not again when it is destroyed
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(wxString::FromUTF8(path)), wxString::npos) << reports[0];
    EXPECT_NE(reports[0].find("Not a directory"), wxString::npos) << reports[0];
}

// Counts what is logged while it is the active target.
class LogCounter : public wxLog
{
public:
    LogCounter() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_previous); }
    int Count() const { return m_count; }
    wxString Last() const { return m_last; }

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        ++m_count;
        m_last = msg;
    }

private:
    wxLog* m_previous;
    int m_count = 0;
    wxString m_last;
};

// A damaged or hostile settings file: the lines that can be used are read,
// the others skipped without an assertion (in the program, a dialog before
// the window opens) or a logged error, and the file written back reads again.
TEST(SettingsStore, DamagedFileIsReadSilentlyAndWrittenBack)
{
    const struct
    {
        const char* name;
        const char* lines;
    } cases[] = {
        {"empty key", "=value\n"},
        {"key of blanks", " \t =value\n"},
        {"empty key in a group", "[Filter]\n=1\n"},
        {"group twice", "[Geometry]\nx=1\n[Geometry]\ny=2\n"},
        {"group twice in other case", "[Geometry]\n[GEOMETRY]\n"},
        {"group named again through ..", "[a]\n[b/../a]\n"},
        {"group around its subgroup", "[a/b]\n[a]\n[a/b]\n"},
        {"header without its end", "[a\nk=1\n"},
        {"line without =", "just words\n"},
        {"key twice", "Sort=1\nSort=2\n"},
    };
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        WriteAll(path, std::string("File Mask=*.txt\n") + c.lines);
        AssertCounter asserts;
        {
            LogCounter logged;
            CSettingsStore store(wxString::FromUTF8(path));
            EXPECT_EQ(asserts.Count(), 0) << c.name << ": " << asserts.Last();
            EXPECT_EQ(logged.Count(), 0) << c.name << ": " << logged.Last();
            EXPECT_EQ(store.Read("File Mask", wxString()), "*.txt") << c.name;
            store.SetPath("/Geometry");
            EXPECT_TRUE(store.Write("Width", 640L));
            store.SetPath("/");
            EXPECT_TRUE(store.Flush()) << c.name;
        }
        // The process's own handler and logging are back once it has read.
        EXPECT_TRUE(wxLog::IsEnabled()) << c.name;
        wxFAIL_MSG("probe");
        EXPECT_EQ(asserts.Count(), 1) << c.name;

        CSettingsStore again(wxString::FromUTF8(path));
        EXPECT_EQ(again.Read("File Mask", wxString()), "*.txt") << c.name;
        EXPECT_EQ(again.Read("Geometry/Width", 0L), 640) << c.name;
    }
}
} // namespace

namespace
{
struct FileState
{
    bool exists = false;
    mode_t type = 0;
    off_t size = 0;
    ino_t inode = 0;
    std::string link;
    bool operator==(const FileState& o) const
    {
        return exists == o.exists && type == o.type && size == o.size && inode == o.inode && link == o.link;
    }
};

FileState StateOf(const std::string& path)
{
    FileState state;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return state;
    state.exists = true;
    state.type = st.st_mode & S_IFMT;
    state.size = st.st_size;
    state.inode = st.st_ino;
    if (S_ISLNK(st.st_mode))
    {
        char target[4096];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        state.link.assign(target, n > 0 ? static_cast<size_t>(n) : 0);
    }
    return state;
}

// Files that are not a regular file of a sane size are not read (a pipe
// would block the start, a huge file take minutes and gigabytes) and never
// written: the store starts with defaults, says why once, and leaves them.
TEST(SettingsStore, FilesThatAreNoSettingsFileAreLeftAlone)
{
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, "Is a directory"},
        {"link to a device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         "not a regular file"},
        {"link to itself", [](const std::string& p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); }, "loop"},
        {"300 MB",
         [](const std::string& p)
         {
             WriteAll(p, "File Mask=*.txt\n");
             ASSERT_EQ(truncate(p.c_str(), 300LL * 1024 * 1024), 0);
         },
         "larger than 4 MiB"},
    };
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        c.make(path);
        const FileState before = StateOf(path);
        int reports = 0;
        {
            CSettingsStore store(wxString::FromUTF8(path));
            store.SetFailureReporter([&reports](const wxString&) { ++reports; });
            const wxString problem = store.StartProblemText();
            EXPECT_NE(problem.find(wxString::FromUTF8(path)), wxString::npos) << c.name << ": " << problem;
            EXPECT_NE(problem.find(c.reason), wxString::npos) << c.name << ": " << problem;
            EXPECT_EQ(store.Read("File Mask", "default"), "default") << c.name;
            store.Write("File Mask", "*.jpg");
            EXPECT_TRUE(store.Flush()) << c.name;
            EXPECT_FALSE(store.WriteFailed()) << c.name;
        }
        EXPECT_EQ(reports, 0) << c.name;
        EXPECT_TRUE(StateOf(path) == before) << c.name;
    }
}

// A settings file that is a link stays a link; the file it points to (in
// another folder) gets the settings, written whole, and no temporary file
// is left behind on either side.
TEST(SettingsStore, ALinkedFileKeepsItsLink)
{
    ScratchDir dir;
    ASSERT_EQ(mkdir((dir / "dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "config").c_str(), 0700), 0);
    const std::string target = dir / "dotfiles/kestrine.cfg";
    const std::string link = dir / "config/Kestrine.cfg";
    WriteAll(target, "File Mask=*.txt\nSort Field=1\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink("../dotfiles/kestrine.cfg", link.c_str()), 0);
    {
        CSettingsStore store(wxString::FromUTF8(link));
        EXPECT_TRUE(store.StartProblemText().empty());
        EXPECT_EQ(store.Read("File Mask", wxString()), "*.txt");
        store.Write("Sort Field", 4L);
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(StateOf(link).link, "../dotfiles/kestrine.cfg");
    EXPECT_EQ(CSettingsStore(wxString::FromUTF8(target)).Read("Sort Field", 0L), 4);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ScratchDir::List(dir / "config"), std::vector<std::string>{"Kestrine.cfg"});
    EXPECT_EQ(ScratchDir::List(dir / "dotfiles"), std::vector<std::string>{"kestrine.cfg"});
}

// UTF-16 and UTF-32 without a byte-order mark are read as such and written
// back in their own encoding, still without a mark; unchanged settings are
// not written at all.
TEST(SettingsStore, WideFilesWithoutAMarkKeepTheirSettings)
{
    const std::string text = "File Mask=*.txt\nDrives=/home/me\n";
    const struct
    {
        const char* name;
        int width;
        bool bigEndian;
    } cases[] = {
        {"UTF-16LE", 2, false}, {"UTF-16BE", 2, true}, {"UTF-32LE", 4, false}, {"UTF-32BE", 4, true}};
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        WriteAll(path, Widen(text, c.width, c.bigEndian));
        const FileState before = StateOf(path);
        {
            CSettingsStore store(wxString::FromUTF8(path));
            EXPECT_EQ(store.Read("File Mask", wxString()), "*.txt") << c.name;
            EXPECT_TRUE(store.Flush()) << c.name;
        }
        EXPECT_TRUE(StateOf(path) == before) << c.name << ": rewritten without a change";
        {
            CSettingsStore store(wxString::FromUTF8(path));
            store.Write("Sort Field", 3L);
        }
        // The lines that were there come back as they were, unmarked; the
        // new one is read back.
        EXPECT_EQ(ReadAll(path).substr(0, Widen(text, c.width, c.bigEndian).size()),
                  Widen(text, c.width, c.bigEndian))
            << c.name;
        CSettingsStore again(wxString::FromUTF8(path));
        EXPECT_EQ(again.Read("Sort Field", 0L), 3) << c.name;
        EXPECT_EQ(again.Read("Drives", wxString()), "/home/me") << c.name;
    }
}
} // namespace

namespace
{
// A UTF-8 file with bytes that are not UTF-8 (a line from an editor in
// another encoding, a folder name pasted as bytes): every other value still
// reads as UTF-8, each stray byte stays the byte it was (as in a file name),
// and the lines come back unchanged when the file is written again.
TEST(SettingsStore, StrayBytesCostNoOtherValue)
{
    const std::string lines = "File Mask=*.caf\xC3\xA9\n"
                              "Drives=/data/\xE9t\xE9\n"
                              "Reference Folders=/srv/na\xC3\xAFve\n";
    const struct
    {
        const char* name;
        std::string mark;
    } cases[] = {{"UTF-8", ""}, {"UTF-8 with mark", "\xEF\xBB\xBF"}};
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        WriteAll(path, c.mark + lines);
        {
            CSettingsStore store(wxString::FromUTF8(path));
            EXPECT_EQ(store.Read("File Mask", wxString()), wxString::FromUTF8("*.caf\xC3\xA9")) << c.name;
            EXPECT_EQ(store.Read("Reference Folders", wxString()), wxString::FromUTF8("/srv/na\xC3\xAFve"))
                << c.name;
            EXPECT_EQ(FileNameToBytes(store.Read("Drives", wxString())), "/data/\xE9t\xE9") << c.name;
            store.Write("Sort Field", 3L);
            EXPECT_TRUE(store.Flush()) << c.name;
        }
        EXPECT_EQ(ReadAll(path).substr(0, c.mark.size() + lines.size()), c.mark + lines) << c.name;

        // Written by the program, escaped, the folder is still the same bytes.
        {
            CSettingsStore store(wxString::FromUTF8(path));
            WriteSettingList(&store, "Drives", ReadSettingList(&store, "Drives"));
        }
        CSettingsStore again(wxString::FromUTF8(path));
        EXPECT_EQ(again.Read("Sort Field", 0L), 3) << c.name;
        EXPECT_EQ(again.Read("File Mask", wxString()), wxString::FromUTF8("*.caf\xC3\xA9")) << c.name;
        const wxArrayString folders = ReadSettingList(&again, "Drives");
        ASSERT_EQ(folders.size(), 1u) << c.name;
        EXPECT_EQ(FileNameToBytes(folders[0]), "/data/\xE9t\xE9") << c.name;
    }
}

// The store reads no file above its size bound, so it writes none: settings
// that would be larger are not written, the old file stays, and the failure
// is reported once. Exactly the bound is written and read again.
TEST(SettingsStore, NeverWritesAFileLargerThanItReads)
{
    const size_t bound = static_cast<size_t>(CSettingsFileCheck::kMaxSettingsBytes);
    // The bytes of the file besides the value itself.
    size_t overhead = 0;
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        CSettingsStore(wxString::FromUTF8(path)).Write("Pad", "x");
        overhead = ReadAll(path).size() - 1;
    }
    const struct
    {
        size_t size;
        bool written;
    } cases[] = {{bound, true}, {bound + 1, false}};
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        WriteAll(path, "Pad=old\n");
        const std::string pad(c.size - overhead, 'x');
        std::vector<wxString> reports;
        {
            CSettingsStore store(wxString::FromUTF8(path));
            store.SetFailureReporter([&reports](const wxString& message) { reports.push_back(message); });
            store.Write("Pad", wxString(pad));
            EXPECT_EQ(store.Flush(), c.written) << c.size;
        }
        CSettingsStore again(wxString::FromUTF8(path));
        EXPECT_EQ(again.StartProblemText(), wxString()) << c.size;
        if (c.written)
        {
            EXPECT_EQ(ReadAll(path).size(), bound);
            EXPECT_EQ(again.Read("Pad", wxString()).size(), pad.size());
            EXPECT_TRUE(reports.empty()) << reports[0];
            continue;
        }
        EXPECT_TRUE(ReadAll(path) == "Pad=old\n") << ReadAll(path).size() << " bytes";
        EXPECT_EQ(again.Read("Pad", wxString()), "old");
        ASSERT_EQ(reports.size(), 1u) << c.size;
        EXPECT_NE(reports[0].find("larger than 4 MiB"), wxString::npos) << reports[0];
        EXPECT_EQ(ScratchDir::List(dir.path()), std::vector<std::string>{"Kestrine.cfg"});
    }
}

// A file near the bound, of the form before values were escaped: written back
// escaped at exit, as the program does, every '%' of its start folders would
// take three bytes and the file could not be read again. It is kept instead,
// and the next start has every folder.
TEST(SettingsStore, SettingsThatOutgrewTheBoundKeepTheOldFile)
{
    ScratchDir dir;
    const std::string path = dir / "Kestrine.cfg";
    std::string text = "File Mask=*.*\nDrives=";
    size_t count = 0;
    while (text.size() + 40 < static_cast<size_t>(CSettingsFileCheck::kMaxSettingsBytes))
    {
        text += (count ? ";/srv/100%/" : "/srv/100%/") + std::to_string(count);
        ++count;
    }
    text += "\n";
    WriteAll(path, text);
    int reports = 0;
    {
        CSettingsStore store(wxString::FromUTF8(path));
        ASSERT_EQ(store.StartProblemText(), wxString());
        store.SetFailureReporter([&reports](const wxString&) { ++reports; });
        WriteSettingList(&store, "Drives", ReadSettingList(&store, "Drives"));
        WriteSettingText(&store, "File Mask", "*.jpg");
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(ReadAll(path) == text);
    CSettingsStore again(wxString::FromUTF8(path));
    EXPECT_EQ(again.StartProblemText(), wxString());
    const wxArrayString folders = ReadSettingList(&again, "Drives");
    ASSERT_EQ(folders.size(), count);
    EXPECT_EQ(folders.Last(), "/srv/100%/" + std::to_string(count - 1));
}

// Who may replace the file. Only a file the user may write (and, unless the
// user is root, owns) is replaced; any other is left as it is, and that is
// said once. A file replaced keeps its mode, and as root its owner and group
// too: a run as root with the user's home leaves the user's file the user's.
// The user the store acts for is set here; the process itself must be root to
// give files to another user.
TEST(SettingsStore, OnlyAFileTheUserMayWriteIsReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user \"nobody\"";
    const uid_t other = nobody->pw_uid;
    const gid_t otherGroup = nobody->pw_gid;
    const struct
    {
        const char* name;
        mode_t mode;
        uid_t owner;
        uid_t user;
        const char* refusal; // null: replaced
    } cases[] = {
        {"read-only, as its owner", 0444, other, other, "read-only"},
        {"root's, as another user", 0644, 0, other, "another user"},
        {"root's and writable by all, as another user", 0666, 0, other, "another user"},
        {"writable, as its owner", 0640, other, other, nullptr},
        {"read-only, as root", 0444, 0, 0, nullptr},
        {"the user's, as root", 0640, other, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        ScratchDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string path = dir / "Kestrine.cfg";
        const std::string old = "File Mask=*.txt\n";
        WriteAll(path, old);
        const gid_t group = c.owner == 0 ? 0 : otherGroup;
        ASSERT_EQ(chown(path.c_str(), c.owner, group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const FileState before = StateOf(path);
        std::vector<wxString> reports;
        {
            CSettingsStore store(wxString::FromUTF8(path));
            store.SetUserForTest(c.user);
            store.SetFailureReporter([&reports](const wxString& message) { reports.push_back(message); });
            store.Write("Sort Field", 3L);
            EXPECT_EQ(store.Flush(), c.refusal == nullptr) << c.name;
            store.Write("Sort Field", 4L);
            store.Flush();
        }
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(st.st_uid, c.owner) << c.name;
        EXPECT_EQ(st.st_gid, group) << c.name;
        EXPECT_EQ(ScratchDir::List(dir.path()), std::vector<std::string>{"Kestrine.cfg"}) << c.name;
        if (c.refusal)
        {
            EXPECT_TRUE(StateOf(path) == before) << c.name;
            EXPECT_EQ(ReadAll(path), old) << c.name;
            ASSERT_EQ(reports.size(), 1u) << c.name;
            EXPECT_NE(reports[0].find(wxString::FromUTF8(path)), wxString::npos) << reports[0];
            EXPECT_NE(reports[0].find(c.refusal), wxString::npos) << reports[0];
        }
        else
        {
            EXPECT_TRUE(reports.empty()) << c.name << ": " << reports[0];
            EXPECT_EQ(CSettingsStore(wxString::FromUTF8(path)).Read("Sort Field", 0L), 4) << c.name;
        }
    }
}
} // namespace
