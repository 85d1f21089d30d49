#ifndef KESTRINE_VIEW_VMLISTVIEW_H
#define KESTRINE_VIEW_VMLISTVIEW_H

#include <wx/cmndata.h>
#include <wx/fdrepdlg.h>
#include <wx/listctrl.h>

#include <vector>

#include "view/groupmark.h"
#include "view/resultrows.h"

class CFileData;
class wxMenu;

// Print settings of the results list, kept while the program runs.
struct CListPrintSettings
{
    CListPrintSettings();

    wxPrintData printData;
    wxPageSetupDialogData pageSetupData; // attached to printData, 15 mm margins
};

// The report list of duplicate groups in the main frame.
//
// Rows: column 0 the full path, column 1 the date, columns 2.. size and
// digests (first row of a group only). The row's small image is its group
// mark (GroupMark in view/groupmark.h), drawn over the row.
//
// Created with wxLC_VIRTUAL (the main frame's list), the list holds no items:
// it draws its rows from a CResultRows, which owns the result's groups with
// their records, and the rows' check boxes; a record goes when its file
// leaves its group. The selection and the focus are the toolkit's. Without wxLC_VIRTUAL (the
// dialogs' file lists) it is an ordinary list filled with InsertItem, and
// the row functions below are not used.
//
// Marked rows: ticked rows in check-box mode, selected rows otherwise. Focus
// and selection keep their ordinary meaning in both modes. A row of a
// reference folder is never marked by SetItemMarked, Select All or a click on
// its box; in selection mode the user can still select it (for Open, Copy and
// the like), and the file commands leave its file alone.
//
// Box-change events: whenever a row's box changes (a click or CheckItem /
// SetItemMarked), the list sends a wxEVT_LIST_ITEM_SELECTED (ticked) or
// wxEVT_LIST_ITEM_DESELECTED (unticked) event with the list's id, the list
// as event object, the row as index and the row's record as item data. These
// events carry the tag tested by IsBoxChangeEvent(); the toolkit's ordinary
// selection events do not. So a handler that counts only box changes in
// check-box mode does:
//     if (CVmListView::IsBoxChangeEvent(event) != list->IsCheckBoxMode()) return;
// The raw wxEVT_LIST_ITEM_CHECKED/UNCHECKED events are consumed by the list.
class CVmListView : public wxListView
{
public:
    CVmListView();
    CVmListView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxASCII_STR(wxListCtrlNameStr));
    ~CVmListView() override;

    // --- rows of a virtual list (the search result and the file commands) ---

    // Appends the rows of every group of a match result; the list takes the
    // groups (the result keeps none).
    void AppendResult(CMatchResult& result, MatchAlgorithm matchAlgorithm);
    // Appends the rows of one group, which the list takes.
    void AppendGroup(CDuplicateGroup group);
    // The result the rows show: its groups and the match algorithm.
    const CResultRows& GetResultRows() const { return m_rows; }
    // A row's record, or null when there is no such row.
    const CFileData* GetRowData(long row) const;
    // A row's group, or null when there is no such row; member (when given)
    // is set to the row's place in the group.
    const CDuplicateGroup* GetRowGroup(long row, size_t* member = nullptr) const;
    // A row of a file in a reference folder: drawn apart, never marked (it
    // can still be selected in check-box mode, and unmarked).
    bool IsReferenceRow(long row) const;
    // From the row's place in its group; GROUP_MARK_NONE when there is no
    // such row.
    GroupMark GetGroupMark(long row) const;
    // The text of one cell (the row's record, for a virtual list).
    wxString GetCellText(long row, int column) const;
    // Takes the files of the given rows (ascending) out of their groups,
    // with the last row of every group left with one member, in one pass;
    // the selection, the ticks and the focus stay on the rows that remain. A
    // ticked or selected row that is removed sends no deselection event.
    void RemoveFiles(const std::vector<size_t>& rows);
    // Removes every row and deletes the records.
    void ClearRows();
    // Sets each column's width to its widest text, heading included, by the
    // list's font (group mark and check box in column 0).
    void FitColumnsToData();

    // The cells of columns 0 .. columnCount-1 joined by the separator, each
    // wrapped in '"' when quote is set, no escaping, ended by CR LF.
    virtual void GetRowText(long row, int columnCount, wxString& out, const wxString& separator,
                            bool quote) const;
    // Convenience: all columns, tab-separated, not quoted.
    wxString GetRowText(long row) const;
    virtual void MakeItemVisible(long row);

    // --- marking ---

    bool IsItemMarked(long row) const;
    void SetItemMarked(long row, bool on);
    int GetMarkedCount() const;
    // The nearest marked row above `row`, or -1. GetPrevMarkedItem(count)
    // gives the last marked row, so repeating walks the marked rows bottom-up.
    long GetPrevMarkedItem(long row) const;
    void SelectAllRows();
    void UnselectAllRows();

    // Shows or removes the check boxes; boxes appear unticked (switching
    // sends no box-change events). Nothing happens when `on` is the mode.
    void SetCheckBoxMode(bool on);
    bool IsCheckBoxMode() const { return m_checkBoxMode; }
    static bool IsBoxChangeEvent(const wxCommandEvent& event);

    // --- clipboard and find ---

    // The selected rows, or every row when none is selected, tab-separated.
    void CopyToClipboard();
    void ShowFindDialog();
    // Searches the row texts from the focused row on; see the source for the
    // whole-word rule (word characters: letters and '_').
    bool FindText(const wxString& text, bool down, bool matchCase, bool wholeWord);
    void SelectFoundRow(long row);
    // Searches again for the text last looked for (F3).
    void FindNext();
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }
    wxFindReplaceData& GetFindData() { return m_findData; }

    // A text shown in the middle of the list while it has no rows.
    void SetEmptyHint(const wxString& hint);
    const wxString& GetEmptyHint() const { return m_emptyHint; }

    // The list's own menu items (Copy, Select All, Unselect All, Print,
    // Print Preview, Print Setup, Find).
    void AppendListMenuItems(wxMenu* menu);

    // --- printing (defined in vmlistviewprint.cpp) ---

    void PrintList();
    void PreviewList();
    void PageSetupList();
    CListPrintSettings& GetPrintSettings() { return m_printSettings; }

protected:
    void OnKeyDown(wxKeyEvent& event);
    void OnFindDialogEvent(wxFindDialogEvent& event);
    // Destroys the find dialog, so that the next Find opens a new one.
    void CloseFindDialog();
    void OnItemChecked(wxListEvent& event);
    void OnItemUnchecked(wxListEvent& event);
    void OnPrintCommand(wxCommandEvent& event);
    void OnPreviewCommand(wxCommandEvent& event);
    void OnPrintSetupCommand(wxCommandEvent& event);
    void OnCopyCommand(wxCommandEvent& event);
    void OnUnselectAllCommand(wxCommandEvent& event);
    void OnSelectAllCommand(wxCommandEvent& event);
    void OnFindCommand(wxCommandEvent& event);

    // A box changed (ticked: true); sends the box-change event.
    void OnBoxChanged(long row, bool ticked);
    // Sends the box-change event for a row.
    void SendBoxChangeEvent(long row, bool ticked);

    // The virtual list's rows.
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    // Selection events are held back while rows are moved.
    void OnSelectionEvent(wxListEvent& event);

    CListPrintSettings m_printSettings;
    bool m_checkBoxMode = false;
    wxFindReplaceData m_findData;
    wxFindReplaceDialog* m_findDialog = nullptr;

private:
    void Init();

    bool m_switchingBoxes = false;      // box resets while switching modes are silent
    bool m_movingRows = false;          // selection changes while removing rows are silent
    CResultRows m_rows;                 // the virtual list's rows
    mutable wxItemAttr m_referenceAttr; // text of reference rows: the theme's disabled colour
    wxString m_emptyHint;
    bool m_paintingRows = false; // the toolkit is painting the rows

    // The child window that draws the rows (the other one is the header).
    wxWindow* RowsWindow() const;
    void BindRowsPaint();
    // The hint of an empty list; otherwise the toolkit's rows with the
    // group marks of a virtual list drawn over them.
    void OnRowsPaint(wxPaintEvent& event);
    void DrawGroupMarks(wxDC& dc, wxWindow* rows);

    wxDECLARE_EVENT_TABLE();
};

// Whole-word rule of FindText on plain text: the position of the first
// occurrence of `pattern` in `text` that is not embedded in a word, or -1.
// Word characters are letters and '_'; digits and punctuation are not.
int FindWholeWord(const wxString& text, const wxString& pattern);
bool IsFindWordChar(wxUniChar c);

#endif
