#ifndef KESTRINE_ENGINE_SEARCH_H
#define KESTRINE_ENGINE_SEARCH_H

#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "engine/duplicates.h"
#include "engine/scanfilter.h"

class CFileArray;
class CProgressSink;

// What one search looks for: the start paths, in order, the mask text with
// its include/exclude rules, the filter, and how the duplicates are matched
// and ordered.
struct CSearchRequest
{
    std::vector<wxString> startPaths;
    // Start paths whose files are kept: compared, never marked, moved or
    // deleted. They are searched too, whether or not startPaths names them.
    std::vector<wxString> referencePaths;
    wxString fileMask;
    CScanFilter filter;
    MatchAlgorithm matchAlgorithm = MATCH_MD5;
    SortOrder sortOrder = SORT_PATH_ASC;
    // Whether the groups' digests are shown: without them nothing is hashed.
    bool digests = true;
    // Levels searched below each start folder (0: its own files only);
    // negative, all of them.
    int maxDepth = -1;
    // Whether each start folder's walk stays on its file system, passing over
    // the folders other file systems are mounted on.
    bool oneFileSystem = false;
    // Whether every name of a file in a group (its hard links) is listed in
    // the group; by default a file is one row under the name met first.
    bool allNames = false;
};

// Where a search reports its two phases. The window shows one progress dialog
// per phase; the command line one status line for both.
class CSearchProgress
{
public:
    virtual ~CSearchProgress() = default;

    // Before the scan: the sink of its progress (null: none).
    virtual CProgressSink* BeginScan() = 0;
    // After the scan, cancelled or not; files: the records it kept.
    virtual void EndScan(size_t files) { (void)files; }
    // Before the matching, which runs only when the scan was not cancelled:
    // the sink of its progress (null: none); files: the records to match.
    virtual CProgressSink* BeginMatch(size_t files) = 0;
};

// Scans the start paths and the reference paths (normalised, each once) into
// files, applying the rules and the filter, flags the records found below a
// reference path, keeps one record per file (flagged when any of its names
// was), then, unless the scan was
// cancelled, matches them into result. result.skipped lists what the scan
// could not read or passed over; a start path that cannot be read is one of
// them, and the other start paths are still searched. False when the scan was
// cancelled: nothing was matched and result holds no groups (only the items
// skipped so far). A cancel
// during the matching still gives the groups found so far (and true).
// progress may be null; cancel may be null, otherwise it is set when a sink
// reports Cancel.
bool ScanAndMatch(const CSearchRequest& request, CFileArray& files, CSearchProgress* progress, bool* cancel,
                  CMatchResult& result);

#endif
