#include "engine/filenames.h"

#include <wx/strconv.h>

namespace
{
// Invalid UTF-8 bytes become characters of a private-use plane and back.
wxMBConvUTF8& LosslessConv()
{
    static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}
} // namespace

wxString FileNameFromBytes(const char* bytes, size_t len)
{
    return wxString(bytes, LosslessConv(), len);
}

wxString FileNameFromBytes(const std::string& bytes)
{
    return FileNameFromBytes(bytes.data(), bytes.size());
}

std::string FileNameToBytes(const wxString& name)
{
    const wxScopedCharBuffer buf = name.mb_str(LosslessConv());
    return std::string(buf.data(), buf.length());
}

void InstallLosslessFileNameConversion()
{
    wxConvFileName = &LosslessConv();
}
