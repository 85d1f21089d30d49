#ifndef KESTRINE_DIALOGS_INCLUDEEXCLUDEDLG_H
#define KESTRINE_DIALOGS_INCLUDEEXCLUDEDLG_H

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "wxext/dialogex.h"

enum class EMaskMove;
class wxBitmapButton;
class wxCommandEvent;
class wxInitDialogEvent;
class wxListCtrl;
class wxListEvent;

// Edits the file mask as an ordered list of include/exclude rules, one per row.
// The caller sets m_masksText, shows the dialog modally and on wxID_OK reads
// the rows joined back into one text from GetMasksText(). Each rule is edited
// in IncludeExcludeMaskDlg.
class IncludeExcludeDlg : public wxDialogEx
{
public:
    enum
    {
        ID_INCLUDEEXCLUDEDLG = 10002,
        ID_MASK_LIST = 10004,
        ID_REMOVE_ALL = 10119,
        ID_MASK_DIALOG = 10002 // the rule editor opened from here
    };

    IncludeExcludeDlg();
    IncludeExcludeDlg(wxWindow* parent, wxWindowID id = ID_INCLUDEEXCLUDEDLG,
                      const wxString& caption = _("Include/Exclude Files and Directories"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(266, 184),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_INCLUDEEXCLUDEDLG,
                const wxString& caption = _("Include/Exclude Files and Directories"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(266, 184),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL,
                const wxString& name = wxS("dialog")) override;

    const wxString& GetMasksText() const { return m_masksText; }

    // Enables the buttons for row `item` (-1: the selected row).
    void UpdateButtons(long item = -1);

    // The button images, by the name of their art file ("art/append.xpm",
    // "art/insert.xpm", "art/edit.xpm", "art/remove.xpm", "art/delete.xpm",
    // "art/home.xpm", "art/prev.xpm", "art/next.xpm", "art/end.xpm");
    // the null bitmap for any other name.
    static wxBitmap GetBitmapResource(const wxString& name);
    // The picture at 1x and 2x.
    static wxBitmapBundle GetBitmapBundleResource(const wxString& name);

    // The file mask: input when the dialog opens, result after OK.
    wxString m_masksText;

    wxListCtrl* m_maskList = nullptr;
    wxBitmapButton* m_insertButton = nullptr;
    wxBitmapButton* m_editButton = nullptr;
    wxBitmapButton* m_removeButton = nullptr;
    wxBitmapButton* m_removeAllButton = nullptr;
    wxBitmapButton* m_makeFirstButton = nullptr;
    wxBitmapButton* m_moveUpButton = nullptr;
    wxBitmapButton* m_moveDownButton = nullptr;
    wxBitmapButton* m_makeLastButton = nullptr;

protected:
    void CreateControls();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnAddMask(wxCommandEvent& event);
    void OnInsertMask(wxCommandEvent& event);
    void OnEditMask(wxCommandEvent& event);
    void OnRemoveMask(wxCommandEvent& event);
    void OnRemoveAllMasks(wxCommandEvent& event);
    void OnMakeFirst(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnMakeLast(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

private:
    long GetSelectedRow() const;
    void SelectRow(long row);
    // Runs the rule editor on `mask`; true with a non-empty result in `mask`.
    bool EditMask(wxString& mask);
    void ApplyMove(EMaskMove move);

    wxDECLARE_DYNAMIC_CLASS(IncludeExcludeDlg);
    wxDECLARE_EVENT_TABLE();
};

#endif
