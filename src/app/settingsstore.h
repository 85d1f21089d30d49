#ifndef KESTRINE_APP_SETTINGSSTORE_H
#define KESTRINE_APP_SETTINGSSTORE_H

#include <wx/fileconf.h>

#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

// While the settings file is parsed: the parser's assertions are ignored and
// nothing is logged. A base of CSettingsStore, so that it is in place before
// the toolkit's constructor parses, and ended by the store's constructor.
class CSettingsParseGuard
{
protected:
    CSettingsParseGuard();
    ~CSettingsParseGuard() { EndParse(); }
    CSettingsParseGuard(const CSettingsParseGuard&) = delete;
    CSettingsParseGuard& operator=(const CSettingsParseGuard&) = delete;
    void EndParse();

private:
    static void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg);
    static wxAssertHandler_t s_previous;
    bool m_active = true;
    bool m_wasLogging = true;
};

// Looks at the settings file before the toolkit's parser opens it: only a
// regular file of a sane size is read, through a descriptor opened without
// blocking (a pipe named like the file would hold the start forever), and
// its encoding is settled first. A base of CSettingsStore, so that this
// happens before the toolkit's constructor parses.
class CSettingsFileCheck
{
public:
    // Files the program writes hold a dozen keys and the start and reference
    // folders: a few KiB, some hundred KiB for hundreds of long folder names.
    // The parser keeps every line as objects of its own (a 300 MB file took
    // 2.6 GB and minutes), so anything beyond this is not a settings file
    // this program wrote, and is left alone.
    static constexpr long long kMaxSettingsBytes = 4 * 1024 * 1024;

protected:
    explicit CSettingsFileCheck(const wxString& path);
    ~CSettingsFileCheck();
    CSettingsFileCheck(const CSettingsFileCheck&) = delete;
    CSettingsFileCheck& operator=(const CSettingsFileCheck&) = delete;

    // What the parser reads ("" for nothing), with which conversion.
    wxString ReadPath() const;
    long ReadStyle() const;
    const wxMBConv& ReadConv() const;
    // Done with the descriptor once the parser has read.
    void EndRead();

    wxString m_path;
    std::string m_target;                 // the file written (a link's target)
    std::string m_mark;                   // the byte-order mark the file began with
    std::unique_ptr<wxMBConv> m_encoding; // the file's encoding when not plain UTF-8
    std::string m_bytes;                  // the file as read, later as last written
    wxString m_problem;                   // why the file was not read, if it was refused

private:
    int m_fd = -1;
};

// The program's settings store: the toolkit's file configuration, with these
// differences.
// - The file is read only when it is a regular file of a sane size; otherwise
//   the program starts with defaults, says so once, and never writes it.
// - A file in UTF-16 or UTF-32, with a byte-order mark or (UTF-16) without
//   one, is read as such and written back in the same encoding, mark and
//   all. (The toolkit would drop the mark, or read UTF-16 without one as
//   nothing, and the next start would lose every setting.)
// - UTF-8 is read as file names are: a byte that is not UTF-8 stays that
//   byte, read and written, and costs no other value.
// - The file is written as a whole to a temporary file beside it and renamed
//   over it, so a full disk leaves the old settings; a symbolic link stays a
//   link, and the file it points to is the one replaced, keeping its mode
//   (and, run as root, its owner). Unchanged settings are not written again.
// - A file the user may not write (made read-only, or another user's unless
//   the program runs as root) is not replaced, and neither is one by settings
//   larger than the store reads: the old file stays, and this is reported.
// - A file that cannot be written is reported once, through the reporter,
//   and not again in this run: no error is logged at each flush, nor at
//   exit, when no window is left to show it.
// - A damaged file is read as far as it can be, silently. Lines the parser
//   cannot use are skipped; the toolkit's parser asserts on some (a key that
//   is empty, a group header that repeats), which would greet the user with
//   an assertion dialog before the window opens. It stays consistent after
//   those assertions, so they are ignored while it reads.
class CSettingsStore : private CSettingsParseGuard, private CSettingsFileCheck, public wxFileConfig
{
public:
    // path: the settings file; it need not exist.
    explicit CSettingsStore(const wxString& path);
    ~CSettingsStore() override;

    bool Flush(bool currentOnly = false) override;

    // Receives the one message about a failed or refused write.
    void SetFailureReporter(std::function<void(const wxString&)> reporter)
    {
        m_reporter = std::move(reporter);
    }
    bool WriteFailed() const { return m_failed; }
    // The user whose rights decide whether the file may be replaced (by
    // default the process's own).
    void SetUserForTest(uid_t user) { m_user = user; }
    // The message saying that the file was left unread and will be left
    // alone ("" when it was read, or did not exist), for the program to show
    // once at start.
    wxString StartProblemText() const;

    // The byte-order mark at the start of a file's bytes ("" for none).
    static std::string ByteOrderMarkOf(const std::string& head);
    // The encoding of a file without a mark, from its first bytes: UTF-16 or
    // UTF-32 in either order when the first character is ASCII; null for
    // anything else, which is read as UTF-8. The caller owns the result.
    static wxMBConv* UnmarkedWideEncodingOf(const std::string& head);

private:
    bool Encode(std::string& bytes);
    // Gives up writing for this run and reports why, once.
    bool Fail(const wxString& reason);

    bool m_failed = false;
    uid_t m_user = ::geteuid();
    std::function<void(const wxString&)> m_reporter;
};

#endif
