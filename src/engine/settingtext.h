#ifndef KESTRINE_ENGINE_SETTINGTEXT_H
#define KESTRINE_ENGINE_SETTINGTEXT_H

// Settings values that hold what a user typed or a file system named (start
// folders, reference folders, the file mask) are stored escaped, so that no
// value can break its line of the settings file and no folder name can add a
// key of its own. The escape is "%HH" (two hexadecimal digits), as in URLs:
// a backslash, the usual folder separator of masks and hand-written paths,
// stays as it is, so hand edits read as they look.
//
// Escaped: '%' itself, control characters (U+0001 to U+001F and U+007F), the
// list separator ';' inside a list item, a space at either end (the parser
// drops a value's leading blanks), '$' (the store would expand "$NAME" from
// the environment) and the bytes of a file name that are not UTF-8
// (FileNameFromBytes's private-use characters, as "%80" to "%FF"). A NUL is
// left out: no name or mask holds one, and "%00" reads as text.
//
// A file written before values were escaped carries no format key, and its
// values are read exactly as they stand; once written by this version the
// file carries the key, and values are unescaped. Only the escapes written
// are read as such (two upper-case hexadecimal digits for one of the
// characters above); any other '%' reads as itself, so a hand edit such as
// "%cache%" or "100%" stays as typed.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxConfigBase;

// The key whose presence says the file's text values are escaped.
extern const char kSettingsFormatKey[];

wxString EscapeSettingText(const wxString& text, bool listItem = false);
wxString UnescapeSettingText(const wxString& text);

// A list stored as one value: items escaped and joined with ';', empty items
// left out. Read back, an empty item between two separators is kept (it is
// dropped again at the next write).
wxString JoinSettingList(const wxArrayString& items);
wxArrayString SplitSettingList(const wxString& stored, bool escaped);

// Whether the store's text values were written escaped.
bool SettingTextIsEscaped(const wxConfigBase* config);

// Reading and writing text values and lists through a store. Writing marks
// the store as escaped: every key written with these functions is written
// each time any one is, so no value of the old form stays behind.
wxString ReadSettingText(const wxConfigBase* config, const wxString& key, const wxString& fallback);
void WriteSettingText(wxConfigBase* config, const wxString& key, const wxString& value);
wxArrayString ReadSettingList(const wxConfigBase* config, const wxString& key);
void WriteSettingList(wxConfigBase* config, const wxString& key, const wxArrayString& items);

#endif
