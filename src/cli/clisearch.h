#ifndef KESTRINE_CLI_CLISEARCH_H
#define KESTRINE_CLI_CLISEARCH_H

#include "cli/clioptions.h"
#include "engine/duplicates.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

class CCliProgress;
class CFileArray;

// The lines (without the program's name) that tell on standard error what a
// search did not search: "cannot read PATH: REASON" for each item that could
// not be read and, when verbose, "passed over PATH: REASON" for each one
// passed over on purpose (kernel file systems, Trash folders). failures (when
// given) tells whether any item could not be read.
std::vector<std::string> SkippedItemLines(const CSkippedItems& items, bool verbose, bool* failures);

// Makes sure before a search that the --csv file can be written, leaving
// nothing behind: the file is written only at the end, as a whole (see
// WriteFileAtomically). False with a one-line reason ("cannot create 'X':
// ...") when it cannot be.
bool PrepareCsvTarget(const wxString& path, wxString& error);

// Seconds spent in each phase of a search, for KESTRINE_CLI_TIMES: wall
// clock, and processor time (user plus system) of the process.
struct CCliTimings
{
    double scan = 0;
    double match = 0;
    double scanCpu = 0;
    double matchCpu = 0;
    size_t filesKept = 0;
    long scanRssKb = 0; // resident memory when the scan has ended
};

// The process's resident memory in KiB: now (VmRSS) or its peak (VmHWM);
// 0 where /proc does not tell.
long ProcessMemoryKb(bool peak);

// User plus system processor seconds used by the process so far.
double ProcessCpuSeconds();

// Walks the start folders into files and matches them, as the window's search
// does, with progress on the given display (may be null). cancelled is set when
// the display reported Cancel (the user's Ctrl+C); the result
// then holds what was found so far. The records of the result's groups are
// the caller's (CMatchResult::DeleteRecords).
CMatchResult RunSearch(const CCliOptions& options, CFileArray& files, CCliProgress* progress, bool& cancelled,
                       CCliTimings* timings = nullptr);

// Appends one path of the plain listing: its bytes as they are, except that
// every control byte (below 0x20) is written as \n, \r, \t or \xHH and every
// backslash, always, as \\, so that no two paths print the same text. True
// when anything was escaped.
bool AppendListingPath(std::string& out, const char* bytes, size_t len);

// "kestrine-cli: MESSAGE" and a line feed, the message's control characters
// escaped as in the listing (an argument quoted in it may hold a line break);
// its backslashes are escaped only when a control character was.
std::string CliErrorLine(const wxString& message);

// Each --reference folder must be a folder that can be read: keeping files
// of a mistyped one would silently keep nothing. False with a one-line
// message naming the first that is not.
bool CheckReferenceFolders(const std::vector<wxString>& folders, wxString& error);

// The default output: each group's paths one per line (AppendListingPath), a
// blank line after each group. With terminator '\0' (-0) every path ends in a
// NUL and every group in another, and the paths are written exactly. omitFirst
// leaves out the files keep keeps (KeptMembers; by default those "Select All
// Duplicates" keeps, IsKeptMember).
// escaped (when given) tells whether any path had to be escaped. groupSizes
// (-S) puts "N bytes each:" (N the size of its files) before each group's
// paths, ended as a path is.
std::string FormatGroupListing(const CMatchResult& result, bool omitFirst = false, char terminator = '\n',
                               bool* escaped = nullptr, bool groupSizes = false,
                               const CKeepPolicy& keep = CKeepPolicy());

// --summary: "Found N duplicate files in M groups, SIZE", and ", K groups
// only in reference folders" when such groups were left out. N and SIZE are
// the window's count and size of the copies; M counts the groups listed.
std::string FormatSummaryLine(const CMatchResult& result);

// The rows of the results list for a result: the cells the window shows.
std::vector<wxArrayString> ResultRows(const CMatchResult& result, MatchAlgorithm matchAlgorithm);

#endif
