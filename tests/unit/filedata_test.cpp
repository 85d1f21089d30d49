#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/filefn.h>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <zlib.h>

#include <map>
#include <set>
#include <vector>

#include "engine/formatting.h"
#include "engine_testutil.h"
#include "engine/dirtraverser.h"
#include "engine/filenames.h"
#include "engine/posixattributes.h"

namespace
{
using enginetest::TempDir;

// Digests of a whole buffer, computed in one piece by the libraries.
uint32_t CrcOf(const std::string& s)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}
wxString Md5Of(const std::string& s)
{
    unsigned char digest[16];
    unsigned int len = 0;
    EVP_Digest(s.data(), s.size(), digest, &len, EVP_md5(), nullptr);
    return FormatMd5Text(digest);
}
uint32_t SumOf(const std::string& s)
{
    uint32_t sum = 0;
    for (unsigned char c : s)
        sum += c;
    return sum;
}

CFileData* RecordOf(const TempDir& dir, const std::string& rel)
{
    struct stat st;
    if (stat(dir.Bytes(rel).c_str(), &st) != 0)
        return nullptr;
    CFileEntry entry;
    entry.attributes = FILE_ATTR_ARCHIVE;
    entry.size = static_cast<uint64_t>(st.st_size);
    entry.modTime = st.st_mtim;
    entry.inode = st.st_ino;
    entry.device = st.st_dev;
    return new CFileData(dir.Path(rel), entry);
}

TEST(Digests, KnownAnswers)
{
    TempDir dir;
    struct Case
    {
        std::string content;
        uint32_t crc;
        uint32_t sum;
        const char* md5;
    };
    const Case cases[] = {
        {"", 0, 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", 0x352441c2u, 0x126u, "900150983cd24fb0d6963f7d28e17f72"},
        {"123456789", 0xcbf43926u, 477u, "25f9e794323b453885f5181f1b624d0b"},
        {std::string("\xff\xff\xff\xff", 4), 0xffffffffu, 1020u, "a54f0041a9e15b050f25c463f1db7449"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(dir.Write("f", c.content));
        uint32_t sum = 99, crc = 99;
        ASSERT_TRUE(SumAndCrcPass(dir.Path("f"), &sum, &crc));
        EXPECT_EQ(crc, c.crc) << c.content;
        EXPECT_EQ(sum, c.sum) << c.content;
        const auto md5 = Md5Pass(dir.Path("f"));
        ASSERT_TRUE(md5);
        EXPECT_EQ(FormatMd5Text(md5->data()), c.md5) << c.content;
    }
}

TEST(Digests, ChunkBoundariesGiveTheValuesOfOnePiece)
{
    TempDir dir;
    for (size_t size : {63999u, 64000u, 64001u, 128000u, 200003u})
    {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
        ASSERT_TRUE(dir.Write("f", content));
        uint32_t sum = 0, crc = 0;
        ASSERT_TRUE(SumAndCrcPass(dir.Path("f"), &sum, &crc));
        EXPECT_EQ(crc, CrcOf(content)) << size;
        EXPECT_EQ(sum, SumOf(content)) << size;
        // Either value alone.
        uint32_t onlySum = 0, onlyCrc = 0;
        ASSERT_TRUE(SumAndCrcPass(dir.Path("f"), &onlySum, nullptr));
        ASSERT_TRUE(SumAndCrcPass(dir.Path("f"), nullptr, &onlyCrc));
        EXPECT_EQ(onlySum, sum);
        EXPECT_EQ(onlyCrc, crc);
        const auto md5 = Md5Pass(dir.Path("f"));
        ASSERT_TRUE(md5);
        EXPECT_EQ(FormatMd5Text(md5->data()), Md5Of(content)) << size;
    }
}

TEST(ComputeDigests, FollowsTheDigestMode)
{
    TempDir dir;
    ASSERT_TRUE(dir.Write("f", "123456789"));
    std::unique_ptr<CFileData> record(RecordOf(dir, "f"));
    ASSERT_TRUE(record);

    DigestMode::SetForAlgorithm(MATCH_CRC32);
    EXPECT_TRUE(record->ComputeDigests());
    EXPECT_EQ(record->m_crc32, 0xcbf43926u);
    EXPECT_EQ(record->m_byteSum, 477u);
    EXPECT_FALSE(record->m_md5);

    DigestMode::SetForAlgorithm(MATCH_MD5);
    EXPECT_TRUE(record->ComputeDigests());
    ASSERT_TRUE(record->m_md5);
    EXPECT_EQ(FormatMd5Text(record->m_md5->data()), "25f9e794323b453885f5181f1b624d0b");

    // Digests once computed are not read again: the file may go.
    ASSERT_EQ(unlink(dir.Bytes("f").c_str()), 0);
    EXPECT_TRUE(record->ComputeDigests());
    DigestMode::SetForAlgorithm(MATCH_CRC32);
    EXPECT_TRUE(record->ComputeDigests());
}

TEST(ComputeDigests, EmptyAndAllZeroFilesAreReadAgainWithTheSameValues)
{
    TempDir dir;
    ASSERT_TRUE(dir.Write("empty", ""));
    ASSERT_TRUE(dir.Write("zeros", std::string(70000, '\0')));
    std::unique_ptr<CFileData> empty(RecordOf(dir, "empty"));
    std::unique_ptr<CFileData> zeros(RecordOf(dir, "zeros"));
    DigestMode::SetForAlgorithm(MATCH_CRC32);
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE(empty->ComputeDigests());
        EXPECT_EQ(empty->m_crc32, 0u);
        EXPECT_EQ(empty->m_byteSum, 0u);
        EXPECT_TRUE(zeros->ComputeDigests());
        EXPECT_EQ(zeros->m_byteSum, 0u);
        EXPECT_EQ(zeros->m_crc32, CrcOf(std::string(70000, '\0')));
        EXPECT_NE(zeros->m_crc32, 0u);
    }
    // Re-read means re-read: an empty file that has gone now fails.
    ASSERT_EQ(unlink(dir.Bytes("empty").c_str()), 0);
    EXPECT_FALSE(empty->ComputeDigests());
}

TEST(ComputeDigests, VanishedAndNonRegularFilesFailInBothModes)
{
    TempDir dir;
    ASSERT_TRUE(dir.Write("gone", "content"));
    std::unique_ptr<CFileData> gone(RecordOf(dir, "gone"));
    ASSERT_EQ(unlink(dir.Bytes("gone").c_str()), 0);
    // A name that has become a FIFO since the scan: never opened for a read
    // that would block.
    ASSERT_TRUE(dir.Write("fifo", "content"));
    std::unique_ptr<CFileData> fifo(RecordOf(dir, "fifo"));
    ASSERT_EQ(unlink(dir.Bytes("fifo").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.Bytes("fifo").c_str(), 0644), 0);
    for (MatchAlgorithm algorithm : {MATCH_CRC32, MATCH_MD5})
    {
        DigestMode::SetForAlgorithm(algorithm);
        EXPECT_FALSE(gone->ComputeDigests()) << algorithm;
        EXPECT_FALSE(fifo->ComputeDigests()) << algorithm;
    }
    EXPECT_FALSE(gone->m_md5);
}

TEST(CFileData, FieldsAndPathViews)
{
    CFileEntry entry;
    entry.attributes = FILE_ATTR_READONLY | FILE_ATTR_HIDDEN | FILE_ATTR_ARCHIVE;
    entry.size = (uint64_t(5) << 32) + 7; // above 4 GiB
    entry.modTime.tv_sec = 1700000000;
    entry.modTime.tv_nsec = 123456789;
    CFileData record("/start/dir/sub/.name", entry);
    record.m_startDirLen = 10;
    EXPECT_FALSE(record.m_writable);
    EXPECT_FALSE(record.m_isDir);
    EXPECT_EQ(record.m_size, (uint64_t(5) << 32) + 7);
    EXPECT_EQ(record.m_modTime.GetValue(), wxLongLong(1700000000123LL));
    EXPECT_EQ(record.GetFullPath(), "/start/dir/sub/.name");
    EXPECT_EQ(record.GetStartDir(), "/start/dir");
    EXPECT_EQ(record.GetRelativePath(), "/sub/.name");
    EXPECT_EQ(record.GetPathTail(), "/.name");

    CFileEntry dirEntry;
    dirEntry.attributes = FILE_ATTR_DIRECTORY;
    EXPECT_TRUE(CFileData("/d", dirEntry).m_isDir);
    EXPECT_TRUE(CFileData("/d", dirEntry).m_writable);
}

TEST(DeriveAttributes, FromModeOwnerAndGroups)
{
    CUserIdentity user;
    user.euid = 1000;
    user.groups = {1000, 27};
    CUserIdentity root;
    root.euid = 0;
    root.groups = {0};
    const uint32_t A = FILE_ATTR_ARCHIVE, R = FILE_ATTR_READONLY, H = FILE_ATTR_HIDDEN, S = FILE_ATTR_SYSTEM;
    struct Case
    {
        const char* what;
        mode_t mode;
        uid_t owner;
        gid_t group;
        const char* name;
        const CUserIdentity& who;
        uint32_t attrs;
    };
    const Case cases[] = {
        {"own writable file", S_IFREG | 0644, 1000, 1000, "a.txt", user, A},
        {"own file without write bit", S_IFREG | 0444, 1000, 1000, "a.txt", user, A | R},
        // The owner's bits decide for the owner, even if the group may write.
        {"own file, only group writable", S_IFREG | 0464, 1000, 27, "a", user, A | R},
        {"group member, group writable", S_IFREG | 0664, 1001, 27, "a", user, A},
        {"group member, group read-only", S_IFREG | 0644, 1001, 27, "a", user, A | R},
        {"other, world writable", S_IFREG | 0666, 1001, 50, "a", user, A},
        {"other, not world writable", S_IFREG | 0664, 1001, 50, "a", user, A | R},
        {"root's file seen by a user", S_IFREG | 0644, 0, 0, "a", user, A | R | S},
        {"root's file seen by root", S_IFREG | 0444, 0, 0, "a", root, A},
        {"hidden name", S_IFREG | 0644, 1000, 1000, ".profile", user, A | H},
        {"dot inside the name is not hidden", S_IFREG | 0644, 1000, 1000, "a.b", user, A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeriveAttributes(c.mode, c.owner, c.group, c.name, c.who), c.attrs) << c.what;
}

TEST(FileNames, BytesThatAreNotUtf8SurviveTheRoundTrip)
{
    const std::string names[] = {"plain",   "gr\xc3\xbc\xc3\x9f", "a\xff", "\xff\xfe\x80", "x\xc3(",
                                 "\xe2\x82"};
    InstallLosslessFileNameConversion();
    for (const std::string& bytes : names)
    {
        const wxString name = FileNameFromBytes(bytes);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(FileNameToBytes(name), bytes);
        // The toolkit's own conversion, used by wxFile and friends, agrees.
        const wxCharBuffer fn = name.fn_str();
        ASSERT_TRUE(fn.data());
        EXPECT_EQ(std::string(fn.data()), bytes);
    }
    EXPECT_EQ(FileNameFromBytes(std::string("gr\xc3\xbc\xc3\x9f")), wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"));
}

TEST(FileDataArrays, OperationsAndOwnership)
{
    struct Counted : CFileData
    {
        Counted(int* alive) : CFileData("/x", CFileEntry()), m_alive(alive) { ++*m_alive; }
        ~Counted() override { --*m_alive; }
        int* m_alive;
    };
    int alive = 0;
    {
        CFileArray owner;
        CFileDataArray view;
        for (int i = 0; i < 5; ++i)
        {
            Counted* r = new Counted(&alive);
            r->m_size = static_cast<uint64_t>(10 - i);
            owner.Add(r);
            view.Add(r);
        }
        EXPECT_EQ(owner.GetCount(), 5u);
        view.Sort([](CFileData** a, CFileData** b) { return (*a)->m_size < (*b)->m_size ? -1 : 1; });
        EXPECT_EQ(view.Item(0)->m_size, 6u);
        EXPECT_EQ(view.Item(4)->m_size, 10u);
        view.RemoveAt(1, 2);
        ASSERT_EQ(view.GetCount(), 3u);
        EXPECT_EQ(view[1]->m_size, 9u);
        EXPECT_EQ(view.Index(owner.Item(0)), 2);
        view.Clear();
        EXPECT_EQ(alive, 5); // a plain array deletes nothing
        CFileData* kept = owner.Item(0);
        owner.RemoveAt(0);
        EXPECT_EQ(owner.Index(kept), wxNOT_FOUND);
        delete kept;
        EXPECT_EQ(alive, 4);
    }
    EXPECT_EQ(alive, 0); // the owning array deletes what it still holds
}
} // namespace

namespace
{
// Names a hostile tree may hold: invalid UTF-8, encoded surrogates, code
// points beyond Unicode, the UTF-8 form of the private-use characters that
// stand for bytes, and the old five- and six-byte forms.
const std::string kHostileNames[] = {
    "\xFE\xB3\xB4\xB4\xB4\xB4\x96\x7F\x56",
    "\xFD\xB4\xB4\xB4\xB4\x96\x7F\x56",
    "a\xED\xA0\x80z",
    "\xED\xB0\x80",
    "\xF4\x90\x80\x80",
    "\xF7\xBF\xBF\xBF",
    "\xC3\x28",
    "\x80",
    "\xFF\xFE",
    "\xF4\x8F\xB3\xBE",
    "\xF4\x8F\xB2\x80\x80",
    "\xC0\xAF",
    "\xE0\x80\xAF",
    "\xF8\x88\x80\x80\x80",
    "\xEF\xBF\xBF",
    "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80",
};
} // namespace

// The text of a name is a lossless and injective image of its bytes: the
// commands may carry it and still reach exactly the file that was found, and
// two names never share a text (they used to: FE B3 B4 B4 B4 B4 96 7F 56 and
// FD B4 B4 B4 B4 96 7F 56 gave the same one).
TEST(FileNames, EveryByteSequenceRoundTripsAndNoTwoShareAText)
{
    InstallLosslessFileNameConversion();
    std::vector<std::string> all(std::begin(kHostileNames), std::end(kHostileNames));
    // Every sequence of one and two bytes, and a sweep of four-byte ones
    // around the boundaries of UTF-8.
    for (int a = 1; a < 256; ++a)
    {
        all.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 1; b < 256; ++b)
            all.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    for (int lead : {0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5})
        for (int b = 0x7F; b <= 0xC0; ++b)
            for (int c : {0x7F, 0x80, 0xB3, 0xBF, 0xC0})
                for (int d : {0x7F, 0x80, 0xBF, 0xC0})
                    all.push_back(std::string{static_cast<char>(lead), static_cast<char>(b),
                                              static_cast<char>(c), static_cast<char>(d)});
    std::map<std::wstring, std::string> seen;
    for (const std::string& bytes : all)
    {
        const wxString name = FileNameFromBytes(bytes);
        ASSERT_EQ(FileNameToBytes(name), bytes);
        ASSERT_TRUE(NameRoundTrips(bytes.data(), bytes.size()));
        const wxCharBuffer fn = name.fn_str();
        ASSERT_TRUE(fn.data());
        ASSERT_EQ(std::string(fn.data()), bytes);
        // The same text may come only from the same bytes (the list repeats some).
        const auto inserted = seen.emplace(name.ToStdWstring(), bytes);
        ASSERT_EQ(inserted.first->second, bytes) << "two names share a text";
    }
    EXPECT_EQ(FileNameFromBytes(std::string("gr\xc3\xbc\xc3\x9f")), wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"));
}

// What the list shows: each undecodable byte as \xHH, never a blank, and only
// characters that have a UTF-16 form.
TEST(FileNames, DisplayTextShowsUndecodableBytes)
{
    const struct
    {
        std::string bytes;
        const char* shown; // UTF-8
    } cases[] = {
        {"\xFE\xB3\xB4\xB4\xB4\xB4\x96\x7F\x56", "\\xFE\\xB3\\xB4\\xB4\\xB4\\xB4\\x96\x7FV"},
        {"\xFD\xB4\xB4\xB4\xB4\x96\x7F\x56", "\\xFD\\xB4\\xB4\\xB4\\xB4\\x96\x7FV"},
        {"a\xED\xA0\x80z", "a\\xED\\xA0\\x80z"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xC3\x28", "\\xC3("},
        {"\x80", "\\x80"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"\xF4\x8F\xB3\xBE", "\\xF4\\x8F\\xB3\\xBE"},
        {"gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameDisplayText(FileNameFromBytes(c.bytes)), wxString::FromUTF8(c.shown)) << c.shown;
    for (const std::string& bytes : kHostileNames)
    {
        const wxString shown = FileNameDisplayText(FileNameFromBytes(bytes));
        EXPECT_FALSE(shown.empty());
        for (wxUniChar ch : shown)
        {
            const wxUint32 v = ch.GetValue();
            EXPECT_TRUE(v < 0xD800 || (v > 0xDFFF && v < 0x10FC00)) << std::hex << v;
        }
    }
}

// A name that holds the text "\x80" must not look like one that holds the byte
// 0x80: a backslash that would read as the start of an escape is doubled,
// with the backslashes right before it, so that an odd run before "xHH" is an
// escaped byte and an even one the text itself.
TEST(FileNames, DisplayTextTellsAnEscapeFromTheTextItLooksLike)
{
    const struct
    {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"\x80", "\\x80"},
        {"\\x80", "\\\\x80"},
        {"a\\x80b", "a\\\\x80b"},
        {"\\xff", "\\\\xff"},
        {"\\xFf.txt", "\\\\xFf.txt"},
        {"\\x80\\x81", "\\\\x80\\\\x81"},
        {"dir\\x41/f", "dir\\\\x41/f"},
        {"\\\\x80", "\\\\\\\\x80"},
        // A backslash before an undecodable byte is doubled too.
        {"\\\x80", "\\\\\\x80"},
        {"\\\\\x80", "\\\\\\\\\\x80"},
        {"\x80x81", "\\x80x81"},
        {"\\x80\x81", "\\\\x80\\x81"},
        // Nothing that could read as an escape: as it is.
        {"\\x8", "\\x8"},
        {"\\x8g", "\\x8g"},
        {"\\X80", "\\X80"},
        {"\\ x80", "\\ x80"},
        {"a\\", "a\\"},
        {"\\\\", "\\\\"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameDisplayText(FileNameFromBytes(c.bytes)), wxString::FromUTF8(c.shown)) << c.shown;

    // No two of the names that come closest look alike.
    const std::string names[] = {"\x80",
                                 "\\x80",
                                 "\\\x80",
                                 "\\\\x80",
                                 "\\\\\x80",
                                 "\\\\\\x80",
                                 "x80",
                                 "\\x80x80",
                                 "\x80\\x80",
                                 "\\x80\x80",
                                 "\\\\x80\x80",
                                 "\\\\\x80x80",
                                 "\x80"
                                 "x80",
                                 "\\\x80\\x80"};
    std::set<std::wstring> seen;
    for (const std::string& bytes : names)
    {
        const wxString shown = FileNameDisplayText(FileNameFromBytes(bytes));
        EXPECT_TRUE(seen.insert(shown.ToStdWstring()).second) << "two names show as " << shown.utf8_string();
    }
}
