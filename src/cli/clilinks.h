#ifndef KESTRINE_CLI_CLILINKS_H
#define KESTRINE_CLI_CLILINKS_H

// --link: the report of a link plan, carried out or (--dry-run) only shown.

#include "engine/filelinks.h"
#include "engine/keeprules.h"
#include "engine/linkplan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "reflink" or "hardlink", as --link takes them.
bool ParseLinkMode(const char* text, LinkMode& mode);

// The line of a step as planned: "kept: PATH (RULE)", "would reflink: PATH
// -> KEPT" (or "would hard-link: ..."), "left alone: PATH: REASON". Paths
// are escaped as in the listing; each line ends in a line feed.
std::string LinkPlanLine(const CLinkAction& action, LinkMode mode, KeepRule rule);

// The line of a Link step once carried out: "reflinked: PATH -> KEPT (SIZE
// freed)" (or "hard-linked: ..."), or "left alone: PATH: REASON".
std::string LinkOutcomeLine(const CLinkAction& action, const CLinkResult& result, LinkMode mode);

struct CLinkTotals
{
    uint64_t linked = 0;    // files that now share their kept copy's bytes (in part, for some)
    uint64_t leftAlone = 0; // members neither kept nor linked
    uint64_t notDone = 0;   // of those, the ones something stood in the way of (the exit status)
    uint64_t bytes = 0;     // freed, or with --dry-run the sizes of the files to link
    bool interrupted = false;
};

// Whether a step left alone by the plan counts as not done: nothing stood in
// the way of an empty file or another name of a kept or linked file.
bool LinkReasonIsFailure(LinkReason reason);

// "Linked N files, left M alone; B bytes (SIZE) freed"; with --dry-run
// "Would link N files, leave M alone; up to B bytes (SIZE) to free; nothing
// was changed". Ends in a line feed.
std::string LinkSummaryLine(const CLinkTotals& totals, bool dryRun);

// Writes each step's line through write (false: the output failed, the run
// stops) and carries out the Link steps unless dryRun; interrupted (when
// given) is asked before each step and while files are compared.
CLinkTotals RunLinkPlan(const std::vector<CLinkAction>& plan, LinkMode mode, KeepRule rule, bool dryRun,
                        const std::function<bool(const std::string&)>& write,
                        const std::function<bool()>& interrupted = std::function<bool()>());

#endif
