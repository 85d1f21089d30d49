#include "engine/filenames.h"

#include <wx/strconv.h>

#include <cstring>

namespace
{
// Bytes that are not part of a valid UTF-8 character (0x80 to 0xFF) stand
// for the characters U+10FC00 + byte, in a private-use plane the toolkit
// uses the same way.
const wxUint32 kByteBase = 0x10FC00;

bool IsByteChar(wxUint32 c)
{
    return c >= kByteBase + 0x80 && c <= kByteBase + 0xFF;
}

// Decodes name bytes into characters: strict UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), every other byte as its own
// private-use character. The UTF-8 forms of those private-use characters
// count as undecodable bytes too, so that each character sequence has exactly
// one byte sequence: the decoding is injective and EncodeName undoes it.
template <typename Sink> void DecodeName(const unsigned char* s, size_t n, Sink out)
{
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            out(c);
            ++i;
            continue;
        }
        size_t len = 0;
        wxUint32 cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07, min = 0x10000;
        bool valid = len != 0 && n - i >= len;
        for (size_t k = 1; valid && k < len; ++k)
        {
            valid = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        valid = valid && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && !IsByteChar(cp);
        if (valid)
        {
            out(cp);
            i += len;
        }
        else
        {
            out(kByteBase + c);
            ++i;
        }
    }
}

// Characters back to bytes; false for a value no byte sequence stands for
// (beyond U+10FFFF).
template <typename Sink> bool EncodeName(const wchar_t* s, size_t n, Sink out)
{
    for (size_t i = 0; i < n; ++i)
    {
        const wxUint32 c = static_cast<wxUint32>(s[i]);
        if (IsByteChar(c))
            out(static_cast<unsigned char>(c - kByteBase));
        else if (c < 0x80)
            out(static_cast<unsigned char>(c));
        else if (c < 0x800)
        {
            out(static_cast<unsigned char>(0xC0 | (c >> 6)));
            out(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out(static_cast<unsigned char>(0xE0 | (c >> 12)));
            out(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            out(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
        else if (c <= 0x10FFFF)
        {
            out(static_cast<unsigned char>(0xF0 | (c >> 18)));
            out(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
            out(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            out(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
        else
            return false;
    }
    return true;
}

// The toolkit's face of the two functions above, so that wxFile, wxRemoveFile,
// fn_str() and the rest reach exactly the bytes a name was read from.
class CLosslessFileNameConv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override
    {
        if (!src)
            return wxCONV_FAILED;
        if (srcLen == wxNO_LEN)
            srcLen = std::strlen(src) + 1;
        size_t count = 0;
        bool fits = true;
        DecodeName(reinterpret_cast<const unsigned char*>(src), srcLen,
                   [&](wxUint32 c)
                   {
                       if (dst)
                       {
                           if (count < dstLen)
                               dst[count] = static_cast<wchar_t>(c);
                           else
                               fits = false;
                       }
                       ++count;
                   });
        return fits ? count : wxCONV_FAILED;
    }

    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override
    {
        if (!src)
            return wxCONV_FAILED;
        if (srcLen == wxNO_LEN)
            srcLen = std::wcslen(src) + 1;
        size_t count = 0;
        bool fits = true;
        const bool ok = EncodeName(src, srcLen,
                                   [&](unsigned char b)
                                   {
                                       if (dst)
                                       {
                                           if (count < dstLen)
                                               dst[count] = static_cast<char>(b);
                                           else
                                               fits = false;
                                       }
                                       ++count;
                                   });
        return ok && fits ? count : wxCONV_FAILED;
    }

    size_t GetMBNulLen() const override { return 1; }
    wxMBConv* Clone() const override { return new CLosslessFileNameConv; }
};

CLosslessFileNameConv& LosslessConv()
{
    static CLosslessFileNameConv conv;
    return conv;
}
} // namespace

const wxMBConv& LosslessFileNameConv()
{
    return LosslessConv();
}

wxString FileNameFromBytes(const char* bytes, size_t len)
{
    bool ascii = true;
    for (size_t i = 0; i < len && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii)
        return wxString::FromAscii(bytes, len);
    std::wstring wide;
    wide.reserve(len);
    DecodeName(reinterpret_cast<const unsigned char*>(bytes), len,
               [&](wxUint32 c) { wide += static_cast<wchar_t>(c); });
    return wxString(wide);
}

wxString FileNameFromBytes(const std::string& bytes)
{
    return FileNameFromBytes(bytes.data(), bytes.size());
}

std::string FileNameToBytes(const wxString& name)
{
    std::wstring wide = name.ToStdWstring();
    // A value beyond U+10FFFF cannot come from a name; it is written as
    // U+FFFD rather than dropped.
    for (wchar_t& c : wide)
    {
        if (static_cast<wxUint32>(c) > 0x10FFFF)
            c = 0xFFFD;
    }
    std::string bytes;
    bytes.reserve(wide.size());
    EncodeName(wide.data(), wide.size(), [&](unsigned char b) { bytes += static_cast<char>(b); });
    return bytes;
}

bool NameRoundTrips(const char* bytes, size_t len)
{
    return FileNameToBytes(FileNameFromBytes(bytes, len)) == std::string(bytes, len);
}

namespace
{
bool IsHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the character at i is shown as the start of an escape: an
// undecodable byte (shown as "\xHH"), or text that reads as one ("xHH").
bool ShownAsEscape(const wxString& name, size_t i)
{
    if (i >= name.length())
        return false;
    if (IsByteChar(static_cast<wxUint32>(name[i].GetValue())))
        return true;
    return name[i] == 'x' && i + 2 < name.length() && IsHexDigit(name[i + 1]) && IsHexDigit(name[i + 2]);
}
} // namespace

int UndecodableByteOf(wxUniChar c)
{
    const wxUint32 value = static_cast<wxUint32>(c.GetValue());
    return IsByteChar(value) ? static_cast<int>(value - kByteBase) : -1;
}

wxString FileNameDisplayText(const wxString& name)
{
    bool plain = true;
    for (wxString::const_iterator it = name.begin(); it != name.end() && plain; ++it)
        plain = *it != '\\' && !IsByteChar(static_cast<wxUint32>((*it).GetValue()));
    if (plain)
        return name;
    static const char hex[] = "0123456789ABCDEF";
    wxString text;
    text.reserve(name.length() + 8);
    const size_t length = name.length();
    for (size_t i = 0; i < length;)
    {
        const wxUniChar c = name[i];
        if (c == '\\')
        {
            // A run of backslashes before what shows as an escape is doubled,
            // so that an odd run before "xHH" reads as an escaped byte and an
            // even one as text.
            size_t end = i;
            while (end < length && name[end] == '\\')
                ++end;
            const size_t shown = ShownAsEscape(name, end) ? 2 * (end - i) : end - i;
            text.append(shown, wxUniChar('\\'));
            i = end;
            continue;
        }
        const int byte = UndecodableByteOf(c);
        if (byte >= 0)
        {
            text += wxS("\\x");
            text += wxUniChar(hex[byte >> 4]);
            text += wxUniChar(hex[byte & 0x0F]);
        }
        else
            text += c;
        ++i;
    }
    return text;
}

void InstallLosslessFileNameConversion()
{
    wxConvFileName = &LosslessConv();
}
