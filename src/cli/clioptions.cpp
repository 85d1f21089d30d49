#include "cli/clioptions.h"

#include "engine/filenames.h"

#include <getopt.h>

#include <cstring>

namespace
{

enum
{
    OPT_MIN_SIZE = 1000,
    OPT_MAX_SIZE,
    OPT_BEFORE,
    OPT_AFTER,
    OPT_ATTR,
    OPT_REVERSE,
    OPT_CSV,
    OPT_SUMMARY
};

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
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

const char kShortOptions[] = ":m:a:s:hV";

struct NamedValue
{
    const char* name;
    int value;
};

const NamedValue kSortNames[] = {
    {"path", SORT_PATH_ASC}, {"path-asc", SORT_PATH_ASC}, {"path-desc", SORT_PATH_DESC},
    {"date", SORT_DATE_ASC}, {"date-asc", SORT_DATE_ASC}, {"date-desc", SORT_DATE_DESC},
    {"size", SORT_SIZE_ASC}, {"size-asc", SORT_SIZE_ASC}, {"size-desc", SORT_SIZE_DESC},
};

const NamedValue kAlgorithmNames[] = {{"crc", MATCH_CRC32}, {"crc32", MATCH_CRC32}, {"md5", MATCH_MD5}};

const NamedValue kAttributeNames[] = {
    {"read-only", 0x01}, {"hidden", 0x02}, {"system", 0x04}, {"directory", 0x10}, {"archive", 0x20},
};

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

wxString ArgText(const char* arg)
{
    wxString s(arg, wxConvLibc);
    if (s.empty() && arg && *arg)
        s = wxString::From8BitData(arg);
    return s;
}

// The option as the user wrote it, for messages: "--name" or "-x".
wxString OptionName(int code)
{
    for (const struct option& o : kLongOptions)
    {
        if (o.name && o.val == code)
            return wxS("--") + wxString::FromAscii(o.name);
    }
    return wxString::Format(wxS("-%c"), code);
}

wxString DescribeBadOption(const char* arg, int shortOpt)
{
    const wxString text = ArgText(arg);
    if (!text.StartsWith(wxS("--")))
    {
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

bool ParseSizeArgument(const wxString& text, uint64_t& bytes)
{
    if (!IsDigits(text))
        return false;
    uint64_t value = 0;
    for (wxUniChar c : text)
    {
        const unsigned digit = static_cast<unsigned>(c.GetValue() - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    bytes = value;
    return true;
}

bool ParseDateArgument(const wxString& text, wxDateTime& date)
{
    if (text.length() != 10 || text[4] != wxS('-') || text[7] != wxS('-'))
        return false;
    const wxString y = text.Mid(0, 4), m = text.Mid(5, 2), d = text.Mid(8, 2);
    if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d))
        return false;
    unsigned long year = 0, month = 0, day = 0;
    y.ToULong(&year);
    m.ToULong(&month);
    d.ToULong(&day);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const wxDateTime::Month wxMonth = static_cast<wxDateTime::Month>(month - 1);
    if (day > wxDateTime::GetNumberOfDays(wxMonth, static_cast<int>(year)))
        return false;
    wxDateTime result(static_cast<wxDateTime::wxDateTime_t>(day), wxMonth, static_cast<int>(year));
    if (!result.IsValid())
        return false;
    date = result;
    return true;
}

bool ParseSortArgument(const wxString& text, SortOrder& order)
{
    int index = 0;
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

wxString CliPathFromArgument(const char* arg)
{
    return FileNameFromBytes(arg, std::strlen(arg));
}

bool ParseCliArguments(int argc, char** argv, CCliOptions& options, wxString& error)
{
    optind = 0; // full re-initialisation, so that the parser can run twice
    opterr = 0;
    for (;;)
    {
        const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (c == -1)
            break;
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
                error = wxString::Format(wxS("invalid size '%s' for %s: give a whole number of bytes"), value,
                                         OptionName(c));
                return false;
            }
            break;
        case OPT_BEFORE:
            if (!ParseDateArgument(value, options.filter.m_minDate))
            {
                error = wxString::Format(wxS("invalid date '%s' for --before: use YYYY-MM-DD"), value);
                return false;
            }
            break;
        case OPT_AFTER:
        {
            wxDateTime day;
            if (!ParseDateArgument(value, day))
            {
                error = wxString::Format(wxS("invalid date '%s' for --after: use YYYY-MM-DD"), value);
                return false;
            }
            // The whole chosen day counts as inside: the bound is the midnight
            // that starts the next day.
            options.filter.m_maxDate = day + wxDateSpan::Day();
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
        case OPT_CSV:
            if (value.empty())
            {
                error = wxS("--csv needs a file name, or - for standard output");
                return false;
            }
            options.csv = true;
            options.csvPath = value == wxS("-") ? value : CliPathFromArgument(optarg);
            break;
        case OPT_SUMMARY:
            options.summary = true;
            break;
        case 'h':
            options.help = true;
            break;
        case 'V':
            options.version = true;
            break;
        case ':':
        {
            const wxString name = optopt != 0 ? OptionName(optopt) : ArgText(argv[optind - 1]);
            error = wxString::Format(wxS("option '%s' needs a value"), name);
            return false;
        }
        default:
            error = DescribeBadOption(argv[optind - 1], optopt);
            return false;
        }
    }

    for (int i = optind; i < argc; ++i)
        options.dirs.push_back(CliPathFromArgument(argv[i]));

    if (options.help || options.version)
        return true;
    if (options.dirs.empty())
    {
        error = wxS("no folder given (try --help)");
        return false;
    }
    if (options.summary && options.csv && options.csvPath == wxS("-"))
    {
        error = wxS("--summary cannot share standard output with --csv -");
        return false;
    }
    return true;
}

wxString CliUsageText()
{
    return wxS("Usage: kestrine-cli [OPTIONS] DIR...\n"
               "Find duplicate files below the given folders: files of equal size whose\n"
               "contents have equal digests. Symbolic links are not followed.\n"
               "\n"
               "Search:\n"
               "  -m, --mask TEXT         include/exclude rules separated by ';', a leading '~'\n"
               "                          excluding, '\\' separating folders (default \"*.*\";\n"
               "                          e.g. \"*.*;~\\*\\cache\\*\\*.*\" leaves out cache folders)\n"
               "  -a, --algorithm ALG     md5 (default) or crc (CRC-32 and byte sum)\n"
               "  -s, --sort ORDER        path (default), path-desc, date, date-desc, size or\n"
               "                          size-desc: the order of the files in a group and of\n"
               "                          the groups (size-desc keeps the order of discovery)\n"
               "\n"
               "Filter (files that meet a test are left out):\n"
               "      --min-size BYTES    files smaller than BYTES\n"
               "      --max-size BYTES    files larger than BYTES\n"
               "      --before DATE       files modified before DATE (YYYY-MM-DD)\n"
               "      --after DATE        files modified after the day DATE (YYYY-MM-DD)\n"
               "      --attr NAME=STATE   attribute pattern: NAME is read-only, hidden, system,\n"
               "                          directory or archive, STATE is set, clear or any\n"
               "                          (default); files whose attributes match every set\n"
               "                          and clear state given are left out. Repeatable.\n"
               "      --reverse-filters   leave out the files inside the bounds instead, and\n"
               "                          those that do not match the attribute pattern\n"
               "\n"
               "Output (default: each group's paths one per line, a blank line after each\n"
               "group; --csv and --summary replace it):\n"
               "      --csv FILE          write the results as CSV (UTF-16, as the window's\n"
               "                          Save As writes them); FILE - is standard output\n"
               "      --summary           print \"Found N duplicate files, SIZE\"\n"
               "  -h, --help              show this help and exit\n"
               "  -V, --version           show the version and exit\n"
               "\n"
               "A progress line is shown on standard error while it is a terminal.\n"
               "Exit status: 0 success, 1 a folder cannot be read, 2 bad usage.\n");
}
