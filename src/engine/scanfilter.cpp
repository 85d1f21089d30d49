#include "engine/scanfilter.h"

#include <wx/config.h>

#include <cmath>

#include "engine/formatting.h"
#include "engine/filedata.h"

namespace
{
// One day, as the settings text of the upper date bound is one day before it.
const wxTimeSpan kOneDay = wxTimeSpan::Milliseconds(86400000);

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

bool ReadDate(wxConfigBase* config, const wxString& key, wxDateTime* date)
{
    wxString text;
    if (!config->Read(key, &text) || text.empty())
        return false;
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseDate(text, &end) || !parsed.IsValid())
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
        if (m_maxDate.IsValid() && m_maxDate.IsEarlierThan(modTime))
            return true;
        if (m_minSize != 0 && m_minSize > size)
            return true;
        if (m_maxSize != 0 && m_maxSize < size)
            return true;
        return attrTestOn && attrs == m_attrMask;
    }

    if (m_minDate.IsValid())
    {
        if (modTime.IsLaterThan(m_minDate) && (!m_maxDate.IsValid() || m_maxDate.IsLaterThan(modTime)))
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
        config->Write(kMinDateKey, m_minDate.IsValid() ? FormatDateText(m_minDate) : wxString());
        config->Write(kMaxDateKey, m_maxDate.IsValid() ? FormatDateText(m_maxDate - kOneDay) : wxString());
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
        m_maxDate = maxDate + kOneDay;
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
