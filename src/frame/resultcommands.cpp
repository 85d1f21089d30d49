// The main frame's commands on the rows of the results list: open, explore,
// properties, Save As, Select All Duplicates, the selection summary, the
// extended context menu, help and about.
#include "frame/resultcommands.h"
#include "frame/licencetext.h"

#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/formatting.h"
#include "frame/filepropertiesdlg.h"
#include "frame/kestrine.h"
#include "platform/desktop.h"
#include "platform/fileproperties.h"
#include "view/vmlistview.h"
#include "wxext/artregistry.h"
#include "wxext/dialogex.h"
#include "engine/filedata.h"
#include "wxext/helpprovider.h"

#include <wx/filedlg.h>
#include <wx/help.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

namespace
{
void ShowOwnProperties(wxWindow* parent, const wxString& path)
{
    FilePropertiesDlg dialog(parent, ReadFileProperties(path));
    dialog.ShowModal();
}
} // namespace

wxString FocusedRowPath(const CVmListView* list)
{
    if (!list)
        return wxString();
    const CFileData* record = list->GetRowData(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    return record ? record->GetFullPath() : wxString();
}

void MarkAllDuplicates(CVmListView* list)
{
    // Unmarking bottom-up, then marking top-down: the toolkit's store of a
    // large list's selection changes cheaply at its end.
    const long count = list->GetItemCount();
    // The command line leaves out the same members.
    auto kept = [list](long row)
    {
        const CFileData* record = list->GetRowData(row);
        return !record || IsKeptMember(*record, list->GetGroupMark(row) == GROUP_MARK_FIRST);
    };
    for (long row = count; row-- > 0;)
    {
        if (kept(row) && list->IsItemMarked(row))
            list->SetItemMarked(row, false);
    }
    for (long row = 0; row < count; ++row)
    {
        if (!kept(row) && !list->IsItemMarked(row))
            list->SetItemMarked(row, true);
    }
}

wxString FormatSelectionText(int count, uint64_t bytes)
{
    wxString text =
        wxPLURAL("<NUM_FILES> file selected, <NUM_BYTES>", "<NUM_FILES> files selected, <NUM_BYTES>",
                 static_cast<unsigned>(count < 0 ? 0 : count));
    text.Replace("<NUM_FILES>", wxString::Format("%d", count));
    ReplaceSizePlaceholder(text, "<NUM_BYTES>", bytes);
    return text;
}

wxPoint ContextMenuPosition(const wxPoint& eventScreenPos, const wxSize& frameSize,
                            const wxPoint& frameClientOrigin)
{
    if (eventScreenPos == wxDefaultPosition)
        return wxPoint(frameSize.x / 2, frameSize.y / 2);
    return eventScreenPos - frameClientOrigin;
}

wxPoint RowMenuPosition(const wxRect& rowRect, const wxSize& listClientSize)
{
    // Just under the row, a little in from its left edge; a row scrolled out
    // of sight (or none) gives the top left corner of the list.
    if (rowRect.IsEmpty() || rowRect.GetBottom() < 0 || rowRect.y >= listClientSize.y)
        return wxPoint(0, 0);
    const int indent = std::min(rowRect.height, std::max(listClientSize.x, 0));
    return wxPoint(std::max(rowRect.x, 0) + indent, std::min(rowRect.GetBottom() + 1, listClientSize.y));
}

wxMenu* CreateListContextMenu(CVmListView* WXUNUSED(list))
{
    // The commands on the rows, in the order of the menu bar. Print Setup is
    // not about the rows and stays in the File menu. The mnemonics differ
    // from the menu bar's where two items of this menu would share one.
    struct Item
    {
        int id;
        wxString label, help;
        const char* image;
    };
    const Item items[] = {
        {wxID_OPEN, _("&Open"), _("Open the selected file"), "../wx/art/fileopen.xpm"},
        {wxID_SEPARATOR, {}, {}, nullptr},
        {wxID_COPY, _("Cop&y\tCtrl+C"), _("Copy to clipboard"), "../wx/art/copy.xpm"},
        {wxID_SELECTALL, _("&Select All\tCtrl+A"), _("Select All"), nullptr},
        {wxID_REVERT, _("&Unselect All\tCtrl+U"), _("Unselect All"), nullptr},
        {ID_SELECT_DUPLICATES, _("Select All Du&plicates\tCtrl+D"), _("Select All Duplicates"), nullptr},
        {wxID_SEPARATOR, {}, {}, nullptr},
        {ID_COPY_FILES, _("&Copy Files...\tF8"), _("Copy Files"), "../wx/art/fileoperations.xpm"},
        {ID_MOVE_FILES, _("&Move Files...\tF7"), _("Move Files"), "../wx/art/fileoperations.xpm"},
        {wxID_DELETE, _("&Delete Files...\tDel"), _("Delete Files"), "../wx/art/delete.xpm"},
        {wxID_SEPARATOR, {}, {}, nullptr},
        {wxID_FIND, _("&Find\tCtrl+F"), _("Find in Results"), "../wx/art/find.xpm"},
        {ID_EXPLORE, _("&Explore Directory"), _("Explore directory where selected file resides"),
         "../wx/art/fileopen.xpm"},
        {wxID_PROPERTIES, _("P&roperties"), _("File Properties"), "../wx/art/properties.xpm"},
        {wxID_SEPARATOR, {}, {}, nullptr},
        {wxID_PRINT, _("Pr&int\tCtrl+P"), _("Print"), "../wx/art/print.xpm"},
        {wxID_PREVIEW, _("Print Pre&view"), _("Print Preview"), "../wx/art/printpreview.xpm"},
    };
    auto* menu = new wxMenu;
    for (const Item& line : items)
    {
        if (line.id == wxID_SEPARATOR)
        {
            menu->AppendSeparator();
            continue;
        }
        auto* item = new wxMenuItem(menu, line.id, line.label, line.help);
        if (line.image)
            item->SetBitmap(GetBitmapBundleResource(line.image));
        menu->Append(item);
    }
    return menu;
}

wxAboutDialogInfo MakeAboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName(wxTheApp ? wxTheApp->GetAppName() : wxString("Kestrine"));
    info.SetVersion(KESTRINE_VERSION);
    wxString notice = _("Copyright (C) Velmora Software Inc. <CUR_YEAR>");
    notice.Replace("<CUR_YEAR>", GetCurrentYearText());
    info.SetCopyright(notice);
    info.SetDescription(_("Released under the MIT licence."));
    info.SetLicence(wxString::FromUTF8(kLicenceText));
    return info;
}

void Kestrine::OnOpen(wxCommandEvent& WXUNUSED(event))
{
    const wxString path = FocusedRowPath(m_list);
    wxString error;
    if (!path.empty() && !OpenWithDefaultApplication(path, &error))
    {
        wxMessageBox(wxString::Format(_("%s cannot be opened."), path) + "\n\n" + error,
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this);
    }
}

void Kestrine::OnListDoubleClick(wxMouseEvent& event)
{
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    OnOpen(open);
    event.Skip();
}

void Kestrine::OnExplore(wxCommandEvent& WXUNUSED(event))
{
    const wxString path = FocusedRowPath(m_list);
    if (!path.empty())
        ShowInFileManager(path);
}

void Kestrine::OnProperties(wxCommandEvent& WXUNUSED(event))
{
    const wxString path = FocusedRowPath(m_list);
    if (path.empty())
        return;
    // Our own dialog when the desktop has no file manager to ask; the frame
    // may be gone by the time the answer comes.
    wxWeakRef<Kestrine> frame(this);
    ShowFileManagerProperties(path,
                              [frame, path]()
                              {
                                  if (frame)
                                      frame->CallAfter([frame, path]() { ShowOwnProperties(frame, path); });
                              });
}

void Kestrine::OnSaveAs(wxCommandEvent& WXUNUSED(event))
{
    const wxString path = wxFileSelector(_("Select an output file"), wxEmptyString, wxEmptyString,
                                         wxEmptyString, "*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    wxString error;
    const CResultRows& rows = m_list->GetResultRows();
    if (!WriteCsvFile(path, FormatCsvRows(rows.GetGroups(), rows.GetAlgorithm()), &error))
        wxMessageBox(error, wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
}

void CountMarkedRows(const CVmListView* list, int* count, uint64_t* bytes)
{
    *count = 0;
    *bytes = 0;
    for (long row = list->GetPrevMarkedItem(list->GetItemCount()); row != -1;
         row = list->GetPrevMarkedItem(row))
    {
        ++*count;
        const CFileData* record = list->GetRowData(row);
        *bytes += record ? record->m_size : 0;
    }
}

void Kestrine::OnSelectDuplicates(wxCommandEvent& WXUNUSED(event))
{
    MarkAllDuplicates(m_list);
    CountMarkedRows(m_list, &m_selectedCount, &m_selectedBytes);
    ScheduleSelectionSummary();
}

void Kestrine::OnListItemSelected(wxListEvent& event)
{
    // With check boxes only the boxes count; without, only the selection.
    if (CVmListView::IsBoxChangeEvent(event) != m_list->IsCheckBoxMode())
        return;
    const CFileData* record = m_list->GetRowData(event.GetIndex());
    m_selectedCount += 1;
    m_selectedBytes += record ? record->m_size : 0;
    ScheduleSelectionSummary();
}

void Kestrine::OnListItemDeselected(wxListEvent& event)
{
    if (CVmListView::IsBoxChangeEvent(event) != m_list->IsCheckBoxMode())
        return;
    const CFileData* record = m_list->GetRowData(event.GetIndex());
    const uint64_t size = record ? record->m_size : 0;
    // Never below zero, even if a deselection arrives for a row that was
    // selected before the counters were last reset.
    m_selectedCount = m_selectedCount > 0 ? m_selectedCount - 1 : 0;
    m_selectedBytes = m_selectedBytes > size ? m_selectedBytes - size : 0;
    ScheduleSelectionSummary();
}

void Kestrine::ScheduleSelectionSummary()
{
    if (m_summaryPending)
        return;
    m_summaryPending = true;
    CallAfter(
        [this]
        {
            if (m_summaryPending)
                ShowSelectionSummary();
        });
}

void Kestrine::ShowSelectionSummary()
{
    m_summaryPending = false;
    CountMarkedRows(m_list, &m_selectedCount, &m_selectedBytes);
    ShowStatusText(FormatSelectionText(m_selectedCount, m_selectedBytes));
}

void Kestrine::OnListContextMenu(wxContextMenuEvent& event)
{
    // Not skipped: the list's own context menu must not follow.
    if (event.GetPosition() == wxDefaultPosition)
        ShowListMenuAtFocusedRow();
    else
        ShowListMenu(ContextMenuPosition(event.GetPosition(), GetSize(), ClientToScreen(wxPoint(0, 0))));
}

void Kestrine::ShowListMenuAtFocusedRow()
{
    const long row = m_list->GetFocusedItem();
    wxRect rect;
    if (row < 0 || !m_list->GetItemRect(row, rect))
        rect = wxRect();
    const wxPoint inList = RowMenuPosition(rect, m_list->GetClientSize());
    ShowListMenu(ScreenToClient(m_list->ClientToScreen(inList)));
}

void Kestrine::ShowListMenu(const wxPoint& pos)
{
    std::unique_ptr<wxMenu> menu(CreateListContextMenu(m_list));
    PopupMenu(menu.get(), pos);
}

void Kestrine::OnHelpContents(wxCommandEvent& WXUNUSED(event))
{
    // The application hands its help controller to the help provider it
    // installs, for as long as both live.
    wxHelpControllerBase* help = wxDialogContextHelpProvider::GetGlobalController();
    if (help)
        help->DisplayContents();
}

void Kestrine::OnAbout(wxCommandEvent& WXUNUSED(event))
{
    wxAboutBox(MakeAboutInfo());
}
