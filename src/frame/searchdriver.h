#ifndef KESTRINE_FRAME_SEARCHDRIVER_H
#define KESTRINE_FRAME_SEARCHDRIVER_H

#include <cstdint>

#include "engine/matchoptions.h"

class CVmListView;
class wxStatusBar;
struct CMatchResult;

// Shows a search's result: one row per group member appended to the list,
// group marks 0 (first), 1 (inner) and 2 (last), each row's record taken by
// the list, and "Found <NUM_DUPS> duplicate files, <DUP_BYTES>" in status
// field 0, followed by "; 3 folders could not be read" when the search
// failed to read anything. Without a list the records stay with the result.
// A matching that was cancelled says so first: what it shows is what was
// found before the cancel, not the duplicates there are.
void ShowSearchResult(CVmListView* list, CMatchResult& result, MatchAlgorithm matchAlgorithm,
                      wxStatusBar* statusBar, bool interrupted = false);

// The writing half of ShowSearchResult: appends the rows of every group, in
// order, then fits every column to its widest text.
void WriteResultRows(CVmListView* list, CMatchResult& result, MatchAlgorithm matchAlgorithm);

#endif
