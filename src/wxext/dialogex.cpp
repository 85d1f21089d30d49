/*
 * Gives the program's dialogs shared behaviour on top of wxDialog: the stored application font,
 * help on F1 and on the Help button, and remembered geometry. Show fills m_geometry from the
 * settings store and applies it. Size and move events then update it once the dialog no longer
 * sits at the rect it was shown at. Hiding a resizable dialog, or destroying any dialog, writes it
 * back under m_geometryKey. The free helpers take any window or list, so other dialog bases can
 * use them.
 */
#include "wxext/dialogex.h"

#include <wx/config.h>
#include <wx/cshelp.h>
#include <wx/datetime.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

// clang-format off
wxIMPLEMENT_DYNAMIC_CLASS(wxDialogEx, wxDialog);

wxBEGIN_EVENT_TABLE(wxDialogEx, wxDialog)
    EVT_SIZE(wxDialogEx::OnSize)
    EVT_MOVE(wxDialogEx::OnMove)
    EVT_BUTTON(wxID_ANY, wxDialogEx::OnButton)
wxEND_EVENT_TABLE()
// clang-format on

void ApplyApplicationFont(wxWindow* window)
{
    // Get(false) only returns an existing store and never creates one, so without a store the
    // window keeps its default font.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const wxString description = config->Read("Application font", wxEmptyString);
    if (description.empty())
        return;
    wxFont font;
    font.SetNativeFontInfo(description); // an unparsable text leaves it invalid
    window->SetFont(font);
}

void BindHelpKey(wxWindow* window, std::function<void()> showHelp)
{
    window->Bind(wxEVT_CHAR_HOOK,
                 [showHelp](wxKeyEvent& event)
                 {
                     // Only a bare F1 opens help; every other key, and F1 with a modifier, is
                     // skipped on so the controls still get it.
                     if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
                         showHelp();
                     else
                         event.Skip();
                 });
}

bool LoadStoredGeometry(const wxString& key, CWindowGeometry& geometry)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return false;
    const wxString text = config->Read(key, wxEmptyString);
    return geometry.FromText(text);
}

void SaveStoredGeometry(const wxString& key, const CWindowGeometry& geometry)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    // An empty key means the dialog never loaded geometry, so nothing is written for it.
    if (!config || key.empty() || geometry.IsUnusable())
        return;
    config->Write(key, geometry.ToText());
    config->Flush(false);
}

bool wxDialogEx::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style, const wxString& name)
{
    const bool ok = wxDialog::Create(parent, id, title, pos, size, style, name);
    if (ok)
    {
        ApplyApplicationFont(this);
        BindHelpKey(this,
                    [this]
                    {
                        if (wxHelpProvider* provider = wxHelpProvider::Get())
                            provider->ShowHelp(this);
                    });
    }
    return ok;
}

void wxDialogEx::LoadGeometry(const wxString& key)
{
    m_geometryKey = key;
    LoadStoredGeometry(key, m_geometry);
}

void wxDialogEx::SaveGeometry()
{
    SaveStoredGeometry(m_geometryKey, m_geometry);
}

bool wxDialogEx::Show(bool show)
{
    const bool resizable = HasFlag(wxRESIZE_BORDER);
    if (show)
    {
        // The first show of a resizable dialog keys its geometry by the dynamic class name, so
        // each derived class has its own entry.
        if (m_geometryKey.empty() && resizable)
            LoadGeometry(GetClassInfo()->GetClassName());
        if (!m_geometryKey.empty())
        {
            m_geometry.ApplyTo(this);
            if (m_geometry.maximized)
                Maximize(true);
        }
        // Recorded after placement and before showing, so the size and move events that showing
        // produces match this rect and are not captured.
        m_shownRect = GetRect();
        return wxDialog::Show(true);
    }
    if (!resizable)
        return wxDialog::Show(false);
    const bool result = wxDialog::Show(false);
    // Hidden first, then saved, so the last captured geometry is the one written.
    SaveGeometry();
    return result;
}

bool wxDialogEx::Destroy()
{
    // Non-resizable dialogs also pass through here; SaveStoredGeometry ignores them when their key
    // is empty.
    SaveGeometry();
    return wxDialog::Destroy();
}

bool wxDialogEx::IsUserPlacement() const
{
    return GetRect() != m_shownRect;
}

void wxDialogEx::OnSize(wxSizeEvent& event)
{
    if (IsShown() && !m_geometryKey.empty() && IsUserPlacement())
        m_geometry.CaptureFrom(this);
    event.Skip();
}

void wxDialogEx::OnMove(wxMoveEvent& event)
{
    if (IsShown() && !m_geometryKey.empty() && IsUserPlacement())
        m_geometry.CaptureFrom(this);
    event.Skip();
}

void wxDialogEx::OnButton(wxCommandEvent& event)
{
    if (event.GetId() != wxID_HELP)
    {
        // Other buttons such as OK and Cancel go on to wxDialog's default handling.
        event.Skip();
        return;
    }
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->ShowHelp(this);
}

wxString GetCurrentYearText()
{
    return wxString::Format("%d", wxDateTime::GetCurrentYear());
}

void SelectFirstAndFitColumn(wxListCtrl* list)
{
    if (!list || list->GetItemCount() == 0)
        return;
    const long state = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    list->SetItemState(0, state, state);
    // For example, a client width of 300 with a 16-pixel scroll bar gives column 0 a width of 284.
    const int width = list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    list->SetColumnWidth(0, width);
}
