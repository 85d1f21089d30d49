/*
 * Converts between the filter's stored values and what the sheet's fields show: size bounds as
 * decimal text, an exclusive maximum date as the day the picker shows, attribute bits as
 * three-state boxes, and dates as text in a form taken from the locale. Date text is matched by a
 * small hand-written parser, not by strftime. IsSupportedFormat decides which locale forms are
 * used at all. ParseWithFormat walks the form, reading numbers with ReadNumber, and MakeDate
 * checks the day against its month and year. DateFieldText writes the same form back, so text it
 * writes parses again.
 */
#include "dialogs/filterexchange.h"

#include <wx/intl.h>
#include <wx/uilocale.h>

#include <cerrno>
#include <cwchar>
#include <cwctype>

wxString SizeBoundToText(std::uint64_t size)
{
    // The cast makes the argument match %llu whatever type std::uint64_t is.
    return wxString::Format(wxS("%llu"), static_cast<unsigned long long>(size));
}

// Examples: "  12abc" gives 12, "+5" gives 5, "-1" gives 0, "" and "abc" give 0 (end == p), and a
// number past the range of unsigned long long gives 0 (ERANGE). White space is skipped by hand
// first so that the minus check sees the first real character.
std::uint64_t SizeBoundFromText(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    const wchar_t* begin = wide.c_str();
    const wchar_t* p = begin;
    while (*p != L'\0' && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    // The C conversion would turn "-1" into the largest number, which as a
    // size bound would silently exclude every file.
    if (*p == L'-')
        return 0;
    wchar_t* end = nullptr;
    errno = 0;
    const unsigned long long value = std::wcstoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return 0;
    return value;
}

// Example: a maximum of 9 March 00:00 plus 12 hours is 9 March noon, whose date is 9 March, and
// the day before is 8 March. A bound at 23:00 on 8 March gives the same 8 March.
wxDateTime AfterDateForPicker(const wxDateTime& maxDate)
{
    if (!maxDate.IsValid())
        return wxDefaultDateTime;
    // Calendar days rather than 24 hours: across a daylight-saving change a day
    // is 23 or 25 hours long, and a bound computed with 24 hours lies an hour
    // off midnight. Rounding to the nearest midnight shows the intended day.
    const wxDateTime midnight = (maxDate + wxTimeSpan::Hours(12)).GetDateOnly();
    return midnight - wxDateSpan::Day();
}

// Inverse of AfterDateForPicker: 8 March in the picker gives 9 March 00:00.
wxDateTime MaxDateFromPicker(const wxDateTime& pickerDate)
{
    if (!pickerDate.IsValid())
        return wxDefaultDateTime;
    // Midnight that starts the next calendar day, whatever its length.
    return pickerDate.GetDateOnly() + wxDateSpan::Day();
}

wxCheckBoxState AttributeBoxState(int bit, int values, int ignoreMask)
{
    // An ignored bit shows the third state whatever values holds.
    if (ignoreMask & bit)
        return wxCHK_UNDETERMINED;
    return (values & bit) ? wxCHK_CHECKED : wxCHK_UNCHECKED;
}

// Bits are only ever set here, never cleared, so values and ignoreMask must start clear for this
// bit to reflect this box alone. An unchecked box adds nothing.
void CollectAttributeBox(wxCheckBoxState state, int bit, int& values, int& ignoreMask)
{
    if (state == wxCHK_CHECKED)
        values |= bit;
    else if (state == wxCHK_UNDETERMINED)
        ignoreMask |= bit;
}

namespace
{
// Example: "%m/%d/%y" passes. "%d. %B %Y" fails on %B, and a trailing lone % fails too. All of
// day, month and year must appear.
bool IsSupportedFormat(const wxString& format)
{
    bool day = false, month = false, year = false;
    for (size_t i = 0; i < format.length(); ++i)
    {
        if (format[i] != '%')
            continue;
        if (++i >= format.length())
            return false;
        const wxUniChar c = format[i];
        if (c == 'd' || c == 'e')
            day = true;
        else if (c == 'm')
            month = true;
        else if (c == 'Y' || c == 'y')
            year = true;
        else if (c != '%')
            return false;
    }
    return day && month && year;
}

// Reads 1 to maxDigits digits at *pos; exactly maxDigits when exact.
bool ReadNumber(const wxString& text, size_t* pos, size_t maxDigits, bool exact, int* value)
{
    size_t n = 0;
    int v = 0;
    while (*pos + n < text.length() && n < maxDigits && text[*pos + n] >= '0' && text[*pos + n] <= '9')
    {
        v = v * 10 + static_cast<int>(text[*pos + n].GetValue() - '0');
        ++n;
    }
    if (n == 0 || (exact && n != maxDigits))
        return false;
    *pos += n;
    *value = v;
    return true;
}

bool MakeDate(int day, int month, int year, wxDateTime* date)
{
    // GetNumberOfDays counts leap years, so 29/02/2021 fails and 29/02/2020 passes. wx months are
    // zero-based, hence month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return false;
    *date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                       year);
    return date->IsValid();
}

// Every specifier other than d, e and m is read as an exact four-digit year, which holds for the
// forms IsSupportedFormat lets through. Other characters, and %%, must match the text one for one.
// A field the form lacks stays 0 and MakeDate refuses it. Text left over fails the pos check.
bool ParseWithFormat(const wxString& text, const wxString& format, wxDateTime* date)
{
    int day = 0, month = 0, year = 0;
    size_t pos = 0;
    for (size_t i = 0; i < format.length(); ++i)
    {
        const wxUniChar f = format[i];
        if (f == '%' && i + 1 < format.length() && format[i + 1] != '%')
        {
            const wxUniChar c = format[++i];
            const bool ok = c == 'd' || c == 'e' ? ReadNumber(text, &pos, 2, false, &day)
                            : c == 'm'           ? ReadNumber(text, &pos, 2, false, &month)
                                                 : ReadNumber(text, &pos, 4, true, &year);
            if (!ok)
                return false;
            continue;
        }
        if (f == '%')
            ++i;
        if (pos >= text.length() || text[pos] != format[i])
            return false;
        ++pos;
    }
    return pos == text.length() && MakeDate(day, month, year, date);
}
} // namespace

// Example: "%m/%d/%y" becomes "%m/%d/%Y", and "%e.%m.%Y" becomes "%d.%m.%Y".
wxString DateFieldFormat(const wxString& localeFormat)
{
    if (!IsSupportedFormat(localeFormat))
        return "%Y-%m-%d";
    wxString format = localeFormat;
    format.Replace("%y", "%Y");
    format.Replace("%e", "%d");
    return format;
}

wxString DateFieldFormat()
{
    return DateFieldFormat(wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT));
}

// Example: "%d.%m.%Y" gives "DD.MM.YYYY or YYYY-MM-DD". For the ISO form itself only one form is
// named.
wxString DateFieldHint(const wxString& format)
{
    wxString hint = format;
    hint.Replace("%d", _("DD"));
    hint.Replace("%m", _("MM"));
    hint.Replace("%Y", _("YYYY"));
    hint.Replace("%%", "%");
    if (format == "%Y-%m-%d")
        return hint;
    return wxString::Format(_("%s or %s"), hint, _("YYYY-MM-DD"));
}

wxString DateFieldText(const wxDateTime& date, const wxString& format)
{
    if (!date.IsValid())
        return wxString();
    // Fields are in local time; tm.mon is zero-based. "%04d" pads year 5 to "0005", which the
    // exact four-digit read takes back.
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    wxString text;
    for (size_t i = 0; i < format.length(); ++i)
    {
        if (format[i] != '%' || i + 1 >= format.length())
        {
            text += format[i];
            continue;
        }
        const wxUniChar c = format[++i];
        if (c == 'd')
            text += wxString::Format("%02d", static_cast<int>(tm.mday));
        else if (c == 'm')
            text += wxString::Format("%02d", static_cast<int>(tm.mon) + 1);
        else if (c == 'Y')
            text += wxString::Format("%04d", tm.year);
        else
            text += c;
    }
    return text;
}

bool ParseDateFieldText(const wxString& text, const wxString& format, wxDateTime* date)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
    {
        *date = wxDefaultDateTime;
        return true;
    }
    wxDateTime parsed;
    // ISO is tried first, so it is accepted in every locale. On failure *date is left untouched.
    if (!ParseWithFormat(trimmed, "%Y-%m-%d", &parsed) && !ParseWithFormat(trimmed, format, &parsed))
        return false;
    *date = parsed;
    return true;
}
