/*
 * Runs a search for the command line and turns its result into the text the program prints.
 * RunSearch copies the options into a search request and runs the scan and the match, with one
 * status line as the progress sink for both. When timings are asked for, it records each phase's
 * wall time and CPU time, plus the resident memory after the scan. The remaining helpers build the
 * plain or NUL-separated listing, the summary line, the CSV rows and error lines, escaping control
 * bytes so that each path stays on one line. Others check a CSV target and the reference folders.
 */
#include "cli/clisearch.h"

#include "cli/cliprogress.h"
#include "engine/atomicfile.h"
#include "engine/csvwriter.h"
#include "engine/formatting.h"
#include "engine/search.h"
#include "engine/filenames.h"

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

double ProcessCpuSeconds()
{
    struct rusage ru;
    if (getrusage(RUSAGE_SELF, &ru) != 0)
        return 0;
    // User and system time are added, with their microsecond parts summed and then scaled: 2 s + 1
    // s with 600000 + 500000 µs gives 4.1.
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long ProcessMemoryKb(bool peak)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    // VmHWM is the peak resident size and VmRSS the current one, both in kB; the result stays 0
    // when the file cannot be opened or the key is never found.
    const char* key = peak ? "VmHWM:" : "VmRSS:";
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
    {
        if (std::strncmp(line, key, std::strlen(key)) == 0)
        {
            // strtol skips the blanks after the key and stops at the " kB" unit.
            kb = std::strtol(line + std::strlen(key), nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

bool PrepareCsvTarget(const wxString& path, wxString& error)
{
    // A nonzero errno from the check becomes a one-line message naming the path.
    const int err = CheckWritableTarget(FileNameToBytes(path));
    if (err != 0)
    {
        error =
            wxString::Format(wxS("cannot create '%s': %s"), path, wxString(std::strerror(err), wxConvLibc));
        return false;
    }
    return true;
}

std::vector<std::string> SkippedItemLines(const CSkippedItems& items, bool verbose, bool* failures)
{
    std::vector<std::string> lines;
    bool failed = false;
    for (const CSkippedItem& item : items)
    {
        // Deliberate skips are listed only in verbose mode. Only items that could not be read set
        // *failures, which may be null.
        if (item.deliberate && !verbose)
            continue;
        failed = failed || !item.deliberate;
        std::string line = item.deliberate ? "passed over " : "cannot read ";
        line += item.path;
        line += ": ";
        line += FileNameToBytes(item.reason);
        lines.push_back(line);
    }
    if (failures)
        *failures = failed;
    return lines;
}

namespace
{
// The command line's one status line serves both phases; the phases' times
// go to KESTRINE_CLI_TIMES.
class CCliSearchPhases : public CSearchProgress
{
public:
    CCliSearchPhases(CCliProgress* progress, CCliTimings* timings) : m_progress(progress), m_timings(timings)
    {
    }

    CProgressSink* BeginScan() override
    {
        m_start = std::chrono::steady_clock::now();
        m_cpuStart = ProcessCpuSeconds();
        return m_progress;
    }
    void EndScan(size_t files) override
    {
        // BeginScan always marks the start, but nothing is measured without a timings record.
        if (!m_timings)
            return;
        m_timings->scan = SecondsSince(m_start);
        m_timings->scanCpu = ProcessCpuSeconds() - m_cpuStart;
        m_timings->scanRssKb = ProcessMemoryKb(false);
        m_timings->filesKept = files;
    }
    CProgressSink* BeginMatch(size_t files) override
    {
        // The file count is narrowed to int for the "of N" part of the match line.
        if (m_progress)
            m_progress->SetMaximum(static_cast<int>(files));
        m_start = std::chrono::steady_clock::now();
        m_cpuStart = ProcessCpuSeconds();
        // This tells EndMatch that matching began; a search cancelled during the scan leaves it
        // false, so no match times are written.
        m_matching = true;
        return m_progress;
    }
    // After the search: the matching's times, when it ran.
    void EndMatch()
    {
        if (!m_timings || !m_matching)
            return;
        m_timings->match = SecondsSince(m_start);
        m_timings->matchCpu = ProcessCpuSeconds() - m_cpuStart;
    }

private:
    CCliProgress* m_progress;
    CCliTimings* m_timings;
    std::chrono::steady_clock::time_point m_start;
    double m_cpuStart = 0;
    bool m_matching = false;
};
} // namespace

CMatchResult RunSearch(const CCliOptions& options, CFileArray& files, CCliProgress* progress, bool& cancelled,
                       CCliTimings* timings)
{
    cancelled = false;
    CSearchRequest request;
    request.startPaths = options.dirs;
    request.referencePaths = options.referenceDirs;
    request.fileMask = options.mask;
    request.filter = options.filter;
    request.matchAlgorithm = options.matchAlgorithm;
    request.sortOrder = options.sortField;
    request.maxDepth = options.maxDepth;
    request.oneFileSystem = options.oneFileSystem;
    request.allNames = options.hardLinks;
    // The plain listing and -0 show no digest: matching by bytes needs none.
    request.digests = options.csv || options.json;
    CCliSearchPhases phases(progress, timings);
    CMatchResult result;
    // ScanAndMatch fills files and result and sets cancelled. The match's end is taken only after
    // it returns.
    ScanAndMatch(request, files, &phases, &cancelled, result);
    phases.EndMatch();
    return result;
}

namespace
{
// Writes bytes with C-style escapes for control bytes and backslashes. With
// onlyWhenNeeded, text without a control byte is written as it is. True when
// anything was escaped.
bool AppendEscaped(std::string& out, const char* bytes, size_t len, bool onlyWhenNeeded)
{
    bool control = false, backslash = false;
    // The scan stops at the first control byte, because from then on everything is escaped and the
    // backslash flag no longer matters.
    for (size_t i = 0; i < len && !control; ++i)
    {
        control = static_cast<unsigned char>(bytes[i]) < 0x20;
        backslash = backslash || bytes[i] == '\\';
    }
    // Text is copied unchanged when it has no control byte and either escaping is optional or no
    // backslash is present. For example, a\b becomes a\\b in a listing but stays a\b in an error
    // line.
    if (!control && (onlyWhenNeeded || !backslash))
    {
        out.append(bytes, len);
        return false;
    }
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < len; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Any other control byte becomes two hex digits, so byte 0x1B is written as \x1B.
            if (c < 0x20)
            {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
            else
                out += static_cast<char>(c);
        }
    }
    return true;
}
} // namespace

bool AppendListingPath(std::string& out, const char* bytes, size_t len)
{
    // A line break inside a name would make one path look like two, and a
    // backslash left as it is would make "tab\tname" read as the escaped form
    // of a name holding a tab: both are always escaped.
    return AppendEscaped(out, bytes, len, false);
}

std::string CliErrorLine(const wxString& message)
{
    const std::string bytes = FileNameToBytes(message);
    std::string line = "kestrine-cli: ";
    // Error text is escaped only when it holds a control byte, so the ordinary backslashes in a
    // message stay readable.
    AppendEscaped(line, bytes.data(), bytes.size(), true);
    return line + '\n';
}

bool CheckReferenceFolders(const std::vector<wxString>& folders, wxString& error)
{
    for (const wxString& folder : folders)
    {
        const std::string bytes = FileNameToBytes(folder);
        // Opening with O_DIRECTORY checks both that the folder exists and that it is a folder;
        // ENOTDIR gets a plainer reason. The descriptor is closed at once.
        const int fd = ::open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
        {
            error = wxString::Format(wxS("--reference '%s': %s"), folder,
                                     errno == ENOTDIR ? wxString(wxS("not a folder"))
                                                      : wxString(std::strerror(errno), wxConvLibc));
            return false;
        }
        ::close(fd);
    }
    return true;
}

std::string FormatGroupListing(const CMatchResult& result, bool omitFirst, char terminator, bool* escaped,
                               bool groupSizes, const CKeepPolicy& keep)
{
    std::string out;
    bool any = false;
    for (const CDuplicateGroup& group : result.groups)
    {
        // Empty groups print nothing at all, not even their closing terminator.
        if (group.empty())
            continue;
        if (groupSizes)
        {
            // Exact bytes, not the window's rounded size: a script reads it.
            const uint64_t size = group.Leader().m_size;
            out += std::to_string(size) + (size == 1 ? " byte each:" : " bytes each:");
            out += terminator;
        }
        // Without omitFirst, the all-false vector lists every member; with it, KeptMembers marks
        // the members that the keep policy leaves out.
        const std::vector<bool> kept = omitFirst ? KeptMembers(group, keep) : std::vector<bool>(group.size());
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (kept[i])
                continue;
            const CPathBytes& path = group[i]->GetPathBytes();
            // Only the newline listing escapes paths. A path cannot hold a NUL, so with -0 its
            // bytes go out raw.
            if (terminator == '\n')
                any = AppendListingPath(out, path.data(), path.size()) || any;
            else
                out.append(path.data(), path.size());
            out += terminator;
        }
        // A second terminator closes each group: a blank line in the plain listing, a double NUL
        // with -0.
        out += terminator;
    }
    // This reports whether any path was escaped, so that the caller can point it out.
    if (escaped)
        *escaped = any;
    return out;
}

std::string FormatSummaryLine(const CMatchResult& result)
{
    uint64_t groups = 0;
    // Only non-empty groups are counted, matching what the listing shows.
    for (const CDuplicateGroup& group : result.groups)
        groups += group.empty() ? 0 : 1;
    std::string text = "Found " + std::to_string(result.duplicateCount) +
                       (result.duplicateCount == 1 ? " duplicate file in " : " duplicate files in ") +
                       std::to_string(groups) + (groups == 1 ? " group, " : " groups, ") +
                       FileNameToBytes(FormatSizeText(result.duplicateBytes));
    // The reference-only clause appears only when such groups exist. For example, three files in
    // one group give "Found 3 duplicate files in 1 group, " followed by the size text.
    if (result.referenceOnlyGroups != 0)
        text += ", " + std::to_string(result.referenceOnlyGroups) +
                (result.referenceOnlyGroups == 1 ? " group only in reference folders"
                                                 : " groups only in reference folders");
    return text;
}

std::vector<wxArrayString> ResultRows(const CMatchResult& result, MatchAlgorithm matchAlgorithm)
{
    return FormatCsvRows(result.groups, matchAlgorithm);
}
