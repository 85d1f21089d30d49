#ifndef KESTRINE_FRAME_SEARCHDRIVER_H
#define KESTRINE_FRAME_SEARCHDRIVER_H

#include <cstdint>

class CFileDataArray;
class CVmListView;
class wxProgressDialogEx;
class wxStatusBar;
struct CMatchResult;

// Matches the scanned file list into duplicate groups and shows them: one
// row per group member appended to the list, group marks 0 (first), 1
// (inner) and 2 (last), the record as the row's item data (the list holds it
// from now on), and "Found <NUM_DUPS> duplicate files, <DUP_BYTES>" in status
// field 0. Records without a duplicate stay in `files`. count is set to the
// number of duplicates, which is also returned. progress and statusBar may be
// null; cancel may not.
uint64_t FindDuplicates(uint64_t& count, CFileDataArray& files, CVmListView* list, int matchAlgorithm,
                        int sortField, wxProgressDialogEx* progress, bool* cancel, wxStatusBar* statusBar);

// The writing half of FindDuplicates: appends the rows of every group, in
// order, with the list frozen, then fits every column to its contents.
void WriteResultRows(CVmListView* list, const CMatchResult& result, int matchAlgorithm);

#endif
