// Settings values: the input is a settings file. The filter reads its keys
// (a date only within the years the date fields take), every value is tried
// as a window geometry, a size bound and an escaped text, and the filter
// written back reads back into the same values.
#include "fuzzsupport.h"

#include "dialogs/filterexchange.h"
#include "engine/filenames.h"
#include "engine/scanfilter.h"
#include "engine/settingtext.h"
#include "wxext/windowgeometry.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    // The toolkit's own settings parser asserts on some malformed files (a
    // line whose key is empty once trimmed and converted, group headers that
    // repeat): found here and reported, but the toolkit's, so its assertions
    // while parsing are ignored. Everything after the parse, ours,
    // still aborts on any assertion.
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzToleratedAssertions tolerated;
    wxMemoryInputStream in(text.data(), text.size());
    wxFileConfig config(in);
    tolerated.End();

    // The store reads a UTF-8 settings file as file names are read: whatever
    // its bytes, an unchanged file is written back exactly as it was.
    const wxString decoded(text.data(), LosslessFileNameConv(), text.size());
    const wxCharBuffer encoded = decoded.mb_str(LosslessFileNameConv());
    if (std::string(encoded.data(), encoded.length()) != text)
        FuzzFail("the settings text does not come back as the same bytes");

    CScanFilter filter;
    filter.Persist(&config, false);
    // The upper bound is the midnight after the stored day, so up to 10000.
    for (const wxDateTime& date : {filter.m_minDate, filter.m_maxDate})
    {
        if (date.IsValid() && (date.GetYear() < 1 || date.GetYear() > 10000))
            FuzzFail("a stored date read as a year outside the date fields");
    }
    filter.IsActive();
    filter.IsExcluded(wxDateTime::Now(), 1000, 0x20);
    filter.IsExcluded(wxDateTime(wxLongLong(INT64_MAX)), UINT64_MAX, 0x37);

    wxString key;
    long cookie = 0;
    int seen = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more && seen < 64;
         more = config.GetNextEntry(key, cookie))
    {
        ++seen;
        const wxString value = config.Read(key, wxString());
        CWindowGeometry geometry;
        if (geometry.FromText(value))
        {
            CWindowGeometry again;
            again.FromText(geometry.ToText());
            if (again.ToText() != geometry.ToText())
                FuzzFail("a window geometry does not read back into itself");
            geometry.IsUnusableIn(wxRect(0, 0, 1920, 1080));
        }
        SizeBoundToText(SizeBoundFromText(value));

        const wxString nul(wxUniChar(0));
        if (value.find(nul) == wxString::npos && UnescapeSettingText(value).find(nul) != wxString::npos)
            FuzzFail("an escape read as a NUL, which cuts the value short");
        wxString plain = value;
        plain.Replace(nul, wxString());
        if (UnescapeSettingText(EscapeSettingText(value)) != plain ||
            UnescapeSettingText(EscapeSettingText(value, true)) != plain)
            FuzzFail("a text does not come back from its escaped form");
    }

    wxFileConfig saved(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    filter.Persist(&saved, true);
    CScanFilter back;
    back.Persist(&saved, false);
    if (back.m_minSize != filter.m_minSize || back.m_maxSize != filter.m_maxSize ||
        back.m_reverse != filter.m_reverse || back.m_attrMask != filter.m_attrMask ||
        back.m_ignoreAttrs != filter.m_ignoreAttrs)
        FuzzFail("the filter written back reads back into other values");
    return 0;
}
