#include "cli/cliprogress.h"

#include "engine/filedata.h"

#include <signal.h>

volatile std::sig_atomic_t CCliProgress::s_interrupted = 0;

namespace
{

// Cuts a text to at most width characters, keeping its end when it is a path
// (the end names the folder) and its start otherwise.
wxString Fit(const wxString& text, int width, bool keepEnd)
{
    const size_t room = width > 0 ? static_cast<size_t>(width) : 0;
    if (text.length() <= room)
        return text;
    if (room <= 3)
        return text.Left(room);
    return keepEnd ? wxS("...") + text.Right(room - 3) : text.Left(room - 3) + wxS("...");
}

// Control characters in a file name would wreck the terminal line.
wxString Printable(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        out += (c < 0x20 || c == 0x7F) ? wxUniChar('?') : c;
    return out;
}

} // namespace

CCliProgress::CCliProgress(FILE* out, bool show, int width)
    : m_out(out), m_show(show), m_width(width > 10 ? width : 10)
{
}

CCliProgress::~CCliProgress()
{
    Clear();
}

void CCliProgress::OnInterrupt(int signal)
{
    s_interrupted = signal;
    // Every thread's digest stops between two chunks.
    RequestDigestCancel();
}

void CCliProgress::InstallInterruptHandler()
{
    struct sigaction sa = {};
    sa.sa_handler = &CCliProgress::OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    // Ending the session or the service stops the search just as cleanly.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &sa, nullptr);
}

wxString CCliProgress::ScanLine(const wxString& message, int width)
{
    wxString folder;
    const wxString counts = Printable(message.BeforeFirst(wxS('\n'), &folder));
    folder = Printable(folder);
    if (folder.empty())
        return Fit(counts, width, false);
    const int room = width - static_cast<int>(counts.length()) - 2;
    if (room < 8)
        return Fit(counts, width, false);
    return counts + wxS(": ") + Fit(folder, room, true);
}

wxString CCliProgress::MatchLine(int value, int maximum, const wxString& message, int width)
{
    wxString line;
    if (maximum > 0)
    {
        const int percent = static_cast<int>(100.0 * value / maximum);
        line.Printf(wxS("Matching %d of %d (%d%%)"), value, maximum, percent < 100 ? percent : 100);
    }
    else
        line.Printf(wxS("Matching %d"), value);
    if (!message.empty())
        line += wxS(": ") + Printable(message);
    return Fit(line, width, false);
}

bool CCliProgress::Due()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_drawn && now - m_last < std::chrono::milliseconds(100))
        return false;
    m_last = now;
    return true;
}

void CCliProgress::Draw(const wxString& line)
{
    // Carriage return, the line, and "erase to end of line" for the rest of
    // a longer line drawn before.
    const wxScopedCharBuffer bytes = line.mb_str(wxConvLibc);
    std::fprintf(m_out, "\r%s\033[K", bytes.data() ? bytes.data() : "");
    std::fflush(m_out);
    m_drawn = true;
}

bool CCliProgress::ProgressUpdate(int value, const wxString& message)
{
    if (!message.empty())
        m_lastMatchMessage = message;
    if (m_show && Due())
        Draw(MatchLine(value, m_maximum, m_lastMatchMessage, m_width));
    return !Interrupted();
}

bool CCliProgress::ProgressPulse(const wxString& message)
{
    if (m_show && Due())
        Draw(ScanLine(message, m_width));
    return !Interrupted();
}

void CCliProgress::Clear()
{
    if (m_show && m_drawn)
    {
        std::fputs("\r\033[K", m_out);
        std::fflush(m_out);
    }
    m_drawn = false;
}
