#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/settingsstore.h"
#include "assertcounter.h"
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

// A settings file that cannot be written (here a folder of that name, which
// even root cannot replace) is reported once, however often it is flushed.
TEST(SettingsStore, WriteFailureIsReportedOnceAndNeverLogged)
{
    ScratchDir dir;
    const std::string path = dir / "Kestrine.cfg";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    std::vector<wxString> reports;
    {
        CSettingsStore store(wxString::FromUTF8(path));
        store.SetFailureReporter([&reports](const wxString& message) { reports.push_back(message); });
        store.Write("File Mask", "*.txt");
        EXPECT_FALSE(store.Flush());
        store.Write("Sort Field", 2L);
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.WriteFailed());
    } // and not again when it is destroyed
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(wxString::FromUTF8(path)), wxString::npos) << reports[0];
    EXPECT_NE(reports[0].find("Is a directory"), wxString::npos) << reports[0];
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
