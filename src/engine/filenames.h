#ifndef KESTRINE_ENGINE_FILENAMES_H
#define KESTRINE_ENGINE_FILENAMES_H

#include <wx/string.h>

#include <cstddef>
#include <string>

// File names on Linux are bytes; wxString holds characters. These two
// conversions are lossless: every byte that is not part of a valid UTF-8
// character becomes a character of a private-use range (U+10FC80 to
// U+10FCFF) and turns back into the same byte, so FileNameToBytes of
// FileNameFromBytes gives back exactly the bytes it was given, whatever they
// are, and two different names never give the same text.
wxString FileNameFromBytes(const char* bytes, size_t len);
wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameToBytes(const wxString& name);
// True when the bytes come back unchanged from the round trip above.
bool NameRoundTrips(const char* bytes, size_t len);
// The text to show for a name from FileNameFromBytes: every undecodable byte
// as "\xHH" (hexadecimal, upper case), everything else as it is, except that
// a run of backslashes right before "x" and two hexadecimal digits, or before
// an undecodable byte, is doubled. So the text "\x80" shows as "\\x80" and
// never as the byte 0x80 does: before "xHH", an odd run of backslashes ends
// in an escaped byte and an even one stands for half as many backslashes.
// For display only; the files themselves are always reached through the
// exact bytes.
wxString FileNameDisplayText(const wxString& name);
// The byte an undecodable character of FileNameFromBytes stands for, or -1
// for any other character.
int UndecodableByteOf(wxUniChar c);
// The toolkit's face of the two conversions above, for other text whose
// bytes need not all be UTF-8 (the settings file).
const wxMBConv& LosslessFileNameConv();
// Makes the toolkit's own file-name conversion (wxConvFileName, used by
// wxFile, wxRemoveFile, wxFileName...) the lossless one above, so that every
// recorded path can be opened, copied and deleted through the toolkit.
// Called by the scan; safe to call any number of times.
void InstallLosslessFileNameConversion();

#endif
