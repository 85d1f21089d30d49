#ifndef KESTRINE_FRAME_KESTRINE_H
#define KESTRINE_FRAME_KESTRINE_H

#include <cstdint>
#include <memory>

#include <wx/frame.h>
#include <wx/listbase.h>

#include "engine/matchoptions.h"
#include "engine/skippeditems.h"
#include "wxext/windowgeometry.h"

class CScanFilter;
class CVmListView;
class wxStatusBar;
class wxToolBar;

// Identifiers of the program's own windows and commands.
enum
{
    ID_MAIN_FRAME = 10000,
    ID_TOOLBAR = 10001,
    ID_SEARCH = 10003,
    ID_RESULTS_LIST = 10007,
    ID_STATUSBAR = 10013,
    ID_SEARCH_SHEET = 10014,
    ID_SELECT_DUPLICATES = 10015,
    ID_VIEW_TOOLBAR = 10035,
    ID_VIEW_STATUSBAR = 10036,
    ID_EXPLORE = 10037,
    ID_VIEW_SKIPPED = 10038,
    ID_COPY_FILES = 10039,
    ID_MOVE_FILES = 10040
};

#define SYMBOL_KESTRINE_STYLE                                                                                \
    (wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCAPTION)

// The main frame: menus, tool bar, the results list filling the client area
// and a one-field status bar. It keeps the search options between searches,
// reads them (and its geometry) from the settings store when created and
// writes them back in its destructor.
//
// Handlers live in several files, by owner:
//   kestrine.cpp        the frame itself, View toggles, list forwarding, Exit
//   searchdriver.cpp    OnSearch (and the matcher's writer into the list)
//   resultcommands.cpp  Open, Save As, Select All Duplicates, Properties,
//                       Explore, Help, About, selection summary, list mouse
//   fileopcommands.cpp  Copy/Move/Delete Files, DeleteMarkedFiles
//   vmlistviewprint.cpp the list's printing
class Kestrine : public wxFrame
{
public:
    Kestrine();
    Kestrine(wxWindow* parent, wxWindowID id = ID_MAIN_FRAME, const wxString& caption = wxT("Kestrine"),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 400),
             long style = SYMBOL_KESTRINE_STYLE);
    ~Kestrine() override; // writes the options into the settings store

    bool Create(wxWindow* parent, wxWindowID id = ID_MAIN_FRAME, const wxString& caption = wxT("Kestrine"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 400),
                long style = SYMBOL_KESTRINE_STYLE);

    // Rebuilds the list's columns for m_matchAlgorithm; only while it has no rows.
    void SetupColumns();
    // Deletes every row's record and every row, zeroes the selection summary
    // and empties status field 0.
    void ClearResults();

    // --- access for the search driver, the commands and tests ---
    CVmListView* GetList() const { return m_list; }
    wxStatusBar* GetMainStatusBar() const { return m_statusBar; }
    wxToolBar* GetMainToolBar() const { return m_toolBar; }

    const wxString& GetFileMask() const { return m_fileMask; }
    void SetFileMask(const wxString& mask) { m_fileMask = mask; }
    const wxArrayString& GetSearchPaths() const { return m_searchPaths; }
    void SetSearchPaths(const wxArrayString& paths) { m_searchPaths = paths; }
    const wxArrayString& GetReferencePaths() const { return m_referencePaths; }
    MatchAlgorithm GetMatchAlgorithm() const { return m_matchAlgorithm; }
    void SetMatchAlgorithm(MatchAlgorithm algorithm) { m_matchAlgorithm = algorithm; }
    SortOrder GetSortField() const { return m_sortOrder; }
    void SetSortField(SortOrder order) { m_sortOrder = order; }
    bool GetUseCheckboxes() const { return m_useCheckboxes; }
    void SetUseCheckboxes(bool use) { m_useCheckboxes = use; }
    bool GetUseNativeFileOps() const { return m_useNativeFileOps; }
    void SetUseNativeFileOps(bool use)
    {
        m_useNativeFileOps = use;
        UpdateEmptyHint();
    }
    CScanFilter& GetFilter() { return *m_filter; }
    const CWindowGeometry& GetFrameGeometry() const { return m_frameGeometry; }
    // What the last search could not read (failures only), for the report.
    const CSkippedItems& GetUnreadableItems() const { return m_unreadable; }
    void SetUnreadableItems(const CSkippedItems& items) { m_unreadable = UnreadableItems(items); }
    // Writes status field 0: the text, then what the last search could not
    // read, so a search that missed something never looks complete.
    void ShowStatusText(const wxString& text);
    uint64_t GetSelectedBytes() const { return m_selectedBytes; }
    int GetSelectedCount() const { return m_selectedCount; }
    void SetSelectionSummary(int count, uint64_t bytes)
    {
        m_selectedCount = count;
        m_selectedBytes = bytes;
    }
    // Writes the selection summary into status field 0 now (it is written
    // once after a burst of selection events otherwise).
    void ShowSelectionSummary();

    // Deletes the marked files (the file operations); allowUndo sends them to
    // the trash. Called by Delete Files and by Shift+Del on the list.
    void DeleteMarkedFiles(bool allowUndo);
    // After files were deleted or moved: removes the rows of marked files
    // that are gone (keeping the groups consistent) and rewrites the
    // selection summary.
    void RemoveRowsOfGoneFiles();

    // Gives the results list the keyboard focus, on its focused row or its
    // first, so that the shortcuts work without a click after a search.
    void FocusResults();

    // The Search command with the sheet's start paths set to startPaths; they
    // become the frame's start paths only when the sheet is accepted.
    void SearchFrom(const wxArrayString& startPaths);

    // --- handlers of the event table ---
    void OnClose(wxCloseEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnUnselectAll(wxCommandEvent& event);
    void OnSelectDuplicates(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCopyFiles(wxCommandEvent& event);
    void OnMoveFiles(wxCommandEvent& event);
    void OnDeleteFiles(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnViewToolBar(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnShowSkipped(wxCommandEvent& event);
    void UpdateHasSkipped(wxUpdateUIEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnExplore(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnListItemSelected(wxListEvent& event);
    void OnListItemDeselected(wxListEvent& event);
    void UpdateHasFocusedRow(wxUpdateUIEvent& event);
    void UpdateHasItems(wxUpdateUIEvent& event);
    void UpdateHasMarked(wxUpdateUIEvent& event);

    // Bound on the results list.
    void OnListDoubleClick(wxMouseEvent& event);
    void OnListContextMenu(wxContextMenuEvent& event);
    void OnListKeyDown(wxKeyEvent& event);
    // The list's context menu at a point of the frame's client area, or under
    // the focused row (the keyboard's Menu key and Shift+F10).
    void ShowListMenu(const wxPoint& pos);
    void ShowListMenuAtFocusedRow();

protected:
    void Init();
    void CreateControls();
    void ReadSettings();
    // The empty list's hint: how to start a search, and what deleting does.
    void UpdateEmptyHint();
    void WriteSettings();
    void ApplyGeometry();
    // Un-maximizing is asynchronous under GTK, so the normal rectangle is
    // followed while the frame is in its normal state and used at closing.
    void OnTrackNormalRect(wxEvent& event);
    wxRect m_normalRect;

    CVmListView* m_list = nullptr;
    wxToolBar* m_toolBar = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxString m_fileMask;
    wxArrayString m_searchPaths;
    // The start paths marked as reference folders ("Keep" on the Paths page).
    wxArrayString m_referencePaths;
    MatchAlgorithm m_matchAlgorithm = MATCH_MD5;
    SortOrder m_sortOrder = SORT_PATH_ASC;
    bool m_useCheckboxes = false;
    bool m_useNativeFileOps = true;
    std::unique_ptr<CScanFilter> m_filter;
    CWindowGeometry m_frameGeometry;
    uint64_t m_selectedBytes = 0;
    int m_selectedCount = 0;
    CSkippedItems m_unreadable;
    // Selecting all of a large list raises an event per row; the status text
    // follows once they are through.
    bool m_summaryPending = false;
    void ScheduleSelectionSummary();

private:
    wxDECLARE_CLASS(Kestrine);
    wxDECLARE_EVENT_TABLE();
};

#endif
