/*
 * Adds three things to the toolkit property sheet: the application font, a geometry stored per
 * class, and help that follows the current page. Show loads the geometry when a resizable sheet is
 * first shown and records the rectangle it was shown at. OnSize captures only rectangles that
 * differ from that one, and hiding saves the geometry. The Help button and help events both end in
 * ShowPageHelp.
 */
#include "wxext/propertysheetdialogex.h"

#include <wx/bookctrl.h>
#include <wx/cshelp.h>

#include "wxext/dialogex.h"

// clang-format off
wxIMPLEMENT_DYNAMIC_CLASS(wxPropertySheetDialogEx, wxPropertySheetDialog);

wxBEGIN_EVENT_TABLE(wxPropertySheetDialogEx, wxPropertySheetDialog)
    EVT_SIZE(wxPropertySheetDialogEx::OnSize)
    EVT_BUTTON(wxID_ANY, wxPropertySheetDialogEx::OnButton)
    EVT_HELP(wxID_ANY, wxPropertySheetDialogEx::OnHelp)
wxEND_EVENT_TABLE()
// clang-format on

bool wxPropertySheetDialogEx::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    const bool ok = wxPropertySheetDialog::Create(parent, id, title, pos, size, style, name);
    if (ok)
    {
        ApplyApplicationFont(this);
        // The book control may be null, so it is checked before it gets the font.
        if (GetBookCtrl())
            ApplyApplicationFont(GetBookCtrl());
        BindHelpKey(this, [this] { ShowPageHelp(); });
    }
    return ok;
}

bool wxPropertySheetDialogEx::Show(bool show)
{
    const bool result = wxPropertySheetDialog::Show(show);
    if (show)
    {
        // The key is set only on the first show of a resizable sheet, so a fixed-size sheet never
        // loads or saves geometry. Later shows reuse the geometry already kept in memory.
        if (m_geometryKey.empty() && HasFlag(wxRESIZE_BORDER))
        {
            m_geometryKey = GetClassInfo()->GetClassName();
            LoadStoredGeometry(m_geometryKey, m_geometry);
        }
        if (!m_geometryKey.empty())
        {
            m_geometry.ApplyTo(this);
            if (m_geometry.maximized)
                Maximize(true);
        }
        // This is recorded after the stored geometry is applied. Size events that only report this
        // placement then match it and are not captured.
        m_shownRect = GetRect();
        // Above the window it belongs to, even when the window manager placed
        // that window after it.
        Raise();
    }
    else if (!m_geometryKey.empty())
    {
        SaveStoredGeometry(m_geometryKey, m_geometry);
    }
    return result;
}

bool wxPropertySheetDialogEx::IsUserPlacement() const
{
    return GetRect() != m_shownRect;
}

void wxPropertySheetDialogEx::OnSize(wxSizeEvent& event)
{
    // Nothing is captured before the first show or without a key. CaptureFrom leaves the maximized
    // flag as it was stored.
    if (IsShown() && !m_geometryKey.empty() && IsUserPlacement())
        m_geometry.CaptureFrom(this);
    event.Skip();
}

void wxPropertySheetDialogEx::ShowPageHelp()
{
    wxHelpProvider* provider = wxHelpProvider::Get();
    if (!provider)
        return;
    // Falls back to the sheet's own help when there is no book control, no current page, or the
    // page's help text is empty.
    wxWindow* page = GetBookCtrl() ? GetBookCtrl()->GetCurrentPage() : nullptr;
    if (page && !provider->GetHelp(page).empty())
        provider->ShowHelp(page);
    else
        provider->ShowHelp(this);
}

void wxPropertySheetDialogEx::OnButton(wxCommandEvent& event)
{
    // Other buttons are skipped, so the base dialog's handlers still act on them.
    if (event.GetId() != wxID_HELP)
    {
        event.Skip();
        return;
    }
    ShowPageHelp();
}

void wxPropertySheetDialogEx::OnHelp(wxHelpEvent& WXUNUSED(event))
{
    ShowPageHelp();
}
