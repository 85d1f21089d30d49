// Conversions between scan filter values and the fields of the sheet's Filter page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "dialogs/filterexchange.h"

namespace
{
// A bound is written as plain decimal digits with no unit or separators, up to the full uint64
// maximum.
TEST(FilterExchangeSize, TextOfABound)
{
    EXPECT_EQ(SizeBoundToText(0), "0");
    EXPECT_EQ(SizeBoundToText(1000), "1000");
    EXPECT_EQ(SizeBoundToText(18446744073709551615ULL), "18446744073709551615");
}

TEST(FilterExchangeSize, BoundFromText)
{
    // Parsing skips leading whitespace and reads digits up to the first non-digit, so "12abc"
    // gives 12 and "1.5e3" gives 1. Empty, non-numeric, negative or out-of-range text gives 0
    // rather than an error.
    const struct
    {
        const char* text;
        std::uint64_t value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"1000", 1000},
        {"12abc", 12},
        {"abc", 0},
        {"  42", 42},
        {"\t7 bytes", 7},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", 0}, // out of range
        {"-1", 0},
        {" -5", 0},
        {"1.5e3", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeBoundFromText(wxString::FromUTF8(c.text)), c.value) << '"' << c.text << '"';
}

TEST(FilterExchangeSize, RoundTripOfBounds)
{
    // Any value written as text must read back unchanged.
    for (std::uint64_t v : {0ULL, 1ULL, 99ULL, 1048576ULL, 123456789012345ULL})
        EXPECT_EQ(SizeBoundFromText(SizeBoundToText(v)), v);
}

// Switches TZ to a zone with daylight saving for each test, then restores the previous value, or
// unsets TZ if it had none. This keeps the zone from leaking into other tests.
class FilterExchangeDates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (m_hadTz)
            m_oldTz = tz;
        // A zone with daylight saving, so the 23- and 25-hour days exist.
        setenv("TZ", "Europe/Berlin", 1);
        // tzset makes the C library re-read TZ after the setenv call.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

// MaxDateFromPicker turns a picked day into an exclusive upper bound at the next midnight, and
// AfterDateForPicker maps such a bound back to the day the picker shows.
TEST_F(FilterExchangeDates, AfterDateIsTheDayBeforeTheBound)
{
    const struct
    {
        wxDateTime::wxDateTime_t day;
        wxDateTime::Month month;
        int year;
    } days[] = {
        {15, wxDateTime::Nov, 2016},
        {26, wxDateTime::Mar, 2016}, // the next day has 23 hours
        {30, wxDateTime::Oct, 2016}, // this day has 25 hours
        {31, wxDateTime::Dec, 2016},
    };
    for (const auto& d : days)
    {
        const wxDateTime picked(d.day, d.month, d.year);
        const wxDateTime bound = MaxDateFromPicker(picked);
        SCOPED_TRACE(picked.FormatISODate().utf8_string());
        // The bound is the midnight that starts the next calendar day.
        EXPECT_EQ(bound, wxDateTime(d.day, d.month, d.year).Add(wxDateSpan::Day()));
        EXPECT_EQ(bound.GetHour(), 0);
        EXPECT_EQ(AfterDateForPicker(bound), picked);
        // A bound computed as 24 hours later still shows the picked day.
        EXPECT_EQ(AfterDateForPicker(picked + wxTimeSpan::Milliseconds(86400000)), picked);
    }
    EXPECT_EQ(MaxDateFromPicker(wxDateTime(15, wxDateTime::Nov, 2016)),
              wxDateTime(16, wxDateTime::Nov, 2016));
}

TEST_F(FilterExchangeDates, NoDateStaysNoDate)
{
    // An invalid date passes through both conversions as invalid.
    EXPECT_FALSE(AfterDateForPicker(wxDefaultDateTime).IsValid());
    EXPECT_FALSE(MaxDateFromPicker(wxDefaultDateTime).IsValid());
}

// Each attribute has a three-state box. A bit in the ignore mask shows as undetermined; otherwise
// the box is checked or unchecked from the values mask. CollectAttributeBox turns the states back
// into both masks.
TEST(FilterExchangeAttributes, BoxStatesAndBackAgain)
{
    const int bits[] = {FILE_ATTR_READONLY, FILE_ATTR_HIDDEN, FILE_ATTR_DIRECTORY, FILE_ATTR_ARCHIVE,
                        FILE_ATTR_SYSTEM};
    const struct
    {
        int values, ignore;
        wxCheckBoxState states[5]; // read only, hidden, directory, archive, system
    } cases[] = {
        {0,
         0x37,
         {wxCHK_UNDETERMINED, wxCHK_UNDETERMINED, wxCHK_UNDETERMINED, wxCHK_UNDETERMINED,
          wxCHK_UNDETERMINED}},
        {0x02,
         0x31,
         {wxCHK_UNDETERMINED, wxCHK_CHECKED, wxCHK_UNDETERMINED, wxCHK_UNDETERMINED, wxCHK_UNCHECKED}},
        {0, 0, {wxCHK_UNCHECKED, wxCHK_UNCHECKED, wxCHK_UNCHECKED, wxCHK_UNCHECKED, wxCHK_UNCHECKED}},
        {0x35, 0x02, {wxCHK_CHECKED, wxCHK_UNDETERMINED, wxCHK_CHECKED, wxCHK_CHECKED, wxCHK_CHECKED}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "values " << c.values << " ignore " << c.ignore);
        // Both masks start empty and are rebuilt one box at a time. For example, values 0x02 with
        // ignore 0x31 shows hidden checked, system unchecked and the other three undetermined.
        int values = 0, ignore = 0;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(AttributeBoxState(bits[i], c.values, c.ignore), c.states[i]) << i;
            CollectAttributeBox(c.states[i], bits[i], values, ignore);
        }
        // None of these cases has a bit both set and ignored, which is why the round trip restores
        // both masks exactly.
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(ignore, c.ignore);
    }
    // A bit that is both ignored and set shows the third state and comes back ignored only.
    EXPECT_EQ(AttributeBoxState(FILE_ATTR_HIDDEN, FILE_ATTR_HIDDEN, FILE_ATTR_HIDDEN), wxCHK_UNDETERMINED);
}
} // namespace

namespace
{
// The date fields' form for the locales' short date formats: two-digit years
// become four, formats with names or other fields fall back to ISO 8601.
TEST(FilterExchangeDate, FieldFormatAndHint)
{
    // Two-digit years become %Y, %e becomes %d, and named months, %x or an empty format fall back
    // to ISO. The hint spells the field form in letters and offers ISO as an alternative unless
    // the form already is ISO.
    const struct
    {
        const char* locale;
        const char* format;
        const char* hint;
    } cases[] = {
        {"%m/%d/%y", "%m/%d/%Y", "MM/DD/YYYY or YYYY-MM-DD"},
        {"%d.%m.%Y", "%d.%m.%Y", "DD.MM.YYYY or YYYY-MM-DD"},
        {"%d/%m/%y", "%d/%m/%Y", "DD/MM/YYYY or YYYY-MM-DD"},
        {"%Y-%m-%d", "%Y-%m-%d", "YYYY-MM-DD"},
        {"%e.%m.%Y", "%d.%m.%Y", "DD.MM.YYYY or YYYY-MM-DD"},
        {"%b %d %Y", "%Y-%m-%d", "YYYY-MM-DD"},
        {"%x", "%Y-%m-%d", "YYYY-MM-DD"},
        {"", "%Y-%m-%d", "YYYY-MM-DD"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DateFieldFormat(c.locale), c.format) << c.locale;
        EXPECT_EQ(DateFieldHint(DateFieldFormat(c.locale)), c.hint) << c.locale;
    }
}

// Text and date both ways, the first and last days included; what is not a
// date of either form is refused rather than guessed.
TEST(FilterExchangeDate, TextRoundTripsAndRefusals)
{
    const wxString us = "%m/%d/%Y", de = "%d.%m.%Y";
    const struct
    {
        wxString format;
        wxDateTime date;
        const char* text;
    } shown[] = {
        {us, wxDateTime(1, wxDateTime::Jan, 1), "01/01/0001"},
        {us, wxDateTime(31, wxDateTime::Dec, 9999), "12/31/9999"},
        {us, wxDateTime(4, wxDateTime::Mar, 1901), "03/04/1901"},
        {de, wxDateTime(4, wxDateTime::Mar, 1901), "04.03.1901"},
        {us, wxDefaultDateTime, ""},
    };
    for (const auto& c : shown)
    {
        EXPECT_EQ(DateFieldText(c.date, c.format), c.text);
        // back starts as a valid date, so the empty-text case shows that parsing returns true and
        // resets the date to invalid.
        wxDateTime back(1, wxDateTime::Jun, 2000);
        EXPECT_TRUE(ParseDateFieldText(c.text, c.format, &back)) << c.text;
        EXPECT_EQ(back.IsValid(), c.date.IsValid()) << c.text;
        if (c.date.IsValid())
        {
            EXPECT_EQ(back, c.date) << c.text;
        }
    }
    // ISO text is accepted under either field format, one-digit days and months are accepted, and
    // surrounding spaces are trimmed. Two-digit years, impossible months or days, year 0, the
    // wrong order for the format, trailing text and words are all refused.
    const struct
    {
        const char* text;
        wxString format;
        wxDateTime date; // invalid: refused
    } typed[] = {
        {"2020-01-01", us, wxDateTime(1, wxDateTime::Jan, 2020)},
        {" 2020-1-31 ", de, wxDateTime(31, wxDateTime::Jan, 2020)},
        {"1/31/2020", us, wxDateTime(31, wxDateTime::Jan, 2020)},
        {"31.1.2020", de, wxDateTime(31, wxDateTime::Jan, 2020)},
        {"0001-01-01", de, wxDateTime(1, wxDateTime::Jan, 1)},
        {"01/31/20", us, wxDefaultDateTime},
        {"2020-13-01", us, wxDefaultDateTime},
        {"2021-02-29", us, wxDefaultDateTime},
        {"0000-01-01", us, wxDefaultDateTime},
        {"31.01.2020", us, wxDefaultDateTime},
        {"2020-01-01x", us, wxDefaultDateTime},
        {"tomorrow", us, wxDefaultDateTime},
    };
    for (const auto& c : typed)
    {
        wxDateTime date;
        EXPECT_EQ(ParseDateFieldText(c.text, c.format, &date), c.date.IsValid()) << c.text;
        if (c.date.IsValid())
        {
            EXPECT_EQ(date, c.date) << c.text;
        }
    }
}
} // namespace
