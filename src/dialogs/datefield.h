#ifndef KESTRINE_DIALOGS_DATEFIELD_H
#define KESTRINE_DIALOGS_DATEFIELD_H

#include <wx/datetime.h>
#include <wx/panel.h>

class wxTextCtrl;
class wxButton;
class wxPopupTransientWindow;

// A date that may be empty: a text field in the locale's short form with a
// four-digit year, which also takes ISO 8601 and says both forms in its
// hint, and a button that opens a calendar to pick from. Text that is no
// date is not dropped: the sheet's validation names it on OK.
class CDateField : public wxPanel
{
public:
    CDateField(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    // wxDefaultDateTime for none.
    void SetValue(const wxDateTime& date);
    // The date the text stands for; wxDefaultDateTime for none, and for text
    // that is no date (see IsTextValid()).
    wxDateTime GetValue() const;
    bool IsTextValid() const;
    // Closes the calendar if it is open; false when it was not.
    bool DismissCalendar();

    wxTextCtrl* GetTextCtrl() const { return m_text; }
    wxButton* GetCalendarButton() const { return m_button; }
    const wxString& GetFormat() const { return m_format; }

private:
    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCalendar(wxCommandEvent& event);
    void ShowValidity();

    wxString m_format;
    wxTextCtrl* m_text = nullptr;
    wxButton* m_button = nullptr;
    wxPopupTransientWindow* m_popup = nullptr;
};

#endif
