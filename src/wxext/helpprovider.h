#ifndef KESTRINE_WXEXT_HELPPROVIDER_H
#define KESTRINE_WXEXT_HELPPROVIDER_H

#include <wx/cshelp.h>

class wxHelpControllerBase;

// Turns a window's help text into a help topic: a decimal number opens that
// topic number, any other text is looked up as a section name; without a
// controller, or when the name is unknown, the text is shown in a tip window.
// The provider does not own the controller.
class wxDialogContextHelpProvider : public wxSimpleHelpProvider
{
public:
    explicit wxDialogContextHelpProvider(wxHelpControllerBase* controller = nullptr)
        : m_helpController(controller)
    {
    }

    bool ShowHelp(wxWindowBase* window) override;

    wxHelpControllerBase* GetHelpController() const { return m_helpController; }
    void SetHelpController(wxHelpControllerBase* controller) { m_helpController = controller; }

    // The controller behind the installed global provider, or null. Commands
    // such as Help Contents reach the help system through this.
    static wxHelpControllerBase* GetGlobalController();

protected:
    // The tip window fallback; a seam for tests.
    virtual bool ShowTip(wxWindowBase* window);

    wxHelpControllerBase* m_helpController;
};

// True when the whole text is a base-10 number; the number goes to *topic.
bool ParseHelpTopicNumber(const wxString& text, int* topic);

#endif
