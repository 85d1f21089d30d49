/*
 * Checks that command-line arguments turn into the right CCliOptions, or into a one-line error,
 * through ParseCliArguments and its helpers for sizes, dates and attribute states. Parse builds an
 * argv as main would receive it, with a program name first and a null pointer last, and keeps the
 * result, the options and the message together. Local gives a local-time wxDateTime from a month
 * counted from 1, for comparing the dates that the parser produces. The last tests take the mask
 * text the parser builds from --mask and --exclude and run it through ParseMaskRules,
 * DirExcludedWhole and FileMatchesRules, folder by folder, the way the scan applies them.
 */
#include "cli/clioptions.h"
#include "cli/clisearch.h"
#include "engine/filenames.h"
#include "engine/maskrules.h"
#include "engine/scanfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Runs the parser on a command line given as strings (program name added).
struct Parsed
{
    // ok holds the parser's return value. error is only inspected when ok is false.
    bool ok;
    CCliOptions options;
    wxString error;
};

// args is taken by value because the program name is inserted into it and argv points into its
// strings. Those strings live until Parse returns, which outlasts the parser call.
Parsed Parse(std::vector<std::string> args)
{
    // With the program name in front, the first argument of the test lands at argv[1], as in main.
    args.insert(args.begin(), "kestrine-cli");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // argc is args.size(), so the closing null pointer is not counted, matching the argc/argv
    // contract of main.
    argv.push_back(nullptr);
    Parsed p;
    p.ok = ParseCliArguments(static_cast<int>(args.size()), argv.data(), p.options, p.error);
    return p;
}

wxDateTime Local(int y, int mon, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    // wxDateTime::Month counts from 0, so mon - 1 turns month 3 into March. The time is taken in
    // the local zone.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(mon - 1), y,
                      static_cast<wxDateTime::wxDateTime_t>(h), static_cast<wxDateTime::wxDateTime_t>(min),
                      static_cast<wxDateTime::wxDateTime_t>(s), static_cast<wxDateTime::wxDateTime_t>(ms));
}

} // namespace

TEST(CliOptions, DefaultsMirrorAFreshSearchSheet)
{
    const Parsed p = Parse({"/data"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mask, wxS("*.*"));
    // 1 is the value that "md5" parses to, and sortField 0 is what "path" parses to (see
    // SortAndAlgorithmNames).
    EXPECT_EQ(p.options.matchAlgorithm, 1);
    EXPECT_EQ(p.options.sortField, 0);
    EXPECT_FALSE(p.options.csv);
    EXPECT_FALSE(p.options.summary);
    ASSERT_EQ(p.options.dirs.size(), 1u);
    EXPECT_EQ(p.options.dirs[0], wxS("/data"));
    // The filter that results keeps every file.
    EXPECT_FALSE(p.options.filter.IsActive());
}

// The usual GNU forms of one option all mean the same, and options may follow
// the folders.
TEST(CliOptions, GnuFormsOfAnOptionAgree)
{
    // The forms are a separate value, an attached "=", a short option with a separate value, a
    // short option with the value glued on, the option between the folders, and "--mas", a prefix
    // that only --mask has.
    const std::vector<std::vector<std::string>> forms = {
        {"--mask", "*.txt;~\\tmp\\*.*", "a", "b"}, {"--mask=*.txt;~\\tmp\\*.*", "a", "b"},
        {"-m", "*.txt;~\\tmp\\*.*", "a", "b"},     {"-m*.txt;~\\tmp\\*.*", "a", "b"},
        {"a", "--mask", "*.txt;~\\tmp\\*.*", "b"}, {"a", "b", "--mas=*.txt;~\\tmp\\*.*"},
    };
    for (const auto& form : forms)
    {
        const Parsed p = Parse(form);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.mask, wxS("*.txt;~\\tmp\\*.*"));
        ASSERT_EQ(p.options.dirs.size(), 2u);
        EXPECT_EQ(p.options.dirs[0], wxS("a"));
        EXPECT_EQ(p.options.dirs[1], wxS("b"));
    }
}

TEST(CliOptions, DoubleDashEndsTheOptions)
{
    // After "--" every argument is a folder, even one that looks like an option, and a lone "-" is
    // one too.
    const Parsed p = Parse({"--", "--summary", "-"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.summary);
    ASSERT_EQ(p.options.dirs.size(), 2u);
    EXPECT_EQ(p.options.dirs[0], wxS("--summary"));
    EXPECT_EQ(p.options.dirs[1], wxS("-"));
}

TEST(CliOptions, SortAndAlgorithmNames)
{
    const struct
    {
        const char* name;
        int sort;
    } sorts[] = {{"path", 0}, {"path-desc", 1}, {"date", 2},      {"date-desc", 3},
                 {"size", 4}, {"size-desc", 5}, {"Date-Desc", 3}, {"size-asc", 4}};
    for (const auto& s : sorts)
    {
        const Parsed p = Parse({"--sort", s.name, "d"});
        ASSERT_TRUE(p.ok) << s.name << ": " << p.error;
        EXPECT_EQ(p.options.sortField, s.sort) << s.name;
    }
    const struct
    {
        const char* name;
        int algorithm;
    } algorithms[] = {{"md5", 1}, {"MD5", 1}, {"crc", 0}, {"crc32", 0}};
    for (const auto& a : algorithms)
    {
        const Parsed p = Parse({"-a", a.name, "d"});
        ASSERT_TRUE(p.ok) << a.name << ": " << p.error;
        EXPECT_EQ(p.options.matchAlgorithm, a.algorithm) << a.name;
    }
}

TEST(CliOptions, SizeTexts)
{
    const struct
    {
        const char* text;
        bool ok;
        // Sizes are plain decimal digits with at most one K, M, G or T suffix in either case, each
        // a power of 1024; leading zeros are allowed. 16777215T = (2^24 − 1) × 2^40 still fits in
        // 64 bits, while 16777216T and 18014398509481984K (2^54 × 2^10) are both 2^64 and are
        // rejected.
        uint64_t bytes;
    } cases[] = {
        {"0", true, 0},
        {"100", true, 100},
        {"007", true, 7},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"1K", true, 1024},
        {"1k", true, 1024},
        {"512K", true, 512 * 1024},
        {"3M", true, 3 * 1024 * 1024},
        {"2G", true, 2ull << 30},
        {"5t", true, 5ull << 40},
        {"0T", true, 0},
        {"16777215T", true, 16777215ull << 40},
        {"16777216T", false, 0}, // 2^64: one past the largest size
        {"18014398509481984K", false, 0},
        {"K", false, 0},
        {"1KB", false, 0},
        {"1KiB", false, 0},
        {"1.5M", false, 0},
        {"1 M", false, 0},
        {"-1K", false, 0},
        {"1P", false, 0},
    };
    for (const auto& c : cases)
    {
        // The sentinel shows that a rejected text leaves bytes as it was, which the check below
        // expects.
        uint64_t bytes = 4242;
        EXPECT_EQ(ParseSizeArgument(wxString::FromUTF8(c.text), bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.ok ? c.bytes : 4242u) << c.text;
    }
}

// --max-depth, --one-file-system and --hard-links reach the options; a depth
// is a plain count of folder levels.
TEST(CliOptions, WalkOptions)
{
    const struct
    {
        std::vector<std::string> args;
        bool ok;
        int depth;
        bool oneFileSystem;
        bool hardLinks;
    } cases[] = {
        {{}, true, -1, false, false},
        {{"--max-depth", "0"}, true, 0, false, false},
        {{"--max-depth=3", "--one-file-system"}, true, 3, true, false},
        {{"--one-file-system", "--max-depth", "007", "-H"}, true, 7, true, true},
        {{"--max-depth", "2147483647"}, true, 2147483647, false, false},
        {{"--max-depth", "5", "--max-depth", "1"}, true, 1, false, false},
        {{"--hard-links"}, true, -1, false, true},
        {{"-0H"}, true, -1, false, true},
        {{"--max-depth", "2147483648"}, false, 0, false, false},
        {{"--max-depth", "-1"}, false, 0, false, false},
        {{"--max-depth", "+1"}, false, 0, false, false},
        {{"--max-depth", "1.5"}, false, 0, false, false},
        {{"--max-depth", "1K"}, false, 0, false, false},
        {{"--max-depth", " 1"}, false, 0, false, false},
        {{"--max-depth="}, false, 0, false, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.push_back("d");
        const Parsed p = Parse(args);
        // Only the first two arguments name the case in failure messages: enough to show the
        // option and its value.
        const std::string name = args.size() > 1 ? args[0] + " " + args[1] : args[0];
        ASSERT_EQ(p.ok, c.ok) << name << ": " << p.error;
        if (!c.ok)
        {
            // A rejected depth quotes the text between "invalid depth '" and "' for --max-depth",
            // so the empty value of "--max-depth=" shows as ''.
            EXPECT_TRUE(p.error.StartsWith(wxS("invalid depth '"))) << p.error;
            EXPECT_NE(p.error.Find(wxS("' for --max-depth: give a whole number")), wxNOT_FOUND) << p.error;
            continue;
        }
        EXPECT_EQ(p.options.maxDepth, c.depth) << name;
        EXPECT_EQ(p.options.oneFileSystem, c.oneFileSystem) << name;
        EXPECT_EQ(p.options.hardLinks, c.hardLinks) << name;
    }
}

TEST(CliOptions, DateTexts)
{
    const struct
    {
        const char* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"2024-02-29", true, 2024, 2, 29}, {"2023-12-31", true, 2023, 12, 31},
        {"1970-01-01", true, 1970, 1, 1},  {"2023-02-29", false, 0, 0, 0},
        {"2023-04-31", false, 0, 0, 0},    {"2023-13-01", false, 0, 0, 0},
        {"2023-00-10", false, 0, 0, 0},    {"2023-01-00", false, 0, 0, 0},
        {"2023-1-01", false, 0, 0, 0},     {"20230401", false, 0, 0, 0},
        {" 2023-04-01", false, 0, 0, 0},   {"2023-04-01x", false, 0, 0, 0},
        {"2023/04/01", false, 0, 0, 0},    {"", false, 0, 0, 0},
        {"yesterday", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        wxDateTime date;
        EXPECT_EQ(ParseDateArgument(wxString::FromUTF8(c.text), date), c.ok) << c.text;
        // An accepted date is local midnight of that day. A rejected one leaves date in the
        // invalid state of a default wxDateTime.
        if (c.ok)
            EXPECT_EQ(date, Local(c.y, c.m, c.d)) << c.text;
        else
            EXPECT_FALSE(date.IsValid()) << c.text;
    }
}

// The filter bounds keep the Filter page's meaning: a file on a bound passes.
TEST(CliOptions, FilterBoundsKeepTheirMeaning)
{
    const struct
    {
        std::vector<std::string> args;
        wxDateTime modTime;
        uint64_t size;
        uint32_t attributes;
        bool excluded;
    } cases[] = {
        {{"--before", "2024-03-10"}, Local(2024, 3, 10), 10, 0x20, false},
        {{"--before", "2024-03-10"}, Local(2024, 3, 9, 23, 59, 59, 999), 10, 0x20, true},
        {{"--after", "2024-03-10"}, Local(2024, 3, 10, 23, 59, 59, 999), 10, 0x20, false},
        {{"--after", "2024-03-10"}, Local(2024, 3, 11, 0, 0, 0, 1), 10, 0x20, true},
        {{"--min-size", "100"}, Local(2024, 1, 1), 99, 0x20, true},
        {{"--min-size", "100"}, Local(2024, 1, 1), 100, 0x20, false},
        {{"--max-size", "100"}, Local(2024, 1, 1), 100, 0x20, false},
        {{"--max-size", "100"}, Local(2024, 1, 1), 101, 0x20, true},
        {{"--min-size", "100", "--reverse-filters"}, Local(2024, 1, 1), 101, 0x20, true},
        {{"--min-size", "100", "--reverse-filters"}, Local(2024, 1, 1), 100, 0x20, false},
        {{"--attr", "hidden=set"}, Local(2024, 1, 1), 5, 0x22, true},
        {{"--attr", "hidden=set"}, Local(2024, 1, 1), 5, 0x20, false},
        {{"--attr", "hidden=set", "--reverse-filters"}, Local(2024, 1, 1), 5, 0x22, false},
        {{"--attr", "hidden=set", "--reverse-filters"}, Local(2024, 1, 1), 5, 0x20, true},
        {{"--attr", "read-only=clear", "--attr", "archive=set"}, Local(2024, 1, 1), 5, 0x20, true},
        {{"--attr", "read-only=clear", "--attr", "archive=set"}, Local(2024, 1, 1), 5, 0x21, false},
        // A later state of the same attribute replaces the earlier one.
        {{"--attr", "hidden=set", "--attr", "hidden=any"}, Local(2024, 1, 1), 5, 0x22, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.push_back("d");
        const Parsed p = Parse(args);
        ASSERT_TRUE(p.ok) << p.error;
        // IsExcluded gets the time, the size and the attribute bits of an imagined file. No file
        // is touched.
        const CScanFilter& filter = p.options.filter;
        EXPECT_EQ(filter.IsExcluded(c.modTime, c.size, c.attributes), c.excluded)
            << c.args[0] << " " << c.args[1] << " " << c.modTime.FormatISOCombined() << " " << c.size;
    }
}

TEST(CliOptions, AttributeStatesSetBothMasks)
{
    const struct
    {
        const char* text;
        bool ok;
        uint32_t mask, ignore;
    } cases[] = {
        {"hidden=set", true, 0x02, 0x35}, {"hidden=clear", true, 0x00, 0x35},
        {"hidden=any", true, 0, 0x37},    {"read-only=set", true, 0x01, 0x36},
        {"system=set", true, 0x04, 0x33}, {"directory=set", true, 0x10, 0x27},
        {"archive=clear", true, 0, 0x17}, {"HIDDEN=Set", true, 0x02, 0x35},
        {"hidden", false, 0, 0x37},       {"hidden=", false, 0, 0x37},
        {"hidden=maybe", false, 0, 0x37}, {"colour=set", false, 0, 0x37},
        {"=set", false, 0, 0x37},
    };
    for (const auto& c : cases)
    {
        // Starting from mask 0 and all five bits ignored (0x37) shows exactly which bits each
        // state changes.
        uint32_t mask = 0, ignore = 0x37;
        EXPECT_EQ(ParseAttributeArgument(wxString::FromUTF8(c.text), mask, ignore), c.ok) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
        EXPECT_EQ(ignore, c.ignore) << c.text;
    }
}

TEST(CliOptions, OutputChoices)
{
    // --csv takes the next argument as its file name. The output choices below can all be given
    // together.
    Parsed p = Parse({"--csv", "out.csv", "--summary", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.csv);
    EXPECT_EQ(p.options.csvPath, wxS("out.csv"));
    EXPECT_TRUE(p.options.summary);

    // "-" as the CSV path is accepted when it is attached with "=".
    p = Parse({"--csv=-", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.csvPath, wxS("-"));

    // Help and version need no folder.
    p = Parse({"--help"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.help);
    p = Parse({"-V"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.version);
}

// Every usage error gives one line that says what is wrong.
TEST(CliOptions, UsageErrorsGiveOneClearLine)
{
    // Each message only has to begin with the text given, so a message may say more after it.
    // "--s" fits --sort, --summary and --size, so it is ambiguous. The short -m is reported under
    // its long name. 2K = 2048, which is above 2047, so no file could pass.
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no folder given"},
        {{"--summary"}, "no folder given"},
        {{"--frobnicate", "d"}, "unknown option '--frobnicate'"},
        {{"--frob=1", "d"}, "unknown option '--frob'"},
        {{"-x", "d"}, "unknown option '-x'"},
        {{"--s", "d"}, "ambiguous option '--s'"},
        {{"--summary=yes", "d"}, "option '--summary' takes no value"},
        {{"d", "--mask"}, "option '--mask' needs a value"},
        {{"d", "-m"}, "option '--mask' needs a value"},
        {{"--min-size", "12abc", "d"}, "invalid size '12abc' for --min-size"},
        {{"--max-size", "-5", "d"}, "invalid size '-5' for --max-size"},
        {{"--max-size=", "d"}, "invalid size '' for --max-size"},
        {{"--before", "2023-02-30", "d"}, "invalid date '2023-02-30' for --before"},
        {{"--after", "31.12.2023", "d"}, "invalid date '31.12.2023' for --after"},
        {{"--algorithm", "sha1", "d"}, "invalid algorithm 'sha1'"},
        {{"--sort", "name", "d"}, "invalid order 'name' for --sort"},
        {{"--attr", "hidden=maybe", "d"}, "invalid attribute state 'hidden=maybe'"},
        {{"--csv", "", "d"}, "--csv needs a file name"},
        {{"--csv", "-", "--summary", "d"}, "--summary cannot share standard output"},
        {{"--csv", "-", "--json", "d"}, "--json cannot share standard output with --csv -"},
        {{"--json", "-0", "d"}, "-0 cannot share standard output with --json"},
        {{"--null", "--summary", "d"}, "--summary cannot share standard output with -0"},
        {{"--omit-first", "--csv", "x.csv", "d"}, "--omit-first applies to the listing and to --json"},
        {{"--omit-first", "--summary", "d"}, "--omit-first applies to the listing and to --json"},
        {{"--size", "--json", "d"}, "--size applies to the listing and to -0"},
        {{"-S", "--summary", "d"}, "--size applies to the listing and to -0"},
        {{"-S", "--csv", "-", "d"}, "--size applies to the listing and to -0"},
        {{"--size=5", "d"}, "option '--size' takes no value"},
        {{"--keep", "newest", "d"}, "--keep chooses the file that --omit-first or --link keeps"},
        {{"--link", "copy", "d"}, "invalid way 'copy' for --link: give reflink or hardlink"},
        {{"--link=", "d"}, "invalid way '' for --link"},
        {{"--dry-run", "d"}, "--dry-run shows what --link would do; without --link no file is changed"},
        {{"--link=reflink", "--json", "d"},
         "--link reports what it does on standard output: it cannot go with --json"},
        {{"--link=hardlink", "-0", "d"},
         "--link reports what it does on standard output: it cannot go with -0"},
        {{"--link=hardlink", "--summary", "d"},
         "--link reports what it does on standard output: it cannot go with --summary"},
        {{"--link=hardlink", "--csv", "-", "d"},
         "--link reports what it does on standard output: it cannot go with --csv -"},
        {{"--link=reflink", "-S", "d"},
         "--link reports what it does on standard output: it cannot go with --size"},
        {{"--link=reflink", "--omit-first", "d"},
         "--link reports what it does on standard output: it cannot go with --omit-first"},
        {{"--omit-first", "--keep=largest", "d"}, "invalid rule 'largest' for --keep: give first, newest"},
        {{"--omit-first", "--keep", "", "d"}, "invalid rule '' for --keep"},
        {{"--hard-links=yes", "d"}, "option '--hard-links' takes no value"},
        {{"--exclude", "", "d"}, "invalid pattern '' for --exclude: the pattern names no file or folder"},
        {{"--exclude", "/", "d"}, "invalid pattern '/' for --exclude: the pattern names no file or folder"},
        {{"--exclude", "a;b", "d"}, "invalid pattern 'a;b' for --exclude: ';' separates"},
        {{"--exclude", "a\\*", "d"},
         "invalid pattern 'a\\*' for --exclude: the mask's rules have no escapes"},
        {{"--exclude", "*/.git", "d"},
         "invalid pattern '*/.git' for --exclude: the mask's rules cannot name "
         "files whose name begins with '.'; '*/.git/' leaves out such folders"},
        {{"--max-size", "2X", "d"},
         "invalid size '2X' for --max-size: give a whole number of bytes, or of K"},
        // Requests that no file can meet.
        {{"--min-size", "2K", "--max-size", "2047", "d"}, "--min-size 2K is above --max-size 2047"},
        {{"--max-size=1", "--reverse-filters", "--min-size=1M", "d"}, "--min-size 1M is above --max-size 1"},
        {{"--before", "2024-03-11", "--after", "2024-03-10", "d"},
         "--before 2024-03-11 is later than --after 2024-03-10"},
        {{"--mask", "", "d"}, "--mask '' selects no file"},
        {{"--mask=;", "d"}, "--mask ';' selects no file"},
        {{"--mask", ";;;;", "d"}, "--mask ';;;;' selects no file (the default is *.*)"},
        {{"-m", "~*.bak", "--exclude", "*.tmp", "d"},
         "--mask '~*.bak' selects no file: it has no include rule"},
    };
    for (const auto& c : cases)
    {
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok) << c.message;
        // StartsWith keeps the checks to the part of each message that names the problem.
        EXPECT_TRUE(p.error.StartsWith(wxString::FromUTF8(c.message))) << p.error << " / " << c.message;
        // The message must fit on one line, so a newline anywhere fails the check.
        EXPECT_EQ(p.error.Find(wxS('\n')), wxNOT_FOUND) << p.error;
    }
}

// Bounds that meet, and a zero bound (no bound at all), still let files through;
// a mask with any include rule selects something.
TEST(CliOptions, BoundsThatMeetAreNoError)
{
    // 1K equals 1024, so those bounds meet. A max-size of 0 means no bound at all, so 1T is no
    // conflict. The same day for --before and --after is accepted too. Each mask here has at least
    // one include rule.
    const std::vector<std::vector<std::string>> accepted = {
        {"--min-size", "1K", "--max-size", "1024"},
        {"--min-size", "1T", "--max-size", "0"},
        {"--max-size", "0", "--min-size", "5", "--reverse-filters"},
        {"--before", "2024-03-10", "--after", "2024-03-10"},
        {"--before", "2024-03-10"},
        {"--mask", "~*.bak;*.*"},
        {"--mask", ";*.txt"},
        {"--mask", "\\sub\\"},
    };
    for (const auto& args : accepted)
    {
        std::vector<std::string> withFolder = args;
        withFolder.push_back("d");
        const Parsed p = Parse(withFolder);
        EXPECT_TRUE(p.ok) << args[0] << " " << args[1] << ": " << p.error;
    }
}

// A folder name that is not valid UTF-8 reaches the scan with its bytes intact.
TEST(CliOptions, FolderNameBytesSurvive)
{
    // A lone 0xE9 and the pair 0xFF 0xFE are not valid UTF-8. FileNameToBytes must still give back
    // the exact bytes that were passed in.
    const Parsed p = Parse({"/tmp/caf\xE9", "/tmp/\xFF\xFE"});
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.options.dirs.size(), 2u);
    EXPECT_EQ(FileNameToBytes(p.options.dirs[0]), "/tmp/caf\xE9");
    EXPECT_EQ(FileNameToBytes(p.options.dirs[1]), "/tmp/\xFF\xFE");
}

TEST(CliOptions, HelpNamesEveryOption)
{
    const wxString help = CliUsageText();
    // Option names, value words such as reflink and first-start-folder, and short forms such as
    // -0, -S and -H must all appear somewhere in the usage text.
    for (const char* name : {"--mask",
                             "--algorithm",
                             "--sort",
                             "--min-size",
                             "--max-size",
                             "--before",
                             "--after",
                             "--attr",
                             "--reverse-filters",
                             "--csv",
                             "--summary",
                             "--help",
                             "--version",
                             "--json",
                             "--null",
                             "-0",
                             "--omit-first",
                             "--keep",
                             "first-start-folder",
                             "--link",
                             "reflink",
                             "hardlink",
                             "--dry-run",
                             "--exclude",
                             "--verbose",
                             "--reference",
                             "--size",
                             "-S",
                             "--max-depth",
                             "--one-file-system",
                             "--hard-links",
                             "-H"})
        EXPECT_NE(help.Find(wxString::FromAscii(name)), wxNOT_FOUND) << name;
}

// --reference folders, in order, apart from the start folders; they alone
// are enough to search.
TEST(CliOptions, ReferenceFoldersAreKeptApart)
{
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> dirs, reference;
        const char* error; // part of the message, or null
    } cases[] = {
        {{"--reference", "lib", "d", "--reference=/x/y"}, {"d"}, {"lib", "/x/y"}, nullptr},
        {{"--reference", "lib"}, {}, {"lib"}, nullptr},
        {{"--reference="}, {}, {}, "--reference needs a folder"},
        {{"--reference"}, {}, {}, "needs a value"},
    };
    for (const auto& c : cases)
    {
        const Parsed p = Parse(c.args);
        if (c.error)
        {
            EXPECT_FALSE(p.ok) << c.args[0];
            EXPECT_NE(p.error.Find(c.error), wxNOT_FOUND) << p.error;
            continue;
        }
        ASSERT_TRUE(p.ok) << p.error;
        std::vector<std::string> dirs, reference;
        // wxString values are turned into UTF-8 std::string so the whole lists can be compared
        // with the expected vectors at once.
        for (const wxString& d : p.options.dirs)
            dirs.push_back(d.utf8_string());
        for (const wxString& d : p.options.referenceDirs)
            reference.push_back(d.utf8_string());
        EXPECT_EQ(dirs, c.dirs);
        EXPECT_EQ(reference, c.reference);
    }
}

// The outputs that may go together, and what each option sets.
TEST(CliOptions, ScriptOutputsAndTheirCompanions)
{
    const struct
    {
        std::vector<std::string> args;
        bool json, null, omitFirst, csv, summary, sizes;
    } cases[] = {
        {{"--json", "d"}, true, false, false, false, false, false},
        {{"-0", "d"}, false, true, false, false, false, false},
        {{"--null", "--omit-first", "d"}, false, true, true, false, false, false},
        {{"--json", "--omit-first", "--csv", "out.csv", "d"}, true, false, true, true, false, false},
        {{"-0", "--csv", "out.csv", "d"}, false, true, false, true, false, false},
        {{"--omit-first", "d"}, false, false, true, false, false, false},
        {{"--csv", "out.csv", "--summary", "d"}, false, false, false, true, true, false},
        {{"-S", "d"}, false, false, false, false, false, true},
        {{"--size", "-0", "--omit-first", "d"}, false, true, true, false, false, true},
        {{"-0S", "--csv", "out.csv", "d"}, false, true, false, true, false, true},
    };
    for (const auto& c : cases)
    {
        const Parsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        EXPECT_EQ(p.options.json, c.json) << c.args[0];
        EXPECT_EQ(p.options.nullSeparated, c.null) << c.args[0];
        EXPECT_EQ(p.options.omitFirst, c.omitFirst) << c.args[0];
        EXPECT_EQ(p.options.csv, c.csv) << c.args[0];
        EXPECT_EQ(p.options.summary, c.summary) << c.args[0];
        EXPECT_EQ(p.options.groupSizes, c.sizes) << c.args[0];
    }
}

// --keep sets the rule, and its start folders are the start folders alone,
// in their order: reference folders keep their files anyway.
TEST(CliOptions, KeepRuleAndItsStartFolders)
{
    Parsed p = Parse({"--omit-first", "b", "--reference", "r", "a"});
    ASSERT_TRUE(p.ok) << p.error;
    // keepGiven records whether --keep was on the command line; without it the rule is First.
    EXPECT_FALSE(p.options.keepGiven);
    EXPECT_EQ(p.options.keep.rule, KeepRule::First);
    p = Parse({"--omit-first", "--keep=first-start-folder", "b", "--reference", "r", "a"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.keepGiven);
    EXPECT_EQ(p.options.keep.rule, KeepRule::FirstStartFolder);
    // Only the start folders b and a are listed, in command-line order; the reference folder r is
    // left out.
    EXPECT_EQ(p.options.keep.startFolders, (std::vector<wxString>{"b", "a"}));
    p = Parse({"--json", "--omit-first", "--keep", "oldest", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.keep.rule, KeepRule::Oldest);
}

// Nothing is changed unless --link asks for it; --keep and a CSV file go
// with it.
TEST(CliOptions, LinkIsAskedForByName)
{
    Parsed p = Parse({"d"});
    ASSERT_TRUE(p.ok) << p.error;
    // No --link, no changes: both link and dryRun are off by default.
    EXPECT_FALSE(p.options.link);
    EXPECT_FALSE(p.options.dryRun);
    const struct
    {
        std::vector<std::string> args;
        LinkMode mode;
        bool dryRun;
        KeepRule rule;
    } cases[] = {
        {{"--link=reflink", "d"}, LinkMode::Reflink, false, KeepRule::First},
        {{"--link", "hardlink", "--dry-run", "d"}, LinkMode::HardLink, true, KeepRule::First},
        {{"--dry-run", "--keep=newest", "--link=hardlink", "d"}, LinkMode::HardLink, true, KeepRule::Newest},
        {{"--link=reflink", "--csv", "out.csv", "--keep", "first-start-folder", "d"},
         LinkMode::Reflink,
         false,
         KeepRule::FirstStartFolder},
    };
    for (const auto& c : cases)
    {
        p = Parse(c.args);
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        EXPECT_TRUE(p.options.link) << c.args[0];
        EXPECT_EQ(p.options.linkMode, c.mode) << c.args[0];
        EXPECT_EQ(p.options.dryRun, c.dryRun) << c.args[0];
        EXPECT_EQ(p.options.keep.rule, c.rule) << c.args[0];
    }
}

// A rule written with "/" for the folder separator does what the same rule
// with "\\" does, instead of silently matching nothing; --exclude adds its
// rules after the mask, in order.
TEST(CliOptions, MaskSlashesAndExcludesBuildTheRules)
{
    // Each "/" in a rule becomes "\". The default mask text stays as written apart from that.
    EXPECT_EQ(Parse({"--mask", "*.*;~*/node_modules/*/*.*", "d"}).options.mask,
              wxS("*.*;~*\\node_modules\\*\\*.*"));
    // An --exclude name with no "/" gives two rules in the mask: "~*.bak" for files, and one that
    // leaves out folders of that name with all they hold. A trailing "/" as in "tmp/" gives the
    // folder rule only. The rules follow the mask in the order of the options.
    EXPECT_EQ(Parse({"--mask", "*.txt", "--exclude", "*.bak", "--exclude", "tmp/", "d"}).options.mask,
              wxS("*.txt;~*.bak;~\\*\\*.bak\\*\\*;~\\*\\tmp\\*\\*"));
}

namespace
{

// Whether the scan keeps a file at a path below the start folder ("a/b.txt")
// under a mask text: the file test, and the pruning of each folder on the way,
// as the scan applies them.
bool ScanKeeps(const wxString& maskText, const std::string& relPath)
{
    // The scan's steps are replayed: every folder on the way to the file is tested for pruning
    // first, and only then is the file's name tested.
    const CMaskRules rules = ParseMaskRules(maskText);
    const wxString start = wxS("/start");
    wxString relDir = wxS("\\");
    size_t from = 0;
    // For "a/b/x.bak" the loop checks "a" and then "a/b", leaves relDir as "\a\b\", and from then
    // points past the last "/", at "x.bak".
    for (size_t slash; (slash = relPath.find('/', from)) != std::string::npos; from = slash + 1)
    {
        const wxString folder = wxString::FromUTF8(relPath.substr(0, slash));
        // DirExcludedWhole gets the full path and the length of "/start", so only the part below
        // the start folder is matched.
        if (DirExcludedWhole(start + wxS("/") + folder, rules, start.length()))
            return false;
        relDir += wxString::FromUTF8(relPath.substr(from, slash - from)) + wxS("\\");
    }
    wxString name = wxString::FromUTF8(relPath.substr(from));
    // A name without a dot is matched as if it ended in ".", so "core" is tested as "core.". That
    // is how "*.*" keeps it and "core" leaves it out while "core.c" stays.
    if (!name.Contains(wxS(".")))
        name += wxS(".");
    return FileMatchesRules(name, relDir, rules);
}

} // namespace

// What an --exclude pattern leaves out, file by file: names at any depth
// without a "/", anchored paths with one, folders with everything below.
TEST(CliOptions, ExcludePatternsLeaveOutWhatTheyName)
{
    const struct
    {
        const char* glob;
        const char* path;
        bool kept;
    } cases[] = {
        {"*.bak", "x.bak", false},
        {"*.bak", "a/b/x.bak", false},
        {"*.bak", "a/x.bak.txt", true},
        {"*.bak", "old.bak/inside.txt", false}, // a folder it names goes whole
        {"*.bak", "x.BAK", false},              // the rules ignore case
        {"*/node_modules", "node_modules/x.js", false},
        {"*/node_modules", "a/node_modules/x.js", false},
        {"*/node_modules", "a/b/node_modules/c/d.js", false},
        {"*/node_modules", "a/node_modules.js", true},
        {"*/node_modules", "a/my_node_modules/x.js", true},
        {"**/node_modules", "node_modules/x.js", false},
        {"node_modules", "a/b/node_modules/x.js", false},
        {"node_modules", "a/node_modules", false}, // a file of that name
        {"/node_modules", "node_modules/x.js", false},
        {"/node_modules", "a/node_modules/x.js", true},
        {"./build", "build/out.o", false},
        {"./build", "src/build/out.o", true},
        {"src/*.o", "src/a.o", false},
        {"src/*.o", "lib/a.o", true},
        {"src/*.o", "src/sub/a.o", true},  // a file's name is matched on its own
        {"src/*.o", "src/x.o/a.c", false}, // a folder's name may be matched across "/"
        {"src/gen/", "src/gen/a.c", false},
        {"src/gen/", "src/gen", true}, // a trailing "/" names folders only
        {"src/gen/", "src/general/a.c", true},
        {"a/*/x.txt", "a/b/x.txt", false},
        {"a/*/x.txt", "a/x.txt", true},
        {"a/*", "a/f", false},
        {"a/*", "a/b/c/f", false},
        {"a/*", "ab/f", true},
        {"Makefile", "sub/Makefile", false},
        {"Makefile", "sub/Makefile.am", true},
        {"*file", "Makefile", false}, // the name without a dot
        {"*file", "my.file", false},
        {"*file", "files", true},
        {"core", "core", false},
        {"core", "core.c", true},
        {".cache/", "a/.cache/x", false},
        {".cache/", "a/x.cache/y", true},
        {"*", "x", false},
        {"*", "a/b/x", false},
    };
    for (const auto& c : cases)
    {
        // The --exclude rules come after the default mask, and ScanKeeps runs on the mask text the
        // parser built.
        const Parsed p = Parse({"--exclude", c.glob, "d"});
        ASSERT_TRUE(p.ok) << c.glob << ": " << p.error;
        EXPECT_EQ(ScanKeeps(p.options.mask, c.path), c.kept)
            << "--exclude '" << c.glob << "' on " << c.path << " (mask " << p.options.mask << ")";
        // Without the exclusion the default mask keeps every one of them.
        EXPECT_TRUE(ScanKeeps(wxS("*.*"), c.path)) << c.path;
    }
}

// Folders a pattern names are not even listed, also when several patterns
// are given: the scan prunes them.
TEST(CliOptions, ExcludedFoldersArePruned)
{
    const Parsed p =
        Parse({"--exclude", "*/node_modules", "--exclude", "*.bak", "--exclude", "/build/", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    const CMaskRules rules = ParseMaskRules(p.options.mask);
    // startLen is 2, the length of "/s", so the rules see "/node_modules", "/a/build" and so on.
    const size_t startLen = wxStrlen(wxS("/s"));
    EXPECT_TRUE(DirExcludedWhole(wxS("/s/node_modules"), rules, startLen));
    EXPECT_TRUE(DirExcludedWhole(wxS("/s/a/b/node_modules"), rules, startLen));
    EXPECT_TRUE(DirExcludedWhole(wxS("/s/a/old.bak"), rules, startLen));
    // "/build/" is anchored at the start folder, so /s/build is pruned but /s/a/build is not.
    EXPECT_TRUE(DirExcludedWhole(wxS("/s/build"), rules, startLen));
    EXPECT_FALSE(DirExcludedWhole(wxS("/s/a/build"), rules, startLen));
    EXPECT_FALSE(DirExcludedWhole(wxS("/s/a/src"), rules, startLen));
}
