/*
 * Checks CScanFilter, whose public fields hold date, size and attribute bounds, along two paths.
 * IsActive and IsExcluded decide from those fields whether a given file is kept or excluded.
 * Persist moves the same fields to and from a wxFileConfig settings file: it writes when its flag
 * is true and reads when it is false. The table-driven cases each build a fresh filter, apply a
 * setup lambda and compare one result, so the case text names the failing row. The persistence
 * tests reopen the file, kept in a per-test temporary folder, between writing and reading, and
 * some change the process time zone or numeric locale while they run.
 */
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/scanfilter.h"
#include "engine_testutil.h"

namespace
{
// Short names keep each row of the case tables on one line.
const uint32_t ARCH = FILE_ATTR_ARCHIVE;
const uint32_t HID = FILE_ATTR_HIDDEN;

// A moment in local time.
wxDateTime Local(int year, wxDateTime::Month month, int day, int h = 0, int m = 0, int s = 0, int ms = 0)
{
    // wxDateTime takes day, month and year, then the clock fields, so the arguments are reordered
    // and narrowed to its field type; the result is a local time, not UTC.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(h), static_cast<wxDateTime::wxDateTime_t>(m),
                      static_cast<wxDateTime::wxDateTime_t>(s), static_cast<wxDateTime::wxDateTime_t>(ms));
}

// kDay is the midnight that starts 10 March 2024 and kNoon lies inside that day, so most size and
// attribute cases use a time that no date bound touches.
const wxDateTime kDay = Local(2024, wxDateTime::Mar, 10);
const wxDateTime kNoon = Local(2024, wxDateTime::Mar, 10, 12);

TEST(ScanFilter, DefaultsAndActivity)
{
    // A default-constructed filter has no bound, so nothing is excluded, not even a file with
    // every attribute or with the largest size.
    CScanFilter f;
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(f.IsExcluded(kNoon, 0, ARCH | HID | FILE_ATTR_READONLY | FILE_ATTR_SYSTEM));
    EXPECT_FALSE(f.IsExcluded(kNoon, UINT64_MAX, 0));

    // Reverse alone, or a pattern with every bit ignored, keeps the filter inactive.
    f.m_reverse = true;
    f.m_attrMask = HID;
    EXPECT_FALSE(f.IsActive());
    // While the filter is inactive, IsExcluded keeps the file even though reverse is set.
    EXPECT_FALSE(f.IsExcluded(kNoon, 5, ARCH));

    // Each lambda sets exactly one field on a fresh filter, and any one of them makes IsActive
    // true, including 0x35 and 0 as the ignored set; so neither of those is the value a fresh
    // filter starts with.
    const std::function<void(CScanFilter&)> activators[] = {
        [](CScanFilter& g) { g.m_minDate = kDay; },     [](CScanFilter& g) { g.m_maxDate = kDay; },
        [](CScanFilter& g) { g.m_minSize = 1; },        [](CScanFilter& g) { g.m_maxSize = 1; },
        [](CScanFilter& g) { g.m_ignoreAttrs = 0x35; }, [](CScanFilter& g) { g.m_ignoreAttrs = 0; },
    };
    for (const auto& activate : activators)
    {
        CScanFilter g;
        activate(g);
        EXPECT_TRUE(g.IsActive());
    }
}

// One row of a table: the text printed on failure, the setup to apply, the file's time, size and
// attributes, and whether IsExcluded must report the file excluded.
struct FilterCase
{
    const char* what;
    std::function<void(CScanFilter&)> setup;
    wxDateTime time;
    uint64_t size;
    uint32_t attrs;
    bool excluded;
};

TEST(ScanFilter, BoundsInBothModes)
{
    // The upper date bound is the midnight after the chosen day and is exclusive: times up to
    // nextMidnight minus 1 ms pass, and nextMidnight itself is excluded.
    const wxDateTime nextMidnight = Local(2024, wxDateTime::Mar, 11);
    const wxTimeSpan ms1 = wxTimeSpan::Milliseconds(1);
    auto before = [](CScanFilter& f) { f.m_minDate = kDay; };
    auto after = [nextMidnight](CScanFilter& f) { f.m_maxDate = nextMidnight; };
    auto both = [nextMidnight](CScanFilter& f)
    {
        f.m_minDate = kDay;
        f.m_maxDate = nextMidnight;
    };
    // Wraps a setup so that reverse is switched on after the bounds are set; in reverse mode the
    // bounded range is what gets excluded, and whatever lies outside it stays.
    auto reversed = [](std::function<void(CScanFilter&)> set)
    {
        return [set](CScanFilter& f)
        {
            set(f);
            f.m_reverse = true;
        };
    };
    // The size bounds themselves are kept in both modes. With m_minSize 100, 99 is excluded
    // normally and 100 passes; reversed, 100 and 99 stay, and only sizes above 100, up to
    // UINT64_MAX, are excluded.
    auto less100 = [](CScanFilter& f) { f.m_minSize = 100; };
    // The same holds for m_maxSize 200: 201 is excluded normally, while reversed, 200 stays and
    // 199 and 0 are excluded.
    auto greater200 = [](CScanFilter& f) { f.m_maxSize = 200; };
    auto sizes = [](CScanFilter& f)
    {
        f.m_minSize = 100;
        f.m_maxSize = 200;
    };
    // m_attrMask selects the attribute that excludes: any file with the hidden bit is excluded,
    // whatever other bits it has, and a file without that bit passes.
    auto hiddenChecked = [](CScanFilter& f)
    {
        f.m_attrMask = HID;
        f.m_ignoreAttrs = 0x35;
    };
    // With both fields 0, a file with no attributes at all, or with only the bit 0x100, is
    // excluded, while the archive bit alone lets a file pass.
    auto allUnchecked = [](CScanFilter& f)
    {
        f.m_attrMask = 0;
        f.m_ignoreAttrs = 0;
    };

    // In the date rows, "before" keeps kDay and drops 1 ms earlier; reversed "both" excludes the
    // span from kDay up to but not including nextMidnight and keeps the moments just outside it on
    // either side.
    const FilterCase cases[] = {
        {"before: midnight of the day passes", before, kDay, 10, ARCH, false},
        {"before: a millisecond earlier is out", before, kDay - ms1, 10, ARCH, true},
        {"after: last second of the day passes", after, Local(2024, wxDateTime::Mar, 10, 23, 59, 59), 10,
         ARCH, false},
        {"after: its last millisecond passes", after, nextMidnight - ms1, 10, ARCH, false},
        {"after: the next midnight is the next day, out", after, nextMidnight, 10, ARCH, true},
        {"after: a millisecond later is out", after, nextMidnight + ms1, 10, ARCH, true},
        {"reverse before: later is out", reversed(before), kNoon, 10, ARCH, true},
        {"reverse before: midnight of the day is inside, out", reversed(before), kDay, 10, ARCH, true},
        {"reverse before: earlier stays", reversed(before), kDay - ms1, 10, ARCH, false},
        {"reverse after: earlier is out", reversed(after), kNoon, 10, ARCH, true},
        {"reverse after: the bound itself stays", reversed(after), nextMidnight, 10, ARCH, false},
        {"reverse both: inside is out", reversed(both), kNoon, 10, ARCH, true},
        {"reverse both: after the range stays", reversed(both), nextMidnight + ms1, 10, ARCH, false},
        {"reverse both: before the range stays", reversed(both), kDay - ms1, 10, ARCH, false},
        {"reverse both: the first millisecond is out", reversed(both), kDay, 10, ARCH, true},
        {"reverse both: the last millisecond is out", reversed(both), nextMidnight - ms1, 10, ARCH, true},
        {"reverse both: the next midnight stays", reversed(both), nextMidnight, 10, ARCH, false},
        {"less than 100: 99 is out", less100, kNoon, 99, ARCH, true},
        {"less than 100: 100 passes", less100, kNoon, 100, ARCH, false},
        {"greater than 200: 201 is out", greater200, kNoon, 201, ARCH, true},
        {"greater than 200: 200 passes", greater200, kNoon, 200, ARCH, false},
        {"reverse less than 100: 101 is out", reversed(less100), kNoon, 101, ARCH, true},
        {"reverse less than 100: huge is out", reversed(less100), kNoon, UINT64_MAX, ARCH, true},
        {"reverse less than 100: 100 stays", reversed(less100), kNoon, 100, ARCH, false},
        {"reverse less than 100: 99 stays", reversed(less100), kNoon, 99, ARCH, false},
        {"reverse greater than 200: 199 is out", reversed(greater200), kNoon, 199, ARCH, true},
        {"reverse greater than 200: 200 stays", reversed(greater200), kNoon, 200, ARCH, false},
        {"reverse greater than 200: 0 is out", reversed(greater200), kNoon, 0, ARCH, true},
        {"reverse 100..200: 150 is out", reversed(sizes), kNoon, 150, ARCH, true},
        {"reverse 100..200: 100 stays", reversed(sizes), kNoon, 100, ARCH, false},
        {"reverse 100..200: 200 stays", reversed(sizes), kNoon, 200, ARCH, false},
        {"reverse 100..200: 250 stays", reversed(sizes), kNoon, 250, ARCH, false},
        {"100..200: 250 is out", sizes, kNoon, 250, ARCH, true},
        {"100..200: 50 is out", sizes, kNoon, 50, ARCH, true},
        {"hidden checked: hidden is out", hiddenChecked, kNoon, 10, ARCH | HID, true},
        {"hidden checked: hidden read-only is out", hiddenChecked, kNoon, 10, HID | FILE_ATTR_READONLY, true},
        {"hidden checked: plain passes", hiddenChecked, kNoon, 10, ARCH, false},
        {"reverse hidden checked: hidden stays", reversed(hiddenChecked), kNoon, 10, ARCH | HID, false},
        {"reverse hidden checked: plain is out", reversed(hiddenChecked), kNoon, 10, ARCH, true},
        {"all unchecked: no bits is out", allUnchecked, kNoon, 10, 0, true},
        {"all unchecked: archive passes", allUnchecked, kNoon, 10, ARCH, false},
        {"all unchecked: bits outside the five do not count", allUnchecked, kNoon, 10, 0x100, true},
        // In normal mode the first failing test decides; any test excludes.
        {"size passes, attributes exclude",
         [&](CScanFilter& f)
         {
             // Size 150 passes the minimum of 100, yet the hidden bit still excludes the file, so
             // passing one test does not save it.
             less100(f);
             hiddenChecked(f);
         },
         kNoon, 150, HID, true},
    };
    for (const FilterCase& c : cases)
    {
        // A new filter per row keeps one row's setup from leaking into the next.
        CScanFilter f;
        c.setup(f);
        EXPECT_EQ(f.IsExcluded(c.time, c.size, c.attrs), c.excluded) << c.what;
    }
}

class FilterPersistTest : public ::testing::Test
{
protected:
    // Opens a wxFileConfig backed only by m_file, so each call reads whatever an earlier object
    // flushed to that file.
    std::unique_ptr<wxFileConfig> Open() const
    {
        return std::unique_ptr<wxFileConfig>(
            new wxFileConfig(wxEmptyString, wxEmptyString, m_file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }
    // m_dir is declared before m_file, so it is already constructed when m_file's initializer asks
    // it for a path; swapping the two declarations would call Path on an unconstructed member.
    enginetest::TempDir m_dir;
    wxString m_file = m_dir.Path("Kestrine.cfg");
};

TEST_F(FilterPersistTest, RoundTripThroughTheSettingsFile)
{
    CScanFilter saved;
    saved.m_minDate = Local(2024, wxDateTime::Mar, 5);
    saved.m_maxDate = Local(2024, wxDateTime::Mar, 11); // the chosen day is the 10th
    saved.m_ignoreAttrs = 0x35;
    saved.m_attrMask = HID;
    saved.m_reverse = true;
    // 1u << 20 is 1048576, and the file must hold exactly that decimal text.
    saved.m_maxSize = 1u << 20;
    saved.m_minSize = 100;
    {
        auto config = Open();
        // Written inside a block and flushed, so the file on disk is complete before a second
        // config object opens it.
        saved.Persist(config.get(), true);
        ASSERT_TRUE(config->Flush());
    }

    auto config = Open();
    wxString text;
    EXPECT_TRUE(config->Read("Min Date Filter", &text));
    EXPECT_EQ(text, "2024-03-05");
    EXPECT_TRUE(config->Read("Max Date Filter", &text));
    // The exclusive bound, midnight on 11 March, is stored as the chosen day 2024-03-10; reading
    // adds the day back, as the m_maxDate comparison below checks.
    EXPECT_EQ(text, "2024-03-10");
    EXPECT_TRUE(config->Read("Max Size Filter", &text));
    EXPECT_EQ(text, "1048576");
    EXPECT_TRUE(config->Read("Min Size Filter", &text));
    EXPECT_EQ(text, "100");
    EXPECT_EQ(config->ReadLong("Ignore Attributes", -1), 0x35);
    EXPECT_EQ(config->ReadLong("Skip Files Mask", -1), HID);
    EXPECT_TRUE(config->ReadBool("Reverse Filters", false));

    CScanFilter loaded;
    // Persist with false reads every key back into a default filter.
    loaded.Persist(config.get(), false);
    EXPECT_EQ(loaded.m_minDate, saved.m_minDate);
    EXPECT_EQ(loaded.m_maxDate, saved.m_maxDate);
    EXPECT_EQ(loaded.m_ignoreAttrs, 0x35u);
    EXPECT_EQ(loaded.m_attrMask, HID);
    EXPECT_TRUE(loaded.m_reverse);
    EXPECT_EQ(loaded.m_maxSize, 1048576u);
    EXPECT_EQ(loaded.m_minSize, 100u);
}

TEST_F(FilterPersistTest, EmptyAbsentAndUnparsableValues)
{
    {
        CScanFilter defaults;
        auto config = Open();
        // Invalid dates are written as empty text and an unset size as "0".
        defaults.Persist(config.get(), true);
        wxString text;
        EXPECT_TRUE(config->Read("Min Date Filter", &text));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(config->Read("Max Date Filter", &text));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(config->Read("Max Size Filter", &text));
        EXPECT_EQ(text, "0");
        CScanFilter back;
        back.m_minSize = 7; // overwritten by the stored 0
        // Empty date text leaves both dates invalid, and with the stored zeros the filter reads
        // back inactive.
        back.Persist(config.get(), false);
        EXPECT_FALSE(back.m_minDate.IsValid());
        EXPECT_FALSE(back.m_maxDate.IsValid());
        EXPECT_EQ(back.m_minSize, 0u);
        EXPECT_FALSE(back.IsActive());
    }
    {
        auto config = Open();
        // DeleteAll empties the file, so only the two keys written next exist.
        config->DeleteAll();
        config->Write("Min Date Filter", "not a date");
        config->Write("Skip Files Mask", 2L);
        CScanFilter f;
        const wxDateTime kept = Local(2020, wxDateTime::Jan, 2);
        f.m_minDate = kept;
        f.m_maxSize = 500;
        f.m_reverse = true;
        // f starts with values that differ from the file's, which shows which fields reading
        // leaves alone and which it overwrites.
        f.Persist(config.get(), false);
        EXPECT_EQ(f.m_minDate, kept); // unparsable text leaves the bound
        EXPECT_EQ(f.m_maxSize, 500u); // absent key leaves the field
        // The ignored set, never set here and absent from the file, reads as 0x37, while the mask
        // takes the stored 2.
        EXPECT_EQ(f.m_ignoreAttrs, 0x37u);
        EXPECT_EQ(f.m_attrMask, 2u);
        EXPECT_FALSE(f.m_reverse); // an absent flag reads as false
    }
}

// A stored date beyond the years the date fields take (1 to 9999) is refused,
// and the bound stays as it was: neither wrapped into another year (the
// toolkit's parser keeps years in 16 bits) nor overflowed into any date.
TEST_F(FilterPersistTest, DatesOutOfRangeAreRefused)
{
    const wxDateTime keptMin = Local(2020, wxDateTime::Jan, 2);
    const wxDateTime keptMax = Local(2021, wxDateTime::Jun, 3);
    // Each stored text goes into both date keys. Text starting with "@" is read as seconds since
    // the epoch, so "@1700000000" gives the local day of that instant.
    const struct
    {
        const char* stored;
        wxDateTime day; // invalid: refused
    } cases[] = {
        {"@9223372036854775807", wxInvalidDateTime},
        {"@-9223372036854775808", wxInvalidDateTime},
        {"@999999999999", wxInvalidDateTime},
        {"@-99999999999", wxInvalidDateTime},
        {"99999-01-01", wxInvalidDateTime},
        {"65537-01-01", wxInvalidDateTime}, // 16 bits would make it year 1
        {"10000-01-01", wxInvalidDateTime},
        {"0000-12-31", wxInvalidDateTime},
        {"01/02/99999", wxInvalidDateTime},
        {"9999-12-31", Local(9999, wxDateTime::Dec, 31)},
        {"0001-01-01", Local(1, wxDateTime::Jan, 1)},
        {"2024-02-29", Local(2024, wxDateTime::Feb, 29)},
        {"@1700000000", wxDateTime(static_cast<time_t>(1700000000)).GetDateOnly()},
    };
    for (const auto& c : cases)
    {
        auto config = Open();
        config->Write("Min Date Filter", wxString(c.stored));
        config->Write("Max Date Filter", wxString(c.stored));
        CScanFilter f;
        f.m_minDate = keptMin;
        f.m_maxDate = keptMax;
        f.Persist(config.get(), false);
        // A refused text must leave both bounds untouched; the failure message shows what was read
        // instead.
        if (!c.day.IsValid())
        {
            EXPECT_EQ(f.m_minDate, keptMin) << c.stored << " read as " << f.m_minDate.FormatISOCombined();
            EXPECT_EQ(f.m_maxDate, keptMax) << c.stored << " read as " << f.m_maxDate.FormatISOCombined();
            continue;
        }
        EXPECT_EQ(f.m_minDate, c.day) << c.stored;
        // The upper bound is the midnight after the stored day.
        EXPECT_EQ(f.m_maxDate, c.day + wxDateSpan::Day()) << c.stored;
    }
}

// The start of a local calendar day, by the C library alone: the toolkit's
// own day arithmetic is what is under test.
wxDateTime LocalMidnight(int year, int month, int day)
{
    // A tm_isdst of -1 lets mktime work out whether daylight saving applies, instead of assuming
    // either way.
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return wxDateTime(std::mktime(&tm));
}

// Sets TZ for as long as it lives, then puts the old value back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The old value is copied into a std::string because a later setenv may invalidate the
        // pointer that getenv returned.
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", tz, 1);
        // tzset makes the C library take up the new TZ at once; without it, mktime and localtime
        // may keep using the previous zone.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // m_had tells an unset TZ apart from an empty one, so the destructor unsets the variable
    // rather than setting it to "".
    bool m_had = false;
    std::string m_old;
};

// The "After date" is kept as the midnight that ends the chosen day and
// stored as that day. Around a change of the clocks a day lasts 23 or 25
// hours: the stored day and the bound read back are calendar days, not 24
// hours off the midnight.
TEST_F(FilterPersistTest, AfterDateIsACalendarDayInEveryTimeZone)
{
    // UTC0 is a zone without clock changes, listed beside four zones that have them.
    const char* const zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                 "America/Santiago", "UTC0"};
    const struct
    {
        int year, month, day; // the chosen day
        const char* stored;
    } days[] = {
        {2024, 3, 31, "2024-03-31"},  // 23 hours in Berlin
        {2024, 10, 27, "2024-10-27"}, // 25 hours in Berlin
        {2024, 3, 10, "2024-03-10"},  // 23 hours in New York
        {2024, 11, 3, "2024-11-03"},  // 25 hours in New York
        {2024, 4, 7, "2024-04-07"},   // 24.5 hours on Lord Howe Island
        {2024, 10, 6, "2024-10-06"},  // 23.5 hours on Lord Howe Island
        {2024, 9, 7, "2024-09-07"},   // no midnight after it in Santiago: the clocks skip to 01:00
        {2024, 9, 8, "2024-09-08"},   // 23 hours in Santiago
        {2024, 4, 6, "2024-04-06"},   // 25 hours in Santiago
        {2024, 3, 30, "2024-03-30"},  {2024, 2, 29, "2024-02-29"}, {2023, 12, 31, "2023-12-31"},
    };
    for (const char* zone : zones)
    {
        // The zone holds for the whole inner loop and is restored when tz leaves scope at the end
        // of each pass.
        ScopedTimeZone tz(zone);
        for (const auto& d : days)
        {
            SCOPED_TRACE(std::string(zone) + " " + d.stored);
            // The day after, as the C library counts it.
            std::tm next = {};
            next.tm_year = d.year - 1900;
            next.tm_mon = d.month - 1;
            // mktime normalizes an out-of-range day, so 31 December 2023 plus one becomes 1
            // January 2024; only the fields it rewrites are used afterwards.
            next.tm_mday = d.day + 1;
            next.tm_isdst = -1;
            std::mktime(&next);
            // The bound comes from the calendar's next midnight, not from chosen plus 24 hours,
            // which is what makes it right on 23- and 25-hour days.
            const wxDateTime bound = LocalMidnight(next.tm_year + 1900, next.tm_mon + 1, next.tm_mday);
            const wxDateTime chosen = LocalMidnight(d.year, d.month, d.day);

            CScanFilter saved;
            saved.m_minDate = chosen;
            saved.m_maxDate = bound;
            {
                auto config = Open();
                // Both the chosen day and its exclusive bound must be stored as the same date
                // text.
                saved.Persist(config.get(), true);
                wxString text;
                EXPECT_TRUE(config->Read("Min Date Filter", &text));
                EXPECT_EQ(text.utf8_string(), d.stored);
                EXPECT_TRUE(config->Read("Max Date Filter", &text));
                EXPECT_EQ(text.utf8_string(), d.stored);
            }
            auto config = Open();
            CScanFilter loaded;
            loaded.Persist(config.get(), false);
            // Midnights: the text to the second is the whole value.
            EXPECT_EQ(loaded.m_minDate.FormatISOCombined(), chosen.FormatISOCombined());
            EXPECT_EQ(loaded.m_maxDate.FormatISOCombined(), bound.FormatISOCombined());
            // The last moment of the chosen day passes, the next midnight does not.
            EXPECT_FALSE(loaded.IsExcluded(bound - wxTimeSpan::Milliseconds(1), 1, FILE_ATTR_ARCHIVE));
            EXPECT_TRUE(loaded.IsExcluded(bound, 1, FILE_ATTR_ARCHIVE));
        }
    }
}

TEST_F(FilterPersistTest, SizesComeBackExactly)
{
    // Seven digits and more were the ones a floating-point form rounded.
    const uint64_t sizes[] = {1, 999999, 1234567, 9007199254740993ull, UINT64_MAX};
    for (uint64_t size : sizes)
    {
        CScanFilter f;
        f.m_maxSize = size;
        // With size 1 the minimum is 0, which must round-trip as well.
        f.m_minSize = size - 1;
        auto config = Open();
        f.Persist(config.get(), true);
        // Flushed and reopened so the values are read from the file, not from the config object's
        // memory.
        ASSERT_TRUE(config->Flush());
        auto reopened = Open();
        wxString text;
        reopened->Read("Max Size Filter", &text);
        EXPECT_EQ(text, wxString::Format("%llu", static_cast<unsigned long long>(size)));
        CScanFilter back;
        back.Persist(reopened.get(), false);
        EXPECT_EQ(back.m_maxSize, size) << size;
        EXPECT_EQ(back.m_minSize, size - 1) << size;
    }
}

TEST_F(FilterPersistTest, OlderFloatingPointSizesStillRead)
{
    const struct
    {
        const char* stored;
        uint64_t size;
    } cases[] = {{"1.23457e+06", 1234570u}, {"1.5e+06", 1500000u}, {"100", 100u}, {"-3", 0u}};
    for (const auto& c : cases)
    {
        auto config = Open();
        config->Write("Max Size Filter", wxString(c.stored));
        CScanFilter back;
        back.Persist(config.get(), false);
        EXPECT_EQ(back.m_maxSize, c.size) << c.stored;
    }

    // A German locale must not turn the stored "." into a decimal comma.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Two spellings of the German locale are tried; the test is skipped if neither exists, and a
    // failed setlocale leaves the locale as it was.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed to give a decimal comma";
    auto config = Open();
    config->Write("Max Size Filter", wxString("1.5e+06"));
    CScanFilter back;
    back.Persist(config.get(), false);
    // The locale is restored before the assertion, so the rest of the run keeps the previous
    // numeric locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(back.m_maxSize, 1500000u);
}
} // namespace
