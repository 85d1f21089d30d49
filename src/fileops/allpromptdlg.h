#ifndef KESTRINE_FILEOPS_ALLPROMPTDLG_H
#define KESTRINE_FILEOPS_ALLPROMPTDLG_H

#include "wxext/dialogex.h"

class wxStaticText;

#define ID_ALLPROMPTDLG 10002
#define SYMBOL_ALLPROMPTDLG_STYLE (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL)

// One question with five answers: Yes, Yes to All, No, No to All and Cancel.
// ShowModal returns the identifier of the button pressed (wxID_YES,
// wxID_YESTOALL, wxID_NO, wxID_NOTOALL, wxID_CANCEL). No is the default:
// focused, and what Enter, Escape and the close box give. The caller sets m_caption and m_message first.
class AllPromptDlg : public wxDialogEx
{
public:
    AllPromptDlg();
    AllPromptDlg(wxWindow* parent, wxWindowID id = ID_ALLPROMPTDLG, const wxString& caption = _("Prompt"),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(228, 150),
                 long style = SYMBOL_ALLPROMPTDLG_STYLE);

    bool Create(wxWindow* parent, wxWindowID id = ID_ALLPROMPTDLG, const wxString& caption = _("Prompt"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(228, 150),
                long style = SYMBOL_ALLPROMPTDLG_STYLE,
                const wxString& name = wxASCII_STR(wxDialogNameStr)) override;

    wxStaticText* GetMessageText() const { return m_staticText; }

    wxString m_caption;
    wxString m_message;

protected:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnAnswer(wxCommandEvent& event);

    wxStaticText* m_staticText = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(AllPromptDlg);
    wxDECLARE_EVENT_TABLE();
};

#endif
