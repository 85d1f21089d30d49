#ifndef KESTRINE_DIALOGS_INCLUDEEXCLUDEMASKDLG_H
#define KESTRINE_DIALOGS_INCLUDEEXCLUDEMASKDLG_H

#include <wx/intl.h>
#include <wx/string.h>

#include "wxext/dialogex.h"

class wxCheckBox;
class wxCommandEvent;
class wxInitDialogEvent;
class wxRadioButton;
class wxTextCtrl;

// Edits one include/exclude rule as a form: include or exclude, a file-name
// pattern, and optionally a directory pattern with its two options. The caller
// sets m_mask, shows the dialog modally and on wxID_OK takes m_mask when it is
// not empty. The text <-> form conversions are ParseMaskForm/ComposeMaskForm.
class IncludeExcludeMaskDlg : public wxDialogEx
{
public:
    enum
    {
        ID_INCLUDEEXCLUDEMASKDLG = 10002,
        ID_INCLUDE = 10032,
        ID_EXCLUDE = 10033,
        ID_FILE_MATCH = 10034,
        ID_DIR_MATCH = 10008,
        ID_ALL_DIRS = 10009,
        ID_USE_MATCH = 10010,
        ID_ANY_LEVELS = 10029,
        ID_ALSO_SUBDIRS = 10031
    };

    IncludeExcludeMaskDlg();
    IncludeExcludeMaskDlg(wxWindow* parent, wxWindowID id = ID_INCLUDEEXCLUDEMASKDLG,
                          const wxString& caption = _("File Mask"), const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize,
                          long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_INCLUDEEXCLUDEMASKDLG,
                const wxString& caption = _("File Mask"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL,
                const wxString& name = wxS("dialog")) override;

    wxString m_mask;            // the rule text: input when shown, result after OK
    wxString m_fileMatch;       // "&Files Matching"
    wxString m_dirMatch;        // directory "Ma&tching"
    bool m_anyLevels = false;   // "A&ny # of levels under start directory"
    bool m_alsoSubdirs = false; // "Also process its subdirectories"
    bool m_useDirMatch = true;  // "&Use match" rather than "A&ll"
    bool m_exclude = false;     // "Exclude" rather than "Include"

    wxRadioButton* m_includeRadio = nullptr;
    wxRadioButton* m_excludeRadio = nullptr;
    wxTextCtrl* m_fileMatchText = nullptr;
    wxTextCtrl* m_dirMatchText = nullptr;
    wxRadioButton* m_allDirsRadio = nullptr;
    wxRadioButton* m_useMatchRadio = nullptr;
    wxCheckBox* m_anyLevelsCheck = nullptr;
    wxCheckBox* m_alsoSubdirsCheck = nullptr;

protected:
    void CreateControls();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnDirMatchText(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(IncludeExcludeMaskDlg);
    wxDECLARE_EVENT_TABLE();
};

#endif
