#include "cli/clijson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

// Sets the time zone for one test and puts the old one back.
struct TimeZone
{
    std::string old;
    bool had;
    explicit TimeZone(const char* tz)
    {
        const char* o = std::getenv("TZ");
        had = o != nullptr;
        old = o ? o : "";
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (had)
            setenv("TZ", old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

} // namespace

// The byte sequences that trip conversions: only real UTF-8 passes.
TEST(CliJson, Utf8Check)
{
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain.txt", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF, the last code point
        {"\xC3\x28", false},
        {"\x80", false},
        {"\xFF\xFE", false},
        {"\xED\xA0\x80", false},     // an encoded surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xC0\xAF", false},         // overlong "/"
        {"a\xE2\x82", false},        // cut short
        {"\xFE\xB3\xB4\xB4\xB4\xB4\x96\x7FV", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.bytes;
}

TEST(CliJson, Base64OfTheExactBytes)
{
    // The test vectors of RFC 4648, and bytes no text conversion keeps.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\x00\x80", 4), "//4AgA=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64(c.first.data(), c.first.size()), c.second) << c.first;
}

TEST(CliJson, StringEscapes)
{
    EXPECT_EQ(JsonString("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(JsonString("line\nnext\r\ttab"), "\"line\\nnext\\r\\ttab\"");
    EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
    EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}

// Local time with its offset from UTC, east and west, before 1970 too.
TEST(CliJson, IsoTimesCarryTheirOffset)
{
    const struct
    {
        const char* tz;
        long long seconds;
        const char* text;
    } cases[] = {
        {"UTC0", 1704164645, "2024-01-02T03:04:05+00:00"},
        {"IST-5:30", 1704164645, "2024-01-02T08:34:05+05:30"},
        {"XST+3", 1704164645, "2024-01-02T00:04:05-03:00"},
        {"UTC0", -1, "1969-12-31T23:59:59+00:00"},
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
    };
    for (const auto& c : cases)
    {
        TimeZone zone(c.tz);
        wxDateTime t(wxLongLong(c.seconds * 1000));
        EXPECT_EQ(IsoLocalTime(t), c.text) << c.tz << " " << c.seconds;
    }
    // Just before a second ends still counts as that second.
    TimeZone zone("UTC0");
    EXPECT_EQ(IsoLocalTime(wxDateTime(wxLongLong(-1))), "1969-12-31T23:59:59+00:00");
    EXPECT_EQ(IsoLocalTime(wxDateTime(wxLongLong(1999))), "1970-01-01T00:00:01+00:00");
    EXPECT_EQ(IsoLocalTime(wxDateTime()), "");
}

// Times at and beyond what 64 bits of nanoseconds, milliseconds and a year in
// an int hold: each is written exactly while a calendar can hold it, as null
// past that, and no step on the way overflows.
TEST(CliJson, ExtremeModificationTimes)
{
    const int64_t kMax = INT64_MAX;
    const int64_t kMin = INT64_MIN;
    const struct
    {
        int64_t seconds;
        long nanoseconds;
        const char* utc;   // null: "modified" is null
        const char* india; // the same in UTC+05:30
    } cases[] = {
        // The last and first moments 64-bit nanoseconds hold, and just past them:
        // the record's milliseconds still give the time.
        {9223372036, 854775807, "2262-04-11T23:47:16+00:00", "2262-04-12T05:17:16+05:30"},
        {9223372036, 854775808, "2262-04-11T23:47:16+00:00", "2262-04-12T05:17:16+05:30"},
        {9223372037, 0, "2262-04-11T23:47:17+00:00", "2262-04-12T05:17:17+05:30"},
        {-9223372037, 145224192, "1677-09-21T00:12:43+00:00", "1677-09-21T05:42:43+05:30"},
        {-9223372037, 145224191, "1677-09-21T00:12:43+00:00", "1677-09-21T05:42:43+05:30"},
        // The last and first seconds 64-bit milliseconds hold, and past them.
        {kMax / 1000, 0, "+292278994-08-17T07:12:55+00:00", "+292278994-08-17T12:42:55+05:30"},
        {kMax / 1000, 999999999, nullptr, nullptr},
        {kMax / 1000 + 1, 0, nullptr, nullptr},
        {kMin / 1000, 0, "-292275055-05-16T16:47:05+00:00", "-292275055-05-16T22:17:05+05:30"},
        {kMin / 1000 - 1, 999999999, nullptr, nullptr},
        {kMax, 999999999, nullptr, nullptr},
        {kMin, 0, nullptr, nullptr},
        {kMin + 1, 999999999, nullptr, nullptr},
    };
    for (const char* zone : {"UTC0", "IST-5:30"})
    {
        TimeZone tz(zone);
        const bool utc = std::string(zone) == "UTC0";
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << zone << " " << c.seconds << "." << c.nanoseconds);
            CFileEntry entry;
            entry.modTime.tv_sec = static_cast<time_t>(c.seconds);
            entry.modTime.tv_nsec = c.nanoseconds;
            CMatchResult result;
            CDuplicateGroup group;
            group.members.emplace_back(new CFileData(CFileData::FromBytes(), "/t/a", entry));
            result.groups.push_back(std::move(group));
            const std::string json = FormatJson(result, MATCH_CRC32, false);
            const char* text = utc ? c.utc : c.india;
            const std::string expected =
                text ? "\"modified\":\"" + std::string(text) + "\"" : "\"modified\":null";
            EXPECT_NE(json.find(expected), std::string::npos) << json;
            result.DeleteRecords();
        }
    }
}

// Whole seconds beyond the years a struct tm holds have no text, wherever the
// offset of the zone takes them.
TEST(CliJson, IsoTimeOfSecondsAtTheLimitsOfACalendar)
{
    const struct
    {
        const char* tz;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {"UTC0", 67768036191676799LL, "+2147485547-12-31T23:59:59+00:00"},
        {"UTC0", 67768036191676800LL, ""},
        {"IST-5:30", 67768036191676799LL, ""},
        {"XST+3", 67768036191676799LL, "+2147485547-12-31T20:59:59-03:00"},
        {"UTC0", -62135596800LL, "0001-01-01T00:00:00+00:00"},
        {"UTC0", -62135596801LL, "0000-12-31T23:59:59+00:00"},
        {"UTC0", INT64_MAX, ""},
        {"UTC0", INT64_MIN, ""},
        {"IST-5:30", INT64_MAX, ""},
        {"XST+3", INT64_MIN, ""},
    };
    for (const auto& c : cases)
    {
        TimeZone zone(c.tz);
        EXPECT_EQ(IsoLocalTime(c.seconds), c.text) << c.tz << " " << c.seconds;
    }
    // The extreme milliseconds a date holds, rounded down to their seconds.
    TimeZone zone("UTC0");
    EXPECT_EQ(IsoLocalTime(wxDateTime(wxLongLong(INT64_MAX))), "+292278994-08-17T07:12:55+00:00");
    EXPECT_EQ(IsoLocalTime(wxDateTime(wxLongLong(INT64_MIN + 1))), "-292275055-05-16T16:47:04+00:00");
}

namespace
{

CFileData* Record(const std::string& path, time_t modTime, uint64_t size)
{
    CFileEntry entry;
    entry.modTime.tv_sec = modTime;
    entry.size = size;
    return new CFileData(CFileData::FromBytes(), path, entry);
}

CDuplicateGroup Group(std::initializer_list<CFileData*> records)
{
    CDuplicateGroup group;
    for (CFileData* record : records)
        group.members.emplace_back(record);
    return group;
}

} // namespace

// The whole object for a hand-made result: the digests as the first row shows
// them, every file with its time, an undecodable path as its exact bytes
// only, and --omit-first dropping each group's first file only.
TEST(CliJson, ObjectHoldsTheGroups)
{
    TimeZone zone("UTC0");
    CMatchResult result;
    result.groups.push_back(Group({Record("/t/a \"1\"", 1704164645, 5), Record("/t/\xFF\n.txt", 0, 5)}));
    result.groups.push_back(
        Group({Record("/t/e1", 86400, 0), Record("/t/e2", 86400, 0), Record("/t/e3", 86400, 0)}));
    result.duplicateCount = 3;
    result.duplicateBytes = 5;
    result.groups[0][0]->m_md5.reset(new CMd5Digest{0x5d, 0x41, 0x40, 0x2a, 0xbc, 0x4b, 0x2a, 0x76, 0xb9,
                                                    0x71, 0x9d, 0x91, 0x10, 0x17, 0xc5, 0x92});
    result.groups[1][0]->m_md5.reset(new CMd5Digest{});
    result.groups[0][0]->m_crc32 = 0x3610a686;
    result.groups[0][0]->m_byteSum = 0x214;
    result.groups[1][0]->m_crc32 = 0;
    result.groups[1][0]->m_byteSum = 0;

    EXPECT_EQ(FormatJson(result, MATCH_MD5, false),
              "{\"format\":1,\"algorithm\":\"md5\",\"duplicates\":3,\"duplicate_bytes\":5,"
              "\"reference_only_groups\":0,\"groups\":[\n"
              "{\"size\":5,\"md5\":\"5d41402abc4b2a76b9719d911017c592\",\"files\":["
              "{\"path\":\"/t/a \\\"1\\\"\",\"modified\":\"2024-01-02T03:04:05+00:00\"},"
              "{\"path\":null,\"path_base64\":\"L3Qv/woudHh0\","
              "\"modified\":\"1970-01-01T00:00:00+00:00\"}]},\n"
              "{\"size\":0,\"md5\":\"00000000000000000000000000000000\",\"files\":["
              "{\"path\":\"/t/e1\",\"modified\":\"1970-01-02T00:00:00+00:00\"},"
              "{\"path\":\"/t/e2\",\"modified\":\"1970-01-02T00:00:00+00:00\"},"
              "{\"path\":\"/t/e3\",\"modified\":\"1970-01-02T00:00:00+00:00\"}]}\n"
              "]}\n");
    EXPECT_EQ(FormatJson(result, MATCH_CRC32, true),
              "{\"format\":1,\"algorithm\":\"crc\",\"duplicates\":3,\"duplicate_bytes\":5,"
              "\"reference_only_groups\":0,\"groups\":[\n"
              "{\"size\":5,\"crc32\":\"3610a686\",\"checksum\":\"214\",\"files\":["
              "{\"path\":null,\"path_base64\":\"L3Qv/woudHh0\","
              "\"modified\":\"1970-01-01T00:00:00+00:00\"}]},\n"
              "{\"size\":0,\"crc32\":\"0\",\"checksum\":\"0\",\"files\":["
              "{\"path\":\"/t/e2\",\"modified\":\"1970-01-02T00:00:00+00:00\"},"
              "{\"path\":\"/t/e3\",\"modified\":\"1970-01-02T00:00:00+00:00\"}]}\n"
              "]}\n");
    // No group at all, and groups left out for holding reference files only:
    // every key is still there.
    EXPECT_EQ(FormatJson(CMatchResult(), MATCH_MD5, false),
              "{\"format\":1,\"algorithm\":\"md5\",\"duplicates\":0,\"duplicate_bytes\":0,"
              "\"reference_only_groups\":0,\"groups\":[\n]}\n");
    CMatchResult referenceOnly;
    referenceOnly.referenceOnlyGroups = 2;
    EXPECT_EQ(FormatJson(referenceOnly, MATCH_CRC32, true),
              "{\"format\":1,\"algorithm\":\"crc\",\"duplicates\":0,\"duplicate_bytes\":0,"
              "\"reference_only_groups\":2,\"groups\":[\n]}\n");
    result.DeleteRecords();
}
