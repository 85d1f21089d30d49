#include "engine/textcase.h"

#include <locale.h>
#include <wctype.h>

namespace
{
// The UTF-8 C locale knows the case of every Unicode letter; the plain C
// locale (what a program has before it sets one) knows only ASCII.
locale_t CaseLocale()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}
} // namespace

wxChar LowerChar(wxChar c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? wxChar(c - 'A' + 'a') : c;
    const locale_t loc = CaseLocale();
    return loc ? static_cast<wxChar>(towlower_l(static_cast<wint_t>(c), loc))
               : static_cast<wxChar>(towlower(c));
}

wxChar UpperChar(wxChar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? wxChar(c - 'a' + 'A') : c;
    const locale_t loc = CaseLocale();
    return loc ? static_cast<wxChar>(towupper_l(static_cast<wint_t>(c), loc))
               : static_cast<wxChar>(towupper(c));
}
