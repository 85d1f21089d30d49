#ifndef KESTRINE_ENGINE_FILENAMES_H
#define KESTRINE_ENGINE_FILENAMES_H

#include <wx/string.h>

#include <cstddef>
#include <string>

// File names on Linux are bytes; wxString holds characters. These two
// conversions are lossless: bytes that are not valid UTF-8 become characters
// of a private-use range and turn back into the same bytes.
wxString FileNameFromBytes(const char* bytes, size_t len);
wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameToBytes(const wxString& name);
// Makes the toolkit's own file-name conversion (wxConvFileName, used by
// wxFile, wxRemoveFile, wxFileName...) the lossless one above, so that every
// recorded path can be opened, copied and deleted through the toolkit.
// Called by the scan; safe to call any number of times.
void InstallLosslessFileNameConversion();

#endif
