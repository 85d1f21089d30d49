#include "fileops/allpromptdlg.h"

#include "fileops/fileoppaths.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(AllPromptDlg, wxDialogEx);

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
    // A replace destroys a file: Enter and Escape answer No, the safe answer.
    wxButton* no = wxDynamicCast(FindWindow(wxID_NO), wxButton);
    no->SetDefault();
    SetEscapeId(wxID_NO);
}

void AllPromptDlg::OnInitDialog(wxInitDialogEvent& WXUNUSED(event))
{
    SetTitle(m_caption);
    // A long question, such as two paths with their times, heightens the
    // dialog rather than widening it past the screen: long paths are broken
    // over lines, and the dialog stays on the screen, centred again.
    const int displayIndex = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex)).GetClientArea();
    const int maxTextWidth = std::max(area.width * 3 / 4, 200);
    // The label is set here rather than by the validator, which would write
    // the unbroken text over it.
    m_staticText->SetLabel(WrapLongLines(m_message, maxTextWidth,
                                         [this](const wxString& piece)
                                         { return m_staticText->GetTextExtent(piece).x; }));
    GetSizer()->SetSizeHints(this);
    Fit();
    wxSize size = GetSize();
    size.DecTo(area.GetSize());
    SetSize(size);
    Centre(wxBOTH);
    wxRect rect = GetRect();
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() - rect.width + 1));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() - rect.height + 1));
    Move(rect.GetPosition());
    FindWindow(wxID_NO)->SetFocus();
}

void AllPromptDlg::OnAnswer(wxCommandEvent& event)
{
    SetReturnCode(event.GetId());
    EndDialog(event.GetId());
}
