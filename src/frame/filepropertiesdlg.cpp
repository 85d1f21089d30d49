/*
 * Shows one file's properties as label and value rows. FilePropertyLines turns CFileProperties
 * into pairs of text, and CreateControls lays each pair out in a two-column grid with a read-only
 * text field. GetShownValue reads a field back by its label. When props.ok is false, only the path
 * and the error rows appear.
 */
#include "frame/filepropertiesdlg.h"

#include "engine/filenames.h"
#include "engine/formatting.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(FilePropertiesDlg, wxDialogEx);

std::vector<std::pair<wxString, wxString>> FilePropertyLines(const CFileProperties& props)
{
    std::vector<std::pair<wxString, wxString>> lines;
    lines.emplace_back(_("Path:"), FileNameDisplayText(props.path));
    // A failed lookup shows just the path and the error; the size, date and owner fields are then
    // not read.
    if (!props.ok)
    {
        lines.emplace_back(_("Error:"), props.error);
        return lines;
    }
    wxString sizeText = FormatSizeText(props.size);
    // Below one kilobyte the size text already is the byte count.
    if (props.size >= 1024)
    {
        wxString bytes = _("<NUM_BYTES> bytes");
        bytes.Replace("<NUM_BYTES>", wxString::Format("%llu", static_cast<unsigned long long>(props.size)));
        sizeText += " (" + bytes + ")";
    }
    lines.emplace_back(_("Size:"), sizeText);
    lines.emplace_back(_("Modified:"), FormatDateColumn(props.modTime));
    // The permissions appear twice, in symbolic form and then in octal in brackets.
    lines.emplace_back(_("Permissions:"),
                       FormatPermissions(props.mode) + " (" + FormatPermissionsOctal(props.mode) + ")");
    lines.emplace_back(_("Owner:"), props.owner);
    lines.emplace_back(_("Group:"), props.group);
    return lines;
}

FilePropertiesDlg::FilePropertiesDlg(wxWindow* parent, const CFileProperties& props, wxWindowID id,
                                     const wxString& caption, const wxPoint& pos, const wxSize& size,
                                     long style)
{
    Create(parent, props, id, caption, pos, size, style);
}

bool FilePropertiesDlg::Create(wxWindow* parent, const CFileProperties& props, wxWindowID id,
                               const wxString& caption, const wxPoint& pos, const wxSize& size, long style)
{
    wxString title = caption;
    // An empty caption falls back to the default title.
    if (title.empty())
        title = _("File Properties");
    // If the base window cannot be made, no controls are built. The constructor ignores this
    // false.
    if (!wxDialogEx::Create(parent, id, title, pos, size, style, "dialog"))
        return false;
    CreateControls(props);
    GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void FilePropertiesDlg::CreateControls(const CFileProperties& props)
{

    auto* top = new wxBoxSizer(wxVERTICAL);
    // Two columns with gaps of 10 by 6 pixels. Column 1 grows, so the values take any extra width.
    auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
    grid->AddGrowableCol(1, 1);
    for (const auto& line : FilePropertyLines(props))
    {
        grid->Add(new wxStaticText(this, wxID_ANY, line.first), 0, wxALIGN_CENTER_VERTICAL);
        // Read-only text fields, so a long path can be scrolled and copied.
        auto* value = new wxTextCtrl(this, wxID_ANY, line.second, wxDefaultPosition,
                                     wxSize(ConvertDialogToPixels(wxSize(220, -1)).x, -1), wxTE_READONLY);
        grid->Add(value, 1, wxEXPAND);
        // Each label is stored with its control so that GetShownValue can find the field by the
        // same text.
        m_fields.emplace_back(line.first, value);
    }
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    // OK serves as both the affirmative and the escape button, so Escape closes the dialog the
    // same way.
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_OK);
}

wxString FilePropertiesDlg::GetShownValue(const wxString& label) const
{
    // Labels are the translated strings, so a caller must pass the same translated text. The first
    // match wins, and no match returns an empty string.
    for (const auto& field : m_fields)
        if (field.first == label)
            return field.second->GetValue();
    return wxString();
}
