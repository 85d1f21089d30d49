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

#include <csignal>

#include "frame/kestrine.h"
#include "engine/filenames.h"
#include "wxext/helpprovider.h"

#ifndef KESTRINE_DATADIR
#define KESTRINE_DATADIR "/usr/local/share/kestrine"
#endif
#ifndef KESTRINE_LOCALEDIR
#define KESTRINE_LOCALEDIR "/usr/local/share/locale"
#endif

wxIMPLEMENT_CLASS(KinscopeApp, wxApp);

// clang-format off
wxBEGIN_EVENT_TABLE(KinscopeApp, wxApp)
wxEND_EVENT_TABLE()
// clang-format on

wxString GetSettingsFilePath()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return wxFileName(paths.GetUserConfigDir(), "Kestrine.cfg").GetFullPath();
}

wxFileConfig* CreateSettingsStore()
{
    const wxString path = GetSettingsFilePath();
    // A fresh account may have no config folder yet; the store writes there.
    const wxString dir = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(dir))
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    // The name without a folder: the store puts it in the user config folder,
    // which the XDG layout makes $XDG_CONFIG_HOME (or ~/.config).
    return new wxFileConfig("Kestrine", "Velmora Software Inc.", "Kestrine.cfg", wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS, wxConvAuto());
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
// SIGTERM (a session logging out, a script stopping the program) closes the
// windows the normal way, so the settings are written as on Exit.
void CloseAllOnTerminate(int WXUNUSED(signal))
{
    wxWindowList windows = wxTopLevelWindows;
    for (wxWindow* window : windows)
        window->Close(true);
    // The handler runs inside the idle processing; without a new wake-up the
    // closed windows would wait for the next unrelated event to be deleted.
    wxWakeUpIdle();
}
} // namespace

wxArrayString KinscopeApp::s_startFolders;

Kestrine* ShowMainFrame(const wxArrayString& startFolders)
{
    auto* frame = new Kestrine(nullptr, ID_MAIN_FRAME, _("Kestrine"), wxDefaultPosition, wxSize(400, 400),
                               SYMBOL_KESTRINE_STYLE);
    frame->Show(true);
    if (!startFolders.empty())
        frame->CallAfter([frame, startFolders] { frame->SearchFrom(startFolders); });
    return frame;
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

    wxConfigBase::Set(CreateSettingsStore());

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    CreateHelpController();

    ShowMainFrame(s_startFolders);

    SetSignalHandler(SIGTERM, CloseAllOnTerminate);
    return true;
}

bool CHelpController::ShowDialog(bool displayed)
{
    if (displayed && GetDialog())
    {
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
