#ifndef KESTRINE_WXEXT_PROPERTYSHEETDIALOGEX_H
#define KESTRINE_WXEXT_PROPERTYSHEETDIALOGEX_H

#include <wx/propdlg.h>

#include "wxext/windowgeometry.h"

// The property-sheet counterpart of wxDialogEx: application font (also on
// the book control), geometry remembered under the class name (the derived
// sheet declares wxDECLARE_DYNAMIC_CLASS naming itself), and Help / F1 open
// the help text of the current page, or of the sheet when the page has none.
// The sheet is shown first and then takes its stored place.
class wxPropertySheetDialogEx : public wxPropertySheetDialog
{
public:
    wxPropertySheetDialogEx() = default;

    virtual bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE,
                        const wxString& name = wxASCII_STR(wxDialogNameStr));

    bool Show(bool show = true) override;

    const CWindowGeometry& GetGeometry() const { return m_geometry; }
    const wxString& GetGeometryKey() const { return m_geometryKey; }

protected:
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnHelp(wxHelpEvent& event);
    void ShowPageHelp();

    // Size and move events that only report the place the dialog was shown
    // at are not the user's doing and are not recorded.
    bool IsUserPlacement() const;
    wxRect m_shownRect;

    CWindowGeometry m_geometry;
    wxString m_geometryKey;

private:
    wxDECLARE_DYNAMIC_CLASS(wxPropertySheetDialogEx);
    wxDECLARE_EVENT_TABLE();
};

#endif
