#include "dialogs/filterexchange.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>

wxString SizeBoundToText(std::uint64_t size)
{
    return wxString::Format(wxS("%llu"), static_cast<unsigned long long>(size));
}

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

wxDateTime MaxDateFromPicker(const wxDateTime& pickerDate)
{
    if (!pickerDate.IsValid())
        return wxDefaultDateTime;
    // Midnight that starts the next calendar day, whatever its length.
    return pickerDate.GetDateOnly() + wxDateSpan::Day();
}

wxCheckBoxState AttributeBoxState(int bit, int values, int ignoreMask)
{
    if (ignoreMask & bit)
        return wxCHK_UNDETERMINED;
    return (values & bit) ? wxCHK_CHECKED : wxCHK_UNCHECKED;
}

void CollectAttributeBox(wxCheckBoxState state, int bit, int& values, int& ignoreMask)
{
    if (state == wxCHK_CHECKED)
        values |= bit;
    else if (state == wxCHK_UNDETERMINED)
        ignoreMask |= bit;
}
