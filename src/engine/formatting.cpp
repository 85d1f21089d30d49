#include "engine/formatting.h"

#include <wx/intl.h>

wxString FormatSizeText(uint64_t bytes)
{
    const uint64_t kb = 1024;
    const uint64_t mb = kb * 1024;
    const uint64_t gb = mb * 1024;
    if (bytes < kb)
        return wxString::Format(wxPLURAL("%ld byte", "%ld bytes", static_cast<unsigned>(bytes)),
                                static_cast<long>(bytes));
    if (bytes < mb)
        return wxString::Format(_("%.2lf KB"), static_cast<double>(bytes) / kb);
    // Exactly 1 GiB still reads in MB (1024.00 MB).
    if (bytes <= gb)
        return wxString::Format(_("%.2lf MB"), static_cast<double>(bytes) / mb);
    return wxString::Format(_("%.2lf GB"), static_cast<double>(bytes) / gb);
}

void ReplaceSizePlaceholder(wxString& message, const wxString& placeholder, uint64_t bytes)
{
    if (message.find(placeholder) != wxString::npos)
        message.Replace(placeholder, FormatSizeText(bytes), true);
}

wxString FormatCount(uint64_t n)
{
    // Called for every folder of a scan and every row of a result: the
    // general formatter was measurably slow there.
    return wxString::FromAscii(std::to_string(n).c_str());
}

wxString FormatHex32(uint32_t value)
{
    return wxString::Format("%lx", static_cast<unsigned long>(value));
}

wxString FormatMd5Text(const unsigned char* digest16)
{
    static const char hex[] = "0123456789abcdef";
    char text[33];
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = hex[digest16[i] >> 4];
        text[2 * i + 1] = hex[digest16[i] & 0x0f];
    }
    text[32] = '\0';
    return wxString::FromAscii(text);
}

namespace
{
// The toolkit formats years 1 to 9999 reliably; far outside them it asserts
// and can return text that is not a date at all. A day's margin on each side
// leaves room for any time zone.
const int64_t kFirstFormattableMs = (-62135596800LL + 86400) * 1000;
const int64_t kLastFormattableMs = (253402300800LL - 86400) * 1000 - 1;

bool IsFormattable(const wxDateTime& date)
{
    if (!date.IsValid())
        return false;
    const int64_t ms = date.GetValue().GetValue();
    return ms >= kFirstFormattableMs && ms <= kLastFormattableMs;
}
} // namespace

wxString FormatDateText(const wxDateTime& date)
{
    if (!IsFormattable(date))
        return FormatRawDate(date);
    return date.Format("%Y-%m-%d", wxDateTime::Local);
}

wxString FormatRawDate(const wxDateTime& date)
{
    if (!date.IsValid())
        return wxString();
    // Whole seconds, rounded down, as "date -d @SECONDS" reads them.
    const int64_t ms = date.GetValue().GetValue();
    const int64_t sec = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return wxString::Format("@%lld", static_cast<long long>(sec));
}

wxString FormatDateColumn(const wxDateTime& date)
{
    if (!IsFormattable(date))
        return FormatRawDate(date);
    // The locale's date and time, but without the time zone's name that some
    // locales (German) add and others (English) do not: every date of the
    // list is local time.
    wxString text = date.Format("%c", wxDateTime::Local);
    const wxString zone = date.Format("%Z", wxDateTime::Local);
    if (!zone.empty() && text.Replace(wxS(" ") + zone, wxString()) == 0)
        text.Replace(zone, wxString());
    return text;
}
