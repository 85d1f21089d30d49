/*
 * Exercises the mask rules that choose what a scan reads. ParseMaskRules turns a ";"-separated
 * text into ordered rules, each with a file mask, a directory mask, an any-depth flag and an
 * exclusion flag. WildcardMatch compares "*" and "?" masks without regard to case.
 * FileMatchesRules decides from a name and a backslash-form relative directory whether a file is
 * scanned. DirExcludedWhole decides whether a whole directory can be skipped, and
 * MaskHasIncludeRule tells whether a text selects anything. Tables of worked cases cover ordinary
 * texts and ones that look like mistakes.
 */
#include <gtest/gtest.h>

#include "engine/maskrules.h"

namespace
{
// The fields one parsed rule must have, in the order the rules appear in the text.
struct ParsedRule
{
    const char* fileMask;
    const char* dirMask;
    bool anyDepth;
};

struct ParseCase
{
    const char* text;
    std::vector<ParsedRule> rules;
};

class ParseMaskRulesTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseMaskRulesTest, GivesTheRulesInTextOrder)
{
    const ParseCase& c = GetParam();
    const CMaskRules rules = ParseMaskRules(wxString::FromUTF8(c.text));
    ASSERT_EQ(rules.GetCount(), c.rules.size()) << c.text;
    for (size_t i = 0; i < c.rules.size(); ++i)
    {
        // The table writes an exclusion's file mask with its "~".
        const CMaskRule& rule = rules.m_rules[i];
        // Comparing the "~" together with the file mask checks the exclusion flag and the mask in
        // one expectation.
        EXPECT_EQ((rule.exclude ? "~" : "") + rule.fileMask, wxString(c.rules[i].fileMask))
            << c.text << " rule " << i;
        EXPECT_EQ(rule.dirMask, wxString(c.rules[i].dirMask)) << c.text << " rule " << i;
        EXPECT_EQ(rule.anyDepth, c.rules[i].anyDepth) << c.text << " rule " << i;
    }
}

// A file mask with no dot gains one, so "readme" becomes "readme.", and a leading dot gains a "*".
// A directory gains a leading backslash ("sub\dir\" becomes "\sub\dir\"), and a rule with no file
// part gets "*". A leading "\*" sets anyDepth, as in "\*\temp\keep\*.txt", which gives
// "\temp\keep\".
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMaskRulesTest,
    ::testing::Values(ParseCase{"*.*", {{"*.*", "", false}}}, ParseCase{"*", {{"*", "", false}}},
                      ParseCase{"*.txt;~*.bak", {{"*.txt", "", false}, {"~*.bak", "", false}}},
                      ParseCase{"readme", {{"readme.", "", false}}},
                      ParseCase{".doc;~.doc", {{"*.doc", "", false}, {"~*.doc", "", false}}},
                      ParseCase{"~\\*\\cache\\*\\*.*", {{"~*.*", "\\cache\\*", true}}},
                      ParseCase{"\\temp\\*.tmp", {{"*.tmp", "\\temp\\", false}}},
                      ParseCase{"sub\\dir\\*.c", {{"*.c", "\\sub\\dir\\", false}}},
                      ParseCase{"\\temp\\", {{"*", "\\temp\\", false}}},
                      ParseCase{"~\\temp\\*\\", {{"~*", "\\temp\\*", false}}},
                      ParseCase{"~\\", {{"~*", "\\", false}}}, ParseCase{"\\", {{"*", "\\", false}}},
                      ParseCase{"\\*.txt", {{"*.txt", "\\", false}}},
                      ParseCase{"~\\readme", {{"~readme.", "\\", false}}},
                      // Any depth with no directory name left: any directory.
                      ParseCase{"\\*\\*.txt", {{"*.txt", "", true}}},
                      ParseCase{"\\*\\temp\\keep\\*.txt", {{"*.txt", "\\temp\\keep\\", true}}},
                      ParseCase{"*.*;~\\temp\\*\\*.*", {{"*.*", "", false}, {"~*.*", "\\temp\\*", false}}},
                      // Empty entries stay (and match nothing); a final ";" adds none.
                      ParseCase{"a;;b", {{"a.", "", false}, {".", "", false}, {"b.", "", false}}},
                      ParseCase{"*.*;", {{"*.*", "", false}}}, ParseCase{"", {{".", "", false}}}));

struct WildcardCase
{
    const char* mask;
    const char* text;
    bool matches;
};

TEST(WildcardMatch, Table)
{
    // Matching ignores case, including non-ASCII letters such as the "Ä" case. A backslash is an
    // ordinary character, so "*" runs across folders: "\temp\*" matches "\temp\x\y\". "a*b*c"
    // fails on "abcb" because the text must end in "c".
    const WildcardCase cases[] = {
        {"a?b*c", "axbyc", true},
        {"*a?c", "xabc", true},
        {"*aa", "aaa", true},
        {"*", "", true},
        {"", "", true},
        {"**", "", true},
        {"?", "", false},
        {"", "a", false},
        {"*.*", "readme.", true},
        {"*.*", "readme", false},
        {"ABC", "abc", true},
        {"a*", "b", false},
        {"*\\", "\\a\\b\\", true},
        {"\\temp\\*", "\\temp\\x\\y\\", true},
        {"\\temp\\", "\\temp\\x\\", false},
        {"*.t?t", "a.TXT", true},
        {"*x*y", "axbxcy", true},
        {"a*b*c", "abcb", false},
        {"\xc3\x84*", "\xc3\xa4rger", true},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(WildcardMatch(wxString::FromUTF8(c.mask), wxString::FromUTF8(c.text)), c.matches)
            << c.mask << " vs " << c.text;
}

struct RuleCase
{
    const char* maskText;
    // A name without an extension ends in ".", so the mask "*." selects exactly those names.
    const char* name;   // as the scan hands it over (dot appended when absent)
    const char* relDir; // "\" or "\sub\dir\"
    bool scanned;
};

TEST(FileMatchesRules, Table)
{
    // The cases follow the last rule that matches. A file starts unselected, so "~*.bak" alone
    // selects nothing, while in "*.*;~*.bak;*.bak" the final include brings a.bak back.
    // "\temp\*.tmp" selects only files directly in a top-level temp folder, in any case.
    // "\cache\*\*.*" misses "\a\cache\" because the folder must be at the top.
    const RuleCase cases[] = {
        {"*.*", "readme.", "\\", true},
        {"*.*", "a.txt", "\\x\\y\\", true},
        {"*", "a.txt", "\\sub\\", true},
        {"*.", "readme.", "\\", true},
        {"*.", "a.txt", "\\", false},
        {"*.txt;~*.bak", "a.txt", "\\", true},
        {"*.txt;~*.bak", "a.bak", "\\", false},
        // Exclusions alone select nothing.
        {"~*.bak", "a.txt", "\\", false},
        // A later include brings back what an exclusion removed.
        {"*.*;~*.bak;*.bak", "a.bak", "\\", true},
        {"*.*;~\\*\\temp\\*\\*.*", "a.txt", "\\temp\\", false},
        {"*.*;~\\*\\temp\\*\\*.*", "a.txt", "\\x\\temp\\y\\", false},
        {"*.*;~\\*\\temp\\*\\*.*", "temp.txt", "\\", true},
        {"*.*;~\\*\\temp\\*\\*.*", "a.txt", "\\tempx\\", true},
        {"*.*;~\\*\\temp\\*\\*.*;\\*\\temp\\keep\\*.txt", "a.txt", "\\temp\\keep\\", true},
        {"*.*;~\\*\\temp\\*\\*.*;\\*\\temp\\keep\\*.txt", "a.doc", "\\temp\\keep\\", false},
        {"*.*;~\\*\\temp\\*\\*.*;\\*\\temp\\keep\\*.txt", "a.txt", "\\temp\\", false},
        {"*.*;~\\temp\\*.*", "a.txt", "\\temp\\", false},
        {"*.*;~\\temp\\*.*", "a.txt", "\\temp\\sub\\", true},
        {"*.*;~\\temp\\*.*", "a.txt", "\\", true},
        {"\\*.txt", "a.txt", "\\", true},
        {"\\*.txt", "a.txt", "\\sub\\", false},
        {"\\*.txt", "a.doc", "\\", false},
        {"\\temp\\*.tmp", "x.tmp", "\\temp\\", true},
        {"\\temp\\*.tmp", "x.tmp", "\\temp\\sub\\", false},
        {"\\temp\\*.tmp", "x.tmp", "\\Temp\\", true},
        {"\\*\\*.txt", "a.txt", "\\a\\b\\", true},
        {"~\\", "a.txt", "\\", false},
        {"*.*;~\\", "a.txt", "\\", false},
        {"*.*;~\\", "a.txt", "\\sub\\", true},
        {"readme", "readme.", "\\", true},
        {"readme", "README.", "\\", true},
        {"readme", "readme.txt", "\\", false},
        {".doc", "x.doc", "\\", true},
        {"*.*;~.doc", "x.doc", "\\", false},
        {"*.*;~.doc", "x.txt", "\\", true},
        {"", "a.txt", "\\", false},
        {"a;;b", "a.", "\\", true},
        // Directory masks and any-depth tails.
        {"\\*\\cache\\*\\*.*", "f.bin", "\\a\\cache\\b\\", true},
        {"\\*\\cache\\*\\*.*", "f.bin", "\\a\\cachex\\", false},
        {"\\cache\\*\\*.*", "f.bin", "\\a\\cache\\", false},
    };
    for (const RuleCase& c : cases)
    {
        const CMaskRules rules = ParseMaskRules(c.maskText);
        // The mask text goes in as const char*, converted to wxString at the call.
        EXPECT_EQ(FileMatchesRules(c.name, c.relDir, rules), c.scanned)
            << "mask " << c.maskText << ", file " << c.relDir << c.name;
    }
}

struct PruneCase
{
    const char* maskText;
    // Written with "/" separators and absolute, unlike the backslash-form relative directories
    // that FileMatchesRules takes.
    const char* dirPath; // below the start directory "/s"
    bool pruned;
};

TEST(DirExcludedWhole, Table)
{
    // "~\*\temp\*\*.*" after "*.*" prunes temp at any depth and in any case, but an include
    // anywhere after it keeps the walk going. An exclusion whose file mask is "*.txt" does not
    // prune. A later "~*.bak" stops the pruning, while a later "~\*\x\*.txt" does not.
    const PruneCase cases[] = {
        {"*.*;~\\*\\temp\\*\\*.*", "/s/temp", true},
        {"*.*;~\\*\\temp\\*\\*.*", "/s/a/b/temp", true},
        {"*.*;~\\*\\temp\\*\\*.*", "/s/TEMP", true},
        {"*.*;~\\*\\temp\\*\\*.*", "/s/tempx", false},
        // The bringing-back rule is an include: the walk ends there.
        {"*.*;~\\*\\temp\\*\\*.*;\\*\\temp\\keep\\*.txt", "/s/temp", false},
        // Without the subdirectory star the directory's subfolders stay.
        {"*.*;~\\temp\\*.*", "/s/temp", false},
        {"*.*;~\\temp\\*\\*.*", "/s/temp", true},
        {"*.*;~\\temp\\*\\*.*", "/s/a/temp", false},
        {"*.*;~\\temp\\*\\", "/s/temp", true},
        {"~\\*\\temp\\*\\*.*;*.*", "/s/temp", false},
        {"*.*;~\\*\\t?mp\\*\\*.*", "/s/x/tamp", true},
        // Only "all files" exclusions prune.
        {"*.*;~\\*\\temp\\*\\*.txt", "/s/temp", false},
        {"*.*;~\\a\\b\\*\\*.*", "/s/a/b", false},
        // Rules after the pruning rule that it passes over.
        {"*.*;~\\*\\temp\\*\\*.*;~*.bak", "/s/temp", false},
        {"*.*;~\\*\\temp\\*\\*.*;~\\*\\x\\*.txt", "/s/temp", true},
    };
    for (const PruneCase& c : cases)
    {
        const CMaskRules rules = ParseMaskRules(c.maskText);
        EXPECT_EQ(DirExcludedWhole(c.dirPath, rules, 2), c.pruned) << c.maskText << " at " << c.dirPath;
    }
}

// What the masks that look like mistakes select, whole: a mask with no
// include rule selects nothing and is refused by the window and the command
// line alike (MaskHasIncludeRule); "[" is a character like any other, not an
// unclosed set; "\" alone is the start folder itself, every file directly in
// it and none below, as "\*" is.
TEST(MaskRules, MasksThatLookLikeMistakes)
{
    const struct
    {
        // Each text is checked against files it must scan and files it must pass over, both given
        // as (relDir, name) pairs.
        const char* maskText;
        bool hasInclude;
        std::vector<std::pair<const char*, const char*>> scanned; // relDir, name
        std::vector<std::pair<const char*, const char*>> passed;
    } cases[] = {
        {"", false, {}, {{"\\", "a.txt"}, {"\\sub\\", "b."}}},
        {";;;;", false, {}, {{"\\", "a.txt"}, {"\\sub\\", "b."}}},
        {";", false, {}, {{"\\", "a.txt"}}},
        {"~*.bak;~\\", false, {}, {{"\\", "a.txt"}, {"\\sub\\", "b."}}},
        {"~", false, {}, {{"\\", "a.txt"}}},
        {"[", true, {{"\\", "[."}, {"\\sub\\", "[."}}, {{"\\", "a.txt"}, {"\\", "[a]."}}},
        {"[ab].txt", true, {{"\\", "[ab].txt"}, {"\\", "[AB].TXT"}}, {{"\\", "a.txt"}, {"\\", "b.txt"}}},
        {"*[*", true, {{"\\", "x[y."}}, {{"\\", "xy."}}},
        {"\\", true, {{"\\", "a.txt"}, {"\\", "b."}}, {{"\\sub\\", "a.txt"}, {"\\a\\b\\", "c."}}},
        {"\\*", true, {{"\\", "a.txt"}}, {{"\\sub\\", "a.txt"}}},
        {"*.*;~\\", true, {{"\\sub\\", "a.txt"}}, {{"\\", "a.txt"}}},
        {";*.*;", true, {{"\\", "a.txt"}, {"\\sub\\", "b."}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maskText);
        // Asked of the raw text rather than of the parsed rules. A text made only of exclusions or
        // empty entries has no include rule.
        EXPECT_EQ(MaskHasIncludeRule(c.maskText), c.hasInclude);
        const CMaskRules rules = ParseMaskRules(c.maskText);
        for (const auto& file : c.scanned)
            EXPECT_TRUE(FileMatchesRules(file.second, file.first, rules)) << file.first << file.second;
        for (const auto& file : c.passed)
            EXPECT_FALSE(FileMatchesRules(file.second, file.first, rules)) << file.first << file.second;
    }
}

TEST(NormalizeFileMask, Table)
{
    // A mask with neither a dot nor a "*" gains a trailing dot. A mask starting with a dot gains a
    // leading "*", placed after any "~". Everything else stays as written.
    const std::pair<const char*, const char*> cases[] = {
        {"readme", "readme."}, {"~readme", "~readme."}, {"*", "*"},         {"a*", "a*"},
        {".txt", "*.txt"},     {"~.txt", "~*.txt"},     {"*.txt", "*.txt"}, {"a.b.c", "a.b.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeFileMask(c.first), wxString(c.second)) << c.first;
}
} // namespace
