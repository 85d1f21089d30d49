#include "wxext/progressdialogex.h"

#include <cstdio>

#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/time.h>

#include "wxext/windowgeometry.h"

namespace
{
const int kGateMilliseconds = 500;
}

// clang-format off
wxBEGIN_EVENT_TABLE(wxProgressDialogEx, wxGenericProgressDialog)
    EVT_MOVE(wxProgressDialogEx::OnMove)
wxEND_EVENT_TABLE()
// clang-format on

bool ProgressGatePasses(wxLongLong now, wxLongLong last)
{
    return now >= last + kGateMilliseconds;
}

wxProgressDialogEx::wxProgressDialogEx(const wxString& title, const wxString& message, int maximum,
                                       wxWindow* parent, int style)
    : wxGenericProgressDialog(title, message, maximum, parent, style), m_positionKey(title)
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
    {
        const wxString text = config->Read(m_positionKey, wxEmptyString);
        if (!text.empty())
        {
            int px = m_position.x;
            int py = m_position.y;
            std::sscanf(text.ToStdString().c_str(), "%d,%d", &px, &py);
            m_position = wxPoint(px, py);
        }
    }
    if (!m_positionKey.empty() && m_position != wxDefaultPosition &&
        IsPointOnScreen(m_position, GetVirtualScreenRect()))
    {
        Move(m_position);
    }
    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->Bind(wxEVT_LEFT_DOWN, &wxProgressDialogEx::OnCancelPress, this);
}

wxProgressDialogEx::~wxProgressDialogEx()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (config && m_position != wxDefaultPosition && !m_positionKey.empty())
    {
        config->Write(m_positionKey, wxString::Format("%d,%d", m_position.x, m_position.y));
        config->Flush(false);
    }
}

wxLongLong wxProgressDialogEx::Now() const
{
    return wxGetUTCTimeMillis();
}

bool wxProgressDialogEx::GateOpen()
{
    const wxLongLong now = Now();
    if (!ProgressGatePasses(now, m_lastUpdate))
        return false;
    m_lastUpdate = now;
    return true;
}

bool wxProgressDialogEx::Update(int value, const wxString& newmsg, bool* skip)
{
    if (!GateOpen())
        return true;
    if (value > GetRange())
        return true;
    return wxGenericProgressDialog::Update(value, newmsg, skip);
}

bool wxProgressDialogEx::Pulse(const wxString& newmsg, bool* skip)
{
    if (!GateOpen())
        return true;
    return wxGenericProgressDialog::Pulse(newmsg, skip);
}

bool wxProgressDialogEx::Poll()
{
    // The same events the toolkit's Update lets through.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !WasCancelled();
}

void wxProgressDialogEx::OnMove(wxMoveEvent& event)
{
    if (IsShown() && !m_positionKey.empty())
        m_position = GetPosition();
    event.Skip();
}

void wxProgressDialogEx::OnCancelPress(wxMouseEvent& WXUNUSED(event))
{
    // Acting on the press, not the click, lets a busy caller see the cancel
    // at its next forwarded update.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
}
