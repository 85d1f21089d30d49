/*
 * Shared helpers for the fuzz targets: one-time setup of the toolkit and file-name conversion,
 * splitting input into pieces, turning bytes into text, reporting a finding by aborting, and a
 * strict UTF-16LE check of CSV bytes. Each target calls FuzzInit first, which makes every toolkit
 * assertion abort. FuzzToleratedAssertions swaps in a handler that ignores assertions until End
 * puts the aborting one back.
 */
#include "fuzzsupport.h"

#include "engine/filenames.h"

#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace
{
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "assertion in %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    std::abort();
}
// Swallows every assertion, printing nothing and not aborting.
void CountAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {}
} // namespace

FuzzToleratedAssertions::FuzzToleratedAssertions()
{
    wxSetAssertHandler(CountAssert);
}

void FuzzToleratedAssertions::End()
{
    // Puts back the aborting handler only once. After the first End, further calls change nothing.
    if (m_active)
        wxSetAssertHandler(AbortOnAssert);
    m_active = false;
}

void FuzzInit()
{
    // The fuzzer calls the entry point once per input, so setup is guarded to run only on the
    // first call.
    static bool done = false;
    if (done)
        return;
    done = true;
    std::setlocale(LC_ALL, "C.UTF-8");
    // Static, so the toolkit stays initialised for the rest of the process.
    static wxInitializer init;
    if (!init.IsOk())
        FuzzFail("the toolkit could not be initialised");
    wxSetAssertHandler(AbortOnAssert);
    // Messages the code logs on bad input are expected, not findings.
    wxLog::EnableLogging(false);
    InstallLosslessFileNameConversion();
}

std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, char sep)
{
    // Starting with one piece means n separators give n+1 pieces. "a\n\nb" gives "a", "", "b". An
    // empty input still gives one empty piece, so pieces[0] always exists.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (static_cast<char>(data[i]) == sep)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    return pieces;
}

wxString FuzzText(const std::string& bytes)
{
    return FileNameFromBytes(bytes);
}

void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

void CheckStrictUtf16(const std::string& bytes)
{
    // Needs the little-endian byte-order mark FF FE and an even length, so every code unit below
    // has both bytes.
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        FuzzFail("the CSV does not start with the byte-order mark or has half a code unit");
    for (size_t i = 2; i < bytes.size(); i += 2)
    {
        // Little-endian unit: bytes 3D D8 give 0xD83D, a high surrogate.
        const unsigned u =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xDC00 && u <= 0xDFFF)
            FuzzFail("a lone low surrogate in the CSV");
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            // A pair needs four bytes from i. If fewer remain, the high surrogate has no partner.
            if (i + 3 >= bytes.size())
                FuzzFail("a high surrogate at the end of the CSV");
            const unsigned low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                FuzzFail("a lone high surrogate in the CSV");
            // Steps over the low half; the loop's own += 2 then moves past it.
            i += 2;
        }
    }
}
