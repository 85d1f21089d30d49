#include "engine/scanfilter.h"

#include <wx/config.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/formatting.h"
#include "engine/filedata.h"

namespace
{

const char* const kMinDateKey = "Min Date Filter";
const char* const kMaxDateKey = "Max Date Filter";
const char* const kIgnoreAttrsKey = "Ignore Attributes";
const char* const kAttrMaskKey = "Skip Files Mask";
const char* const kReverseKey = "Reverse Filters";
const char* const kMaxSizeKey = "Max Size Filter";
const char* const kMinSizeKey = "Min Size Filter";

// Sizes are stored as plain decimal integers, so every byte count comes back
// exactly. Older files hold the floating-point form ("1.23457e+06"), which
// still reads, rounded as it was written.
wxString SizeToText(uint64_t size)
{
    return wxString::Format("%llu", static_cast<unsigned long long>(size));
}

bool TextToSize(const wxString& text, uint64_t* size)
{
    wxULongLong_t exact = 0;
    if (!text.StartsWith("-") && text.ToULongLong(&exact))
    {
        *size = exact;
        return true;
    }
    double value = 0;
    if (!text.ToCDouble(&value) && !text.ToDouble(&value))
        return false;
    if (!std::isfinite(value) || value < 0)
        *size = 0;
    else if (value >= 18446744073709551615.0)
        *size = UINT64_MAX;
    else
        *size = static_cast<uint64_t>(value);
    return true;
}

// Days are stored as ISO 8601 with four-digit years, for every year the
// date fields take (1 to 9999): the locale's formatting leaves out or mangles
// years outside the range of the C library's time.
wxString DateToText(const wxDateTime& date)
{
    if (!date.IsValid())
        return wxString();
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    return wxString::Format("%04d-%02d-%02d", tm.year, static_cast<int>(tm.mon) + 1,
                            static_cast<int>(tm.mday));
}

// The years the date fields take. A stored date outside them is not one this
// program wrote; it is refused rather than wrapped into some other year.
bool IsInDateRange(const wxDateTime& date)
{
    return date.IsValid() && date.GetYear() >= 1 && date.GetYear() <= 9999;
}

// "@SECONDS" since the epoch, as older versions wrote dates they could not
// format. Only seconds within the years 1 to 9999 (in UTC) are taken: their
// milliseconds cannot overflow.
bool SecondsToDate(const char* text, wxDateTime* date)
{
    const long long kFirst = -62135596800LL; // 0001-01-01T00:00:00Z
    const long long kLast = 253402300799LL;  // 9999-12-31T23:59:59Z
    if (text[0] != '@' || !std::isdigit(static_cast<unsigned char>(text[1 + (text[1] == '-')])))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long seconds = std::strtoll(text + 1, &end, 10);
    if (errno == ERANGE || *end != '\0' || seconds < kFirst || seconds > kLast)
        return false;
    const wxDateTime day = wxDateTime(wxLongLong(seconds) * 1000).GetDateOnly();
    if (!IsInDateRange(day))
        return false;
    *date = day;
    return true;
}

// The local calendar day `days` away from the day `date` falls on, at its
// first moment. Days are counted on the calendar: around a change of the
// clocks a day lasts 23 or 25 hours, and a fixed 24 hours would land an hour
// off midnight, on the wrong day. Noon always exists, so the count goes
// through noon.
wxDateTime ShiftDay(const wxDateTime& date, int days)
{
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    wxDateTime noon(tm.mday, tm.mon, tm.year, 12);
    noon += wxDateSpan::Days(days);
    return noon.GetDateOnly();
}

bool ReadDate(wxConfigBase* config, const wxString& key, wxDateTime* date)
{
    wxString text;
    if (!config->Read(key, &text) || text.empty())
        return false;
    int year = 0, month = 0, day = 0;
    char rest = 0;
    const wxScopedCharBuffer ascii = text.utf8_str();
    if (std::sscanf(ascii.data(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) == 3 && year >= 1 &&
        year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
        day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
    {
        *date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                           static_cast<wxDateTime::Month>(month - 1), year);
        return date->IsValid();
    }
    if (ascii.data()[0] == '@')
        return SecondsToDate(ascii.data(), date);
    // The toolkit's parser keeps a year in 16 bits, so a longer number would
    // come back as another year (99999 as 34463, 65537 as 1): no date this
    // program wrote has five digits in a row.
    int digits = 0;
    for (const char* p = ascii.data(); *p; ++p)
    {
        digits = std::isdigit(static_cast<unsigned char>(*p)) ? digits + 1 : 0;
        if (digits > 4)
            return false;
    }
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseDate(text, &end) || !IsInDateRange(parsed))
        return false;
    *date = parsed;
    return true;
}
} // namespace

CScanFilter::CScanFilter()
{
    Reset();
}

void CScanFilter::Reset()
{
    m_minDate = wxInvalidDateTime;
    m_maxDate = wxInvalidDateTime;
    m_minSize = 0;
    m_maxSize = 0;
    m_reverse = false;
    m_attrMask = 0;
    m_ignoreAttrs = FILE_ATTR_ALL;
}

bool CScanFilter::IsActive() const
{
    return m_minDate.IsValid() || m_maxDate.IsValid() || m_ignoreAttrs != FILE_ATTR_ALL || m_minSize != 0 ||
           m_maxSize != 0;
}

bool CScanFilter::IsExcluded(const CFileData& record) const
{
    return IsExcluded(record.m_modTime, record.m_size, record.m_attributes);
}

bool CScanFilter::IsExcluded(const wxDateTime& modTime, uint64_t size, uint32_t attributes) const
{
    const bool attrTestOn = (m_ignoreAttrs & FILE_ATTR_ALL) != FILE_ATTR_ALL;
    const uint32_t attrs = attributes & ~m_ignoreAttrs & FILE_ATTR_ALL;

    if (!m_reverse)
    {
        if (m_minDate.IsValid() && m_minDate.IsLaterThan(modTime))
            return true;
        // The upper bound is the midnight that ends the chosen day: that
        // midnight belongs to the next day.
        if (m_maxDate.IsValid() && !modTime.IsEarlierThan(m_maxDate))
            return true;
        if (m_minSize != 0 && m_minSize > size)
            return true;
        if (m_maxSize != 0 && m_maxSize < size)
            return true;
        return attrTestOn && attrs == m_attrMask;
    }

    if (m_minDate.IsValid())
    {
        if (!modTime.IsEarlierThan(m_minDate) && (!m_maxDate.IsValid() || m_maxDate.IsLaterThan(modTime)))
            return true;
    }
    else if (m_maxDate.IsValid() && m_maxDate.IsLaterThan(modTime))
        return true;

    if (m_minSize != 0)
    {
        if (size > m_minSize && (m_maxSize == 0 || m_maxSize > size))
            return true;
    }
    else if (m_maxSize != 0 && m_maxSize > size)
        return true;

    return attrTestOn && attrs != m_attrMask;
}

void CScanFilter::Persist(wxConfigBase* config, bool save)
{
    if (!config)
        return;
    if (save)
    {
        config->Write(kMinDateKey, m_minDate.IsValid() ? DateToText(m_minDate) : wxString());
        // The upper bound is the midnight that ends the chosen day; the day
        // is what the settings hold.
        config->Write(kMaxDateKey, m_maxDate.IsValid() ? DateToText(ShiftDay(m_maxDate, -1)) : wxString());
        config->Write(kIgnoreAttrsKey, static_cast<long>(m_ignoreAttrs));
        config->Write(kAttrMaskKey, static_cast<long>(m_attrMask));
        config->Write(kReverseKey, m_reverse);
        config->Write(kMaxSizeKey, SizeToText(m_maxSize));
        config->Write(kMinSizeKey, SizeToText(m_minSize));
        return;
    }

    ReadDate(config, kMinDateKey, &m_minDate);
    wxDateTime maxDate;
    if (ReadDate(config, kMaxDateKey, &maxDate))
        m_maxDate = ShiftDay(maxDate, 1);
    long value = 0;
    if (config->Read(kIgnoreAttrsKey, &value, static_cast<long>(m_ignoreAttrs)))
        m_ignoreAttrs = static_cast<uint32_t>(value);
    if (config->Read(kAttrMaskKey, &value, static_cast<long>(m_attrMask)))
        m_attrMask = static_cast<uint32_t>(value);
    m_reverse = config->ReadBool(kReverseKey, false);
    wxString text;
    if (config->Read(kMaxSizeKey, &text))
        TextToSize(text, &m_maxSize);
    if (config->Read(kMinSizeKey, &text))
        TextToSize(text, &m_minSize);
}
