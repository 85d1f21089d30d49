#include "app/kinscopeapp.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/weakref.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <glib-object.h>

#include "app/settingsstore.h"
#include "frame/kestrine.h"
#include "engine/filenames.h"
#include "wxext/helpprovider.h"
#include "wxext/windowsystem.h"

#ifndef KESTRINE_DATADIR
#define KESTRINE_DATADIR "/usr/local/share/kestrine"
#endif
#ifndef KESTRINE_LOCALEDIR
#define KESTRINE_LOCALEDIR "/usr/local/share/locale"
#endif

wxIMPLEMENT_CLASS(KinscopeApp, wxApp);

wxString GetSettingsFilePath()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return wxFileName(paths.GetUserConfigDir(), "Kestrine.cfg").GetFullPath();
}

CSettingsStore* CreateSettingsStore()
{
    const wxString path = GetSettingsFilePath();
    // A fresh account may have no config folder yet; the store writes there.
    const wxString dir = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(dir))
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    return new CSettingsStore(path);
}

wxString FindProgramFile(const wxString& name, const wxString& exeDir, const wxString& installDir)
{
    for (const wxString& dir : {exeDir, installDir})
    {
        if (dir.empty())
            continue;
        const wxFileName candidate(dir, name);
        if (candidate.IsAbsolute() && candidate.FileExists())
            return candidate.GetFullPath();
    }
    return wxEmptyString;
}

wxString GetExecutableDir()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

namespace
{
bool s_terminating = false;
bool s_closePending = false;

void CloseAllWindows()
{
    wxWindowList windows = wxTopLevelWindows;
    for (wxWindow* window : windows)
    {
        if (wxPendingDelete.Member(window) || window->IsBeingDeleted())
            continue;
        // A hidden window was closed for the user already: closing it again
        // would reach the help controller through a window it has let go.
        if (window->IsShown())
            window->Close(true);
        // A modeless dialog (the help) is only hidden by Close, and any
        // window left over, shown or not, keeps the program waiting for it.
        if (!wxPendingDelete.Member(window))
            window->Destroy();
    }
    // The handler runs inside the idle processing; without a new wake-up the
    // closed windows would wait for the next unrelated event to be deleted.
    wxWakeUpIdle();
}

void EndTopDialog();

// The modal dialogs open now. Windows must not be destroyed under one: the
// code that opened it goes on when it returns and uses them.
class CModalTracker : public wxModalDialogHook
{
public:
    static CModalTracker& Get()
    {
        static CModalTracker tracker;
        return tracker;
    }
    const std::vector<wxDialog*>& Open() const { return m_open; }

protected:
    int Enter(wxDialog* dialog) override
    {
        // Ending: a question asked now is answered Cancel without being shown.
        if (s_terminating)
            return wxID_CANCEL;
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        m_open.erase(std::remove(m_open.begin(), m_open.end(), dialog), m_open.end());
        if (!s_closePending || !wxTheApp)
            return;
        // Once the code that opened it has gone on: the dialog below is
        // ended next, and after the last one every window is closed.
        if (m_open.empty())
        {
            s_closePending = false;
            wxTheApp->CallAfter(&CloseAllWindows);
        }
        else
        {
            wxTheApp->CallAfter(&EndTopDialog);
        }
    }

private:
    std::vector<wxDialog*> m_open;
};

// A system message box runs a loop of the system's own, which the toolkit
// cannot end; its close key (Escape) can, and the box then answers Cancel.
void CloseSystemDialog(wxDialog* dialog)
{
    auto* widget = static_cast<GTypeInstance*>(static_cast<void*>(dialog->GetHandle()));
    const GType systemDialog = g_type_from_name("GtkDialog");
    if (widget && systemDialog && G_TYPE_CHECK_INSTANCE_TYPE(widget, systemDialog))
        g_signal_emit_by_name(widget, "close");
}

// Answers the modal dialog opened last with Cancel.
void EndTopDialog()
{
    const std::vector<wxDialog*>& open = CModalTracker::Get().Open();
    if (open.empty())
        return;
    wxDialog* top = open.back();
    if (top->IsModal())
        top->EndModal(wxID_CANCEL);
    else
        CloseSystemDialog(top);
}

void CloseAllOnTerminate(int WXUNUSED(signal))
{
    RequestTermination();
}

void ReportSettingsFailure(const wxString& message)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!s_terminating && top && top->IsShown())
        wxMessageBox(message, wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, top);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
}
} // namespace

wxArrayString KinscopeApp::s_startFolders;
wxArrayString KinscopeApp::s_leftOut;

wxString LeftOutArgumentsText(const wxArrayString& leftOut)
{
    if (leftOut.empty())
        return wxString();
    wxString text = wxPLURAL("Kestrine searches folders. This is not a folder and was left out:",
                             "Kestrine searches folders. These are not folders and were left out:",
                             static_cast<unsigned>(leftOut.size()));
    text += "\n";
    for (const wxString& argument : leftOut)
        text += "\n" + FileNameDisplayText(argument);
    return text;
}

Kestrine* ShowMainFrame(const wxArrayString& startFolders, const wxArrayString& leftOut)
{
    auto* frame = new Kestrine(nullptr, ID_MAIN_FRAME, _("Kestrine"), wxDefaultPosition, wxSize(400, 400),
                               SYMBOL_KESTRINE_STYLE);
    // The help and any other window without a parent go with the main
    // window: the program must end when its window does.
    frame->Bind(wxEVT_DESTROY,
                [frame](wxWindowDestroyEvent& event)
                {
                    event.Skip();
                    if (event.GetEventObject() == frame)
                        CloseAllWindows();
                });
    frame->Show(true);
    // Shown before the frame is on the screen, the modal sheet would be
    // stacked below it by a window manager, and the program would look hung.
    const wxString leftOutText = LeftOutArgumentsText(leftOut);
    if (!startFolders.empty() || !leftOutText.empty())
        CallWhenMapped(frame,
                       [frame, startFolders, leftOutText]
                       {
                           if (!leftOutText.empty())
                               wxMessageBox(leftOutText, wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING,
                                            frame);
                           if (!startFolders.empty() && !IsTerminating())
                               frame->SearchFrom(startFolders);
                       });
    return frame;
}

void RequestTermination()
{
    s_terminating = true;
    const std::vector<wxDialog*> open = CModalTracker::Get().Open();
    if (open.empty())
    {
        CloseAllWindows();
        return;
    }
    // Every open dialog is answered with Cancel, the one on top first: ending
    // a dialog below would stop the loop of the one above it instead, and
    // leave its own running hidden. The windows are closed once the last one
    // has returned.
    s_closePending = true;
    EndTopDialog();
}

bool IsTerminating()
{
    return s_terminating;
}

void ForgetTerminationForTesting()
{
    s_terminating = false;
    s_closePending = false;
}

void InstallTerminationHandling()
{
    static bool registered = false;
    if (!registered)
    {
        CModalTracker::Get().Register();
        registered = true;
    }
    if (wxTheApp)
        wxTheApp->SetSignalHandler(SIGTERM, CloseAllOnTerminate);
}

KinscopeApp::KinscopeApp() = default;

KinscopeApp::~KinscopeApp() = default;

wxString KinscopeApp::GetHelpFileName()
{
    return FindProgramFile("Kinscope.htb", GetExecutableDir(), KESTRINE_DATADIR);
}

wxHelpControllerBase* KinscopeApp::GetHelpController() const
{
    return m_helpController;
}

void KinscopeApp::SetStartFolders(const wxArrayString& folders)
{
    s_startFolders = folders;
}

void KinscopeApp::SetLeftOutArguments(const wxArrayString& arguments)
{
    s_leftOut = arguments;
}

bool KinscopeApp::OnInit()
{
    SetAppName("Kestrine");
    SetVendorName("Velmora Software Inc.");

    // Names that are not valid UTF-8 must survive every conversion, from the
    // first path the program builds, not only once a scan has started.
    InstallLosslessFileNameConversion();

    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetExecutableDir());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(KESTRINE_LOCALEDIR);

    {
        // A language without a system locale must not greet the user with a
        // message box; the texts then stay English.
        wxLogNull quiet;
        m_locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        m_locale.AddCatalog("vmlang");
    }

    CSettingsStore* settings = CreateSettingsStore();
    settings->SetFailureReporter(ReportSettingsFailure);
    wxConfigBase::Set(settings);
    // Said once, over the main window, before anything a start folder opens.
    const wxString settingsProblem = settings->StartProblemText();
    if (!settingsProblem.empty())
        CallAfter([settingsProblem] { ReportSettingsFailure(settingsProblem); });

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    CreateHelpController();

    ShowMainFrame(s_startFolders, s_leftOut);

    InstallTerminationHandling();
    return true;
}

wxHtmlHelpDialog* CHelpController::CreateHelpDialog(wxHtmlHelpData* data)
{
    wxHtmlHelpDialog* dialog = wxHtmlHelpController::CreateHelpDialog(data);
    if (!dialog)
        return dialog;
    // A modal dialog open now or later must not take the help's input.
    SeparateFromModalDialogs(dialog);
    wxWeakRef<wxHtmlHelpDialog> ref(dialog);
    // Runs before the dialog's own handler, which hands the controller its
    // layout and lets go of the dialog, then only hides it.
    dialog->Bind(wxEVT_CLOSE_WINDOW,
                 [ref](wxCloseEvent& event)
                 {
                     event.Skip();
                     if (wxTheApp)
                         wxTheApp->CallAfter(
                             [ref]
                             {
                                 if (ref)
                                     ref->Destroy();
                             });
                 });
    dialog->Bind(wxEVT_CHAR_HOOK,
                 [ref](wxKeyEvent& event)
                 {
                     if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && ref)
                         ref->Close();
                     else
                         event.Skip();
                 });
    return dialog;
}

bool CHelpController::ShowDialog(bool displayed)
{
    if (displayed && GetDialog())
    {
        // Help open before a modal dialog was disabled with every other
        // window; it is meant to be read beside that dialog.
        GetDialog()->Enable();
        GetDialog()->Show();
        GetDialog()->Raise();
    }
    return displayed;
}

bool CHelpController::DisplayContents()
{
    return ShowDialog(wxHtmlHelpController::DisplayContents());
}

bool CHelpController::DisplaySection(int sectionNo)
{
    return ShowDialog(wxHtmlHelpController::DisplaySection(sectionNo));
}

bool CHelpController::DisplaySection(const wxString& section)
{
    return ShowDialog(wxHtmlHelpController::DisplaySection(section));
}

void KinscopeApp::CreateHelpController()
{
    // No parent: the help window belongs to the desktop and stays open when
    // the main frame is minimised or closed.
    m_helpController = new CHelpController;
    m_helpConfig = new wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    m_helpController->UseConfig(m_helpConfig);
    const wxString book = GetHelpFileName();
    if (!book.empty())
    {
        wxLogNull quiet; // a damaged book shows up when help is asked for
        m_helpController->Initialize(book);
    }
    m_helpController->SetParentWindow(nullptr);
    delete wxHelpProvider::Set(new wxDialogContextHelpProvider(m_helpController));
}

int KinscopeApp::OnExit()
{
    if (auto* provider = dynamic_cast<wxDialogContextHelpProvider*>(wxHelpProvider::Get()))
        provider->SetHelpController(nullptr);
    delete m_helpController;
    m_helpController = nullptr;
    delete m_helpConfig;
    m_helpConfig = nullptr;
    return wxApp::OnExit();
}
