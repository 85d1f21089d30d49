// One include/exclude rule as the fields of its editing form, and the two
// conversions between the rule text and those fields.
#ifndef KESTRINE_DIALOGS_MASKFORM_H
#define KESTRINE_DIALOGS_MASKFORM_H

#include <wx/string.h>

// The fields of IncludeExcludeMaskDlg. A fresh record is an empty form:
// "Include", no patterns, "A&ll" directories, both options off.
struct CMaskForm
{
    wxString fileMatch;       // "&Files Matching"
    wxString dirMatch;        // directory "Ma&tching"
    bool anyLevels = false;   // "A&ny # of levels under start directory"
    bool alsoSubdirs = false; // "Also process its subdirectories"
    bool useDirMatch = false; // "&Use match" selected rather than "A&ll"
    bool exclude = false;     // "Exclude" selected rather than "Include"
};

// Splits one rule text (such as "~\*\obj\*" or "\temp\*.doc") into the form's
// fields. "&Use match" ends up selected exactly when a directory pattern was
// found, as the dialog shows it once its fields are filled.
CMaskForm ParseMaskForm(const wxString& mask);

// Builds the rule text from the form. A directory pattern counts only with
// "&Use match" selected; an empty file pattern behind a directory becomes "*".
// An empty result (no file pattern, no directory part) stays empty, without
// the exclusion mark.
wxString ComposeMaskForm(const CMaskForm& form);

#endif
