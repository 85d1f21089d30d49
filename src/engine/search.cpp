#include "engine/search.h"

#include "engine/dirtraverser.h"
#include "engine/filedata.h"
#include "engine/samefile.h"

#include <algorithm>
#include <iterator>

bool ScanAndMatch(const CSearchRequest& request, CFileArray& files, CSearchProgress* progress, bool* cancel,
                  CMatchResult& result)
{
    result = CMatchResult();
    CSkippedItems skipped;
    {
        CDirFileDataTraverser traverser(files, request.fileMask, request.filter, true,
                                        progress ? progress->BeginScan() : nullptr, cancel);
        std::vector<wxString> paths = request.startPaths;
        paths.insert(paths.end(), request.referencePaths.begin(), request.referencePaths.end());
        // A record is a reference by where it lies, not by which walk met
        // it: the mask's folder rules differ from one start path to another.
        traverser.SetReferenceFolders(request.referencePaths);
        traverser.SetMaxDepth(request.maxDepth);
        traverser.SetOneFileSystem(request.oneFileSystem);
        // A cancelled traverser ends every later walk at once, so the paths
        // need no cancel test of their own.
        for (const wxString& path : NormalizeStartPaths(paths))
            traverser.TraverseDir(path);
        skipped = traverser.TakeSkipped();
    }
    // One file reached by two paths is one row, not a group of itself; its
    // other names are put back beside it when every name is wanted.
    COtherNames otherNames;
    KeepOneRecordPerFile(files, request.allNames ? &otherNames : nullptr);
    if (progress)
        progress->EndScan(files.GetCount());
    if (cancel && *cancel)
    {
        result.skipped = std::move(skipped);
        return false;
    }
    result =
        MatchDuplicates(files, request.matchAlgorithm, request.sortOrder,
                        progress ? progress->BeginMatch(files.GetCount()) : nullptr, cancel, request.digests);
    AddOtherNames(result, otherNames, request.sortOrder);
    // The scan's items first, then the files the matching could not open.
    skipped.insert(skipped.end(), std::make_move_iterator(result.skipped.begin()),
                   std::make_move_iterator(result.skipped.end()));
    result.skipped = std::move(skipped);
    return true;
}
