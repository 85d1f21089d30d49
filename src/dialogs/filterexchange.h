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

// The state of one attribute box: third state when its bit is ignored,
// otherwise checked when the bit is set in values.
wxCheckBoxState AttributeBoxState(int bit, int values, int ignoreMask);

// Adds one box's state to the values and ignore mask being collected.
void CollectAttributeBox(wxCheckBoxState state, int bit, int& values, int& ignoreMask);

#endif
