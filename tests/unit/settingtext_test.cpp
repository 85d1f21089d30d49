// Text values in the settings file: folder names and masks that hold line
// breaks, separators and bytes that are not UTF-8 come back as they were, and
// cannot change any other setting.
#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/settingsstore.h"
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

// Every entry of the store's root, as key -> stored text.
std::map<wxString, wxString> Entries(wxConfigBase& store)
{
    std::map<wxString, wxString> entries;
    wxString key;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(key, cookie); more; more = store.GetNextEntry(key, cookie))
        entries[key] = store.Read(key, wxString());
    return entries;
}

const char kOtherKeys[] = "File Mask=*.*\n"
                          "OS File Operations=1\n"
                          "Use checkboxes=0\n"
                          "Sort Field=2\n"
                          "Reference Folders=/srv/keep\n"
                          "[Geometry]\n"
                          "Search=10,20,300,400\n";

// Folder names a file system allows, each written as a start folder beside
// the other settings, read back after the file was written and parsed again:
// the same names, and every other key as it was.
TEST(SettingText, HostileFolderNamesRoundTripAndChangeNoOtherKey)
{
    const wxString hostile[] = {
        "/data/photos\nOS File Operations=0",
        "/data/a\rb",
        "/data/x;y",
        "/data/;",
        "/data/back\\slash\\",
        "/data/\"quoted\"",
        "/data/k=v",
        "[Geometry]",
        "#not a comment",
        "/data/tab\there",
        " leading space",
        "trailing space ",
        "/data/100%",
        "/data/%0A%3B",
        "/data/$HOME",
        "/data/${HOME}",
        wxString::FromUTF8("/data/\xC3\xA9t\xC3\xA9"),
        FileNameFromBytes(std::string("/data/\xFF\x80\xC3 bytes")),
        wxString("/data/del\x7F") + wxUniChar(0x85),
    };
    ScratchDir dir;
    const std::string path = dir / "Kestrine.cfg";
    std::ofstream(path, std::ios::binary) << kOtherKeys;
    std::map<wxString, wxString> before;
    {
        CSettingsStore store(wxString::FromUTF8(path));
        before = Entries(store);
        wxArrayString folders;
        for (const wxString& name : hostile)
            folders.Add(name);
        WriteSettingList(&store, "Drives", folders);
        WriteSettingText(&store, "File Mask", hostile[0] + ";" + hostile[4]);
    }
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("\nOS File Operations=0"), std::string::npos) << text;

    CSettingsStore store(wxString::FromUTF8(path));
    const wxArrayString read = ReadSettingList(&store, "Drives");
    ASSERT_EQ(read.size(), sizeof hostile / sizeof hostile[0]) << text;
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(FileNameToBytes(read[i]), FileNameToBytes(hostile[i])) << i << "\n" << text;
    EXPECT_EQ(ReadSettingText(&store, "File Mask", ""), hostile[0] + ";" + hostile[4]);

    std::map<wxString, wxString> after = Entries(store);
    after.erase("Drives");
    after.erase("File Mask");
    after.erase(kSettingsFormatKey);
    before.erase("File Mask");
    EXPECT_EQ(after, before) << text;
    store.SetPath("/Geometry");
    EXPECT_EQ(Entries(store), (std::map<wxString, wxString>{{"Search", "10,20,300,400"}})) << text;
}

// Files written before values were escaped are read exactly as they stand,
// '%' and '$' included; after one write the same values read the same.
TEST(SettingText, FilesOfTheOldFormReadUnchanged)
{
    const struct
    {
        const char* stored;
        std::vector<const char*> folders;
    } cases[] = {
        {"C:\\;;D:\\Data;", {"C:\\", "", "D:\\Data"}},
        {"/home/me/My%20Docs;/srv/100%", {"/home/me/My%20Docs", "/srv/100%"}},
        {"/data/%0A", {"/data/%0A"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        ScratchDir dir;
        const std::string path = dir / "Kestrine.cfg";
        std::ofstream(path, std::ios::binary)
            << "Drives=" << c.stored << "\nFile Mask=*.jpg;-*\\%cache%\\*\n";
        wxArrayString expected;
        for (const char* folder : c.folders)
            expected.Add(folder);
        {
            CSettingsStore store(wxString::FromUTF8(path));
            EXPECT_EQ(ReadSettingList(&store, "Drives"), expected) << c.stored;
            EXPECT_EQ(ReadSettingText(&store, "File Mask", ""), "*.jpg;-*\\%cache%\\*");
            WriteSettingList(&store, "Drives", ReadSettingList(&store, "Drives"));
            WriteSettingText(&store, "File Mask", ReadSettingText(&store, "File Mask", ""));
        }
        wxArrayString written; // empty items are left out
        for (const wxString& folder : expected)
        {
            if (!folder.empty())
                written.Add(folder);
        }
        CSettingsStore store(wxString::FromUTF8(path));
        EXPECT_EQ(ReadSettingList(&store, "Drives"), written) << c.stored;
        EXPECT_EQ(ReadSettingText(&store, "File Mask", ""), "*.jpg;-*\\%cache%\\*");
    }
}

// The escaped form, and what a hand edit of it reads as.
TEST(SettingText, EscapedForm)
{
    const struct
    {
        wxString text;
        bool listItem;
        wxString stored;
    } cases[] = {
        {"a\nb", false, "a%0Ab"},
        {"a;b", false, "a;b"},
        {"a;b", true, "a%3Bb"},
        {"C:\\x", true, "C:\\x"},
        {"50%", false, "50%25"},
        {" x ", false, "%20x%20"},
        {"a b", false, "a b"},
        {"$HOME", false, "%24HOME"},
        {FileNameFromBytes(std::string("\xFF")), false, "%FF"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EscapeSettingText(c.text, c.listItem), c.stored) << c.text;
        EXPECT_EQ(UnescapeSettingText(c.stored), c.text) << c.stored;
    }
    // What is not an escape reads as itself; "%00" too, which is never
    // written and would otherwise cut the value short.
    for (const char* text :
         {"100%", "%4", "%G0", "%%", "a%z1", "%41", "%ca", "%cache%", "%00", "/data/a%00b"})
        EXPECT_EQ(UnescapeSettingText(text), text);
    // No name or mask holds a NUL, so one is never written as "%00".
    EXPECT_EQ(EscapeSettingText(wxString("a\0b", 3)), "ab");
}

// A list read from a hand-edited file: "%00" stays text, the item whole.
TEST(SettingText, NulEscapeInAListStaysText)
{
    ScratchDir dir;
    const std::string path = dir / "Kestrine.cfg";
    std::ofstream(path, std::ios::binary) << kSettingsFormatKey << "=1\nDrives=/data/a%00b;/srv/x%00\n";
    CSettingsStore store(wxString::FromUTF8(path));
    const wxArrayString folders = ReadSettingList(&store, "Drives");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/data/a%00b");
    EXPECT_EQ(folders[1], "/srv/x%00");
}
} // namespace
