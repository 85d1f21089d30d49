#ifndef KESTRINE_DIALOGS_SEARCHSHEET_H
#define KESTRINE_DIALOGS_SEARCHSHEET_H

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "engine/attributes.h"
#include "wxext/propertysheetdialogex.h"

class wxCheckBox;
class wxCommandEvent;
class CDateField;
class wxInitDialogEvent;
class wxListCtrl;
class wxPanel;
class wxTextCtrl;

// The modal property sheet "Search for Duplicate Files" with the pages "Paths"
// (start directories, file mask, sort order, match algorithm, options) and
// "Filter" (exclusion by date, size and attributes). Resizable; its geometry is
// remembered under "SearchSheet".
//
// The caller's protocol (the Search command):
//   SearchSheet sheet(frame, ID_SEARCH_SHEET, _("Search for Duplicate Files"),
//                     wxDefaultPosition, wxDefaultSize,
//                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
//   before ShowModal():
//     m_fileMask, m_paths, m_referencePaths, m_matchAlgorithm, m_sortField, m_useCheckboxes,
//     m_useNativeFileOps                         plain values
//     SetAttributes(filter.m_attrMask, filter.m_ignoreAttrs)
//     m_beforeDatePicker->SetValue(filter.m_minDate)      (invalid: no date)
//     m_afterDatePicker->SetValue(AfterDateForPicker(filter.m_maxDate))
//     m_reverseFilters = filter.m_reverse
//     m_greaterThanText = SizeBoundToText(filter.m_maxSize)
//     m_lessThanText = SizeBoundToText(filter.m_minSize)
//   if ShowModal() == wxID_OK, read the same members back:
//     m_fileMask, m_paths (the list's rows in order), m_referencePaths (the
//     ticked rows in order), m_sortField, ...
//     filter.m_minDate = m_beforeDatePicker->GetValue()
//     filter.m_maxDate = MaxDateFromPicker(m_afterDatePicker->GetValue())
//     filter.m_maxSize = SizeBoundFromText(m_greaterThanText)
//     filter.m_minSize = SizeBoundFromText(m_lessThanText)
//     filter.m_attrMask = GetAttributes(ignore); filter.m_ignoreAttrs = ignore
//     filter.m_reverse = m_reverseFilters
// (conversion helpers in dialogs/filterexchange.h). Cancel: read nothing.
class SearchSheet : public wxPropertySheetDialogEx
{
public:
    // Identifiers of the sheet and its controls.
    enum
    {
        ID_SEARCHSHEET = 10014,
        ID_PATHS_PAGE = 10016,
        ID_PATH_LIST = 10005,
        ID_EDIT_PATH = 10028,
        ID_FILE_MASK = 10006,
        ID_SORT_CHOICE = 10012,
        ID_MATCH_CHOICE = 10011,
        ID_USE_CHECKBOXES = 10002,
        ID_NATIVE_FILEOPS = 10004,
        ID_FILTER_PAGE = 10017,
        ID_BEFORE_DATE = 10018,
        ID_AFTER_DATE = 10019,
        ID_LESS_THAN = 10020,
        ID_GREATER_THAN = 10021,
        ID_READ_ONLY = 10022,
        ID_HIDDEN = 10023,
        ID_DIRECTORY = 10024,
        ID_ARCHIVE = 10025,
        ID_SYSTEM = 10026,
        ID_REVERSE_FILTERS = 10027
    };
    // The columns of the path list: the "Keep" box, then the path.
    enum
    {
        kKeepColumn = 0,
        kPathColumn = 1
    };

    SearchSheet();
    SearchSheet(wxWindow* parent, wxWindowID id = ID_SEARCHSHEET,
                const wxString& caption = _("Search for Duplicate Files"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id = ID_SEARCHSHEET,
                const wxString& caption = _("Search for Duplicate Files"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
                const wxString& name = wxS("dialog")) override;

    // Sets the five attribute boxes: third state for each bit in ignoreMask,
    // otherwise checked when the bit is in values. Keeps ignoreMask in
    // m_ignoreAttributes.
    void SetAttributes(int values, int ignoreMask);
    // Reads the five boxes: returns the bits of the checked ones and puts the
    // bits of those in the third state into ignoreMask (and m_ignoreAttributes).
    int GetAttributes(int& ignoreMask);

    // --- values exchanged with the caller ---
    wxArrayString m_paths; // start directories, in list order
    // The start directories whose "Keep" box is ticked: reference folders,
    // whose files are compared but never marked, moved or deleted.
    wxArrayString m_referencePaths;
    wxString m_fileMask = wxS("*.*"); // the include/exclude rules as one text: every file
    int m_sortField = 0;              // 0..5: path, date/time, size; each ascending, descending
    int m_matchAlgorithm = 0;         // 0 "CRC32 and Checksum", 1 "MD5"
    bool m_useCheckboxes = false;
    bool m_useNativeFileOps = false;
    wxString m_lessThanText;    // minimum size in bytes, free text
    wxString m_greaterThanText; // maximum size in bytes, free text
    bool m_reverseFilters = false;
    int m_ignoreAttributes = FILE_ATTR_ALL;
    int m_attributeValues = 0;

    // --- controls (owned by the sheet; null until created) ---
    wxPanel* m_pathsPage = nullptr;
    wxListCtrl* m_pathList = nullptr;
    wxTextCtrl* m_fileMaskText = nullptr;
    wxPanel* m_filterPage = nullptr;
    CDateField* m_beforeDatePicker = nullptr;
    CDateField* m_afterDatePicker = nullptr;
    wxCheckBox* m_readOnlyCheck = nullptr;
    wxCheckBox* m_hiddenCheck = nullptr;
    wxCheckBox* m_directoryCheck = nullptr;
    wxCheckBox* m_archiveCheck = nullptr;
    wxCheckBox* m_systemCheck = nullptr;

protected:
    // Shows the directory chooser starting at defaultPath; true and the chosen
    // directory in `path` on OK.
    virtual bool ChooseDirectory(const wxString& defaultPath, wxString& path);

    void CreateControls();
    void CreatePathsPage();
    void CreateFilterPage();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnAddPath(wxCommandEvent& event);
    void OnEditPath(wxCommandEvent& event);
    void OnRemovePath(wxCommandEvent& event);
    void OnIncludeExclude(wxCommandEvent& event);
    void OnResetFilter(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // Escape in an open date calendar closes the calendar only.
    void OnCharHook(wxKeyEvent& event);
    // In the path list, Space toggles the focused row's Keep box and Return
    // presses OK. True when the key was used.
    bool OnPathListKey(const wxKeyEvent& event);

private:
    // The only selected row of the path list, or -1 when none or several are.
    long GetSingleSelectedPath() const;
    void AppendPathRow(const wxString& path);

    wxDECLARE_DYNAMIC_CLASS(SearchSheet);
    wxDECLARE_EVENT_TABLE();
};

#endif
