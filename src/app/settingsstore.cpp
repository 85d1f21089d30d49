#include "app/settingsstore.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/atomicfile.h"
#include "engine/filenames.h"

namespace
{
wxString SystemText(int error)
{
    return wxString(std::strerror(error), wxConvLibc);
}

// Reads the whole of an open regular file of at most limit bytes.
bool ReadWhole(int fd, long long limit, std::string& bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
        if (static_cast<long long>(bytes.size()) > limit)
            return false;
    }
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// UTF-8 as file names are read (FileNameFromBytes): a byte that is not part
// of a UTF-8 character stands for itself and is written back as that byte.
// So one stray byte (a line from an editor in another encoding, a folder
// name pasted as bytes) costs nothing else: the toolkit's automatic reading
// would take the whole file for Latin-1 and garble every other value, or,
// after a byte-order mark, read nothing at all. A leading mark is skipped
// here and written back by Encode.
class CSettingsUtf8Conv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override
    {
        if (src && (srcLen == wxNO_LEN || srcLen >= 3) && std::strncmp(src, kUtf8Mark, 3) == 0)
        {
            src += 3;
            if (srcLen != wxNO_LEN)
                srcLen -= 3;
        }
        return LosslessFileNameConv().ToWChar(dst, dstLen, src, srcLen);
    }
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override
    {
        return LosslessFileNameConv().FromWChar(dst, dstLen, src, srcLen);
    }
    size_t GetMBNulLen() const override { return 1; }
    wxMBConv* Clone() const override { return new CSettingsUtf8Conv; }
};
} // namespace

CSettingsFileCheck::CSettingsFileCheck(const wxString& path) : m_path(path)
{
    m_target = ResolveLinkTarget(std::string(path.fn_str()));
    if (m_target.empty())
    {
        m_problem = _("its symbolic links form a loop");
        return;
    }
    // Without blocking: opening a pipe for reading waits for a writer.
    const int fd = ::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != ENOENT)
            m_problem = SystemText(errno);
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        m_problem = SystemText(errno);
    else if (!S_ISREG(st.st_mode))
        m_problem = S_ISDIR(st.st_mode) ? SystemText(EISDIR) : _("it is not a regular file");
    else if (st.st_size > kMaxSettingsBytes || !ReadWhole(fd, kMaxSettingsBytes, m_bytes))
        m_problem = st.st_size > kMaxSettingsBytes || errno == 0
                        ? wxString::Format(_("it is larger than %d MiB"),
                                           static_cast<int>(kMaxSettingsBytes / (1024 * 1024)))
                        : SystemText(errno);
    if (!m_problem.empty())
    {
        ::close(fd);
        m_bytes.clear();
        return;
    }
    m_fd = fd;
    m_mark = CSettingsStore::ByteOrderMarkOf(m_bytes.substr(0, 4));
    if (m_mark == std::string("\xFF\xFE\x00\x00", 4))
        m_encoding.reset(new wxMBConvUTF32LE);
    else if (m_mark == std::string("\x00\x00\xFE\xFF", 4))
        m_encoding.reset(new wxMBConvUTF32BE);
    else if (m_mark == "\xFF\xFE")
        m_encoding.reset(new wxMBConvUTF16LE);
    else if (m_mark == "\xFE\xFF")
        m_encoding.reset(new wxMBConvUTF16BE);
    else if (!m_mark.empty())
        m_encoding.reset(new CSettingsUtf8Conv);
    else
        m_encoding.reset(CSettingsStore::UnmarkedWideEncodingOf(m_bytes.substr(0, 4)));
    if (!m_encoding)
        m_encoding.reset(new CSettingsUtf8Conv);
}

CSettingsFileCheck::~CSettingsFileCheck()
{
    EndRead();
}

wxString CSettingsFileCheck::ReadPath() const
{
    if (m_fd < 0)
        return wxString();
    // The very file checked above, even if the name is replaced meanwhile.
    const wxString self = wxString::Format("/proc/self/fd/%d", m_fd);
    return ::access(self.fn_str(), R_OK) == 0 ? self : wxString(m_target.c_str(), *wxConvFileName);
}

long CSettingsFileCheck::ReadStyle() const
{
    return m_fd >= 0 ? wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS
                     : wxCONFIG_USE_NO_ESCAPE_CHARACTERS;
}

const wxMBConv& CSettingsFileCheck::ReadConv() const
{
    static wxConvAuto automatic;
    // A wide file's mark is read by the automatic conversion; an unmarked
    // wide file needs to be named, and UTF-8 is always read as bytes.
    return m_encoding && (m_mark.empty() || m_mark == kUtf8Mark) ? *m_encoding : automatic;
}

void CSettingsFileCheck::EndRead()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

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

wxMBConv* CSettingsStore::UnmarkedWideEncodingOf(const std::string& head)
{
    if (head.size() < 2)
        return nullptr;
    const bool z0 = head[0] == 0, z1 = head[1] == 0;
    const bool four = head.size() >= 4;
    if (!z0 && z1)
        return four && head[2] == 0 && head[3] == 0 ? static_cast<wxMBConv*>(new wxMBConvUTF32LE)
                                                    : new wxMBConvUTF16LE;
    if (z0 && !z1)
        return new wxMBConvUTF16BE;
    if (z0 && z1 && four && head[2] == 0 && head[3] != 0)
        return new wxMBConvUTF32BE;
    return nullptr;
}

CSettingsStore::CSettingsStore(const wxString& path)
    : CSettingsFileCheck(path),
      wxFileConfig(wxEmptyString, wxEmptyString, ReadPath(), wxEmptyString, ReadStyle(), ReadConv())
{
    EndParse();
    EndRead();
    // Written by Flush only: the toolkit's own writing would replace a link
    // by a file and drop the encoding.
    DisableAutoSave();
    // Values are read as written: a folder named "$HOME" or "a\%b" is
    // not a request to expand the environment.
    SetExpandEnvVars(false);
}

CSettingsStore::~CSettingsStore()
{
    Flush();
}

bool CSettingsStore::Flush(bool)
{
    if (m_failed)
        return false;
    // A file that was not read is not overwritten with defaults.
    if (!m_problem.empty())
        return true;
    std::string bytes;
    if (!Encode(bytes))
        return Fail(SystemText(EILSEQ));
    if (bytes == m_bytes)
        return true;
    // A larger file would be refused at the next start, which would then
    // begin with defaults and never write it again: every setting lost. The
    // old file is kept instead and this is said. Cutting values to fit was
    // the other way, but the long ones are the start and reference folders
    // and keys added by hand: a list cut short would search fewer folders
    // without a word, or stop protecting the files of a reference folder,
    // while keeping the last file that fitted loses only this session's
    // changes.
    if (bytes.size() > static_cast<size_t>(kMaxSettingsBytes))
        return Fail(wxString::Format(_("they would be larger than %d MiB, more than the program reads"),
                                     static_cast<int>(kMaxSettingsBytes / (1024 * 1024))));
    // The rename needs only the folder's permission: without this, a file
    // made read-only, or another user's, would be replaced all the same.
    const int refused = CheckReplaceable(m_target, m_user);
    if (refused == EPERM)
        return Fail(_("it belongs to another user"));
    if (refused == EACCES)
        return Fail(_("it is read-only"));
    if (refused != 0)
        return Fail(SystemText(refused));
    CAtomicFile file(m_target);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
        return Fail(SystemText(file.Error()));
    m_bytes = bytes;
    return true;
}

bool CSettingsStore::Fail(const wxString& reason)
{
    m_failed = true;
    wxString message = _("The settings could not be saved to \"<FILE>\": <REASON>. Changes made to them in "
                         "this session are lost.");
    message.Replace("<FILE>", m_path);
    message.Replace("<REASON>", reason);
    if (m_reporter)
        m_reporter(message);
    return false;
}

bool CSettingsStore::Encode(std::string& bytes)
{
    // The lines as text first, then in the file's own encoding.
    wxMemoryOutputStream text;
    {
        wxLogNull quiet;
        if (!Save(text, wxConvUTF8))
            return false;
    }
    const size_t size = text.GetSize();
    std::vector<char> utf8(size + 1);
    text.CopyTo(utf8.data(), size);
    if (!m_encoding)
    {
        bytes.assign(utf8.data(), size);
        return true;
    }
    const wxString all = wxString::FromUTF8(utf8.data(), size);
    const wxWCharBuffer wide = all.wc_str();
    const size_t len = m_encoding->FromWChar(nullptr, 0, wide.data(), wide.length());
    if (len == wxCONV_FAILED)
        return false;
    std::vector<char> encoded(len + 1);
    m_encoding->FromWChar(encoded.data(), len, wide.data(), wide.length());
    bytes = m_mark + std::string(encoded.data(), len);
    return true;
}

wxString CSettingsStore::StartProblemText() const
{
    if (m_problem.empty())
        return wxString();
    wxString message = _("The settings file \"<FILE>\" was not read: <REASON>. The program starts with the "
                         "default settings and leaves that file as it is.");
    message.Replace("<FILE>", m_path);
    message.Replace("<REASON>", m_problem);
    return message;
}
