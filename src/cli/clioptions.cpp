/*
 * Parses the kestrine-cli command line into CCliOptions with getopt_long. Each option's text is
 * turned into a typed value by a Parse helper, and then the combination of options is checked as a
 * whole. Arguments are decoded as file names are, so masks and paths keep their exact bytes. Each
 * --exclude glob is translated into '~' rules of the mask notation and appended after the user's
 * mask, file rules before folder rules. Parsing stops at the first problem and leaves a one-line
 * message in error; options may be partly filled by then. CliUsageText holds the help text for
 * these same options.
 */
#include "cli/clioptions.h"

#include "cli/clilinks.h"
#include "engine/filenames.h"
#include "engine/maskrules.h"

#include <wx/arrstr.h>

#include <getopt.h>

#include <climits>
#include <cstring>

namespace
{

// Codes for long options that have no short letter. Starting at 1000 keeps them apart from every
// character getopt can return, so one switch handles both kinds.
enum
{
    OPT_MIN_SIZE = 1000,
    OPT_MAX_SIZE,
    OPT_BEFORE,
    OPT_AFTER,
    OPT_ATTR,
    OPT_REVERSE,
    OPT_CSV,
    OPT_SUMMARY,
    OPT_JSON,
    OPT_OMIT_FIRST,
    OPT_EXCLUDE,
    OPT_REFERENCE,
    OPT_MAX_DEPTH,
    OPT_ONE_FILE_SYSTEM,
    OPT_KEEP,
    OPT_LINK,
    OPT_DRY_RUN
};

// getopt_long reads this table, and OptionName and DescribeBadOption search it to rebuild option
// names for messages. The all-null entry ends it for getopt; the loops here skip it by its null
// name.
const struct option kLongOptions[] = {
    {"mask", required_argument, nullptr, 'm'},
    {"algorithm", required_argument, nullptr, 'a'},
    {"sort", required_argument, nullptr, 's'},
    {"min-size", required_argument, nullptr, OPT_MIN_SIZE},
    {"max-size", required_argument, nullptr, OPT_MAX_SIZE},
    {"before", required_argument, nullptr, OPT_BEFORE},
    {"after", required_argument, nullptr, OPT_AFTER},
    {"attr", required_argument, nullptr, OPT_ATTR},
    {"reverse-filters", no_argument, nullptr, OPT_REVERSE},
    {"csv", required_argument, nullptr, OPT_CSV},
    {"summary", no_argument, nullptr, OPT_SUMMARY},
    {"json", no_argument, nullptr, OPT_JSON},
    {"null", no_argument, nullptr, '0'},
    {"omit-first", no_argument, nullptr, OPT_OMIT_FIRST},
    {"keep", required_argument, nullptr, OPT_KEEP},
    {"link", required_argument, nullptr, OPT_LINK},
    {"dry-run", no_argument, nullptr, OPT_DRY_RUN},
    {"size", no_argument, nullptr, 'S'},
    {"exclude", required_argument, nullptr, OPT_EXCLUDE},
    {"reference", required_argument, nullptr, OPT_REFERENCE},
    {"max-depth", required_argument, nullptr, OPT_MAX_DEPTH},
    {"one-file-system", no_argument, nullptr, OPT_ONE_FILE_SYSTEM},
    {"hard-links", no_argument, nullptr, 'H'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes getopt return ':' rather than '?' for a missing value. Together with
// opterr cleared below, this means every message comes from this file.
const char kShortOptions[] = ":m:a:s:0SHvhV";

struct NamedValue
{
    const char* name;
    int value;
};

// Several spellings may share one value: "path" and "path-asc" both give ascending path order. The
// values are indices handed to SortOrderFromIndex.
const NamedValue kSortNames[] = {
    {"path", SORT_PATH_ASC}, {"path-asc", SORT_PATH_ASC}, {"path-desc", SORT_PATH_DESC},
    {"date", SORT_DATE_ASC}, {"date-asc", SORT_DATE_ASC}, {"date-desc", SORT_DATE_DESC},
    {"size", SORT_SIZE_ASC}, {"size-asc", SORT_SIZE_ASC}, {"size-desc", SORT_SIZE_DESC},
};

// "crc" and "crc32" both select CRC-32; the values go to MatchAlgorithmFromIndex.
const NamedValue kAlgorithmNames[] = {{"crc", MATCH_CRC32}, {"crc32", MATCH_CRC32}, {"md5", MATCH_MD5}};

// Each value is a single attribute bit, which ParseAttributeArgument sets or clears in the
// filter's masks.
const NamedValue kAttributeNames[] = {
    {"read-only", FILE_ATTR_READONLY},  {"hidden", FILE_ATTR_HIDDEN},   {"system", FILE_ATTR_SYSTEM},
    {"directory", FILE_ATTR_DIRECTORY}, {"archive", FILE_ATTR_ARCHIVE},
};

// Linear search with exact comparison. Callers lower-case the text first, so the lookups ignore
// case. value is written only on a match.
template <size_t N> bool LookUp(const NamedValue (&table)[N], const wxString& text, int& value)
{
    for (const NamedValue& nv : table)
    {
        if (text == wxString::FromAscii(nv.name))
        {
            value = nv.value;
            return true;
        }
    }
    return false;
}

// An option's value decoded as file names are, byte for byte, whatever the
// locale: a pattern must meet the names it was typed for.
wxString ArgText(const char* arg)
{
    // A null argument gives an empty string instead of reaching strlen.
    return arg ? FileNameFromBytes(arg, std::strlen(arg)) : wxString();
}

// The option as the user wrote it, for messages: "--name" or "-x".
wxString OptionName(int code)
{
    // A long name wins whenever one carries the code, so 'm' is reported as "--mask". Any other
    // code is shown as a dash followed by its character.
    for (const struct option& o : kLongOptions)
    {
        if (o.name && o.val == code)
            return wxS("--") + wxString::FromAscii(o.name);
    }
    return wxString::Format(wxS("-%c"), code);
}

// getopt only signals that something failed; this rebuilds why from the offending argument. For a
// short option shortOpt holds the letter. For a long option the name is taken up to any "=". An
// exact match on a no-argument option means a value was attached, as in "--json=x". A name that
// begins more than one long option is ambiguous, because getopt accepts unique prefixes: "--s"
// matches sort, summary and size.
wxString DescribeBadOption(const char* arg, int shortOpt)
{
    const wxString text = ArgText(arg);
    if (!text.StartsWith(wxS("--")))
    {
        // Only codes 1 to 127 are printed as a letter; otherwise the whole argument is echoed.
        if (shortOpt > 0 && shortOpt < 128)
            return wxString::Format(wxS("unknown option '-%c' (try --help)"), shortOpt);
        return wxString::Format(wxS("unknown option '%s' (try --help)"), text);
    }
    const wxString name = text.Mid(2).BeforeFirst(wxS('='));
    int prefixMatches = 0;
    for (const struct option& o : kLongOptions)
    {
        if (!o.name)
            continue;
        const wxString longName = wxString::FromAscii(o.name);
        if (longName == name && o.has_arg == no_argument)
            return wxString::Format(wxS("option '--%s' takes no value"), name);
        if (longName.StartsWith(name))
            ++prefixMatches;
    }
    if (prefixMatches > 1)
        return wxString::Format(wxS("ambiguous option '--%s' (try --help)"), name);
    return wxString::Format(wxS("unknown option '--%s' (try --help)"), name);
}

// Rejecting the empty string here makes every caller reject an empty value too.
bool IsDigits(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
    {
        if (c < wxS('0') || c > wxS('9'))
            return false;
    }
    return true;
}

} // namespace

// An optional last letter K, M, G or T, in either case, multiplies by 2^10 up to 2^40 through a
// left shift. Both the decimal build-up and the shift are checked against 64-bit overflow and
// return false instead of wrapping. For example "512K" gives 512 << 10 = 524288. "16777216T"
// fails, because UINT64_MAX >> 40 is 16777215. bytes is left untouched on failure.
bool ParseSizeArgument(const wxString& text, uint64_t& bytes)
{
    wxString digits = text;
    unsigned shift = 0;
    if (!text.empty())
    {
        // A non-ASCII last character maps to 0, which matches no suffix, so it stays in digits and
        // fails IsDigits.
        switch (static_cast<char>(text.Last().GetValue() < 0x80 ? text.Last().GetValue() : 0))
        {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        case 'T':
        case 't':
            shift = 40;
            break;
        default:
            break;
        }
        if (shift != 0)
            digits.RemoveLast();
    }
    if (!IsDigits(digits))
        return false;
    uint64_t value = 0;
    for (wxUniChar c : digits)
    {
        const unsigned digit = static_cast<unsigned>(c.GetValue() - '0');
        // Refuses the digit that would carry value past UINT64_MAX, testing before the
        // multiplication can wrap.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (shift != 0 && value > (UINT64_MAX >> shift))
        return false;
    bytes = value << shift;
    return true;
}

bool ParseDepthArgument(const wxString& text, int& depth)
{
    if (!IsDigits(text))
        return false;
    long long value = 0;
    for (wxUniChar c : text)
    {
        // long long holds any value up to INT_MAX times ten plus nine, so a check after each digit
        // is enough. Leading zeros are accepted, so "007" gives 7.
        value = value * 10 + (c.GetValue() - '0');
        if (value > INT_MAX)
            return false;
    }
    depth = static_cast<int>(value);
    return true;
}

bool ParseDateArgument(const wxString& text, wxDateTime& date)
{
    // Only the exact YYYY-MM-DD shape passes: "2024-2-01" fails on its length before any digit is
    // read.
    if (text.length() != 10 || text[4] != wxS('-') || text[7] != wxS('-'))
        return false;
    const wxString y = text.Mid(0, 4), m = text.Mid(5, 2), d = text.Mid(8, 2);
    if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d))
        return false;
    unsigned long year = 0, month = 0, day = 0;
    y.ToULong(&year);
    m.ToULong(&month);
    d.ToULong(&day);
    // The digits were checked above, so the ToULong results need no error check of their own. Year
    // 0 and month 0 or 13 end here.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const wxDateTime::Month wxMonth = static_cast<wxDateTime::Month>(month - 1);
    // The day is checked against the month's real length: "2023-02-29" fails, while "2024-02-29"
    // passes.
    if (day > wxDateTime::GetNumberOfDays(wxMonth, static_cast<int>(year)))
        return false;
    // wxDateTime counts months from 0, hence month - 1 above. The value is midnight at the start
    // of that day in local time.
    wxDateTime result(static_cast<wxDateTime::wxDateTime_t>(day), wxMonth, static_cast<int>(year));
    if (!result.IsValid())
        return false;
    date = result;
    return true;
}

bool ParseSortArgument(const wxString& text, SortOrder& order)
{
    int index = 0;
    // Lower-cased before the lookup, so "Date-Desc" is accepted.
    if (!LookUp(kSortNames, text.Lower(), index))
        return false;
    order = SortOrderFromIndex(index);
    return true;
}

bool ParseAlgorithmArgument(const wxString& text, MatchAlgorithm& algorithm)
{
    int index = 0;
    if (!LookUp(kAlgorithmNames, text.Lower(), index))
        return false;
    algorithm = MatchAlgorithmFromIndex(index);
    return true;
}

// The text is NAME=STATE, both matched without regard to case. set and clear each drop the bit
// from ignoreAttrs and record the wanted state in attrMask. any puts the bit in ignoreAttrs, so
// that attribute no longer matters. Each state rewrites both bits, so when a name is repeated the
// later state wins. Nothing changes on failure.
bool ParseAttributeArgument(const wxString& text, uint32_t& attrMask, uint32_t& ignoreAttrs)
{
    wxString state;
    const wxString name = text.BeforeFirst(wxS('='), &state).Lower();
    int bit = 0;
    if (!LookUp(kAttributeNames, name, bit) || !text.Contains(wxS("=")))
        return false;
    state.MakeLower();
    const uint32_t b = static_cast<uint32_t>(bit);
    if (state == wxS("set"))
    {
        attrMask |= b;
        ignoreAttrs &= ~b;
    }
    else if (state == wxS("clear"))
    {
        attrMask &= ~b;
        ignoreAttrs &= ~b;
    }
    else if (state == wxS("any"))
    {
        attrMask &= ~b;
        ignoreAttrs |= b;
    }
    else
        return false;
    return true;
}

namespace
{

// One glob's folder part or name in the rules' notation: a run of stars is
// one star (a star already crosses folders), "/" becomes "\\".
wxString GlobToRuleText(const wxString& glob)
{
    wxString out;
    for (wxUniChar c : glob)
    {
        if (c == wxS('*') && !out.empty() && out.Last() == wxS('*'))
            continue;
        if (c == wxS('/') && !out.empty() && out.Last() == wxS('\\'))
            continue;
        out += c == wxS('/') ? wxUniChar('\\') : c;
    }
    return out;
}

} // namespace

// Builds one folder rule, which leaves out every folder the glob names together with everything
// below it. Unless the glob ends in "/", it also builds one or two file rules for files of that
// name. All are '~' exclusion rules. On false, error says why and the outputs are not to be used.
bool ExcludeGlobToRules(const wxString& glob, wxString& folderRule, wxString& fileRules, wxString& error)
{
    // Both characters are refused up front: ';' would split the pattern into separate rules, and a
    // backslash would be read as a folder separator.
    if (glob.Contains(wxS(";")))
    {
        error = wxS("';' separates the mask's rules and cannot be part of a pattern");
        return false;
    }
    if (glob.Contains(wxS("\\")))
    {
        error = wxS("the mask's rules have no escapes, so a pattern cannot hold '\\'");
        return false;
    }
    wxString g = GlobToRuleText(glob);
    bool foldersOnly = false;
    // Trailing separators mean folders only and are removed: "build/" becomes "build" with
    // foldersOnly set.
    while (g.EndsWith(wxS("\\")))
    {
        g.RemoveLast();
        foldersOnly = true;
    }
    // Patterns are relative to the start folder anyway: a leading "/" or "./"
    // only anchors a pattern without any other "/" at the start folder.
    bool anchored = false;
    // Strips any number of leading "\" and ".\" pieces, so "./src/x" leaves src\x.
    for (;;)
    {
        if (g.StartsWith(wxS("\\")))
            g.Remove(0, 1);
        else if (g.StartsWith(wxS(".\\")))
            g.Remove(0, 2);
        else
            break;
        anchored = true;
    }
    // Also catches a glob of only separators or "./" pieces, which strip down to nothing.
    if (g.empty() || g == wxS("."))
    {
        error = wxS("the pattern names no file or folder");
        return false;
    }

    // The last separator splits the folder part from the final name: src\*\gen gives folder src\*
    // and name gen.
    const size_t lastSep = g.rfind(wxS('\\'));
    wxString folder; // the rule's folder part, "\\...\\", empty for any folder
    wxString name = g;
    if (lastSep != wxString::npos)
    {
        folder = g.Left(lastSep);
        name = g.Mid(lastSep + 1);
        // A folder part that ends in a lone star would read as "and every
        // folder below" in the rules; two stars mean the same as one here.
        if (folder == wxS("*") || folder.EndsWith(wxS("\\*")))
            folder += wxS("*");
        if (folder == wxS("**"))
            folder = wxS("*"); // "*/name": that name at any depth
        // Wrapped in separators: in the example above, src\* became src\** and is now \src\**\.
        folder = wxS("\\") + folder + wxS("\\");
    }
    else if (anchored)
        folder = wxS("\\");

    // Folders the pattern names: left out whole, with everything below them.
    // A name without a folder part is looked for at any depth ("\\*\\").
    folderRule = wxS("~") + (folder.empty() ? wxString(wxS("\\*\\")) : folder) + name + wxS("\\*\\*");
    // For "*.bak" the folder rule just built is ~\*\*.bak\*\*. The file rule built below is
    // ~*.bak, with an empty folder part.
    fileRules.clear();
    // A trailing "/" ends the work here: only the folder rule exists, and fileRules stays empty.
    if (foldersOnly)
        return true;

    // Files the pattern names. The rules' file masks treat a leading "." as
    // "*." and test names without a dot with one appended, so a name part
    // beginning with "." cannot be expressed, and one without a dot needs the
    // appended form as well.
    if (name.StartsWith(wxS(".")))
    {
        error = wxString::Format(wxS("the mask's rules cannot name files whose name begins with '.'; "
                                     "'%s/' leaves out such folders"),
                                 glob);
        return false;
    }
    wxArrayString masks;
    // A dotted name is used as written. A dotless name such as "Makefile" always yields
    // "Makefile." to meet the appended dot. A dotless pattern with an inner star, such as "a*b",
    // is also kept as written. One ending in a star, such as "tmp*", gets only the dotted form.
    if (name.Contains(wxS(".")))
        masks.Add(name);
    else
    {
        masks.Add(name + wxS("."));
        if (name.Contains(wxS("*")) && !name.EndsWith(wxS("*")))
            masks.Add(name);
    }
    for (const wxString& mask : masks)
        fileRules += (fileRules.empty() ? wxS("~") : wxS(";~")) + folder + mask;
    return true;
}

// Lets a user write "/" in --mask; the rules themselves separate folders with "\".
wxString MaskWithBackslashes(const wxString& mask)
{
    wxString out = mask;
    out.Replace(wxS("/"), wxS("\\"));
    return out;
}

// Unlike ArgText, this takes arg as non-null.
wxString CliPathFromArgument(const char* arg)
{
    return FileNameFromBytes(arg, std::strlen(arg));
}

// First fills options from argv, then checks the whole set. There must be at least one folder,
// bounds that leave something, and a mask with an include rule. Standard output may have only one
// user. --omit-first, --keep, --dry-run, --link and --size are checked against the options they
// may go with. Returns false with error set at the first problem. --help and --version skip every
// check after the mask is assembled.
bool ParseCliArguments(int argc, char** argv, CCliOptions& options, wxString& error)
{
    // Exclusions only ever exclude, so their order among themselves does not
    // matter; the folder rules go last because the pruning of whole folders
    // looks at the rules from the last one back and stops at the first rule
    // that is not a folder rule.
    wxString fileExcludes, folderExcludes;
    // The bounds as written, for the message when they cross.
    wxString minSizeText, maxSizeText, beforeText, afterText;
    optind = 0; // full re-initialisation, so that the parser can run twice
    // Keeps getopt from printing anything itself; its ':' and '?' returns become messages below.
    opterr = 0;
    for (;;)
    {
        // No long index is asked for: the option is identified from c, and from the table when a
        // name is needed.
        const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (c == -1)
            break;
        // optarg is null for options that take no value, which leaves value empty.
        const wxString value = optarg ? ArgText(optarg) : wxString();
        switch (c)
        {
        case 'm':
            options.mask = value;
            break;
        case 'a':
            if (!ParseAlgorithmArgument(value, options.matchAlgorithm))
            {
                error =
                    wxString::Format(wxS("invalid algorithm '%s' for --algorithm: use md5 or crc"), value);
                return false;
            }
            break;
        case 's':
            if (!ParseSortArgument(value, options.sortField))
            {
                error = wxString::Format(wxS("invalid order '%s' for --sort: use path, path-desc, date, "
                                             "date-desc, size or size-desc"),
                                         value);
                return false;
            }
            break;
        case OPT_MIN_SIZE:
        case OPT_MAX_SIZE:
            if (!ParseSizeArgument(value,
                                   c == OPT_MIN_SIZE ? options.filter.m_minSize : options.filter.m_maxSize))
            {
                error = wxString::Format(wxS("invalid size '%s' for %s: give a whole number of bytes, "
                                             "or of K, M, G or T (powers of 1024)"),
                                         value, OptionName(c));
                return false;
            }
            (c == OPT_MIN_SIZE ? minSizeText : maxSizeText) = value;
            break;
        case OPT_BEFORE:
            // --before fills m_minDate and --after fills m_maxDate; these are the two dates the
            // crossing check below compares.
            if (!ParseDateArgument(value, options.filter.m_minDate))
            {
                error = wxString::Format(wxS("invalid date '%s' for --before: use YYYY-MM-DD"), value);
                return false;
            }
            beforeText = value;
            break;
        case OPT_AFTER:
        {
            // For example --after 2024-03-05 sets m_maxDate to midnight at the start of
            // 2024-03-06.
            wxDateTime day;
            if (!ParseDateArgument(value, day))
            {
                error = wxString::Format(wxS("invalid date '%s' for --after: use YYYY-MM-DD"), value);
                return false;
            }
            // The whole chosen day counts as inside: the bound is the midnight
            // that starts the next day.
            options.filter.m_maxDate = day + wxDateSpan::Day();
            afterText = value;
            break;
        }
        case OPT_ATTR:
            if (!ParseAttributeArgument(value, options.filter.m_attrMask, options.filter.m_ignoreAttrs))
            {
                error =
                    wxString::Format(wxS("invalid attribute state '%s' for --attr: use NAME=set|clear|any "
                                         "with NAME read-only, hidden, system, directory or archive"),
                                     value);
                return false;
            }
            break;
        case OPT_REVERSE:
            options.filter.m_reverse = true;
            break;
        case OPT_MAX_DEPTH:
            if (!ParseDepthArgument(value, options.maxDepth))
            {
                error = wxString::Format(wxS("invalid depth '%s' for --max-depth: give a whole number of "
                                             "folder levels (0: the start folders' own files only)"),
                                         value);
                return false;
            }
            break;
        case OPT_ONE_FILE_SYSTEM:
            options.oneFileSystem = true;
            break;
        case 'H':
            options.hardLinks = true;
            break;
        case OPT_CSV:
            if (value.empty())
            {
                error = wxS("--csv needs a file name, or - for standard output");
                return false;
            }
            options.csv = true;
            // "-" is kept as the marker for standard output, which the checks below look for; any
            // other name is decoded as a path.
            options.csvPath = value == wxS("-") ? value : CliPathFromArgument(optarg);
            break;
        case OPT_SUMMARY:
            options.summary = true;
            break;
        case OPT_JSON:
            options.json = true;
            break;
        case '0':
            options.nullSeparated = true;
            break;
        case OPT_OMIT_FIRST:
            options.omitFirst = true;
            break;
        case OPT_KEEP:
            if (!ParseKeepRule(value, options.keep.rule))
            {
                error = wxString::Format(wxS("invalid rule '%s' for --keep: give first, newest, oldest, "
                                             "shortest-path, longest-path or first-start-folder"),
                                         value);
                return false;
            }
            // keepGiven records that --keep was written at all, so it can be refused without
            // --omit-first or --link even when it names the default rule.
            options.keepGiven = true;
            break;
        case OPT_LINK:
            // ParseLinkMode gets the raw bytes and matches only the exact lower-case words; value
            // serves only the message.
            if (!ParseLinkMode(optarg, options.linkMode))
            {
                error = wxString::Format(wxS("invalid way '%s' for --link: give reflink or hardlink"), value);
                return false;
            }
            options.link = true;
            break;
        case OPT_DRY_RUN:
            options.dryRun = true;
            break;
        case 'S':
            options.groupSizes = true;
            break;
        case OPT_REFERENCE:
            if (value.empty())
            {
                error = wxS("--reference needs a folder");
                return false;
            }
            // Repeatable: each folder is appended in command-line order.
            options.referenceDirs.push_back(CliPathFromArgument(optarg));
            break;
        case OPT_EXCLUDE:
        {
            wxString folderRule, fileRules, reason;
            if (!ExcludeGlobToRules(value, folderRule, fileRules, reason))
            {
                error = wxString::Format(wxS("invalid pattern '%s' for --exclude: %s"), value, reason);
                return false;
            }
            // A folders-only pattern gives no file rules, but its folder rule is still added
            // below.
            if (!fileRules.empty())
                fileExcludes += wxS(";") + fileRules;
            folderExcludes += wxS(";") + folderRule;
            break;
        }
        case 'v':
            options.verbose = true;
            break;
        case 'h':
            options.help = true;
            break;
        case 'V':
            options.version = true;
            break;
        case ':':
        {
            // When optopt is 0, the option is named from the argument getopt consumed last.
            const wxString name = optopt != 0 ? OptionName(optopt) : ArgText(argv[optind - 1]);
            error = wxString::Format(wxS("option '%s' needs a value"), name);
            return false;
        }
        default:
            // Any other return is '?', for an unknown, ambiguous or wrongly valued option. It is
            // described from the argument consumed last and optopt.
            error = DescribeBadOption(argv[optind - 1], optopt);
            return false;
        }
    }

    // Every argument getopt left after the options is a start folder, in the order given.
    for (int i = optind; i < argc; ++i)
    {
        // An empty name would search nothing and say nothing.
        if (argv[i][0] == '\0')
        {
            error = wxS("a start folder cannot be an empty name");
            return false;
        }
        options.dirs.push_back(CliPathFromArgument(argv[i]));
    }
    // The keep policy gets the start folders in command-line order, without the reference folders.
    options.keep.startFolders = options.dirs;
    const wxString userMask = options.mask;
    // The user's mask comes first, then the file exclusions, then the folder exclusions, each
    // piece from --exclude starting with ";". For example --mask '*.txt' --exclude build/ gives
    // *.txt;~\*\build\*\*.
    options.mask = MaskWithBackslashes(options.mask) + fileExcludes + folderExcludes;

    // Answered before the checks below, so --help and --version work without any folder.
    if (options.help || options.version)
        return true;
    // Reference folders alone are enough to search.
    if (options.dirs.empty() && options.referenceDirs.empty())
    {
        error = wxS("no folder given (try --help)");
        return false;
    }
    // Bounds that hold nothing are taken for a mistake (swapped values, a
    // typo) rather than answered with an empty result a script would trust.
    // A bound of 0 is no bound; with --reverse-filters crossed bounds would
    // leave nothing out, which no one asks for either.
    const CScanFilter& filter = options.filter;
    // Both bounds must be set; a size bound of 0 counts as unset.
    if (filter.m_minSize != 0 && filter.m_maxSize != 0 && filter.m_minSize > filter.m_maxSize)
    {
        error = wxString::Format(wxS("--min-size %s is above --max-size %s: no size lies between them"),
                                 minSizeText, maxSizeText);
        return false;
    }
    if (filter.m_minDate.IsValid() && filter.m_maxDate.IsValid() &&
        !filter.m_minDate.IsEarlierThan(filter.m_maxDate))
    {
        error = wxString::Format(wxS("--before %s is later than --after %s: no day lies between them"),
                                 beforeText, afterText);
        return false;
    }
    // Checked on the user's mask alone, since every appended --exclude rule excludes.
    if (!MaskHasIncludeRule(userMask))
    {
        error = wxString::Format(wxS("--mask '%s' selects no file"), userMask);
        // An empty mask, or one of only ';', gets the hint about the default instead of a
        // suggestion built from it.
        if (userMask.find_first_not_of(wxS(';')) == wxString::npos)
            error += wxS(" (the default is *.*)");
        else
            error += wxString::Format(wxS(": it has no include rule (e.g. '*.*;%s')"), userMask);
        return false;
    }
    // One output per stream: standard output takes the listing, --json,
    // --summary or --csv -.
    const bool csvOut = options.csv && options.csvPath == wxS("-");
    const struct
    {
        bool given;
        const char* name;
    } stdoutUsers[] = {
        {csvOut, "--csv -"},
        {options.json, "--json"},
        {options.nullSeparated, "-0"},
        {options.summary, "--summary"},
    };
    const char* first = nullptr;
    // The conflict is named in the table's order: --json with --summary reports "--summary cannot
    // share standard output with --json".
    for (const auto& user : stdoutUsers)
    {
        if (!user.given)
            continue;
        if (first)
        {
            error = wxString::Format(wxS("%s cannot share standard output with %s"), user.name, first);
            return false;
        }
        first = user.name;
    }
    // --omit-first needs an output it shapes. -0 and --json always pass. The plain listing passes
    // only while neither --csv nor --summary replaces it, so --csv to a file with --omit-first is
    // refused.
    if (options.omitFirst && !options.json && !options.nullSeparated && (options.csv || options.summary))
    {
        error = wxS("--omit-first applies to the listing and to --json, not to --csv or --summary");
        return false;
    }
    // --keep only matters to the two options that keep a file, so on its own it is a usage error.
    if (options.keepGiven && !options.omitFirst && !options.link)
    {
        error = wxS("--keep chooses the file that --omit-first or --link keeps: give it with one of them");
        return false;
    }
    if (options.dryRun && !options.link)
    {
        error = wxS("--dry-run shows what --link would do; without --link no file is changed anyway");
        return false;
    }
    // --csv to a file may still go with --link; only "--csv -" is in the list below.
    if (options.link)
    {
        // The report of what was done is the output: no listing beside it.
        const struct
        {
            bool given;
            const char* name;
        } listings[] = {
            {options.json, "--json"}, {options.nullSeparated, "-0"},  {options.summary, "--summary"},
            {csvOut, "--csv -"},      {options.groupSizes, "--size"}, {options.omitFirst, "--omit-first"},
        };
        for (const auto& other : listings)
        {
            if (other.given)
            {
                error = wxString::Format(wxS("--link reports what it does on standard output: it cannot go "
                                             "with %s"),
                                         other.name);
                return false;
            }
        }
    }
    // True when paths are written one per line or NUL-ended. -0 always counts, even with --csv or
    // --summary, which the standard-output check has already refused with it. The plain form
    // counts only when no --json, --csv or --summary takes its place.
    const bool listing = !options.json && (options.nullSeparated || (!options.csv && !options.summary));
    if (options.groupSizes && !listing)
    {
        error = wxS("--size applies to the listing and to -0; --json always gives the sizes, and --csv and "
                    "--summary replace the listing");
        return false;
    }
    return true;
}

// A single literal that names every long option of kLongOptions, along with the words and bounds
// the parsers above accept.
wxString CliUsageText()
{
    return wxS("Usage: kestrine-cli [OPTIONS] DIR...\n"
               "Find duplicate files below the given folders: files of equal size whose\n"
               "contents have equal digests. Symbolic links are not followed.\n"
               "\n"
               "Search:\n"
               "  -m, --mask TEXT         include/exclude rules separated by ';', a leading '~'\n"
               "                          excluding, '\\' (or '/') separating folders (default\n"
               "                          \"*.*\"; e.g. \"*.*;~\\*\\cache\\*\\*.*\" leaves out cache\n"
               "                          folders); letters match without regard to case;\n"
               "                          a mask without an include rule is a usage error\n"
               "      --exclude GLOB      leave out the files and folders GLOB names (a folder\n"
               "                          with everything below it); GLOB is matched against\n"
               "                          the path below the start folder, '/' between names,\n"
               "                          '*' any run of characters, '?' one character; a GLOB\n"
               "                          without '/' names that name at any depth, a leading\n"
               "                          '*/' any depth including the start folder, a\n"
               "                          trailing '/' folders only. As in the mask's rules,\n"
               "                          letters match without regard to case, and '*' and\n"
               "                          '?' may span a '/' except in a file's own name. A\n"
               "                          last name beginning with '.' needs the trailing\n"
               "                          '/'. Repeatable; added to the mask as exclusion\n"
               "                          rules (--verbose shows them), e.g.\n"
               "                          --exclude '*/node_modules' --exclude '*.bak'\n"
               "      --reference DIR     search DIR too, and keep its files: they lead their\n"
               "                          groups, are never left out of the plain listing,\n"
               "                          --omit-first always leaves them out, and a group\n"
               "                          made only of them is not listed. A file below DIR\n"
               "                          is kept whichever start folder found it. DIR must\n"
               "                          be a readable folder. Repeatable\n"
               "      --max-depth N       search N folder levels below each start folder:\n"
               "                          0 its own files only, 1 those of its subfolders\n"
               "                          too, ... (default: every level)\n"
               "      --one-file-system   do not enter folders on another file system than\n"
               "                          their start folder (mount points; --verbose names\n"
               "                          them)\n"
               "  -H, --hard-links        list every name (hard link) of a file in its group;\n"
               "                          by default a file with several names is one entry,\n"
               "                          under the name met first, since deleting a name\n"
               "                          frees nothing. Names alone make no group, and the\n"
               "                          counts of --summary and --json stay those of files\n"
               "  -a, --algorithm ALG     md5 (default) or crc (CRC-32 and byte sum)\n"
               "  -s, --sort ORDER        path (default), path-desc, date, date-desc, size or\n"
               "                          size-desc: the order of the files in a group and of\n"
               "                          the groups (size-desc keeps the order of discovery)\n"
               "\n"
               "Filter (files that meet a test are left out):\n"
               "      --min-size SIZE     files smaller than SIZE\n"
               "      --max-size SIZE     files larger than SIZE; a SIZE is a number of bytes,\n"
               "                          or of K, M, G or T (1024, 1024^2, ...), e.g. 512K;\n"
               "                          0 (the default) is no bound. A --min-size above\n"
               "                          --max-size is a usage error\n"
               "      --before DATE       files modified before DATE (YYYY-MM-DD)\n"
               "      --after DATE        files modified after the day DATE (YYYY-MM-DD); a\n"
               "                          --before later than --after is a usage error\n"
               "      --attr NAME=STATE   attribute pattern: NAME is read-only, hidden, system,\n"
               "                          directory or archive, STATE is set, clear or any\n"
               "                          (default); files whose attributes match every set\n"
               "                          and clear state given are left out. Repeatable.\n"
               "      --reverse-filters   leave out the files inside the bounds instead, and\n"
               "                          those that do not match the attribute pattern\n"
               "\n"
               "Output (default: each group's paths one per line, a blank line after each\n"
               "group, every backslash written as \\\\ and control characters as \\n, \\r,\n"
               "\\t or \\xHH; --csv and --summary replace it):\n"
               "  -0, --null              the listing with a NUL after each path and another\n"
               "                          after each group, names exactly as they are\n"
               "      --json              the results as one UTF-8 JSON object, its keys always\n"
               "                          present: \"format\" (1), \"algorithm\", \"duplicates\",\n"
               "                          \"duplicate_bytes\", \"reference_only_groups\" and\n"
               "                          \"groups\": each group's \"size\", digests (\"md5\", or\n"
               "                          \"crc32\" and \"checksum\") and \"files\", each with\n"
               "                          \"path\" and \"modified\" (ISO 8601, local time with\n"
               "                          UTC offset); a path that is not valid UTF-8 has\n"
               "                          \"path\": null and its exact bytes in \"path_base64\".\n"
               "                          The manual page kestrine-cli(1) tells every key\n"
               "  -S, --size              before each group, a line \"N bytes each:\" with the\n"
               "                          size of its files in bytes (with -0, one more\n"
               "                          NUL-ended item); the paths follow as without it\n"
               "      --omit-first        leave out the files Select All Duplicates keeps\n"
               "                          (every --reference file, and the first file of a\n"
               "                          group without one) from the listing and from --json\n"
               "      --keep RULE         which file of a group without --reference files\n"
               "                          --omit-first and --link keep: first (default: the\n"
               "                          first listed), newest or oldest (modification\n"
               "                          time), shortest-path or longest-path (characters),\n"
               "                          or first-start-folder (the file below the DIR named\n"
               "                          first); a tie keeps the file listed first\n"
               "      --csv FILE          write the results as CSV (UTF-16, as the window's\n"
               "                          Save As writes them), as a whole at the end: an\n"
               "                          older FILE stays as it was until then, and after\n"
               "                          any failure; FILE - is standard output\n"
               "      --summary           print \"Found N duplicate files in M groups, SIZE\":\n"
               "                          the copies, the groups they are in, their size\n"
               "\n"
               "Freeing space (without --link no file is ever changed, moved or deleted):\n"
               "      --link WAY          make every file of a group but the kept one (see\n"
               "                          --keep; --reference files are always kept and never\n"
               "                          changed) share the kept file's bytes, so that each\n"
               "                          path still opens the same content and the space of\n"
               "                          the copies is freed. WAY reflink: the file system\n"
               "                          shares the extents (XFS, Btrfs); the kernel compares\n"
               "                          the bytes first, and each file keeps its own inode,\n"
               "                          owner, permissions and times, and stays a file of\n"
               "                          its own (writing to it later changes it alone).\n"
               "                          WAY hardlink: the path becomes another name of the\n"
               "                          kept file, on the same file system only, once its\n"
               "                          bytes are proven identical and its owner, group and\n"
               "                          permissions are the kept file's; writing to any of\n"
               "                          the names later changes them all. A file changed\n"
               "                          since the search is left alone. Prints a line for\n"
               "                          every file kept, linked or left alone (with the\n"
               "                          reason), then the space freed. Nothing is ever\n"
               "                          deleted: every path stays, with its bytes\n"
               "      --dry-run           with --link: print what it would do, change nothing\n"
               "\n"
               "Other:\n"
               "  -v, --verbose           also name what is passed over on purpose (kernel\n"
               "                          file systems, Trash folders, other file systems'\n"
               "                          mount points) and the mask rules\n"
               "  -h, --help              show this help and exit\n"
               "  -V, --version           show the version and the licence, and exit\n"
               "\n"
               "A progress line is shown on standard error while it is a terminal.\n"
               "Every folder or file that cannot be read is named on standard error, and\n"
               "the search goes on with the rest.\n"
               "\n"
               "Exit status: 0 everything was searched; 1 the results are complete for what\n"
               "could be read, but something could not be read or a start path is bad (or\n"
               "the output could not be written), or with --link a file to link was left\n"
               "alone because something stood in the way (changed, other bytes, another\n"
               "file system, an error); 2 bad usage; 130 interrupted (Ctrl+C),\n"
               "or 128 + N when stopped by signal N (SIGTERM 143, SIGHUP 129).\n");
}
