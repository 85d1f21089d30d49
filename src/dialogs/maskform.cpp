/*
 * Converts between a rule's text and the fields of its editing form; ComposeMaskForm rebuilds the
 * text that ParseMaskForm splits, as in "~\*\obj\*".
 */
#include "dialogs/maskform.h"

namespace
{
// Both hold the same three characters: a backslash, a star and a backslash.
const wxString kAnyLevelsPrefix = wxS("\\*\\");
const wxString kSubdirsSuffix = wxS("\\*\\");
} // namespace

CMaskForm ParseMaskForm(const wxString& mask)
{
    CMaskForm form;
    wxString text = mask;
    if (text.StartsWith(wxS("~")))
    {
        form.exclude = true;
        text.erase(0, 1);
    }

    // Everything after the last backslash is the file pattern; the directory part keeps its final
    // backslash.
    const size_t last = text.rfind(wxS('\\'));
    if (last == wxString::npos)
    {
        form.fileMatch = text;
    }
    else
    {
        form.fileMatch = text.substr(last + 1);
        text.erase(last + 1);
        // The check needs more than three characters, so a bare "\*\" directory stays as the
        // pattern itself.
        if (text.length() > 3 && text.StartsWith(kAnyLevelsPrefix))
        {
            text.erase(0, 3);
            form.anyLevels = true;
        }
        if (text.length() > 3 && text.EndsWith(kSubdirsSuffix))
        {
            text.erase(text.length() - 3);
            form.alsoSubdirs = true;
        }
        form.dirMatch = text;
    }
    // The dialog selects "&Use match" whenever its directory field holds text
    // and "A&ll" when it is empty.
    form.useDirMatch = !form.dirMatch.empty();
    return form;
}

wxString ComposeMaskForm(const CMaskForm& form)
{
    wxString mask;
    if (form.dirMatch.empty() || !form.useDirMatch)
    {
        mask = form.fileMatch;
    }
    else
    {
        // A leading "\*" plus the separator added below restores the any-levels prefix.
        if (form.anyLevels)
            mask = wxS("\\*");
        if (!form.dirMatch.StartsWith(wxS("\\")))
            mask += wxS('\\');
        mask += form.dirMatch;
        if (!form.dirMatch.EndsWith(wxS("\\")))
            mask += wxS('\\');
        if (form.alsoSubdirs)
            mask += wxS("*\\");
        mask += form.fileMatch.empty() ? wxString(wxS("*")) : form.fileMatch;
    }
    if (!mask.empty() && form.exclude)
        mask.Prepend(wxS("~"));
    return mask;
}
