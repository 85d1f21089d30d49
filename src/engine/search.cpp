#include "engine/search.h"

#include "engine/dirtraverser.h"
#include "engine/filedata.h"

bool ScanAndMatch(const CSearchRequest& request, CFileArray& files, CSearchProgress* progress, bool* cancel,
                  CMatchResult& result)
{
    result = CMatchResult();
    {
        CDirFileDataTraverser traverser(files, request.fileMask, request.filter, true,
                                        progress ? progress->BeginScan() : nullptr, cancel);
        // A cancelled traverser ends every later walk at once, so the paths
        // need no cancel test of their own.
        for (const wxString& path : request.startPaths)
            traverser.TraverseDir(path);
    }
    if (progress)
        progress->EndScan(files.GetCount());
    if (cancel && *cancel)
        return false;
    result = MatchDuplicates(files, request.matchAlgorithm, request.sortOrder,
                             progress ? progress->BeginMatch(files.GetCount()) : nullptr, cancel);
    return true;
}
