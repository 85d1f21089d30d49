#ifndef KESTRINE_CLI_CLIOPTIONS_H
#define KESTRINE_CLI_CLIOPTIONS_H

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "engine/keeprules.h"
#include "engine/linkplan.h"
#include "engine/matchoptions.h"
#include "engine/scanfilter.h"

// Exit statuses of kestrine-cli.
enum
{
    CLI_EXIT_OK = 0,
    CLI_EXIT_UNREADABLE = 1, // something could not be searched; the results cover the rest
    CLI_EXIT_USAGE = 2,
    CLI_EXIT_INTERRUPTED = 130
};

// What the command line asks for: the options of the search sheet and where the
// results go. The filter is the scan filter itself; --after sets its upper date
// bound to the midnight that starts the day after the chosen one.
struct CCliOptions
{
    // The rules the search applies: --mask (with "/" read as "\\"), then the
    // exclusion rules of every --exclude, in order.
    wxString mask = wxS("*.*");
    MatchAlgorithm matchAlgorithm = MATCH_MD5;
    SortOrder sortField = SORT_PATH_ASC;
    CScanFilter filter;

    bool csv = false;
    wxString csvPath; // "-" for standard output
    bool summary = false;
    bool json = false;
    bool nullSeparated = false; // -0: NUL after each path, another after each group
    bool omitFirst = false;
    // --keep: which member of each group --omit-first leaves out and --link
    // keeps; its start folders are dirs.
    CKeepPolicy keep;
    bool keepGiven = false;
    // --link: every other member of a group is made to share the kept one's
    // bytes; with --dry-run the plan is only shown. Nothing else changes files.
    bool link = false;
    LinkMode linkMode = LinkMode::Reflink;
    bool dryRun = false;
    bool groupSizes = false; // -S: a line with the size of each group's files before it
    bool verbose = false;
    bool help = false;
    bool version = false;

    // --max-depth: folder levels searched below each start folder, -1 for all.
    int maxDepth = -1;
    bool oneFileSystem = false;
    bool hardLinks = false; // -H: every name of a file in a group, not only the first met

    std::vector<wxString> dirs;
    // --reference: searched as well; their files are kept.
    std::vector<wxString> referenceDirs;
};

// Reads argv (argv[0] is the program name). On a usage error returns false
// with a one-line message (no program name, no line break) in error.
bool ParseCliArguments(int argc, char** argv, CCliOptions& options, wxString& error);

// The value parsers behind the options, each strict: the whole text must be
// valid. Sizes are decimal bytes, optionally followed by K, M, G or T (powers
// of 1024, either case); dates are YYYY-MM-DD (a real calendar day),
// giving local midnight at the start of that day.
bool ParseSizeArgument(const wxString& text, uint64_t& bytes);
bool ParseDateArgument(const wxString& text, wxDateTime& date);
bool ParseSortArgument(const wxString& text, SortOrder& order);
// A folder depth: decimal digits only, at most INT_MAX.
bool ParseDepthArgument(const wxString& text, int& depth);
bool ParseAlgorithmArgument(const wxString& text, MatchAlgorithm& algorithm);
// NAME=STATE with NAME one of read-only, hidden, system, directory, archive and
// STATE set, clear or any (the three states of the Filter page's boxes);
// updates the two masks.
bool ParseAttributeArgument(const wxString& text, uint32_t& attrMask, uint32_t& ignoreAttrs);

// The mask rules that leave out what an --exclude glob names: the one rule
// for the folders it names and the rules for its files (";"-joined, empty
// when a trailing "/" names folders only), each with its leading "~". The glob is matched against the path
// below the start folder with "/" between names; without a "/" it names files and folders of that name at any
// depth; a folder it names is left out with everything below it; a trailing "/" names folders only. False
// with a one-line reason when the rules cannot express the glob.
bool ExcludeGlobToRules(const wxString& glob, wxString& folderRule, wxString& fileRules, wxString& error);

// A mask text with "/" written for the folder separator: "/" can never match
// anything in a rule (no name holds it), so it is read as "\".
wxString MaskWithBackslashes(const wxString& mask);

// Text of --help.
wxString CliUsageText();

// A path given on the command line, converted as the scan converts file names,
// so that a name that is not valid UTF-8 still reaches its file.
wxString CliPathFromArgument(const char* arg);

#endif
