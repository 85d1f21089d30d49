#include "view/vmlistview.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/textbuf.h>
#include <wx/utils.h>

#include "wxext/artregistry.h"

#include <glib.h>

namespace
{
// Tag of the selection events the list raises for box changes; the toolkit
// leaves this field 0 in its own selection events.
const long kBoxChangeTag = 0x4B424F58; // "KBOX"
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CVmListView, wxListView)
    EVT_KEY_DOWN(CVmListView::OnKeyDown)
    EVT_FIND(wxID_ANY, CVmListView::OnFindDialogEvent)
    EVT_FIND_NEXT(wxID_ANY, CVmListView::OnFindDialogEvent)
    EVT_FIND_REPLACE(wxID_ANY, CVmListView::OnFindDialogEvent)
    EVT_FIND_REPLACE_ALL(wxID_ANY, CVmListView::OnFindDialogEvent)
    EVT_FIND_CLOSE(wxID_ANY, CVmListView::OnFindDialogEvent)
    EVT_LIST_ITEM_CHECKED(wxID_ANY, CVmListView::OnItemChecked)
    EVT_LIST_ITEM_UNCHECKED(wxID_ANY, CVmListView::OnItemUnchecked)
    EVT_MENU(wxID_PRINT, CVmListView::OnPrintCommand)
    EVT_MENU(wxID_PREVIEW, CVmListView::OnPreviewCommand)
    EVT_MENU(wxID_PRINT_SETUP, CVmListView::OnPrintSetupCommand)
    EVT_MENU(wxID_COPY, CVmListView::OnCopyCommand)
    EVT_MENU(wxID_REVERT, CVmListView::OnUnselectAllCommand)
    EVT_MENU(wxID_SELECTALL, CVmListView::OnSelectAllCommand)
    EVT_MENU(wxID_FIND, CVmListView::OnFindCommand)
wxEND_EVENT_TABLE()
// clang-format on

CListPrintSettings::CListPrintSettings()
{
    pageSetupData.SetPrintData(printData);
    pageSetupData.SetMarginTopLeft(wxPoint(15, 15));
    pageSetupData.SetMarginBottomRight(wxPoint(15, 15));
}

CVmListView::CVmListView()
{
    Init();
}

CVmListView::CVmListView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxValidator& validator, const wxString& name)
    : wxListView(parent, id, pos, size, style, validator, name)
{
    Init();
}

CVmListView::~CVmListView() = default;

void CVmListView::Init()
{
    m_findData.SetFlags(wxFR_DOWN);
}

// ---------------------------------------------------------------------------
// rows

long CVmListView::AppendRow(const wxArrayString& cells, int groupMark, CFileData* data)
{
    const long row = InsertItem(GetItemCount(), cells.empty() ? wxString() : cells[0], groupMark);
    const int columns = GetColumnCount();
    for (int col = 1; col < columns && col < static_cast<int>(cells.size()); ++col)
        SetItem(row, col, cells[col]);
    SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(data));
    return row;
}

CFileData* CVmListView::GetRowData(long row) const
{
    return reinterpret_cast<CFileData*>(GetItemData(row));
}

int CVmListView::GetGroupMark(long row) const
{
    wxListItem info;
    info.SetId(row);
    info.SetMask(wxLIST_MASK_IMAGE);
    if (!GetItem(info))
        return -1;
    return info.GetImage();
}

void CVmListView::SetGroupMark(long row, int mark)
{
    SetItemImage(row, mark);
}

void CVmListView::DeleteRow(long row)
{
    DeleteItem(row);
}

void CVmListView::GetRowText(long row, int columnCount, wxString& out, const wxString& separator,
                             bool quote) const
{
    out.clear();
    for (int col = 0; col < columnCount; ++col)
    {
        if (col > 0)
            out += separator;
        if (quote)
            out += '"';
        out += GetItemText(row, col);
        if (quote)
            out += '"';
    }
    out += "\r\n";
}

wxString CVmListView::GetRowText(long row) const
{
    wxString text;
    GetRowText(row, GetColumnCount(), text, "\t", false);
    return text;
}

void CVmListView::MakeItemVisible(long row)
{
    EnsureVisible(row);
}

// ---------------------------------------------------------------------------
// marking

bool CVmListView::CanShowCheckBoxes()
{
    return true; // the generic list draws its own boxes
}

bool CVmListView::IsBoxChangeEvent(const wxCommandEvent& event)
{
    return event.GetExtraLong() == kBoxChangeTag;
}

bool CVmListView::IsItemMarked(long row) const
{
    if (m_checkBoxMode)
        return IsItemChecked(row);
    return IsSelected(row);
}

void CVmListView::SetItemMarked(long row, bool on)
{
    if (m_checkBoxMode)
    {
        // The toolkit reports every CheckItem call, changed or not; only real
        // changes may reach the selection summary.
        if (IsItemChecked(row) != on)
            CheckItem(row, on);
    }
    else
    {
        Select(row, on);
    }
}

int CVmListView::GetMarkedCount() const
{
    if (!m_checkBoxMode)
        return GetSelectedItemCount();
    int count = 0;
    const long rows = GetItemCount();
    for (long row = 0; row < rows; ++row)
    {
        if (IsItemChecked(row))
            ++count;
    }
    return count;
}

long CVmListView::GetPrevMarkedItem(long row) const
{
    long r = std::min(row, static_cast<long>(GetItemCount()));
    while (--r >= 0)
    {
        if (IsItemMarked(r))
            return r;
    }
    return -1;
}

void CVmListView::SelectAllRows()
{
    const long rows = GetItemCount();
    for (long row = 0; row < rows; ++row)
        SetItemMarked(row, true);
}

void CVmListView::UnselectAllRows()
{
    const long rows = GetItemCount();
    for (long row = 0; row < rows; ++row)
        SetItemMarked(row, false);
}

void CVmListView::SetCheckBoxMode(bool on)
{
    if (!CanShowCheckBoxes() || on == m_checkBoxMode)
        return;
    m_switchingBoxes = true;
    const long rows = GetItemCount();
    for (long row = 0; row < rows; ++row)
    {
        if (IsItemChecked(row))
            CheckItem(row, false);
    }
    EnableCheckBoxes(on);
    m_switchingBoxes = false;
    m_checkBoxMode = on;
}

void CVmListView::SendBoxChangeEvent(long row, bool ticked)
{
    wxListEvent event(ticked ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = row;
    event.m_item.m_itemId = row;
    event.m_item.m_data = GetItemData(row);
    event.SetExtraLong(kBoxChangeTag);
    GetEventHandler()->ProcessEvent(event);
}

void CVmListView::OnItemChecked(wxListEvent& event)
{
    if (!m_switchingBoxes)
        SendBoxChangeEvent(event.GetIndex(), true);
}

void CVmListView::OnItemUnchecked(wxListEvent& event)
{
    if (!m_switchingBoxes)
        SendBoxChangeEvent(event.GetIndex(), false);
}

// ---------------------------------------------------------------------------
// clipboard

void CVmListView::CopyToClipboard()
{
    const long rows = GetItemCount();
    if (rows == 0)
        return;
    wxBusyCursor busy;
    const int columns = GetColumnCount();
    const bool all = GetSelectedItemCount() == 0;
    wxString text;
    wxString line;
    for (long row = 0; row < rows; ++row)
    {
        if (all || IsSelected(row))
        {
            GetRowText(row, columns, line, "\t", false);
            text += line;
        }
    }
    text = wxTextBuffer::Translate(text, wxTextFileType_Dos);
    if (wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

// ---------------------------------------------------------------------------
// find

bool IsFindWordChar(wxUniChar c)
{
    // Letters of any script, whatever the C locale says.
    return c == '_' || g_unichar_isalpha(static_cast<gunichar>(c.GetValue()));
}

int FindWholeWord(const wxString& text, const wxString& pattern)
{
    const size_t n = pattern.length();
    if (n == 0)
        return -1;
    size_t offset = 0;     // start of the remainder still searched
    bool afterCut = false; // the remainder starts after a rejected match
    while (offset <= text.length())
    {
        const size_t found = text.find(pattern, offset);
        if (found == wxString::npos)
            return -1;
        // At the very start of a remainder the match counts as bounded.
        const bool boundaryBefore =
            found == 0 || (afterCut && found == offset) || !IsFindWordChar(text[found - 1]);
        const bool boundaryAfter = found + n >= text.length() || !IsFindWordChar(text[found + n]);
        if (boundaryBefore && boundaryAfter)
            return static_cast<int>(found);
        offset = found + n;
        afterCut = true;
    }
    return -1;
}

bool CVmListView::FindText(const wxString& text, bool down, bool matchCase, bool wholeWord)
{
    const wxString pattern = matchCase ? text : text.Lower();
    if (pattern.empty())
        return false;
    const long rows = GetItemCount();
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    long row;
    if (focused == -1)
        row = down ? 0 : rows - 1;
    else
        row = focused + (down ? 1 : -1);
    if (row < 0)
        return false;
    const int columns = GetColumnCount();
    wxString line;
    while (row < rows)
    {
        GetRowText(row, columns, line, "\t", false);
        if (!matchCase)
            line.MakeLower();
        const bool found =
            wholeWord ? FindWholeWord(line, pattern) >= 0 : line.find(pattern) != wxString::npos;
        if (found)
        {
            SelectFoundRow(row);
            return true;
        }
        row += down ? 1 : -1;
        if (row < 0)
            return false;
    }
    return false;
}

void CVmListView::SelectFoundRow(long row)
{
    if (!wxGetKeyState(WXK_CONTROL))
        UnselectAllRows();
    MakeItemVisible(row);
    const long state = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    SetItemState(row, state, state);
}

void CVmListView::ShowFindDialog()
{
    if (m_findDialog)
        return;
    m_findDialog = new wxFindReplaceDialog(this, &m_findData, _("Find Text"), 0);
    m_findDialog->Show(true);
}

void CVmListView::OnFindDialogEvent(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND)
    {
        const int flags = event.GetFlags();
        FindText(event.GetFindString(), (flags & wxFR_DOWN) != 0, (flags & wxFR_MATCHCASE) != 0,
                 (flags & wxFR_WHOLEWORD) != 0);
    }
    else if (type == wxEVT_FIND_NEXT)
    {
        if (m_findDialog)
        {
            const int flags = m_findData.GetFlags();
            FindText(m_findData.GetFindString(), (flags & wxFR_DOWN) != 0, (flags & wxFR_MATCHCASE) != 0,
                     (flags & wxFR_WHOLEWORD) != 0);
        }
    }
    else if (type == wxEVT_FIND_CLOSE)
    {
        wxFindReplaceDialog* dialog = event.GetDialog();
        if (dialog == m_findDialog)
            m_findDialog = nullptr;
        if (dialog)
            dialog->Destroy();
    }
}

// ---------------------------------------------------------------------------
// keys and commands

void CVmListView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown())
    {
        switch (key)
        {
        case 'A':
            SelectAllRows();
            return;
        case 'C':
            CopyToClipboard();
            return;
        case 'F':
            ShowFindDialog();
            return;
        case 'U':
            UnselectAllRows();
            return;
        default:
            break;
        }
    }
    if (key == WXK_F3 && m_findDialog)
    {
        const int flags = m_findData.GetFlags();
        FindText(m_findData.GetFindString(), (flags & wxFR_DOWN) != 0, (flags & wxFR_MATCHCASE) != 0,
                 (flags & wxFR_WHOLEWORD) != 0);
        return;
    }
    event.Skip();
}

void CVmListView::AppendListMenuItems(wxMenu* menu)
{
    auto withImage = [menu](int id, const wxString& label, const wxString& help, const char* image)
    {
        auto* item = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
        item->SetBitmap(GetBitmapResource(image));
        menu->Append(item);
    };
    withImage(wxID_COPY, _("&Copy\tCtrl+C"), _("Copy to clipboard"), "../wx/art/copy.xpm");
    menu->Append(wxID_SELECTALL, _("Select &All\tCtrl+A"), wxEmptyString, wxITEM_NORMAL);
    menu->Append(wxID_REVERT, _("&Unselect All\tCtrl+U"), wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    withImage(wxID_PRINT, _("&Print\tCtrl+P"), _("Print"), "../wx/art/print.xpm");
    withImage(wxID_PREVIEW, _("Print Pre&view"), _("Print Preview"), "../wx/art/printpreview.xpm");
    menu->Append(wxID_PRINT_SETUP, _("P&rint Setup"), wxEmptyString, wxITEM_NORMAL);
    menu->AppendSeparator();
    withImage(wxID_FIND, _("&Find\tCtrl+F"), _("Find"), "../wx/art/find.xpm");
}

void CVmListView::OnPrintCommand(wxCommandEvent& WXUNUSED(event))
{
    PrintList();
}
void CVmListView::OnPreviewCommand(wxCommandEvent& WXUNUSED(event))
{
    PreviewList();
}
void CVmListView::OnPrintSetupCommand(wxCommandEvent& WXUNUSED(event))
{
    PageSetupList();
}
void CVmListView::OnCopyCommand(wxCommandEvent& WXUNUSED(event))
{
    CopyToClipboard();
}
void CVmListView::OnUnselectAllCommand(wxCommandEvent& WXUNUSED(event))
{
    UnselectAllRows();
}
void CVmListView::OnSelectAllCommand(wxCommandEvent& WXUNUSED(event))
{
    SelectAllRows();
}
void CVmListView::OnFindCommand(wxCommandEvent& WXUNUSED(event))
{
    ShowFindDialog();
}
