#include "app/settingsstore.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
std::string ReadHead(const wxString& path)
{
    char head[4] = {0, 0, 0, 0};
    std::string bytes;
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    const ssize_t n = read(fd, head, sizeof head);
    close(fd);
    if (n > 0)
        bytes.assign(head, static_cast<size_t>(n));
    return bytes;
}

// Why the file cannot be written, as the system words it.
wxString WriteErrorOf(const wxString& path)
{
    if (wxFileName::DirExists(path))
        return wxString(std::strerror(EISDIR), wxConvLibc);
    const int fd = open(path.fn_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0)
    {
        close(fd);
        // The file itself is writable: the folder refused the new copy.
        const wxString dir = wxFileName(path).GetPath();
        if (access(dir.fn_str(), W_OK) != 0)
            return wxString(std::strerror(errno), wxConvLibc);
        return _("unknown error");
    }
    return wxString(std::strerror(errno), wxConvLibc);
}
} // namespace

wxAssertHandler_t CSettingsParseGuard::s_previous = nullptr;

CSettingsParseGuard::CSettingsParseGuard()
{
    m_wasLogging = wxLog::EnableLogging(false);
    s_previous = wxSetAssertHandler(&CSettingsParseGuard::OnAssert);
}

void CSettingsParseGuard::EndParse()
{
    if (!m_active)
        return;
    m_active = false;
    wxSetAssertHandler(s_previous);
    s_previous = nullptr;
    wxLog::EnableLogging(m_wasLogging);
}

void CSettingsParseGuard::OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                                   const wxString& msg)
{
    // Only the settings parser's own; any other still reaches the handler
    // that was there.
    if (file.EndsWith("fileconf.cpp"))
        return;
    if (s_previous)
        s_previous(file, line, func, cond, msg);
}

std::string CSettingsStore::ByteOrderMarkOf(const std::string& head)
{
    static const char* const kMarks[] = {"\xFF\xFE\x00\x00", "\x00\x00\xFE\xFF", "\xEF\xBB\xBF", "\xFF\xFE",
                                         "\xFE\xFF"};
    static const size_t kLengths[] = {4, 4, 3, 2, 2};
    // The four-byte marks first: UTF-32LE begins like UTF-16LE.
    for (size_t i = 0; i < sizeof kLengths / sizeof kLengths[0]; ++i)
    {
        if (head.size() >= kLengths[i] && std::memcmp(head.data(), kMarks[i], kLengths[i]) == 0)
            return std::string(kMarks[i], kLengths[i]);
    }
    return std::string();
}

CSettingsStore::CSettingsStore(const wxString& path)
    : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS, wxConvAuto()),
      m_path(path), m_mark(ByteOrderMarkOf(ReadHead(path)))
{
    EndParse();
    if (m_mark == std::string("\xFF\xFE\x00\x00", 4))
        m_markConv.reset(new wxMBConvUTF32LE);
    else if (m_mark == std::string("\x00\x00\xFE\xFF", 4))
        m_markConv.reset(new wxMBConvUTF32BE);
    else if (m_mark == "\xFF\xFE")
        m_markConv.reset(new wxMBConvUTF16LE);
    else if (m_mark == "\xFE\xFF")
        m_markConv.reset(new wxMBConvUTF16BE);
    else if (!m_mark.empty())
        m_markConv.reset(new wxMBConvUTF8);
}

CSettingsStore::~CSettingsStore()
{
    // Written here, the toolkit's way aside: its own destructor would write
    // without the mark, and log a failure.
    Flush();
    DisableAutoSave();
}

bool CSettingsStore::Flush(bool currentOnly)
{
    if (m_failed)
        return false;
    bool ok;
    {
        wxLogNull quiet; // reported below, once
        ok = m_markConv ? WriteWithMark() : wxFileConfig::Flush(currentOnly);
    }
    if (!ok)
    {
        m_failed = true;
        DisableAutoSave();
        ReportFailure();
    }
    return ok;
}

bool CSettingsStore::WriteWithMark()
{
    // The lines as text first, then in the file's own encoding.
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8))
        return false;
    const size_t size = text.GetSize();
    std::vector<char> utf8(size);
    text.CopyTo(utf8.data(), size);
    const wxString all = wxString::FromUTF8(utf8.data(), size);
    const wxWCharBuffer wide = all.wc_str();
    const size_t len = m_markConv->FromWChar(nullptr, 0, wide.data(), wide.length());
    if (len == wxCONV_FAILED)
        return false;
    std::vector<char> encoded(len + 1);
    m_markConv->FromWChar(encoded.data(), len, wide.data(), wide.length());

    wxTempFileOutputStream out(m_path);
    return out.IsOk() && out.Write(m_mark.data(), m_mark.size()).IsOk() &&
           out.Write(encoded.data(), len).IsOk() && out.Commit();
}

void CSettingsStore::ReportFailure()
{
    wxString message = _("The settings could not be saved to \"<FILE>\": <REASON>. Changes made to them in "
                         "this session are lost.");
    message.Replace("<FILE>", m_path);
    message.Replace("<REASON>", WriteErrorOf(m_path));
    if (m_reporter)
        m_reporter(message);
}
