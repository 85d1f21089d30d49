#ifndef KESTRINE_APP_KINSCOPEAPP_H
#define KESTRINE_APP_KINSCOPEAPP_H

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>

#include "app/settingsstore.h"

class wxHtmlHelpController;
class wxHelpControllerBase;
class wxConfigBase;

// The style of the help window. A help frame opened while a modal dialog
// runs (the search sheet's Help button) takes a grab that leaves the dialog
// deaf to the mouse until help is closed; a modeless help dialog does not.
const long kHelpWindowStyle = wxHF_DEFAULT_STYLE | wxHF_DIALOG;

// The program's help controller: help in a modeless dialog, which the
// toolkit creates but leaves hidden unless it is modal, so it is shown here.
// The dialog takes input even while a modal dialog (the search sheet) is
// open, closes on Escape, and is destroyed when closed: a hidden help window
// would keep the program running after its main window has gone.
class CHelpController : public wxHtmlHelpController
{
public:
    CHelpController() : wxHtmlHelpController(kHelpWindowStyle, nullptr) {}
    bool DisplayContents() override;
    bool DisplaySection(int sectionNo) override;
    bool DisplaySection(const wxString& section) override;

protected:
    wxHtmlHelpDialog* CreateHelpDialog(wxHtmlHelpData* data) override;

private:
    bool ShowDialog(bool displayed);
};

// The application object: names, catalog, settings store, image handlers,
// help system and the main frame. The command line is read by main() before
// the toolkit starts; its folders reach OnInit through SetStartFolders.
class KinscopeApp : public wxApp
{
public:
    KinscopeApp();
    ~KinscopeApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The help book, "Kinscope.htb", found beside the executable or in the
    // installed data folder; empty when neither holds it.
    static wxString GetHelpFileName();
    wxHelpControllerBase* GetHelpController() const;

    // The folders of the command line, which become the start paths of a
    // search that opens as soon as the main frame is up.
    static void SetStartFolders(const wxArrayString& folders);
    // The arguments that named no folder: the window says they were left
    // out, since a program started from the desktop has no terminal.
    static void SetLeftOutArguments(const wxArrayString& arguments);

protected:
    void CreateHelpController();

    wxLocale m_locale;
    wxHtmlHelpController* m_helpController = nullptr;
    // The help window keeps its own layout here, so the settings file stays
    // a flat list of the program's keys.
    wxConfigBase* m_helpConfig = nullptr;

    static wxArrayString s_startFolders;
    static wxArrayString s_leftOut;

private:
    wxDECLARE_CLASS(KinscopeApp);
};

wxDECLARE_APP(KinscopeApp);

// The settings file the program uses: Kestrine.cfg in the user's config
// folder ($XDG_CONFIG_HOME, else ~/.config). Switches wxStandardPaths to the
// XDG layout first.
wxString GetSettingsFilePath();

// Creates the program's settings store (not installed): a wxFileConfig on
// GetSettingsFilePath() with local file and no escape characters, so values
// full of backslashes are kept exactly, which keeps the file's encoding and
// reports a failed write once.
CSettingsStore* CreateSettingsStore();

// What SIGTERM does: closes every window the normal way, so the settings are
// written as on Exit. While a modal dialog is open the windows are closed
// only once it has returned (a dialog with its own loop is answered with
// Cancel at once), since the code that opened it still uses them.
void RequestTermination();
bool IsTerminating();
// Routes SIGTERM to RequestTermination and follows the modal dialogs.
void InstallTerminationHandling();
// For tests that run on in the same process after a termination.
void ForgetTerminationForTesting();

// Creates and shows the main frame. Once it is on the screen, a message
// names the arguments that were left out (not folders), and then, with start
// folders, the search sheet opens with them as its start paths; they replace
// the saved ones only if the search goes ahead.
class Kestrine;
Kestrine* ShowMainFrame(const wxArrayString& startFolders, const wxArrayString& leftOut = wxArrayString());

// The message about start arguments that are not folders; empty for none.
wxString LeftOutArgumentsText(const wxArrayString& leftOut);

// The first of exeDir/name and installDir/name that exists, or empty. The
// working directory is never searched.
wxString FindProgramFile(const wxString& name, const wxString& exeDir, const wxString& installDir);
// The folder that holds the running executable.
wxString GetExecutableDir();

#endif
