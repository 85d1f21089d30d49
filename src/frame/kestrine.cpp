/*
 * Builds and runs the program's main window: a menu bar, a tool bar, a virtual results list and a
 * one-field status bar. A static event table routes menu and update-UI ids to handlers, and a few
 * Bind calls add list and status-bar events. Construction runs Init, which makes the scan filter,
 * then Create. Create builds the controls, reads the settings into the frame's members and places
 * the window from the stored geometry. Most commands forward to the results list, and update-UI
 * handlers enable them from its row, focus and mark counts. Closing records the normal-state
 * geometry and writes the settings, and the destructor writes them again.
 */
#include "frame/kestrine.h"
#include "wxext/windowsystem.h"

#include <vector>

#include <wx/config.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "engine/scanfilter.h"
#include "engine/settingtext.h"
#include "frame/skippeddlg.h"
#include "view/vmlistview.h"
#include "view/groupmarkart.h"
#include "wxext/artregistry.h"
#include "engine/filedata.h"

// Registers the class for wxWidgets' runtime type information with wxFrame as base; the event
// table below sends each menu and update-UI id to its handler.
wxIMPLEMENT_CLASS(Kestrine, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(Kestrine, wxFrame)
    EVT_CLOSE(Kestrine::OnClose)
    EVT_MENU(ID_SEARCH, Kestrine::OnSearch)
    EVT_MENU(wxID_OPEN, Kestrine::OnOpen)
    EVT_UPDATE_UI(wxID_OPEN, Kestrine::UpdateHasFocusedRow)
    EVT_MENU(wxID_SAVEAS, Kestrine::OnSaveAs)
    EVT_MENU(wxID_PRINT, Kestrine::OnPrint)
    EVT_MENU(wxID_PREVIEW, Kestrine::OnPrintPreview)
    EVT_MENU(wxID_PRINT_SETUP, Kestrine::OnPrintSetup)
    EVT_MENU(wxID_EXIT, Kestrine::OnQuit)
    EVT_MENU(wxID_SELECTALL, Kestrine::OnSelectAll)
    EVT_MENU(wxID_REVERT, Kestrine::OnUnselectAll)
    EVT_MENU(ID_SELECT_DUPLICATES, Kestrine::OnSelectDuplicates)
    EVT_MENU(wxID_COPY, Kestrine::OnCopy)
    EVT_MENU(ID_COPY_FILES, Kestrine::OnCopyFiles)
    EVT_MENU(ID_MOVE_FILES, Kestrine::OnMoveFiles)
    EVT_MENU(wxID_DELETE, Kestrine::OnDeleteFiles)
    EVT_MENU(wxID_FIND, Kestrine::OnFind)
    EVT_UPDATE_UI(wxID_SAVEAS, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_PRINT, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_PREVIEW, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_SELECTALL, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_REVERT, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(ID_SELECT_DUPLICATES, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_COPY, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(wxID_FIND, Kestrine::UpdateHasItems)
    EVT_UPDATE_UI(ID_COPY_FILES, Kestrine::UpdateHasMarked)
    EVT_UPDATE_UI(ID_MOVE_FILES, Kestrine::UpdateHasMarked)
    EVT_UPDATE_UI(wxID_DELETE, Kestrine::UpdateHasMarked)
    EVT_MENU(ID_VIEW_TOOLBAR, Kestrine::OnViewToolBar)
    EVT_MENU(ID_VIEW_STATUSBAR, Kestrine::OnViewStatusBar)
    EVT_MENU(ID_VIEW_SKIPPED, Kestrine::OnShowSkipped)
    EVT_UPDATE_UI(ID_VIEW_SKIPPED, Kestrine::UpdateHasSkipped)
    EVT_MENU(wxID_PROPERTIES, Kestrine::OnProperties)
    EVT_UPDATE_UI(wxID_PROPERTIES, Kestrine::UpdateHasFocusedRow)
    EVT_MENU(ID_EXPLORE, Kestrine::OnExplore)
    EVT_UPDATE_UI(ID_EXPLORE, Kestrine::UpdateHasFocusedRow)
    EVT_MENU(wxID_HELP_CONTENTS, Kestrine::OnHelpContents)
    EVT_MENU(wxID_ABOUT, Kestrine::OnAbout)
    EVT_LIST_ITEM_SELECTED(ID_RESULTS_LIST, Kestrine::OnListItemSelected)
    EVT_LIST_ITEM_DESELECTED(ID_RESULTS_LIST, Kestrine::OnListItemDeselected)
wxEND_EVENT_TABLE()
// clang-format on

Kestrine::Kestrine()
{
    // Only the filter is made here; this form leaves Create to its caller.
    Init();
}

Kestrine::Kestrine(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style)
{
    Init();
    // Init must come first: CreateControls reads settings through m_filter, which would otherwise
    // still be null.
    Create(parent, id, caption, pos, size, style);
}

void Kestrine::Init()
{
    // Owned by the frame for its whole life; ReadSettings and WriteSettings both persist the
    // filter's options through it.
    m_filter = std::make_unique<CScanFilter>();
}

bool Kestrine::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    // The last argument, "frame", is the window name, not the caption.
    if (!wxFrame::Create(parent, id, caption, pos, size, style, "frame"))
        return false;
    // CreateControls reads the settings, so m_frameGeometry is filled before ApplyGeometry uses
    // it.
    CreateControls();
    SetIcons(GetProgramIcons());
    ApplyGeometry();
    // Bound only after ApplyGeometry, which records m_normalRect itself; from then on each move or
    // resize in the normal state updates it.
    Bind(wxEVT_SIZE, &Kestrine::OnTrackNormalRect, this);
    Bind(wxEVT_MOVE, &Kestrine::OnTrackNormalRect, this);
    return true;
}

Kestrine::~Kestrine()
{
    // Rows still held (a frame destroyed without closing) must not leak.
    if (m_list && m_list->GetItemCount() > 0)
        ClearResults();
    // Writes the settings whether or not OnClose already did, so a frame destroyed without closing
    // still keeps them.
    WriteSettings();
}

namespace
{
// Builds a plain menu item with the named bitmap resource and appends it; once appended, the menu
// owns the item.
void AppendWithImage(wxMenu* menu, int id, const wxString& label, const wxString& help, const wxString& image)
{
    auto* item = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
    item->SetBitmap(GetBitmapBundleResource(image));
    menu->Append(item);
}
} // namespace

void Kestrine::CreateControls()
{
    auto* menuBar = new wxMenuBar;

    auto* fileMenu = new wxMenu;
    AppendWithImage(fileMenu, ID_SEARCH, _("&Search for Duplicate Files"), _("Search for Duplicate Files"),
                    "../wx/art/search.xpm");
    fileMenu->AppendSeparator();
    AppendWithImage(fileMenu, wxID_OPEN, _("&Open"), _("Open the selected file"), "../wx/art/fileopen.xpm");
    AppendWithImage(fileMenu, wxID_SAVEAS, _("Save &As..."), _("Save to file"), "../wx/art/filesaveas.xpm");
    fileMenu->AppendSeparator();
    AppendWithImage(fileMenu, wxID_PRINT, _("&Print\tCtrl+P"), _("Print"), "../wx/art/print.xpm");
    AppendWithImage(fileMenu, wxID_PREVIEW, _("Print Pre&view"), _("Print Preview"),
                    "../wx/art/printpreview.xpm");
    fileMenu->Append(wxID_PRINT_SETUP, _("P&rint Setup"), _("Print Setup"), wxITEM_NORMAL);
    fileMenu->AppendSeparator();
    AppendWithImage(fileMenu, wxID_EXIT, _("E&xit"), _("Exit the program"), "../wx/art/quit.xpm");
    menuBar->Append(fileMenu, _("&File"));

    auto* editMenu = new wxMenu;
    editMenu->Append(wxID_SELECTALL, _("&Select All\tCtrl+A"), _("Select All"), wxITEM_NORMAL);
    editMenu->Append(wxID_REVERT, _("&Unselect All\tCtrl+U"), _("Unselect All"), wxITEM_NORMAL);
    editMenu->Append(ID_SELECT_DUPLICATES, _("Select All Du&plicates\tCtrl+D"), _("Select All Duplicates"),
                     wxITEM_NORMAL);
    AppendWithImage(editMenu, wxID_COPY, _("C&opy\tCtrl+C"), _("Copy to clipboard"), "../wx/art/copy.xpm");
    editMenu->AppendSeparator();
    AppendWithImage(editMenu, ID_COPY_FILES, _("&Copy Files...\tF8"), _("Copy Files"),
                    "../wx/art/fileoperations.xpm");
    AppendWithImage(editMenu, ID_MOVE_FILES, _("&Move Files...\tF7"), _("Move Files"),
                    "../wx/art/fileoperations.xpm");
    AppendWithImage(editMenu, wxID_DELETE, _("&Delete Files...\tDel"), _("Delete Files"),
                    "../wx/art/delete.xpm");
    editMenu->AppendSeparator();
    AppendWithImage(editMenu, wxID_FIND, _("&Find\tCtrl+F"), _("Find in Results"), "../wx/art/find.xpm");
    menuBar->Append(editMenu, _("&Edit"));

    auto* viewMenu = new wxMenu;
    viewMenu->Append(ID_VIEW_TOOLBAR, _("&Toolbar"), _("Show or hide the toolbar"), wxITEM_CHECK);
    // Both view items start checked because the tool bar and status bar below are created shown;
    // the toggle handlers flip each bar from its current visibility, not from the check mark.
    viewMenu->Check(ID_VIEW_TOOLBAR, true);
    viewMenu->Append(ID_VIEW_STATUSBAR, _("&Status Bar"), _("Show or hide the status bar"), wxITEM_CHECK);
    viewMenu->Check(ID_VIEW_STATUSBAR, true);
    viewMenu->Append(ID_VIEW_SKIPPED, _("Show s&kipped"),
                     _("List the folders and files the last search could not read"), wxITEM_NORMAL);
    viewMenu->AppendSeparator();
    AppendWithImage(viewMenu, wxID_PROPERTIES, _("&Properties"), _("File Properties"),
                    "../wx/art/properties.xpm");
    AppendWithImage(viewMenu, ID_EXPLORE, _("&Explore Directory"),
                    _("Explore directory where selected file resides"), "../wx/art/fileopen.xpm");
    menuBar->Append(viewMenu, _("&View"));

    auto* helpMenu = new wxMenu;
    helpMenu->Append(wxID_HELP_CONTENTS, _("&Contents\tF1"), _("Help Contents"), wxITEM_NORMAL);
    helpMenu->AppendSeparator();
    AppendWithImage(helpMenu, wxID_ABOUT, _("&About"), _("About"), "../wx/art/about.xpm");
    menuBar->Append(helpMenu, _("&Help"));

    SetMenuBar(menuBar);

    // With wxLC_VIRTUAL the control stores no items and asks its class for each row's text, so
    // rows are added and cleared through CVmListView.
    m_list = new CVmListView(this, ID_RESULTS_LIST, wxDefaultPosition, wxDefaultSize,
                             wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator,
                             "listCtrl");

    m_toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, ID_TOOLBAR, "toolbar");
    struct Tool
    {
        int id;
        const char* image;
        wxString label, shortHelp, longHelp;
    };
    // A wxID_SEPARATOR entry adds a separator, and its null image is never read; every other entry
    // becomes a normal tool with no disabled bitmap. The ID_COPY_FILES entry is labelled File
    // Operations but issues the Copy Files command.
    const Tool tools[] = {
        {ID_SEARCH, "../wx/art/search.xpm", _("Search for Duplicate Files"), _("Search"),
         _("Search for Duplicate Files")},
        {ID_SELECT_DUPLICATES, "../wx/art/selectduplicates.xpm", _("Select All Duplicates"),
         _("Select All Duplicates"), _("Mark every file of each group but its first")},
        {wxID_SEPARATOR, nullptr, {}, {}, {}},
        {wxID_PROPERTIES, "../wx/art/properties.xpm", _("Properties"), _("File Properties"),
         _("File Properties")},
        {ID_EXPLORE, "../wx/art/fileopen.xpm", _("Explore"), _("Explore"),
         _("Explore directory where selected file resides")},
        {wxID_SEPARATOR, nullptr, {}, {}, {}},
        {wxID_DELETE, "../wx/art/delete.xpm", _("Delete Files"), _("Delete Files"),
         _("Delete Selected Files")},
        {ID_COPY_FILES, "../wx/art/fileoperations.xpm", _("File Operations"), _("File Operations"),
         _("File Operations")},
        {wxID_SEPARATOR, nullptr, {}, {}, {}},
        {wxID_PRINT, "../wx/art/print.xpm", _("Print"), _("Print"), _("Print Results")},
        {wxID_PREVIEW, "../wx/art/printpreview.xpm", _("Print Preview"), _("Print Preview"),
         _("Print Preview")},
        {wxID_SEPARATOR, nullptr, {}, {}, {}},
        {wxID_EXIT, "../wx/art/quit.xpm", _("Exit"), _("Exit"), _("Exit the program")},
    };
    for (const Tool& tool : tools)
    {
        if (tool.id == wxID_SEPARATOR)
            m_toolBar->AddSeparator();
        else
            m_toolBar->AddTool(tool.id, tool.label, GetBitmapBundleResource(tool.image), wxBitmapBundle(),
                               wxITEM_NORMAL, tool.shortHelp, tool.longHelp);
    }
    // Realize lays out the tools added above; the tool bar is not drawn properly before it.
    m_toolBar->Realize();
    SetToolBar(m_toolBar);

    m_statusBar = new wxStatusBar(this, ID_STATUSBAR, wxSTB_SIZEGRIP | wxBORDER_NONE, "statusBar");
    // One field: the totals and the selection summary get the whole width.
    m_statusBar->SetFieldsCount(1);
    SetStatusBar(m_statusBar);
    // The status text names what could not be read; a double click lists it.
    m_statusBar->Bind(wxEVT_LEFT_DCLICK,
                      [this](wxMouseEvent&)
                      {
                          // The event only fits the handler's signature, and OnShowSkipped ignores
                          // it. The empty check matches UpdateHasSkipped, so a double click when
                          // nothing was unreadable opens no empty report.
                          wxCommandEvent show(wxEVT_MENU, ID_VIEW_SKIPPED);
                          if (!m_unreadable.empty())
                              OnShowSkipped(show);
                      });

    // Each Bind is limited to ID_RESULTS_LIST, the list's own id.
    m_list->Bind(wxEVT_LEFT_DCLICK, &Kestrine::OnListDoubleClick, this, ID_RESULTS_LIST);
    m_list->Bind(wxEVT_CONTEXT_MENU, &Kestrine::OnListContextMenu, this, ID_RESULTS_LIST);
    m_list->Bind(wxEVT_KEY_DOWN, &Kestrine::OnListKeyDown, this, ID_RESULTS_LIST);

    // The list owns its image list, so it goes when the list goes.
    m_list->AssignImageList(CreateGroupMarkImageList(), wxIMAGE_LIST_SMALL);
    // ReadSettings must run before the next three steps. UpdateEmptyHint reads m_useNativeFileOps,
    // SetupColumns reads m_matchAlgorithm and SetCheckBoxMode gets m_useCheckboxes.
    ReadSettings();
    UpdateEmptyHint();

    SetupColumns();
    m_list->SetCheckBoxMode(m_useCheckboxes);
}

void Kestrine::ReadSettings()
{
    wxString geometryText;
    // Get(false) does not create a config object. With none set up, the else branch runs and every
    // member but the mask keeps its initialiser, including the default geometry.
    if (wxConfigBase* config = wxConfigBase::Get(false))
    {
        m_fileMask = ReadSettingText(config, "File Mask", "*.*");
        // Stored numbers go through MatchAlgorithmFromIndex and SortOrderFromIndex rather than a
        // plain cast; missing keys give MD5 and ascending path.
        m_matchAlgorithm = MatchAlgorithmFromIndex(config->ReadLong("Match algorithm", MATCH_MD5));
        m_sortOrder = SortOrderFromIndex(config->ReadLong("Sort Field", SORT_PATH_ASC));
        m_searchPaths = ReadSettingList(config, "Drives");
        m_referencePaths = ReadSettingList(config, "Reference Folders");
        // A missing key leaves each flag at its member initialiser, false for checkboxes and true
        // for native file operations.
        m_useCheckboxes = config->ReadBool("Use checkboxes", m_useCheckboxes);
        m_useNativeFileOps = config->ReadBool("OS File Operations", m_useNativeFileOps);
        // false makes the filter read its options from config; WriteSettings passes true to write
        // them.
        m_filter->Persist(config, false);
        geometryText = config->Read("Main frame", wxEmptyString);
        // Whatever FromText makes of the stored text, ApplyGeometry checks IsUnusable before
        // trusting it.
        m_frameGeometry.FromText(geometryText);
    }
    else
    {
        m_fileMask = "*.*";
    }
}

void Kestrine::WriteSettings()
{
    // With no config object, nothing is written and nothing is reported.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    WriteSettingText(config, "File Mask", m_fileMask);
    // The enums are written as long, the type ReadSettings reads them back as.
    config->Write("Match algorithm", static_cast<long>(m_matchAlgorithm));
    config->Write("Sort Field", static_cast<long>(m_sortOrder));
    config->Write("Use checkboxes", m_useCheckboxes);
    config->Write("OS File Operations", m_useNativeFileOps);
    WriteSettingList(config, "Drives", m_searchPaths);
    WriteSettingList(config, "Reference Folders", m_referencePaths);
    m_filter->Persist(config, true);
    config->Write("Main frame", m_frameGeometry.ToText());
}

void Kestrine::ApplyGeometry()
{
    // A first start (or a geometry from a monitor that is gone) opens on the
    // primary display; a stored one on the display that holds its middle.
    const wxPoint middle(m_frameGeometry.x + m_frameGeometry.width / 2,
                         m_frameGeometry.y + m_frameGeometry.height / 2);
    // Example: a stored rectangle at 100,50 sized 800 by 600 has its middle at 500,350, and the
    // work area of the display holding that point is used. An unusable geometry asks for the
    // display at 0,0.
    const bool stored = !m_frameGeometry.IsUnusable();
    const wxRect workArea = GetWorkAreaAt(stored ? middle : wxPoint(0, 0));
    // A roomy default, in pixels of this screen's scale.
    const wxSize maxDefault = FromDIP(wxSize(1100, 760));
    // At a 200% scale maxDefault is 2200 by 1520 pixels. The start rectangle is derived from the
    // stored geometry, the work area, the whole virtual screen and that size.
    const wxRect rect = StartWindowRect(m_frameGeometry, workArea, GetVirtualScreenRect(), maxDefault);
    SetSize(rect, wxSIZE_AUTO);
    // Recorded before maximizing, so a frame that starts maximized still has a normal rectangle to
    // save when it closes.
    m_normalRect = GetRect();
    if (stored && m_frameGeometry.maximized)
        Maximize(true);
    // A window manager may place a new window where it likes (openbox puts
    // it in a free corner); the place chosen here, centred or where the user
    // left it, is given back once the window is on the screen.
    const wxPoint wanted = rect.GetPosition();
    // The wanted point is captured by value. The lambda does nothing if the frame has since been
    // maximized or made full screen, or if it already sits there.
    CallWhenMapped(this,
                   [this, wanted]
                   {
                       if (!IsMaximized() && !IsFullScreen() && GetPosition() != wanted)
                           Move(wanted);
                   });
}

void Kestrine::OnTrackNormalRect(wxEvent& event)
{
    // Only the normal state is recorded. Maximizing or iconizing leaves the last normal rectangle
    // in place for OnClose to store.
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
    // Skip lets the frame's own size and move handling run, which lays out the list and the bars.
    event.Skip();
}

void Kestrine::SetupColumns()
{
    // Deleting from the last column down keeps the remaining indexes valid, so an algorithm change
    // can rebuild the headings from scratch.
    for (int col = m_list->GetColumnCount() - 1; col >= 0; --col)
        m_list->DeleteColumn(col);
    wxArrayString headings;
    headings.Add(_("File Name"));
    headings.Add(_("Date"));
    headings.Add(_("Size"));
    // CRC32 gives five columns; any other algorithm gives four, the last headed MD5.
    if (m_matchAlgorithm == MATCH_CRC32)
    {
        headings.Add(_("CRC32"));
        headings.Add(_("Checksum"));
    }
    else
    {
        headings.Add(_("MD5"));
    }
    for (size_t i = 0; i < headings.size(); ++i)
        m_list->InsertColumn(static_cast<long>(i), headings[i], wxLIST_FORMAT_LEFT);
    // Widths are set only once every column exists; wxLIST_AUTOSIZE_USEHEADER keeps each column at
    // least as wide as its heading.
    for (size_t i = 0; i < headings.size(); ++i)
        m_list->SetColumnWidth(static_cast<int>(i), wxLIST_AUTOSIZE_USEHEADER);
}

void Kestrine::ClearResults()
{
    // The rows own their records.
    m_list->ClearRows();
    // The summary counts rows that no longer exist, so it is zeroed, and any pending summary
    // update is dropped with it.
    m_selectedBytes = 0;
    m_selectedCount = 0;
    m_summaryPending = false;
    // The unreadable items belong to the last search, so they go with its results; this also
    // disables Show skipped through UpdateHasSkipped.
    m_unreadable.clear();
    // Guarded because the status bar only exists after CreateControls.
    if (m_statusBar)
        m_statusBar->SetStatusText(wxEmptyString, 0);
}

void Kestrine::ShowStatusText(const wxString& text)
{
    if (!m_statusBar)
        return;
    // Example: with text "4 files" and a non-empty unreadable text U, the field reads "4 files;
    // U". With empty text it reads just U, and with nothing unreadable it reads just the text.
    const wxString unread = FormatUnreadableText(m_unreadable);
    if (unread.empty())
        m_statusBar->SetStatusText(text, 0);
    else if (text.empty())
        m_statusBar->SetStatusText(unread, 0);
    else
        m_statusBar->SetStatusText(text + "; " + unread, 0);
}

void Kestrine::OnClose(wxCloseEvent& event)
{
    // Results are dropped before the geometry is captured and the settings are written.
    ClearResults();
    // Both states are read before either is undone, since undoing them changes what IsMaximized
    // and IsIconized report.
    const bool maximized = IsMaximized();
    const bool iconized = IsIconized();
    m_frameGeometry.maximized = maximized;
    m_frameGeometry.reserved = false;
    if (maximized)
        Maximize(false);
    if (iconized)
        Iconize(false);
    // After Maximize(false) or Iconize(false), GetRect may still report the old size until the
    // toolkit catches up, so the tracked m_normalRect is stored instead. If no rectangle was ever
    // tracked, the current one is captured.
    if ((maximized || iconized) && !m_normalRect.IsEmpty())
    {
        m_frameGeometry.x = m_normalRect.x;
        m_frameGeometry.y = m_normalRect.y;
        m_frameGeometry.width = m_normalRect.width;
        m_frameGeometry.height = m_normalRect.height;
    }
    else
    {
        // A frame already in its normal state is captured as it stands.
        m_frameGeometry.CaptureFrom(this);
    }
    // Written now as well as when the frame is destroyed: a settings file
    // that cannot be written is then reported while the window is there.
    WriteSettings();
    // Flush makes the values reach the store now rather than whenever the config object next
    // flushes.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Flush();
    // Skip passes the event on, so the default close handling destroys the frame.
    event.Skip();
}

void Kestrine::OnQuit(wxCommandEvent& WXUNUSED(event))
{
    // Close(false) sends a close event that can be vetoed, so Exit runs OnClose just like the
    // title bar's close button.
    Close(false);
}

void Kestrine::OnPrint(wxCommandEvent& WXUNUSED(event))
{
    m_list->PrintList();
}

void Kestrine::OnPrintPreview(wxCommandEvent& WXUNUSED(event))
{
    m_list->PreviewList();
}

void Kestrine::OnPrintSetup(wxCommandEvent& WXUNUSED(event))
{
    m_list->PageSetupList();
}

void Kestrine::OnSelectAll(wxCommandEvent& WXUNUSED(event))
{
    m_list->SelectAllRows();
}

void Kestrine::OnUnselectAll(wxCommandEvent& WXUNUSED(event))
{
    m_list->UnselectAllRows();
}

void Kestrine::OnCopy(wxCommandEvent& WXUNUSED(event))
{
    m_list->CopyToClipboard();
}

void Kestrine::OnFind(wxCommandEvent& WXUNUSED(event))
{
    m_list->ShowFindDialog();
}

void Kestrine::OnViewToolBar(wxCommandEvent& WXUNUSED(event))
{
    m_toolBar->Show(!m_toolBar->IsShown());
    // SendSizeEvent lays out the client area again, so the list takes up or gives back the bar's
    // space.
    SendSizeEvent();
}

void Kestrine::OnViewStatusBar(wxCommandEvent& WXUNUSED(event))
{
    m_statusBar->Show(!m_statusBar->IsShown());
    SendSizeEvent();
}

void Kestrine::OnShowSkipped(wxCommandEvent& WXUNUSED(event))
{
    // The report shows m_unreadable as it is now and blocks until closed.
    SkippedItemsDlg report(this, m_unreadable);
    report.ShowModal();
}

void Kestrine::UpdateHasSkipped(wxUpdateUIEvent& event)
{
    event.Enable(!m_unreadable.empty());
}

void Kestrine::UpdateHasFocusedRow(wxUpdateUIEvent& event)
{
    // Open, Explore and Properties act on the focused row, which the
    // keyboard moves without selecting.
    event.Enable(m_list->GetItemCount() > 0 &&
                 m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) >= 0);
}

void Kestrine::UpdateHasItems(wxUpdateUIEvent& event)
{
    event.Enable(m_list->GetItemCount() > 0);
}

void Kestrine::UpdateHasMarked(wxUpdateUIEvent& event)
{
    // Copy, Move and Delete Files need marked rows; rows alone are not enough.
    event.Enable(m_list->GetMarkedCount() > 0);
}

void Kestrine::UpdateEmptyHint()
{
    // What deleting does depends on the setting: the hint must not promise
    // a Trash that permanent deletes never use.
    const wxString start = _("To look for duplicate files, choose File > Search for Duplicate Files\n"
                             "or the Search button on the tool bar.");
    // SetUseNativeFileOps calls this again, so the hint changes as soon as the setting does.
    const wxString deleting = m_useNativeFileOps
                                  ? _("Files you delete go to the Trash, where they can be restored.")
                                  : _("Files you delete are removed permanently: they cannot be restored.");
    m_list->SetEmptyHint(start + wxS("\n\n") + deleting);
}

void Kestrine::FocusResults()
{
    m_list->SetFocus();
    // Only the focus state is set on row 0, so giving the list focus selects and marks nothing.
    if (m_list->GetItemCount() > 0 && m_list->GetFocusedItem() < 0)
        m_list->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

void Kestrine::OnListKeyDown(wxKeyEvent& event)
{
    // allowUndo is false, so Shift+Del never sends the files to the trash.
    if (event.GetKeyCode() == WXK_DELETE && event.ShiftDown())
    {
        // Handled here, and only here: passed on, the key would reach the
        // Del accelerator and ask the same question again.
        DeleteMarkedFiles(false);
        return;
    }
    // Handled before the toolkit, which would open the menu at the pointer.
    const bool shiftF10 = event.GetKeyCode() == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT;
    // Shift+F10 counts only with Shift alone, and the Menu key only with no modifier; other
    // combinations go on to the toolkit.
    if (shiftF10 || (event.GetKeyCode() == WXK_MENU && !event.HasAnyModifiers()))
    {
        ShowListMenuAtFocusedRow();
        return;
    }
    // Every other key goes on to the list's default handling, including plain Del for its
    // accelerator.
    event.Skip();
}
