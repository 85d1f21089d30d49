#ifndef KESTRINE_ENGINE_TEXTCASE_H
#define KESTRINE_ENGINE_TEXTCASE_H

#include <wx/chartype.h>

// Simple per-character case mapping, the same whatever locale the program
// runs in (the rules and the path order must not change with LANG).
wxChar LowerChar(wxChar c);
wxChar UpperChar(wxChar c);

// Equal without regard to case.
inline bool SameCharNoCase(wxChar a, wxChar b)
{
    return a == b || LowerChar(a) == LowerChar(b) || UpperChar(a) == UpperChar(b);
}

#endif
