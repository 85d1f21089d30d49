#include "fileops/allpromptdlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

wxIMPLEMENT_DYNAMIC_CLASS(AllPromptDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(AllPromptDlg, wxDialogEx)
    EVT_INIT_DIALOG(AllPromptDlg::OnInitDialog)
    EVT_BUTTON(wxID_YES, AllPromptDlg::OnAnswer)
    EVT_BUTTON(wxID_YESTOALL, AllPromptDlg::OnAnswer)
    EVT_BUTTON(wxID_NO, AllPromptDlg::OnAnswer)
    EVT_BUTTON(wxID_NOTOALL, AllPromptDlg::OnAnswer)
    EVT_BUTTON(wxID_CANCEL, AllPromptDlg::OnAnswer)
wxEND_EVENT_TABLE()
// clang-format on

AllPromptDlg::AllPromptDlg() = default;

AllPromptDlg::AllPromptDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool AllPromptDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& WXUNUSED(name))
{
    if (!wxDialogEx::Create(parent, id, caption, pos, size, style, wxS("dialog")))
        return false;
    CreateControls();
    SetHelpText(_("131199"));
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void AllPromptDlg::CreateControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    m_staticText = new wxStaticText(this, wxID_STATIC, _("Static"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE, wxS("staticText"));
    m_staticText->SetValidator(wxGenericValidator(&m_message));
    sizer->Add(m_staticText, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const struct
    {
        wxWindowID id;
        wxString label;
    } buttons[] = {
        {wxID_YES, _("&Yes")},           {wxID_YESTOALL, _("Yes to &All")}, {wxID_NO, _("&No")},
        {wxID_NOTOALL, _("N&o to All")}, {wxID_CANCEL, _("Cancel")},
    };
    for (const auto& b : buttons)
        row->Add(new wxButton(this, b.id, b.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void AllPromptDlg::OnInitDialog(wxInitDialogEvent& event)
{
    SetTitle(m_caption);
    m_staticText->SetLabel(m_message);
    // A long question, such as two paths with their times, widens or
    // heightens the dialog.
    GetSizer()->SetSizeHints(this);
    Fit();
    event.Skip();
}

void AllPromptDlg::OnAnswer(wxCommandEvent& event)
{
    SetReturnCode(event.GetId());
    EndDialog(event.GetId());
}
