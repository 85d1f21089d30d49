#include "wxext/progressdialogex.h"

#include <algorithm>
#include <cstdio>

#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/tokenzr.h>

#include "wxext/windowgeometry.h"

namespace
{
const int kGateMilliseconds = 500;
// The message line's width in dialog units (four to an average character).
const int kMessageWidthDialogUnits = 280;
// Lines kept for the message: the scan shows its counts and the folder.
const int kMessageLines = 2;
} // namespace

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
    FixMessageWidth(message);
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
    m_storedPosition = m_position;
    if (!m_positionKey.empty() && m_position != wxDefaultPosition &&
        IsPointOnScreen(m_position, GetVirtualScreenRect()))
    {
        Move(m_position);
    }

    // Moves while the dialog is made and placed are the program's and the
    // window manager's, not the user's.
    m_placedAt = GetPosition();
    m_position = m_storedPosition;

    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->Bind(wxEVT_LEFT_DOWN, &wxProgressDialogEx::OnCancelPress, this);
    if (HasPDFlag(wxPD_ELAPSED_TIME))
    {
        // The value is the text after the "Elapsed time:" label.
        bool next = false;
        for (wxWindow* child : GetChildren())
        {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (!text)
                continue;
            if (next)
            {
                m_elapsedValue = text;
                break;
            }
            next = text->GetLabel() == GetElapsedLabel();
        }
    }
}

void wxProgressDialogEx::ShowElapsed()
{
    if (!m_elapsedValue || m_state == Finished || m_state == Dismissed)
        return;
    const unsigned long elapsed = wxGetCurrentTime() - m_timeStart;
    if (elapsed == m_elapsedShown)
        return;
    m_elapsedShown = elapsed;
    m_elapsedValue->SetLabel(GetFormattedTime(elapsed));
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
    const bool going = wxGenericProgressDialog::Update(value, FitMessage(newmsg), skip);
    ShowElapsed();
    return going;
}

bool wxProgressDialogEx::Pulse(const wxString& newmsg, bool* skip)
{
    if (!GateOpen())
        return true;
    const bool going = wxGenericProgressDialog::Pulse(FitMessage(newmsg), skip);
    ShowElapsed();
    return going;
}

void wxProgressDialogEx::FixMessageWidth(const wxString& message)
{
    // The toolkit dialog re-fits itself to every longer message, so a long
    // folder path would widen it and move Cancel away from the pointer. The
    // message gets one width for the dialog's life instead, and longer lines
    // are shortened in the middle (FitMessage).
    wxStaticText* first = nullptr;
    for (wxWindow* child : GetChildren())
    {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text)
            continue;
        if (!first)
            first = text;
        if (text->GetLabel() == message)
        {
            m_message = text;
            break;
        }
    }
    if (!m_message)
        m_message = first;
    if (!m_message)
        return;

    int width = ConvertDialogToPixels(wxSize(kMessageWidthDialogUnits, 0)).x;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    width = std::min(width, area.width * 2 / 3);
    width = std::max(width, m_message->GetBestSize().x);
    const int lines =
        std::max<int>(kMessageLines, wxStringTokenize(message, "\n", wxTOKEN_RET_EMPTY_ALL).size());
    const int height = std::max(m_message->GetBestSize().y, lines * m_message->GetCharHeight());

    m_message->SetWindowStyleFlag(m_message->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
    m_message->SetMinSize(wxSize(width, height));
    m_message->SetSize(wxSize(width, height));
    m_messageWidth = width;
    Fit();
}

wxString wxProgressDialogEx::FitMessage(const wxString& message) const
{
    if (!m_message || message.empty())
        return message;
    wxClientDC dc(m_message);
    dc.SetFont(m_message->GetFont());
    wxString fitted;
    const wxArrayString lines = wxStringTokenize(message, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            fitted += '\n';
        fitted +=
            wxControl::Ellipsize(lines[i], dc, wxELLIPSIZE_MIDDLE, m_messageWidth, wxELLIPSIZE_FLAGS_NONE);
    }
    return fitted;
}

bool wxProgressDialogEx::Poll()
{
    // The same events the toolkit's Update lets through.
    ShowElapsed();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !WasCancelled();
}

void wxProgressDialogEx::OnMove(wxMoveEvent& event)
{
    // The window manager confirms the placement with a move to the same
    // place, sometimes well after the dialog is shown: only a move elsewhere
    // is the user's, and a move back leaves the stored place as it was.
    if (IsShown() && !m_positionKey.empty() && m_placedAt != wxDefaultPosition)
        m_position = GetPosition() == m_placedAt ? m_storedPosition : GetPosition();
    event.Skip();
}

void wxProgressDialogEx::OnCancelPress(wxMouseEvent& WXUNUSED(event))
{
    // Acting on the press, not the click, lets a busy caller see the cancel
    // at its next forwarded update.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
}
