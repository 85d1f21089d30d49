/*
 * A date field made of a text control and a calendar button, reading and writing its text through
 * the date functions of filterexchange with a form fixed when the field is made. Typing recolours
 * the text at once, and leaving the field rewrites valid text in the field's own form. The button
 * makes the calendar popup on first use and places it under the text. A picked day comes back
 * through SetValue. The validator stops OK with a message and puts focus back on the text while
 * the text is no date.
 */
#include "dialogs/datefield.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

#include "dialogs/filterexchange.h"

namespace
{
// Refuses OK while the field holds text that is no date.
class CDateFieldValidator : public wxValidator
{
public:
    // The validator keeps no state, so a clone is a fresh one; SetValidator stores such a clone.
    wxObject* Clone() const override { return new CDateFieldValidator; }
    // The value moves through SetValue and GetValue, so the transfers have nothing to do.
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    // Empty text counts as valid here, since ParseDateFieldText accepts it as no date. Any window
    // that is not a CDateField passes.
    bool Validate(wxWindow* parent) override
    {
        auto* field = dynamic_cast<CDateField*>(GetWindow());
        if (!field || field->IsTextValid())
            return true;
        wxString message = _("\"<TEXT>\" is not a date. Enter it as <FORM>, or leave the field empty.");
        // Replace puts the typed text in literally, so a % in it is not read as a format.
        message.Replace("<TEXT>", field->GetTextCtrl()->GetValue());
        message.Replace("<FORM>", DateFieldHint(field->GetFormat()));
        wxMessageBox(message, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxOK | wxICON_WARNING,
                     parent);
        field->GetTextCtrl()->SetFocus();
        field->GetTextCtrl()->SelectAll();
        return false;
    }
};

// The calendar the button opens; a pick closes it and fills the field.
class CCalendarPopup : public wxPopupTransientWindow
{
public:
    explicit CCalendarPopup(CDateField* field)
        : wxPopupTransientWindow(field, wxBORDER_SIMPLE), m_field(field)
    {
        m_calendar = new wxCalendarCtrl(this, wxID_ANY, wxDateTime::Today());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_calendar, 0, wxALL, 2);
        SetSizerAndFit(sizer);
        // Paging to another month also fires the selection event, so OnPicked tells the two apart
        // by m_month.
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CCalendarPopup::OnPicked, this);
        m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CCalendarPopup::OnPicked, this);
    }

    // Recording the month shown lets OnPicked treat a selection change inside that month as a
    // pick.
    void Open(const wxDateTime& date)
    {
        m_calendar->SetDate(date);
        m_month = date.GetMonth();
        Popup(m_calendar);
    }

private:
    // Example: opened on 15 March, a click on 20 March stays in March, so the field gets 20 March
    // and the calendar closes. Paging to April records April and keeps it open.
    void OnPicked(wxCalendarEvent& event)
    {
        // Paging to another month changes the selection too; only a chosen
        // day closes the calendar.
        if (event.GetEventType() == wxEVT_CALENDAR_SEL_CHANGED && event.GetDate().GetMonth() != m_month)
        {
            m_month = event.GetDate().GetMonth();
            return;
        }
        m_field->SetValue(event.GetDate());
        Dismiss();
    }

    CDateField* m_field;
    wxCalendarCtrl* m_calendar;
    // Stays Inv_Month until Open sets it.
    wxDateTime::Month m_month = wxDateTime::Inv_Month;
};
} // namespace

// The form is taken from the locale once, here; later locale changes do not reach this field.
CDateField::CDateField(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_format(DateFieldFormat())
{
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, size);
    m_text->SetHint(DateFieldHint(m_format));
    m_text->SetToolTip(wxString::Format(_("Enter a date as %s, or leave the field empty for none."),
                                        DateFieldHint(m_format)));
    m_button = new wxButton(this, wxID_ANY, wxS("\u25BE"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_button->SetToolTip(_("Pick the date from a calendar"));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    SetSizerAndFit(sizer);
    // The validator is set on the panel itself, so GetWindow() in Validate casts to CDateField.
    SetValidator(CDateFieldValidator());
    m_text->Bind(wxEVT_TEXT, &CDateField::OnText, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &CDateField::OnKillFocus, this);
    m_button->Bind(wxEVT_BUTTON, &CDateField::OnCalendar, this);
}

void CDateField::SetValue(const wxDateTime& date)
{
    // ChangeValue sends no wxEVT_TEXT, so OnText does not run and the colour is updated here
    // instead. An invalid date gives empty text.
    m_text->ChangeValue(DateFieldText(date, m_format));
    ShowValidity();
}

wxDateTime CDateField::GetValue() const
{
    wxDateTime date;
    // Empty text and unparsable text both give wxDefaultDateTime; only IsTextValid tells them
    // apart.
    return ParseDateFieldText(m_text->GetValue(), m_format, &date) ? date : wxDefaultDateTime;
}

bool CDateField::IsTextValid() const
{
    wxDateTime date;
    return ParseDateFieldText(m_text->GetValue(), m_format, &date);
}

void CDateField::ShowValidity()
{
    m_text->SetForegroundColour(IsTextValid() ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)
                                              : wxColour(0xC0, 0x00, 0x00));
    m_text->Refresh();
}

// Skip lets other handlers of the text event still see it.
void CDateField::OnText(wxCommandEvent& event)
{
    ShowValidity();
    event.Skip();
}

// Example: in a "%d/%m/%Y" locale, typed "2020-01-31" becomes "31/01/2020" on leaving. Blank or
// spaced-out empty text becomes "".
void CDateField::OnKillFocus(wxFocusEvent& event)
{
    // Whatever form was typed, the field shows its own once it is left.
    if (IsTextValid())
        m_text->ChangeValue(DateFieldText(GetValue(), m_format));
    event.Skip();
}

void CDateField::OnCalendar(wxCommandEvent& WXUNUSED(event))
{
    // One calendar per field, made when it is first asked for.
    if (!m_popup)
        m_popup = new CCalendarPopup(this);
    // Screen point of the text's lower left corner; with a zero size, Position places the popup
    // there.
    const wxPoint below = m_text->ClientToScreen(wxPoint(0, m_text->GetSize().y));
    m_popup->Position(below, wxSize(0, 0));
    static_cast<CCalendarPopup*>(m_popup)->Open(GetValue().IsValid() ? GetValue() : wxDateTime::Today());
}

// True only when an open calendar was closed, so a caller can act only when nothing was open.
bool CDateField::DismissCalendar()
{
    if (!m_popup || !m_popup->IsShown())
        return false;
    m_popup->Dismiss();
    return true;
}
