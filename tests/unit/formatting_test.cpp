#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "assertcounter.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/formatting.h"

namespace
{
TEST(FormatSizeText, ThresholdsAtPowersOfTwo)
{
    const uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {MiB - 1, "1024.00 KB"},
        {MiB, "1.00 MB"},
        {GiB, "1024.00 MB"},
        {GiB + 1, "1.00 GB"},
        {5 * 1024 * GiB, "5120.00 GB"},
        {UINT64_MAX, "17179869184.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeText(c.first), wxString(c.second)) << c.first;
}

TEST(ReplaceSizePlaceholder, ReplacesEveryOccurrenceAndNothingElse)
{
    wxString message = "<B> of <B>, <NUM_FILES> files";
    ReplaceSizePlaceholder(message, "<B>", 1536);
    EXPECT_EQ(message, "1.50 KB of 1.50 KB, <NUM_FILES> files");

    wxString without = "nothing to replace";
    ReplaceSizePlaceholder(without, "<B>", 1);
    EXPECT_EQ(without, "nothing to replace");
}

TEST(FormatNumbers, CountsAndDigests)
{
    EXPECT_EQ(FormatCount(0), "0");
    EXPECT_EQ(FormatCount(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(FormatHex32(0), "0");
    EXPECT_EQ(FormatHex32(0xabc), "abc");
    EXPECT_EQ(FormatHex32(0xFFFFFFFFu), "ffffffff");
    const unsigned char digest[16] = {0x00, 0x01, 0x0a, 0xff, 0x10, 0x20, 0x30, 0x40,
                                      0x50, 0x60, 0x70, 0x80, 0x90, 0xa0, 0xb0, 0xcd};
    EXPECT_EQ(FormatMd5Text(digest), "00010aff102030405060708090a0b0cd");
}

TEST(FormatDateText, IsTheLocalCalendarDay)
{
    // Late in the local evening: a UTC rendering would often give the next day.
    const wxDateTime date(9, wxDateTime::Feb, 2024, 23, 30, 0);
    EXPECT_EQ(FormatDateText(date), "2024-02-09");
    EXPECT_EQ(FormatDateText(wxDateTime(1, wxDateTime::Jan, 1999)), "1999-01-01");
}

TEST(FormatFoundText, FillsBothPlaceholders)
{
    EXPECT_EQ(FormatFoundText(0, 0), "Found 0 duplicate files, 0 bytes");
    EXPECT_EQ(FormatFoundText(1, 5), "Found 1 duplicate file, 5 bytes");
    EXPECT_EQ(FormatFoundText(1000000001ull, 5), "Found 1000000001 duplicate files, 5 bytes");
    EXPECT_EQ(FormatFoundText(2, 2048), "Found 2 duplicate files, 2.00 KB");
    EXPECT_EQ(FormatFoundText(12345678901ull, 1ull << 31), "Found 12345678901 duplicate files, 2.00 GB");
}
} // namespace

namespace
{
wxDateTime FromFileTime(int64_t sec, long nsec = 0)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(sec);
    ts.tv_nsec = nsec;
    wxDateTime date;
    ConvertFileTimeToWx(&date, ts);
    return date;
}
} // namespace

// File systems store 64-bit seconds; milliseconds in 64 bits end near
// +-9.2e15 s. Beyond that the conversion saturates (it used to overflow).
TEST(ConvertFileTimeToWx, SaturatesInsteadOfOverflowing)
{
    const int64_t maxMs = INT64_MAX;
    const int64_t minMs = INT64_MIN + 1; // INT64_MIN is the toolkit's "no date"
    const struct
    {
        int64_t sec;
        long nsec;
        int64_t ms;
    } cases[] = {
        {0, 0, 0},
        {1, 999999999, 1999},
        {-1, 500000000, -500},
        {-210000000000LL, 0, -210000000000000LL},
        {9223372036854775LL, 807000000, maxMs},
        {9223372036854775LL, 808000000, maxMs},
        {9223372036854776LL, 0, maxMs},
        {100000000000000000LL, 0, maxMs},
        {INT64_MAX, 999999999, maxMs},
        {-9223372036854775LL, -808000000, minMs},
        {-9223372036854776LL, 0, minMs},
        {-100000000000000000LL, 0, minMs},
        {INT64_MIN, 0, minMs},
    };
    for (const auto& c : cases)
    {
        const wxDateTime date = FromFileTime(c.sec, c.nsec);
        EXPECT_TRUE(date.IsValid()) << c.sec;
        EXPECT_EQ(date.GetValue().GetValue(), c.ms) << c.sec << " s " << c.nsec << " ns";
    }
}

// A date the calendar text cannot show reliably is written as its seconds;
// nothing asserts and nothing but the seconds' digits is in the text.
TEST(FormatDateColumn, AnyDateHasATextWithoutAssertions)
{
    const struct
    {
        int64_t sec;
        const char* raw; // expected text outside the calendar's range, or null
    } cases[] = {
        {0, nullptr},
        {-62135596800LL + 86400, nullptr}, // 2 January of year 1
        {253402300799LL - 86400, nullptr}, // 30 December 9999
        {-62135596801LL, "@-62135596801"},
        {253402300800LL, "@253402300800"},
        {-210000000000LL, "@-210000000000"},
        {-210866803200LL - 86400, "@-210866889600"}, // before 4714 BC
        {10000000000000000LL, "@9223372036854775"},
        {100000000000000000LL, "@9223372036854775"},
        {-100000000000000000LL, "@-9223372036854776"},
    };
    for (const auto& c : cases)
    {
        const wxDateTime date = FromFileTime(c.sec);
        AssertCounter asserts;
        const wxString column = FormatDateColumn(date);
        const wxString day = FormatDateText(date);
        EXPECT_EQ(asserts.Count(), 0) << c.sec;
        if (c.raw)
        {
            EXPECT_EQ(column, c.raw);
            EXPECT_EQ(day, c.raw);
        }
        else
        {
            EXPECT_TRUE(date.Format("%c", wxDateTime::Local).StartsWith(column)) << c.sec;
            EXPECT_FALSE(column.empty());
            EXPECT_FALSE(column.StartsWith("@"));
        }
    }
    // A millisecond before the epoch is still in the second before it.
    EXPECT_EQ(FormatRawDate(wxDateTime(wxLongLong(-1))), "@-1");
    EXPECT_EQ(FormatRawDate(wxDateTime(wxLongLong(1999))), "@1");
    EXPECT_EQ(FormatDateColumn(wxInvalidDateTime), "");
}

// The list's dates are local times in every language: none names the time
// zone (German's "%c" would add it, English's does not).
TEST(FormatDateColumn, NoLanguageAddsTheTimeZone)
{
    const wxDateTime date = FromFileTime(1718454896); // 2024-06-15, 12:34:56 UTC
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"})
    {
        SCOPED_TRACE(locale);
        const std::string previous = std::setlocale(LC_TIME, nullptr);
        if (!std::setlocale(LC_TIME, locale))
            continue; // not installed here; C.UTF-8 always is
        const wxString column = FormatDateColumn(date);
        const wxString zone = date.Format("%Z", wxDateTime::Local);
        std::setlocale(LC_TIME, previous.c_str());
        EXPECT_TRUE(column.Contains("2024")) << column;
        EXPECT_TRUE(column.Contains("34:56")) << column;
        EXPECT_FALSE(!zone.empty() && column.Contains(zone)) << column << " names " << zone;
    }
}
