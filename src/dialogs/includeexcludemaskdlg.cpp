/*
 * Edits one include/exclude rule as a form and returns it as rule text in m_mask. OnInitDialog
 * splits m_mask with ParseMaskForm into the member fields and sets the radio buttons; validators
 * then carry the text and checkbox members into the controls. On OK the controls are read back,
 * ComposeMaskForm rebuilds the text from the fields, and the dialog ends with wxID_OK. Meanwhile
 * OnDirMatchText keeps the directory radio buttons in step with the directory field.
 */
#include "dialogs/includeexcludemaskdlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "dialogs/maskform.h"

wxIMPLEMENT_DYNAMIC_CLASS(IncludeExcludeMaskDlg, wxDialogEx);

// clang-format off
wxBEGIN_EVENT_TABLE(IncludeExcludeMaskDlg, wxDialogEx)
    EVT_INIT_DIALOG(IncludeExcludeMaskDlg::OnInitDialog)
    EVT_TEXT(IncludeExcludeMaskDlg::ID_DIR_MATCH, IncludeExcludeMaskDlg::OnDirMatchText)
    EVT_BUTTON(wxID_OK, IncludeExcludeMaskDlg::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

IncludeExcludeMaskDlg::IncludeExcludeMaskDlg() = default;

IncludeExcludeMaskDlg::IncludeExcludeMaskDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool IncludeExcludeMaskDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // Keeps this dialog's command events from propagating up to the list dialog that opened it.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialogEx::Create(parent, id, caption, pos, size, style, name))
        return false;
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void IncludeExcludeMaskDlg::CreateControls()
{
    SetHelpText(_("131205"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* typeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _(" Type "));
    top->Add(typeBox, 0, wxALL, 5);
    // Controls inside a static box are created as children of the box itself.
    wxWindow* typeParent = typeBox->GetStaticBox();
    // wxRB_GROUP starts a new group, so Include/Exclude form one exclusive pair and All/Use match
    // form another.
    m_includeRadio =
        new wxRadioButton(typeParent, ID_INCLUDE, _("Include"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Include stays the default until OnInitDialog applies the parsed rule.
    m_includeRadio->SetValue(true);
    typeBox->Add(m_includeRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_excludeRadio = new wxRadioButton(typeParent, ID_EXCLUDE, _("Exclude"));
    typeBox->Add(m_excludeRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    top->Add(new wxStaticText(this, wxID_STATIC, _("&Files Matching")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_fileMatchText = new wxTextCtrl(this, ID_FILE_MATCH, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    top->Add(m_fileMatchText, 0, wxEXPAND | wxALL, 5);

    auto* dirBox = new wxStaticBoxSizer(wxVERTICAL, this, _(" Directories "));
    top->Add(dirBox, 0, wxEXPAND | wxALL, 5);
    wxWindow* dirParent = dirBox->GetStaticBox();
    dirBox->Add(new wxStaticText(dirParent, wxID_STATIC, _("Ma&tching")), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    // Text events from this field reach OnDirMatchText through the event table.
    m_dirMatchText = new wxTextCtrl(dirParent, ID_DIR_MATCH, wxEmptyString);
    dirBox->Add(m_dirMatchText, 0, wxEXPAND | wxALL, 5);
    m_allDirsRadio =
        new wxRadioButton(dirParent, ID_ALL_DIRS, _("A&ll"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_allDirsRadio->SetValue(true);
    dirBox->Add(m_allDirsRadio, 0, wxEXPAND | wxALL, 5);
    m_useMatchRadio = new wxRadioButton(dirParent, ID_USE_MATCH, _("&Use match"));
    dirBox->Add(m_useMatchRadio, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* options = new wxBoxSizer(wxVERTICAL);
    dirBox->Add(options, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT, 5);
    m_anyLevelsCheck = new wxCheckBox(dirParent, ID_ANY_LEVELS, _("A&ny # of levels under start directory"));
    options->Add(m_anyLevelsCheck, 0, wxALL, 5);
    m_alsoSubdirsCheck = new wxCheckBox(dirParent, ID_ALSO_SUBDIRS, _("Also process its subdirectories"));
    options->Add(m_alsoSubdirsCheck, 0, wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    // The two text fields and two check boxes are bound to members; the radio buttons have no
    // validators and are set and read by hand in OnInitDialog and OnOK.
    m_fileMatchText->SetValidator(wxTextValidator(wxFILTER_NONE, &m_fileMatch));
    m_dirMatchText->SetValidator(wxTextValidator(wxFILTER_NONE, &m_dirMatch));
    m_anyLevelsCheck->SetValidator(wxGenericValidator(&m_anyLevels));
    m_alsoSubdirsCheck->SetValidator(wxGenericValidator(&m_alsoSubdirs));
}

void IncludeExcludeMaskDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Example: "~\*\obj\*" gives exclude, file "*", directory "obj\", any levels on, also
    // subdirectories off, and Use match selected.
    const CMaskForm form = ParseMaskForm(m_mask);
    m_exclude = form.exclude;
    m_fileMatch = form.fileMatch;
    m_dirMatch = form.dirMatch;
    m_anyLevels = form.anyLevels;
    m_alsoSubdirs = form.alsoSubdirs;
    // The radio buttons are set directly below, since no validator covers them.
    m_useDirMatch = form.useDirMatch;

    (m_exclude ? m_excludeRadio : m_includeRadio)->SetValue(true);
    (m_useDirMatch ? m_useMatchRadio : m_allDirsRadio)->SetValue(true);
    // The toolkit's handler puts the members into the controls.
    event.Skip();
}

void IncludeExcludeMaskDlg::OnDirMatchText(wxCommandEvent& WXUNUSED(event))
{
    // An empty field selects All and any text selects Use match, the same rule ParseMaskForm uses
    // for useDirMatch. The user can still pick All afterwards, and ComposeMaskForm then ignores
    // the directory text.
    if (m_dirMatchText->GetValue().empty())
        m_allDirsRadio->SetValue(true);
    else
        m_useMatchRadio->SetValue(true);
}

void IncludeExcludeMaskDlg::OnOK(wxCommandEvent& WXUNUSED(event))
{
    // Copies the field and check box values into the bound members.
    TransferDataFromWindow();
    m_exclude = m_excludeRadio->GetValue();
    // The radio buttons are read straight from the controls.
    m_useDirMatch = m_useMatchRadio->GetValue();

    CMaskForm form;
    form.fileMatch = m_fileMatch;
    form.dirMatch = m_dirMatch;
    form.anyLevels = m_anyLevels;
    form.alsoSubdirs = m_alsoSubdirs;
    form.useDirMatch = m_useDirMatch;
    form.exclude = m_exclude;
    // The result can be empty, for example with no file pattern and All directories; the caller
    // then treats the edit as cancelled.
    m_mask = ComposeMaskForm(form);
    EndModal(wxID_OK);
}
