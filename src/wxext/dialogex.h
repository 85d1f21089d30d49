#ifndef KESTRINE_WXEXT_DIALOGEX_H
#define KESTRINE_WXEXT_DIALOGEX_H

#include <wx/dialog.h>

#include <functional>

#include "wxext/windowgeometry.h"

class wxListCtrl;

// Base of the program's ordinary dialogs. It applies the user's "Application
// font" on creation, remembers a resizable dialog's geometry under its class
// name (so every derived dialog declares wxDECLARE_DYNAMIC_CLASS naming
// itself) and sends the Help button to the global help provider.
//
// Derived dialogs use two-step creation: a default constructor and one taking
// (parent, id, caption, pos, size, style) that calls their own Create, which
// calls wxDialogEx::Create(parent, id, caption, pos, size, style, "dialog").
class wxDialogEx : public wxDialog
{
public:
    wxDialogEx() = default;

    virtual bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE,
                        const wxString& name = wxASCII_STR(wxDialogNameStr));

    bool Show(bool show = true) override;
    bool Destroy() override;

    const CWindowGeometry& GetGeometry() const { return m_geometry; }
    const wxString& GetGeometryKey() const { return m_geometryKey; }

protected:
    void LoadGeometry(const wxString& key);
    void SaveGeometry();

    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnButton(wxCommandEvent& event);

    // Size and move events that only report the place the dialog was shown
    // at are not the user's doing and are not recorded.
    bool IsUserPlacement() const;
    wxRect m_shownRect;

    CWindowGeometry m_geometry;
    wxString m_geometryKey; // empty: nothing is stored

private:
    wxDECLARE_DYNAMIC_CLASS(wxDialogEx);
    wxDECLARE_EVENT_TABLE();
};

// Reads "Application font" from the settings store and sets it on the window
// when it is not empty. Shared by the dialog bases.
void ApplyApplicationFont(wxWindow* window);

// F1 anywhere in the window calls showHelp, as the help promises for
// every window.
void BindHelpKey(wxWindow* window, std::function<void()> showHelp);

// Reads the geometry text stored under the key into the record; false when
// there is no store or no text.
bool LoadStoredGeometry(const wxString& key, CWindowGeometry& geometry);
// Writes the geometry under the key and flushes the store, when a store
// exists, the key is not empty and the geometry is usable.
void SaveStoredGeometry(const wxString& key, const CWindowGeometry& geometry);

// The current calendar year as decimal text, for "<CUR_YEAR>".
wxString GetCurrentYearText();

// For a report list with one visible column: selects and focuses item 0 and
// widens column 0 to the client width less the vertical scroll bar.
void SelectFirstAndFitColumn(wxListCtrl* list);

#endif
