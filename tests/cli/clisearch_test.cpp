#include "cli/clijson.h"
#include "cli/clisearch.h"
#include "engine/filedata.h"
#include "engine/filenames.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

// A temporary folder, with files written by their byte paths.
struct Tree
{
    std::string root;
    Tree()
    {
        char tmpl[] = "/tmp/kestrine-cli-XXXXXX";
        root = mkdtemp(tmpl);
    }
    ~Tree() { wxFileName::Rmdir(FileNameFromBytes(root), wxPATH_RMDIR_RECURSIVE); }
    void File(const std::string& rel, const std::string& content) const
    {
        const std::string path = root + "/" + rel;
        const size_t slash = path.rfind('/');
        std::string dir;
        for (size_t i = root.size() + 1; i <= slash; ++i)
        {
            if (path[i] == '/')
                ::mkdir(path.substr(0, i).c_str(), 0755);
        }
        std::ofstream(path, std::ios::binary) << content;
    }
    wxString Root() const { return FileNameFromBytes(root); }
};

CCliOptions OptionsFor(const Tree& tree, int algorithm, int sort)
{
    CCliOptions o;
    o.matchAlgorithm = MatchAlgorithmFromIndex(algorithm);
    o.sortField = SortOrderFromIndex(sort);
    o.dirs.push_back(tree.Root());
    return o;
}

// Holds a search's records until the end of a test.
struct Search
{
    CFileArray files;
    CMatchResult result;
    bool cancelled = false;
    explicit Search(const CCliOptions& options) { result = RunSearch(options, files, nullptr, cancelled); }
    ~Search() { result.DeleteRecords(); }
};

} // namespace

TEST(CliSearch, ListingPrintsEachGroupThenABlankLine)
{
    Tree t;
    t.File("a", "hello");
    t.File("sub/b", "hello");
    t.File("c", "world"); // same size, other content
    t.File("e1", "");
    t.File("e2", ""); // empty files are duplicates of each other
    t.File("x.bin", "xyz");
    for (int algorithm : {0, 1})
    {
        Search s(OptionsFor(t, algorithm, 0));
        EXPECT_FALSE(s.cancelled);
        const std::string& r = t.root;
        EXPECT_EQ(FormatGroupListing(s.result), r + "/a\n" + r + "/sub/b\n\n" + r + "/e1\n" + r + "/e2\n\n")
            << "algorithm " << algorithm;
    }
}

// -0 and --omit-first: the same groups, a name with a newline kept whole.
TEST(CliSearch, NulListingAndOmitFirst)
{
    Tree t;
    t.File("a", "hello");
    t.File("b\nc", "hello");
    t.File("d", "hello");
    t.File("e1", "");
    t.File("e2", "");
    Search s(OptionsFor(t, 1, 0));
    const std::string& r = t.root;
    using namespace std::string_literals;
    EXPECT_EQ(FormatGroupListing(s.result, false, '\0'),
              r + "/a\0"s + r + "/b\nc\0"s + r + "/d\0\0"s + r + "/e1\0"s + r + "/e2\0\0"s);
    EXPECT_EQ(FormatGroupListing(s.result, true, '\0'), r + "/b\nc\0"s + r + "/d\0\0"s + r + "/e2\0\0"s);
    // The plain listing escapes the line break; -0 gives it exactly.
    EXPECT_EQ(FormatGroupListing(s.result, true), r + "/b\\nc\n" + r + "/d\n\n" + r + "/e2\n\n");
}

// --keep picks the file --omit-first leaves out, in the listing and in
// --json alike; a reference file is left out whatever the rule.
TEST(CliSearch, OmitFirstLeavesOutTheFileTheKeepRuleKeeps)
{
    Tree t;
    t.File("a", "hello");
    t.File("deeper/b", "hello");
    t.File("c", "hello");
    const auto setTime = [&t](const char* rel, time_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (t.root + "/" + rel).c_str(), times, 0), 0) << rel;
    };
    setTime("a", 2000000000);
    setTime("deeper/b", 1000000000);
    setTime("c", 1500000000);
    const std::string& r = t.root;
    const struct
    {
        KeepRule rule;
        std::string listed;
    } cases[] = {
        {KeepRule::First, r + "/c\n" + r + "/deeper/b\n\n"},
        {KeepRule::Newest, r + "/c\n" + r + "/deeper/b\n\n"},
        {KeepRule::Oldest, r + "/a\n" + r + "/c\n\n"},
        {KeepRule::LongestPath, r + "/a\n" + r + "/c\n\n"},
        {KeepRule::ShortestPath, r + "/c\n" + r + "/deeper/b\n\n"},
    };
    Search s(OptionsFor(t, 1, 0));
    for (const auto& c : cases)
    {
        CKeepPolicy keep;
        keep.rule = c.rule;
        EXPECT_EQ(FormatGroupListing(s.result, true, '\n', nullptr, false, keep), c.listed)
            << KeepRuleName(c.rule);
        const std::string json = FormatJson(s.result, MATCH_MD5, true, keep);
        for (const char* name : {"/a\"", "/c\"", "/deeper/b\""})
            EXPECT_EQ(json.find(name) != std::string::npos,
                      c.listed.find(std::string(name, std::strlen(name) - 1) + "\n") != std::string::npos)
                << KeepRuleName(c.rule) << " " << name << "\n"
                << json;
    }

    CCliOptions withReference = OptionsFor(t, 1, 0);
    withReference.referenceDirs.push_back(t.Root() + wxS("/deeper"));
    Search referenced(withReference);
    CKeepPolicy newest;
    newest.rule = KeepRule::Newest;
    EXPECT_EQ(FormatGroupListing(referenced.result, true, '\n', nullptr, false, newest),
              r + "/a\n" + r + "/c\n\n");
}

TEST(CliSearch, ListingKeepsFileNameBytes)
{
    Tree t;
    t.File("\xFF.bin", "same");
    t.File("copy \"1\".bin", "same");
    Search s(OptionsFor(t, 1, 0));
    const std::string& r = t.root;
    EXPECT_EQ(FormatGroupListing(s.result), r + "/copy \"1\".bin\n" + r + "/\xFF.bin\n\n");
}

TEST(CliSearch, NoDuplicatesPrintNothing)
{
    Tree t;
    t.File("a", "1");
    t.File("b", "22");
    Search s(OptionsFor(t, 1, 0));
    EXPECT_EQ(FormatGroupListing(s.result), "");
    EXPECT_TRUE(ResultRows(s.result, MATCH_MD5).empty());
}

// The rows are the window's cells: size and digests on a group's first row
// (digests are made for the CSV file, which shows them).
TEST(CliSearch, ResultRowsCarryTheDigestColumnsOfTheAlgorithm)
{
    Tree t;
    t.File("a", "hello");
    t.File("b", "hello");
    const auto forCsv = [&t](int algorithm)
    {
        CCliOptions o = OptionsFor(t, algorithm, 0);
        o.csv = true;
        o.csvPath = wxS("-");
        return o;
    };
    {
        Search s(forCsv(0));
        const std::vector<wxArrayString> rows = ResultRows(s.result, MATCH_CRC32);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0].size(), 5u);
        ASSERT_EQ(rows[1].size(), 5u);
        EXPECT_EQ(rows[0][0], t.Root() + wxS("/a"));
        EXPECT_FALSE(rows[0][1].empty());
        EXPECT_EQ(rows[0][2], wxS("5"));
        EXPECT_EQ(rows[0][3], wxS("3610a686")); // CRC-32 of "hello"
        EXPECT_EQ(rows[0][4], wxS("214"));      // 104+101+108+108+111 = 532
        EXPECT_EQ(rows[1][0], t.Root() + wxS("/b"));
        EXPECT_FALSE(rows[1][1].empty());
        EXPECT_EQ(rows[1][2] + rows[1][3] + rows[1][4], wxS(""));
    }
    {
        Search s(forCsv(1));
        const std::vector<wxArrayString> rows = ResultRows(s.result, MATCH_MD5);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0].size(), 4u);
        EXPECT_EQ(rows[0][3], wxS("5d41402abc4b2a76b9719d911017c592")); // MD5 of "hello"
        ASSERT_EQ(rows[1].size(), 4u);
        EXPECT_EQ(rows[1][2] + rows[1][3], wxS(""));
    }
}

TEST(CliSearch, OptionsReachTheScanAndTheMatching)
{
    Tree t;
    t.File("big1", "0123456789");
    t.File("big2", "0123456789");
    t.File("small1", "abc");
    t.File("small2", "abc");
    t.File("skip.tmp", "abc");
    CCliOptions o = OptionsFor(t, 1, 5); // size descending: the order found
    o.mask = wxS("*.*;~*.tmp");
    {
        Search s(o);
        const std::string& r = t.root;
        EXPECT_EQ(FormatGroupListing(s.result),
                  r + "/big1\n" + r + "/big2\n\n" + r + "/small1\n" + r + "/small2\n\n");
    }
    o.filter.m_minSize = 4; // "Less than": the small files are left out
    {
        Search s(o);
        const std::string& r = t.root;
        EXPECT_EQ(FormatGroupListing(s.result), r + "/big1\n" + r + "/big2\n\n");
    }
    o.filter.m_minSize = 0;
    o.sortField = SORT_SIZE_ASC;
    {
        Search s(o);
        const std::string& r = t.root;
        EXPECT_EQ(FormatGroupListing(s.result),
                  r + "/small1\n" + r + "/small2\n\n" + r + "/big1\n" + r + "/big2\n\n");
        EXPECT_EQ(s.result.duplicateCount, 2u);
        EXPECT_EQ(s.result.duplicateBytes, 13u);
    }
}

// A bad start path among good ones: the others are still searched, and the
// bad one gets its line; items passed over on purpose only when verbose.
TEST(CliSearch, BadStartPathsAreNamedAndTheRestSearched)
{
    Tree t;
    t.File("a/1", "same");
    t.File("b/2", "same");
    t.File("file", "x");
    const struct
    {
        std::string bad;
        const char* reason;
    } cases[] = {
        {t.root + "/missing", "No such file or directory"},
        {t.root + "/file", "Not a directory"},
    };
    for (const auto& c : cases)
    {
        CCliOptions o = OptionsFor(t, MATCH_MD5, SORT_PATH_ASC);
        o.dirs = {t.Root() + wxS("/a"), FileNameFromBytes(c.bad), t.Root() + wxS("/b")};
        Search s(o);
        EXPECT_EQ(FormatGroupListing(s.result), t.root + "/a/1\n" + t.root + "/b/2\n\n") << c.bad;
        bool failures = false;
        const std::vector<std::string> lines = SkippedItemLines(s.result.skipped, false, &failures);
        EXPECT_TRUE(failures) << c.bad;
        ASSERT_EQ(lines.size(), 1u) << c.bad;
        EXPECT_EQ(lines[0], "cannot read " + c.bad + ": " + c.reason);
    }
}

TEST(CliSearch, SkippedItemLines)
{
    const CSkippedItems items = {
        CSkippedItem::Failure("/d/locked", EACCES, true),
        CSkippedItem::OnPurpose("/proc", wxS("kernel file system"), true),
        CSkippedItem::Failure("/d/caf\xE9", EIO, false),
    };
    bool failures = false;
    EXPECT_EQ(SkippedItemLines(items, false, &failures),
              (std::vector<std::string>{"cannot read /d/locked: Permission denied",
                                        "cannot read /d/caf\xE9: I/O error"}));
    EXPECT_TRUE(failures);
    EXPECT_EQ(SkippedItemLines(items, true, nullptr),
              (std::vector<std::string>{"cannot read /d/locked: Permission denied",
                                        "passed over /proc: kernel file system",
                                        "cannot read /d/caf\xE9: I/O error"}));
    // Only items passed over on purpose: no failure, and silence by default.
    const CSkippedItems deliberate = {CSkippedItem::OnPurpose("/proc", wxS("kernel file system"), true)};
    EXPECT_TRUE(SkippedItemLines(deliberate, false, &failures).empty());
    EXPECT_FALSE(failures);
    EXPECT_EQ(SkippedItemLines(deliberate, true, &failures).size(), 1u);
    EXPECT_FALSE(failures);
}

// A name with a line break must not read as two paths, and no two paths may
// print the same text: control bytes and backslashes are always escaped.
TEST(CliSearch, ListingEscapesPathsWithControlBytes)
{
    const struct
    {
        std::string path;
        std::string shown;
        bool escaped;
    } cases[] = {
        {"/t/plain name.txt", "/t/plain name.txt", false},
        {"/t/back\\slash", "/t/back\\\\slash", true},
        {"/t/tab\tname", "/t/tab\\tname", true},
        {"/t/tab\\tname", "/t/tab\\\\tname", true},
        {"/t/\xFF\xFE high bytes", "/t/\xFF\xFE high bytes", false},
        {"/t/evil\n/etc/important/passwd", "/t/evil\\n/etc/important/passwd", true},
        {"/t/cr\rtab\there", "/t/cr\\rtab\\there", true},
        {"/t/esc\x1B[31m\\x41\x7F", "/t/esc\\x1B[31m\\\\x41\x7F", true},
        {std::string("/t/\x01\x1F", 5), "/t/\\x01\\x1F", true},
    };
    for (const auto& c : cases)
    {
        std::string out;
        EXPECT_EQ(AppendListingPath(out, c.path.data(), c.path.size()), c.escaped) << c.path;
        EXPECT_EQ(out, c.shown);
    }
}

TEST(CliSearch, ListingOfAForgedFolderNameStaysInsideTheTree)
{
    Tree t;
    t.File("evil\n/etc/important/passwd", "secret");
    t.File("passwd", "secret");
    Search s(OptionsFor(t, 1, 0));
    bool escaped = false;
    const std::string& r = t.root;
    EXPECT_EQ(FormatGroupListing(s.result, false, '\n', &escaped),
              r + "/passwd\n" + r + "/evil\\n/etc/important/passwd\n\n");
    EXPECT_TRUE(escaped);

    Tree plainTree;
    plainTree.File("plain", "other!");
    plainTree.File("sub/plain", "other!");
    Search plain(OptionsFor(plainTree, 1, 0));
    EXPECT_EQ(FormatGroupListing(plain.result, false, '\n', &escaped),
              plainTree.root + "/plain\n" + plainTree.root + "/sub/plain\n\n");
    EXPECT_FALSE(escaped);
}

// An argument quoted in a usage error may hold a line break; the message
// stays one line.
TEST(CliSearch, ErrorLinesAreOneLine)
{
    EXPECT_EQ(CliErrorLine(wxS("unknown option '--x'")), "kestrine-cli: unknown option '--x'\n");
    EXPECT_EQ(CliErrorLine(wxS("unknown option '--x\nkestrine-cli: forged'")),
              "kestrine-cli: unknown option '--x\\nkestrine-cli: forged'\n");
    // A message without a line break is not escaped.
    EXPECT_EQ(CliErrorLine(wxS("mask rules: \\docs\\*.*")), "kestrine-cli: mask rules: \\docs\\*.*\n");
}

// With group sizes each group opens with "N bytes each:" (its files' size in
// bytes, whatever it is shown as elsewhere), the paths following as without;
// -0 gives the same line as one more NUL-ended item.
TEST(CliSearch, ListingWithGroupSizes)
{
    Tree t;
    t.File("a", "hello");
    t.File("b", "hello");
    t.File("big1", std::string(1536, 'k'));
    t.File("big2", std::string(1536, 'k'));
    t.File("one1", "1");
    t.File("one2", "1");
    t.File("z1", "");
    t.File("z2", "");
    Search s(OptionsFor(t, 1, 4)); // by size, smallest first
    const std::string r = t.root;
    using namespace std::string_literals;
    EXPECT_EQ(FormatGroupListing(s.result, false, '\n', nullptr, true),
              "0 bytes each:\n" + r + "/z1\n" + r + "/z2\n\n" + "1 byte each:\n" + r + "/one1\n" + r +
                  "/one2\n\n" + "5 bytes each:\n" + r + "/a\n" + r + "/b\n\n" + "1536 bytes each:\n" + r +
                  "/big1\n" + r + "/big2\n\n");
    EXPECT_EQ(FormatGroupListing(s.result, true, '\0', nullptr, true),
              "0 bytes each:\0"s + r + "/z2\0\0"s + "1 byte each:\0"s + r + "/one2\0\0"s +
                  "5 bytes each:\0"s + r + "/b\0\0"s + "1536 bytes each:\0"s + r + "/big2\0\0"s);
}

// The summary: copies, the groups they are in, their bytes as the window
// shows them, and the groups left out for holding reference files only.
TEST(CliSearch, SummaryLineCountsFilesAndGroups)
{
    const struct
    {
        uint64_t duplicates, bytes, groups, referenceOnly;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0, "Found 0 duplicate files in 0 groups, 0 bytes"},
        {1, 5, 1, 0, "Found 1 duplicate file in 1 group, 5 bytes"},
        {3, 3072, 2, 0, "Found 3 duplicate files in 2 groups, 3.00 KB"},
        {4, 17, 3, 1, "Found 4 duplicate files in 3 groups, 17 bytes, 1 group only in reference folders"},
        {0, 0, 0, 4, "Found 0 duplicate files in 0 groups, 0 bytes, 4 groups only in reference folders"},
    };
    for (const auto& c : cases)
    {
        CMatchResult result;
        result.duplicateCount = c.duplicates;
        result.duplicateBytes = c.bytes;
        result.referenceOnlyGroups = c.referenceOnly;
        for (uint64_t i = 0; i < c.groups; ++i)
        {
            result.groups.emplace_back();
            result.groups.back().members.emplace_back(
                new CFileData(CFileData::FromBytes(), "/x", CFileEntry()));
        }
        result.groups.emplace_back(); // a group emptied meanwhile is none
        EXPECT_EQ(FormatSummaryLine(result), c.text);
    }
}
