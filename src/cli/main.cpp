// kestrine-cli: the duplicate search of Kestrine for scripts and for machines
// without a display. The engine is the window's; only the front end differs.
#include "cli/clijson.h"
#include "cli/clilinks.h"
#include "cli/clioptions.h"
#include "cli/cliprogress.h"
#include "cli/clisearch.h"
#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/licence.h"
#include "engine/filedata.h"
#include "engine/filenames.h"

#include <wx/init.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

void PrintError(const wxString& message)
{
    std::fputs(CliErrorLine(message).c_str(), stderr);
}

// Set once standard output has failed, so that the reason is told once and
// the exit status says the results did not all arrive.
bool g_outputFailed = false;

void OutputFailed(int error)
{
    if (g_outputFailed)
        return;
    g_outputFailed = true;
    PrintError(wxS("cannot write to standard output: ") +
               wxString(std::strerror(error != 0 ? error : EIO), wxConvLibc));
}

bool WriteOut(const std::string& bytes)
{
    if (g_outputFailed)
        return false;
    errno = 0;
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ||
        std::fflush(stdout) != 0)
    {
        OutputFailed(errno);
        return false;
    }
    return true;
}

// The last word on standard output: a write the buffer still held fails only
// when flushed, and some file systems report a failure only on close.
// Returns the exit status, turned to CLI_EXIT_UNREADABLE when anything failed.
int CloseOutput(int status)
{
    errno = 0;
    if (!g_outputFailed && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        OutputFailed(errno);
    errno = 0;
    if (std::fclose(stdout) != 0)
        OutputFailed(errno);
    return g_outputFailed && status == CLI_EXIT_OK ? CLI_EXIT_UNREADABLE : status;
}

// A standard descriptor the caller left closed would be handed to the next
// file opened, and the listing could land in it: each is taken by /dev/null,
// output opened for reading so that writing the results still fails (EBADF)
// as it would have.
void OccupyStandardDescriptors()
{
    const int flags[] = {O_RDONLY, O_RDONLY, O_WRONLY};
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", flags[fd] | O_CLOEXEC);
        if (opened >= 0 && opened != fd)
        {
            dup2(opened, fd);
            close(opened);
        }
    }
}

int TerminalWidth()
{
    struct winsize ws;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col - 1;
    return 79;
}

} // namespace

int main(int argc, char** argv)
{
    OccupyStandardDescriptors();
    // Dates ("%c") and sizes ("%.2lf") follow the user's locale, as in the window.
    std::setlocale(LC_ALL, "");
    wxInitializer init;
    if (!init.IsOk())
    {
        std::fputs("kestrine-cli: the toolkit could not be initialised\n", stderr);
        return CLI_EXIT_UNREADABLE;
    }
    InstallLosslessFileNameConversion();

    CCliOptions options;
    wxString error;
    if (!ParseCliArguments(argc, argv, options, error))
    {
        PrintError(error);
        return CLI_EXIT_USAGE;
    }
    if (options.help)
    {
        WriteOut(std::string(CliUsageText().utf8_str()));
        return CloseOutput(CLI_EXIT_OK);
    }
    if (options.version)
    {
        WriteOut(VersionText("kestrine-cli", KESTRINE_VERSION));
        return CloseOutput(CLI_EXIT_OK);
    }

    // Files meant to be kept must not be listed for deletion because their
    // folder was mistyped: that is a usage error, with nothing listed.
    if (!CheckReferenceFolders(options.referenceDirs, error))
    {
        PrintError(error);
        return CLI_EXIT_USAGE;
    }

    // A list that cannot be written is found out before the search, not after.
    const bool csvFile = options.csv && options.csvPath != wxS("-");
    if (csvFile && !PrepareCsvTarget(options.csvPath, error))
    {
        PrintError(error);
        return CLI_EXIT_UNREADABLE;
    }

    if (options.verbose)
        PrintError(wxS("mask rules: ") + options.mask);

    const bool timesWanted = std::getenv("KESTRINE_CLI_TIMES") != nullptr;
    CCliProgress progress(stderr, isatty(STDERR_FILENO) != 0, TerminalWidth());
    CCliProgress::InstallInterruptHandler();

    CFileArray files;
    bool cancelled = false;
    CCliTimings timings;
    CMatchResult result;
    result = RunSearch(options, files, &progress, cancelled, &timings);
    progress.Clear();
    if (cancelled || CCliProgress::Interrupted())
    {
        result.DeleteRecords();
        PrintError(wxS("interrupted"));
        // As a shell reports a program ended by a signal: 130 for Ctrl+C.
        const int signal = CCliProgress::InterruptSignal();
        return signal > 0 ? 128 + signal : CLI_EXIT_INTERRUPTED;
    }

    const auto outputStart = std::chrono::steady_clock::now();
    const double outputCpuStart = ProcessCpuSeconds();
    // Every item that could not be read gets its line, whether or not
    // standard error is a terminal; the results cover the rest.
    bool skippedFailures = false;
    for (const std::string& line : SkippedItemLines(result.skipped, options.verbose, &skippedFailures))
    {
        // A path with a line break must not forge a second warning.
        std::string out = "kestrine-cli: ";
        AppendListingPath(out, line.data(), line.size());
        std::fputs((out + '\n').c_str(), stderr);
    }
    int status = skippedFailures ? CLI_EXIT_UNREADABLE : CLI_EXIT_OK;
    if (options.csv)
    {
        const std::vector<wxArrayString> rows = ResultRows(result, options.matchAlgorithm);
        if (options.csvPath == wxS("-"))
        {
            WriteOut(FormatCsvBytes(rows));
        }
        else if (!WriteCsvFile(options.csvPath, rows, &error))
        {
            PrintError(error);
            status = CLI_EXIT_UNREADABLE;
        }
    }
    if (options.link)
    {
        const std::vector<CLinkAction> plan = PlanLinks(result, options.linkMode, options.keep);
        result.DeleteRecords();
        const CLinkTotals totals = RunLinkPlan(plan, options.linkMode, options.keep.rule, options.dryRun,
                                               WriteOut, [] { return CCliProgress::Interrupted(); });
        WriteOut(LinkSummaryLine(totals, options.dryRun));
        if (totals.interrupted)
        {
            PrintError(wxS("interrupted"));
            const int signal = CCliProgress::InterruptSignal();
            return CloseOutput(signal > 0 ? 128 + signal : CLI_EXIT_INTERRUPTED);
        }
        if (totals.notDone != 0 && status == CLI_EXIT_OK)
            status = CLI_EXIT_UNREADABLE;
        return CloseOutput(status);
    }
    if (options.summary)
    {
        WriteOut(FormatSummaryLine(result) + "\n");
    }
    std::string listing;
    bool escaped = false;
    if (options.json)
        listing = FormatJson(result, options.matchAlgorithm, options.omitFirst, options.keep);
    else if (options.nullSeparated)
        listing =
            FormatGroupListing(result, options.omitFirst, '\0', nullptr, options.groupSizes, options.keep);
    else if (!options.csv && !options.summary)
        listing =
            FormatGroupListing(result, options.omitFirst, '\n', &escaped, options.groupSizes, options.keep);
    if (!listing.empty())
        WriteOut(listing);
    if (escaped)
        PrintError(wxS("some paths hold control characters or backslashes and are shown with C-style "
                       "escapes (\\n, \\t, \\xHH, \\\\); -0 or --json give them exactly"));

    if (timesWanted)
    {
        const double output =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - outputStart).count();
        // Wall clock, then processor time in brackets.
        std::fprintf(stderr,
                     "kestrine-cli: times: scan %.3f s [cpu %.3f] (%zu files kept), match %.3f s [cpu %.3f], "
                     "output %.3f s [cpu %.3f]; memory after the scan %.1f MB, peak %.1f MB\n",
                     timings.scan, timings.scanCpu, timings.filesKept, timings.match, timings.matchCpu,
                     output, ProcessCpuSeconds() - outputCpuStart, timings.scanRssKb / 1024.0,
                     ProcessMemoryKb(true) / 1024.0);
    }
    result.DeleteRecords();
    return CloseOutput(status);
}
