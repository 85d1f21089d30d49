#ifndef KESTRINE_FRAME_SEARCHDRIVER_H
#define KESTRINE_FRAME_SEARCHDRIVER_H

#include <cstdint>

#include "engine/matchoptions.h"

class CVmListView;
class wxStatusBar;
struct CMatchResult;

// Shows a search's result: one row per group member appended to the list,
// group marks 0 (first), 1 (inner) and 2 (last), the record as the row's item
// data (the list holds it from now on), and "Found <NUM_DUPS> duplicate files,
// <DUP_BYTES>" in status field 0. Without a list the records are deleted.
void ShowSearchResult(CVmListView* list, CMatchResult& result, MatchAlgorithm matchAlgorithm,
                      wxStatusBar* statusBar);

// The writing half of ShowSearchResult: appends the rows of every group, in
// order, with the list frozen, then fits every column to its contents.
void WriteResultRows(CVmListView* list, const CMatchResult& result, MatchAlgorithm matchAlgorithm);

#endif
