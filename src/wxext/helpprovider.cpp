/*
 * Shows a window's context help through a help controller when one is set, and falls back to the
 * simple provider's tip window otherwise. Number parsing decides whether the text names a topic
 * number or a section.
 */
#include "wxext/helpprovider.h"

#include <wx/help.h>
#include <wx/window.h>

bool ParseHelpTopicNumber(const wxString& text, int* topic)
{
    long value = 0;
    if (text.empty() || !text.ToLong(&value, 10))
        return false;
    // The range check matters where long is wider than int; for example 3000000000 is rejected
    // rather than truncated.
    if (value < INT_MIN || value > INT_MAX)
        return false;
    if (topic)
        *topic = static_cast<int>(value);
    return true;
}

bool wxDialogContextHelpProvider::ShowTip(wxWindowBase* window)
{
    return wxSimpleHelpProvider::ShowHelp(window);
}

bool wxDialogContextHelpProvider::ShowHelp(wxWindowBase* window)
{
    const wxString text = GetHelpTextMaybeAtPoint(window);
    if (text.empty())
        return false;
    if (!m_helpController)
        return ShowTip(window);
    int topic = 0;
    if (ParseHelpTopicNumber(text, &topic))
        return m_helpController->DisplaySection(topic);
    if (m_helpController->DisplaySection(text))
        return true;
    return ShowTip(window);
}

wxHelpControllerBase* wxDialogContextHelpProvider::GetGlobalController()
{
    // A global provider of another type yields null.
    auto* provider = dynamic_cast<wxDialogContextHelpProvider*>(wxHelpProvider::Get());
    return provider ? provider->GetHelpController() : nullptr;
}
