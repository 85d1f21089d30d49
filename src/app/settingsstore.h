#ifndef KESTRINE_APP_SETTINGSSTORE_H
#define KESTRINE_APP_SETTINGSSTORE_H

#include <wx/fileconf.h>

#include <functional>
#include <memory>
#include <string>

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

// The program's settings store: the toolkit's file configuration, with two
// differences.
// - A file that began with a byte-order mark is written back in the encoding
//   the mark names, mark first. (The toolkit would drop the mark, and the
//   next start would read the file as UTF-8 and lose every setting.)
// - A file that cannot be written is reported once, through the reporter,
//   and not again in this run: no error is logged at each flush, nor at
//   exit, when no window is left to show it.
// - A damaged file is read as far as it can be, silently. Lines the parser
//   cannot use are skipped; the toolkit's parser asserts on some (a key that
//   is empty, a group header that repeats), which would greet the user with
//   an assertion dialog before the window opens. It stays consistent after
//   those assertions, so they are ignored while it reads.
class CSettingsStore : private CSettingsParseGuard, public wxFileConfig
{
public:
    // path: the settings file; it need not exist.
    explicit CSettingsStore(const wxString& path);
    ~CSettingsStore() override;

    bool Flush(bool currentOnly = false) override;

    // Receives the one message about a failed write.
    void SetFailureReporter(std::function<void(const wxString&)> reporter)
    {
        m_reporter = std::move(reporter);
    }
    bool WriteFailed() const { return m_failed; }

    // The byte-order mark at the start of a file's bytes ("" for none).
    static std::string ByteOrderMarkOf(const std::string& head);

private:
    bool WriteWithMark();
    void ReportFailure();

    wxString m_path;
    std::string m_mark;
    std::unique_ptr<wxMBConv> m_markConv; // the encoding the mark names
    bool m_failed = false;
    std::function<void(const wxString&)> m_reporter;
};

#endif
