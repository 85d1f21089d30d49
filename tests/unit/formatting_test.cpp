#include <gtest/gtest.h>

#include "engine/duplicates.h"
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
