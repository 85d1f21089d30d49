#ifndef KESTRINE_FRAME_RESULTCOMMANDS_H
#define KESTRINE_FRAME_RESULTCOMMANDS_H

#include <wx/aboutdlg.h>
#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class CVmListView;
class wxMenu;

// The plain parts of the commands on results, usable without the frame.

// The path of the focused row's file, from its record: the text form of
// exactly the bytes the scan found (FileNameToBytes gives them back), never
// the cell text, which shows undecodable bytes escaped. Empty when no row
// has the focus.
wxString FocusedRowPath(const CVmListView* list);

// The marked rows and the bytes of their files, counted from the rows: the
// toolkit reports some rows' selection more than once.
void CountMarkedRows(const CVmListView* list, int* count, uint64_t* bytes);

// Marks every row of every group except the group's first and the rows of
// reference folders (which it unmarks); rows already in the wanted state are
// left alone.
void MarkAllDuplicates(CVmListView* list);

// "<NUM_FILES> files selected, <NUM_BYTES>" filled in (translated).
wxString FormatSelectionText(int count, uint64_t bytes);

// Where the extended context menu opens, in the frame's client coordinates:
// the middle of the frame when the event came from the keyboard (both
// coordinates -1), otherwise the event's screen position converted.
wxPoint ContextMenuPosition(const wxPoint& eventScreenPos, const wxSize& frameSize,
                            const wxPoint& frameClientOrigin);

// Where the context menu of a row opened from the keyboard goes, in the
// list's client coordinates: under the row (rowRect, as the list reports it),
// or the list's top left corner when the row is out of sight or empty.
wxPoint RowMenuPosition(const wxRect& rowRect, const wxSize& listClientSize);

// The context menu of the results list: Open; the clipboard and selection
// commands; Copy, Move and Delete Files; Find, Explore Directory and
// Properties; Print and Print Preview. The caller owns it.
wxMenu* CreateListContextMenu(CVmListView* list);

// What the about box shows: the application name, the version the build
// gives the project (KESTRINE_VERSION), the maker's notice ending with the
// current year and the licence (no web site until the project has one).
wxAboutDialogInfo MakeAboutInfo();

#endif
