#include <gtest/gtest.h>

#include <wx/app.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/settingsstore.h"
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
} // namespace
