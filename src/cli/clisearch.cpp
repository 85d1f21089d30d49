#include "cli/clisearch.h"

#include "cli/cliprogress.h"
#include "engine/scanfilter.h"
#include "engine/dirtraverser.h"
#include "engine/filenames.h"

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>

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
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long ProcessMemoryKb(bool peak)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    const char* key = peak ? "VmHWM:" : "VmRSS:";
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
    {
        if (std::strncmp(line, key, std::strlen(key)) == 0)
        {
            kb = std::strtol(line + std::strlen(key), nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

std::vector<wxString> UnreadableStartFolders(const std::vector<wxString>& dirs)
{
    std::vector<wxString> messages;
    for (const wxString& dir : dirs)
    {
        const std::string bytes = FileNameToBytes(dir);
        DIR* d = bytes.empty() ? nullptr : ::opendir(bytes.c_str());
        const int err = bytes.empty() ? ENOENT : errno;
        if (d)
        {
            ::closedir(d);
            continue;
        }
        messages.push_back(wxString::Format(wxS("cannot read folder '%s': %s"), dir,
                                            wxString(std::strerror(err), wxConvLibc)));
    }
    return messages;
}

CScanFilter FilterFromOptions(const CCliOptions& options)
{
    CScanFilter filter;
    filter.m_minDate = options.minDate;
    filter.m_maxDate = options.maxDate;
    filter.m_minSize = options.minSize;
    filter.m_maxSize = options.maxSize;
    filter.m_reverse = options.reverseFilters;
    filter.m_attrMask = options.attrMask;
    filter.m_ignoreAttrs = options.ignoreAttrs;
    return filter;
}

CMatchResult RunSearch(const CCliOptions& options, CFileArray& files, CCliProgress* progress, bool& cancelled,
                       CCliTimings* timings)
{
    cancelled = false;
    const auto scanStart = std::chrono::steady_clock::now();
    const double scanCpuStart = ProcessCpuSeconds();
    {
        CDirFileDataTraverser walker(files, options.mask, FilterFromOptions(options), true, progress,
                                     &cancelled);
        for (const wxString& dir : options.dirs)
            walker.TraverseDir(dir);
    }
    if (timings)
    {
        timings->scan = SecondsSince(scanStart);
        timings->scanCpu = ProcessCpuSeconds() - scanCpuStart;
        timings->scanRssKb = ProcessMemoryKb(false);
        timings->filesKept = files.GetCount();
    }
    if (cancelled)
        return CMatchResult();

    if (progress)
        progress->SetMaximum(static_cast<int>(files.GetCount()));
    const auto matchStart = std::chrono::steady_clock::now();
    const double matchCpuStart = ProcessCpuSeconds();
    CMatchResult result =
        MatchDuplicates(files, options.matchAlgorithm, options.sortField, progress, &cancelled);
    if (timings)
    {
        timings->match = SecondsSince(matchStart);
        timings->matchCpu = ProcessCpuSeconds() - matchCpuStart;
    }
    return result;
}

std::string FormatGroupListing(const CMatchResult& result)
{
    std::string out;
    for (const std::vector<CFileData*>& group : result.groups)
    {
        for (const CFileData* record : group)
        {
            const CPathBytes& path = record->GetPathBytes();
            out.append(path.data(), path.size());
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

std::vector<wxArrayString> ResultRows(const CMatchResult& result, int matchAlgorithm)
{
    std::vector<wxArrayString> rows;
    for (const std::vector<CFileData*>& group : result.groups)
    {
        for (size_t i = 0; i < group.size(); ++i)
            rows.push_back(FormatResultCells(*group[i], i == 0, matchAlgorithm));
    }
    return rows;
}
