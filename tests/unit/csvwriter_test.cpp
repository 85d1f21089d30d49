#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// ASCII text as UTF-16LE: each byte followed by a zero byte. Only for
// expectations written in plain ASCII.
std::string Le(const std::string& ascii)
{
    std::string out;
    for (char c : ascii)
    {
        out += c;
        out += '\0';
    }
    return out;
}

wxArrayString Row(std::initializer_list<const char*> cells)
{
    wxArrayString row;
    for (const char* c : cells)
        row.push_back(wxString::FromUTF8(c));
    return row;
}

std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TempDir
{
    wxString path;
    TempDir()
    {
        char tmpl[] = "/tmp/kestrine-csv-XXXXXX";
        path = wxString::FromUTF8(mkdtemp(tmpl));
    }
    ~TempDir() { wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE); }
};

} // namespace

// One group of two files under "CRC32 and Checksum": the byte-order mark, then
// two CR LF lines of five quoted fields, the second with three empty fields.
TEST(CsvWriter, OneCrcGroupOfTwoGivesTheExactFileBytes)
{
    const std::vector<wxArrayString> rows = {
        Row({"/home/ann/a.txt", "Sun 13 Dec 2026 10:00:00 UTC", "5", "3610a686", "214"}),
        Row({"/home/ann/old/a.txt", "Sat 12 Dec 2026 09:30:00 UTC", "", "", ""}),
    };
    const std::string expected =
        std::string("\xFF\xFE", 2) +
        Le("\"/home/ann/a.txt\",\"Sun 13 Dec 2026 10:00:00 UTC\",\"5\",\"3610a686\",\"214\"\r\n") +
        Le("\"/home/ann/old/a.txt\",\"Sat 12 Dec 2026 09:30:00 UTC\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(FormatCsvBytes(rows), expected);
}

TEST(CsvWriter, NoRowsGiveTheByteOrderMarkAlone)
{
    EXPECT_EQ(FormatCsvBytes({}), std::string("\xFF\xFE", 2));
}

// Cells are quoted and a quote inside is doubled; separators and line breaks
// inside a quoted cell need nothing else.
TEST(CsvWriter, LineQuotingTable)
{
    struct Case
    {
        std::vector<const char*> cells;
        const char* line;
    } cases[] = {
        {{"plain"}, "\"plain\"\r\n"},
        {{""}, "\"\"\r\n"},
        {{"say \"hi\".txt", "x"}, "\"say \"\"hi\"\".txt\",\"x\"\r\n"},
        {{"\""}, "\"\"\"\"\r\n"},
        {{"a,b", "c;d"}, "\"a,b\",\"c;d\"\r\n"},
        {{"two\nlines", "tab\there"}, "\"two\nlines\",\"tab\there\"\r\n"},
        {{"", "", ""}, "\"\",\"\",\"\"\r\n"},
    };
    for (const Case& c : cases)
    {
        wxArrayString row;
        for (const char* cell : c.cells)
            row.push_back(wxString::FromUTF8(cell));
        EXPECT_EQ(FormatCsvLine(row).utf8_string(), c.line) << c.line;
    }
}

TEST(CsvWriter, QuoteInsideACellIsDoubledInTheFileBytes)
{
    const std::string bytes = FormatCsvBytes({Row({"/t/a\"b", "d"})});
    EXPECT_EQ(bytes, std::string("\xFF\xFE", 2) + Le("\"/t/a\"\"b\",\"d\"\r\n"));
}

TEST(CsvWriter, NonAsciiBecomesUtf16LittleEndianWithSurrogatePairs)
{
    struct Case
    {
        wxString text;
        std::string bytes;
    } cases[] = {
        {wxString::FromUTF8("\xC3\xA9"), std::string("\xE9\x00", 2)},                 // U+00E9
        {wxString::FromUTF8("\xE2\x82\xAC"), std::string("\xAC\x20", 2)},             // U+20AC
        {wxString::FromUTF8("\xF0\x9F\x98\x80"), std::string("\x3D\xD8\x00\xDE", 4)}, // U+1F600
        {wxString(wxUniChar(0xF7FF)), std::string("\xFF\xF7", 2)},                    // private use
        {wxString::FromUTF8("a\xC3\xA9z"), std::string("a\x00\xE9\x00z\x00", 6)},
    };
    for (const Case& c : cases)
    {
        std::string out;
        AppendUtf16Le(out, c.text);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(CsvWriter, WriteCsvFileWritesTheBytesAndReplacesAnOldFile)
{
    TempDir dir;
    const wxString path = dir.path + wxS("/out.csv");
    {
        std::ofstream old(path.fn_str(), std::ios::binary);
        old << "an older and much longer file that must not survive in part";
    }
    const std::vector<wxArrayString> rows = {Row({"/x/\"q\"", "d", "1", "abc"}), Row({"/y", "e", "", ""})};
    wxString error;
    ASSERT_TRUE(WriteCsvFile(path, rows, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ReadAll(path), FormatCsvBytes(rows));
}

TEST(CsvWriter, NewFileGetsMode0666LessTheUmask)
{
    TempDir dir;
    const wxString path = dir.path + wxS("/new.csv");
    const mode_t old = umask(027);
    const bool ok = WriteCsvFile(path, {Row({"a"})});
    umask(old);
    ASSERT_TRUE(ok);
    struct stat st;
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(CsvWriter, WriteCsvFileReportsAPathThatCannotBeCreated)
{
    TempDir dir;
    const wxString path = dir.path + wxS("/no/such/dir/out.csv");
    wxString error;
    EXPECT_FALSE(WriteCsvFile(path, {Row({"a"})}, &error));
    EXPECT_NE(error.Find(path), wxNOT_FOUND) << error;
    EXPECT_EQ(error.Find(wxS('\n')), wxNOT_FOUND) << error;
    EXPECT_FALSE(wxFileExists(path));
    // The error text is optional.
    EXPECT_FALSE(WriteCsvFile(path, {Row({"a"})}));
}

TEST(CsvWriter, WriteCsvFileReportsAFullDevice)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    wxString error;
    EXPECT_FALSE(WriteCsvFile(wxS("/dev/full"), {Row({"a"})}, &error));
    EXPECT_NE(error.Find(wxS("/dev/full")), wxNOT_FOUND) << error;
    // A device is never removed, whatever the write did.
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A write cut short (here by a file-size limit, as by a full disk) leaves no
// partial list: no new file, an existing one as it was, no temporary file.
TEST(CsvWriter, ShortWriteLeavesNoPartialList)
{
    TempDir dir;
    const wxString fresh = dir.path + wxS("/fresh.csv");
    const wxString existing = dir.path + wxS("/existing.csv");
    {
        std::ofstream old(existing.fn_str(), std::ios::binary);
        old << "old";
    }
    std::vector<wxArrayString> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(Row({"/some/path/that/takes/room", "date", "123", "abcdef"}));

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString freshError, existingError;
    const bool freshOk = WriteCsvFile(fresh, rows, &freshError);
    const bool existingOk = WriteCsvFile(existing, rows, &existingError);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(freshOk);
    EXPECT_NE(freshError.Find(fresh), wxNOT_FOUND) << freshError;
    EXPECT_FALSE(wxFileExists(fresh));
    EXPECT_FALSE(existingOk);
    EXPECT_TRUE(wxFileExists(existing));
    EXPECT_EQ(ReadAll(existing), "old");
    wxArrayString left;
    wxDir::GetAllFiles(dir.path, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left, wxArrayString(1, &existing));
}

// A symbolic link to the list stays a link; the file it names is replaced,
// keeping its permissions.
TEST(CsvWriter, ALinkedListKeepsItsLinkAndPermissions)
{
    TempDir dir;
    const wxString real = dir.path + wxS("/real.csv");
    const wxString link = dir.path + wxS("/link.csv");
    {
        std::ofstream old(real.fn_str(), std::ios::binary);
        old << "old";
    }
    ASSERT_EQ(chmod(real.fn_str(), 0604), 0);
    ASSERT_EQ(symlink("real.csv", link.fn_str()), 0);
    const std::vector<wxArrayString> rows = {Row({"/a", "d", "1", "x"})};
    ASSERT_TRUE(WriteCsvFile(link, rows));
    struct stat st;
    ASSERT_EQ(lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(real), FormatCsvBytes(rows));
    ASSERT_EQ(stat(real.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

namespace
{
// A strict UTF-16LE reader: the byte-order mark, whole code units, every
// surrogate in a pair. Returns false for anything a strict reader rejects.
bool DecodeUtf16LeStrictly(const std::string& bytes, std::u32string& text)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return false;
    text.clear();
    for (size_t i = 2; i < bytes.size(); i += 2)
    {
        const char32_t u =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            if (i + 3 >= bytes.size())
                return false;
            const char32_t low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            text += 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        else
            text += u;
    }
    return true;
}
} // namespace

// Names with encoded surrogates, code points beyond U+10FFFF and other
// undecodable bytes used to put lone surrogates or U+FFFF into the file. Their
// rows now hold the shown form, and the whole file decodes strictly.
TEST(CsvWriter, HostileNamesGiveAFileAStrictReaderAccepts)
{
    const std::string names[] = {"/t/\xED\xA0\x80",
                                 "/t/\xF4\x90\x80\x80",
                                 "/t/\xF7\xBF\xBF\xBF",
                                 "/t/\xC3\x28",
                                 "/t/\x80",
                                 "/t/\xFF\xFE",
                                 "/t/\xF4\x8F\xB3\xBE",
                                 "/t/\xFE\xB3\xB4\xB4\xB4\xB4\x96\x7F\x56"};
    std::vector<wxArrayString> rows;
    std::vector<std::unique_ptr<CFileData>> records;
    for (const std::string& name : names)
    {
        records.emplace_back(new CFileData(CFileData::FromBytes(), name, CFileEntry()));
        rows.push_back(FormatCsvCells(*records.back(), rows.empty(), MATCH_MD5));
    }
    // Characters that cannot stand in UTF-16 at all, handed to the writer directly.
    wxArrayString odd;
    odd.Add(wxString(wxUniChar(0xD800)) + wxString(wxUniChar(0x110000)) + wxString(wxUniChar(0x10FCFE)));
    rows.push_back(odd);

    std::u32string text;
    ASSERT_TRUE(DecodeUtf16LeStrictly(FormatCsvBytes(rows), text));
    std::u32string expected;
    for (const char* shown : {"\"/t/\\xED\\xA0\\x80\"", "\"/t/\\xF4\\x90\\x80\\x80\"", "\"/t/\\xC3(\"",
                              "\"/t/\\x80\"", "\"/t/\\xFF\\xFE\""})
    {
        const std::u32string want(shown, shown + std::strlen(shown));
        EXPECT_NE(text.find(want), std::u32string::npos) << shown;
    }
    EXPECT_NE(text.find(U"\"\uFFFD\uFFFD\\xFE\"\r\n"), std::u32string::npos);
}
