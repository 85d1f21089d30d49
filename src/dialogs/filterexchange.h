// Conversions between the scan filter's values and the fields of the search
// sheet's "Filter" page. The search command uses them when it fills the sheet
// and when it reads it back after OK.
#ifndef KESTRINE_DIALOGS_FILTEREXCHANGE_H
#define KESTRINE_DIALOGS_FILTEREXCHANGE_H

#include <cstdint>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "engine/attributes.h"

// Decimal text of a size bound ("0" for no bound; the sheet shows "0" as empty).
wxString SizeBoundToText(std::uint64_t size);

// A size field's text as a size bound: the leading decimal number after
// optional white space ("12abc" is 12); empty text, text without a leading
// number ("abc"), a negative number and a number out of range are all 0.
std::uint64_t SizeBoundFromText(const wxString& text);

// "A&fter date:" shows the day before the filter's maximum date (which is the
// midnight that starts the day after the chosen one); an invalid date stays
// invalid. Days are calendar days in local time.
wxDateTime AfterDateForPicker(const wxDateTime& maxDate);
// And back: midnight at the start of the day after the picker's day; no date
// stays no date.
wxDateTime MaxDateFromPicker(const wxDateTime& pickerDate);

// The date fields. They show a date in the locale's short form with the
// year always in four digits (the C locale's own form has two, which read
// back as the wrong century), and accept that form and ISO 8601
// (2020-01-31). Years 1 to 9999.
//
// The form for a locale's short date format (as strftime writes it): its
// two-digit year made four; ISO 8601 when it holds anything but day, month,
// year and plain characters.
wxString DateFieldFormat(const wxString& localeFormat);
// The same for the user's locale.
wxString DateFieldFormat();
// What the field's hint says: "MM/DD/YYYY or YYYY-MM-DD".
wxString DateFieldHint(const wxString& format);
// The text for a date ("" for no date).
wxString DateFieldText(const wxDateTime& date, const wxString& format);
// The date a text stands for: true with an invalid *date for empty text,
// false for text that is no date of either form (a two-digit year included:
// which century it means is a guess).
bool ParseDateFieldText(const wxString& text, const wxString& format, wxDateTime* date);

// The state of one attribute box: third state when its bit is ignored,
// otherwise checked when the bit is set in values.
wxCheckBoxState AttributeBoxState(int bit, int values, int ignoreMask);

// Adds one box's state to the values and ignore mask being collected.
void CollectAttributeBox(wxCheckBoxState state, int bit, int& values, int& ignoreMask);

#endif
