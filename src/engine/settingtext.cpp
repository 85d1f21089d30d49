/*
 * Escapes and unescapes text values for the settings store, and reads and writes single values and
 * ';'-joined lists through a wxConfigBase. Writers escape, then set the format key; readers
 * unescape only when that key is present, so files written before escaping read back as they
 * stand. EscapeSettingText and UnescapeSettingText are inverse for everything the writer produces,
 * and list items are escaped before joining so that a ';' inside an item never splits it.
 */
#include "engine/settingtext.h"

#include <wx/confbase.h>
#include <wx/tokenzr.h>

const char kSettingsFormatKey[] = "Text Values Escaped";

namespace
{
// FileNameFromBytes's stand-ins for bytes that are not UTF-8.
const wxUint32 kByteBase = 0x10FC00;

// Upper-case hexadecimal only, as written: "%ca" in a hand edit stays text.
int HexValue(wxUint32 c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

// The bytes EscapeSettingText writes as "%HH"; any other "%HH" is text.
// Never a NUL: it would cut the value short wherever it is used.
bool IsEscapedByte(unsigned byte)
{
    return (byte > 0 && byte < 0x21) || byte == '$' || byte == '%' || byte == ';' || byte >= 0x7F;
}

void AppendEscape(wxString& out, unsigned byte)
{
    static const char hex[] = "0123456789ABCDEF";
    out += wxUniChar('%');
    out += wxUniChar(hex[(byte >> 4) & 0x0F]);
    out += wxUniChar(hex[byte & 0x0F]);
}
} // namespace

wxString EscapeSettingText(const wxString& value, bool listItem)
{
    // No file name or mask holds a NUL; one that slipped in is left out
    // rather than written as an escape that reads back as text.
    wxString text = value;
    // The length used for the end test below is taken after this removal, so a trailing space that
    // followed a dropped NUL still counts as the last character.
    text.Replace(wxString(wxUniChar(0)), wxString());
    wxString out;
    out.reserve(text.length());
    const size_t length = text.length();
    size_t index = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it, ++index)
    {
        const wxUint32 c = static_cast<wxUint32>((*it).GetValue());
        // Index 0 and the last index both count, so a one-character value " " becomes "%20".
        const bool atEnd = index == 0 || index + 1 == length;
        if (c >= kByteBase + 0x80 && c <= kByteBase + 0xFF)
            AppendEscape(out, c - kByteBase);
        else if (c < 0x20 || c == 0x7F || c == '%' || c == '$' || (listItem && c == ';') ||
                 (atEnd && c == ' '))
            AppendEscape(out, c);
        else
            out += *it;
    }
    return out;
}

wxString UnescapeSettingText(const wxString& text)
{
    // Without a '%' there is nothing to unescape, and the value is returned as it stands.
    if (text.find('%') == wxString::npos)
        return text;
    const std::wstring wide = text.ToStdWstring();
    std::wstring out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i)
    {
        // Both digits must lie inside the string: for "%4" at the end, i + 2 equals the size and
        // the '%' is copied as text.
        const int high = i + 2 < wide.size() && wide[i] == L'%' ? HexValue(wide[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(wide[i + 2]) : -1;
        if (low < 0)
        {
            out += wide[i];
            continue;
        }
        const unsigned byte = static_cast<unsigned>(high * 16 + low);
        // A well-formed escape that the writer never produces, such as "%41", stays as three
        // characters of text; the loop moves on by one, so the digits are copied on the following
        // passes.
        if (!IsEscapedByte(byte))
        {
            out += wide[i];
            continue;
        }
        out += static_cast<wchar_t>(byte < 0x80 ? byte : kByteBase + byte);
        i += 2;
    }
    return wxString(out);
}

wxString JoinSettingList(const wxArrayString& items)
{
    wxString text;
    for (const wxString& item : items)
    {
        if (item.empty())
            continue;
        if (!text.empty())
            text += ';';
        // Escaping with listItem set turns a ';' inside an item into "%3B", so {"a;b", "", "c"} is
        // stored as "a%3Bb;c".
        text += EscapeSettingText(item, true);
    }
    return text;
}

wxArrayString SplitSettingList(const wxString& stored, bool escaped)
{
    wxArrayString items;
    wxStringTokenizer tokens(stored, ";");
    while (tokens.HasMoreTokens())
    {
        const wxString item = tokens.GetNextToken();
        // Each item is split before it is unescaped; unescaping first would let a restored ';'
        // split its item again.
        items.Add(escaped ? UnescapeSettingText(item) : item);
    }
    return items;
}

bool SettingTextIsEscaped(const wxConfigBase* config)
{
    return config && config->ReadBool(kSettingsFormatKey, false);
}

wxString ReadSettingText(const wxConfigBase* config, const wxString& key, const wxString& fallback)
{
    // A missing key returns the fallback untouched, never unescaped, so a '%' in a default value
    // survives.
    if (!config || !config->HasEntry(key))
        return fallback;
    const wxString stored = config->Read(key, fallback);
    return SettingTextIsEscaped(config) ? UnescapeSettingText(stored) : stored;
}

void WriteSettingText(wxConfigBase* config, const wxString& key, const wxString& value)
{
    if (!config)
        return;
    config->Write(key, EscapeSettingText(value));
    // The format key is written after the value, so the store never claims escaping for a value it
    // has not written.
    config->Write(kSettingsFormatKey, true);
}

wxArrayString ReadSettingList(const wxConfigBase* config, const wxString& key)
{
    if (!config)
        return wxArrayString();
    // A missing key reads as an empty string, which yields no items.
    return SplitSettingList(config->Read(key, wxEmptyString), SettingTextIsEscaped(config));
}

void WriteSettingList(wxConfigBase* config, const wxString& key, const wxArrayString& items)
{
    if (!config)
        return;
    config->Write(key, JoinSettingList(items));
    config->Write(kSettingsFormatKey, true);
}
