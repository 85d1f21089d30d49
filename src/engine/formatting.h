#ifndef KESTRINE_ENGINE_FORMATTING_H
#define KESTRINE_ENGINE_FORMATTING_H

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

// "%ld bytes", "%.2lf KB", "%.2lf MB" or "%.2lf GB" (thresholds at powers of two).
wxString FormatSizeText(uint64_t bytes);

// Replaces every occurrence of placeholder in message by FormatSizeText(bytes).
void ReplaceSizePlaceholder(wxString& message, const wxString& placeholder, uint64_t bytes);

// "%Y-%m-%d" in local time: the date text of the settings (FormatRawDate
// outside the years 1 to 9999).
wxString FormatDateText(const wxDateTime& date);

// Unsigned decimal digits without separators ("0" for zero).
wxString FormatCount(uint64_t n);

// "%lx": lowercase hexadecimal without leading zeros (CRC32 and Checksum columns).
wxString FormatHex32(uint32_t value);

// 32 lowercase hexadecimal digits, first byte first.
wxString FormatMd5Text(const unsigned char* digest16);

// The results list's date column: the default date-time format "%c", local time.
// A date outside the years 1 to 9999 is shown as FormatRawDate gives it.
wxString FormatDateColumn(const wxDateTime& date);

// "@" and the whole seconds since 1970-01-01 UTC (the form "date -d" reads),
// for dates no calendar text is given for; empty for an invalid date.
wxString FormatRawDate(const wxDateTime& date);

#endif
