// Settings values: the input is a settings file. The filter reads its keys,
// every value is tried as a window geometry and a size bound, and the filter
// written back reads back into the same values.
#include "fuzzsupport.h"

#include "dialogs/filterexchange.h"
#include "engine/scanfilter.h"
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

    CScanFilter filter;
    filter.Persist(&config, false);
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
