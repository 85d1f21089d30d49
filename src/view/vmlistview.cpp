/*
 * A wxListView that, when virtual, takes its rows from a CResultRows of duplicate groups and draws
 * group marks over them, with check boxes, find, copy and print commands. Rows come in through
 * AppendResult or AppendGroup, and the toolkit reads them back through the OnGetItem overrides.
 * Marking a row means ticking its box in check-box mode and selecting it otherwise. Box changes
 * are raised as tagged selection events, so one handler sees both kinds. While rows are removed or
 * cleared, m_movingRows holds back the toolkit's selection events. A paint handler on the inner
 * rows window lets the toolkit paint, then draws the marks on top or shows a hint when the list is
 * empty.
 */
#include "view/vmlistview.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "view/groupmarkart.h"
#include "wxext/artregistry.h"

#include <algorithm>
#include <memory>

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
    EVT_LIST_ITEM_CHECKED(wxID_ANY, CVmListView::OnItemChecked)
    EVT_LIST_ITEM_UNCHECKED(wxID_ANY, CVmListView::OnItemUnchecked)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, CVmListView::OnSelectionEvent)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, CVmListView::OnSelectionEvent)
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
    // The page setup starts from the print data, with margins of 15 mm on every side.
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
    // Searches run downwards unless the user picks otherwise in the find dialog.
    m_findData.SetFlags(wxFR_DOWN);
    // BindRowsPaint binds only if the rows window already exists, which needs a created list.
    BindRowsPaint();
}

// ---------------------------------------------------------------------------
// rows

void CVmListView::AppendResult(CMatchResult& result, MatchAlgorithm matchAlgorithm)
{
    // wxCHECK_RET returns without appending when the list is not virtual, since only a virtual
    // list reads m_rows.
    wxCHECK_RET(IsVirtual(), "rows of a match belong in a virtual list");
    m_rows.AppendGroups(result, matchAlgorithm);
    // The item count tells the toolkit how many rows it may ask about through the OnGetItem
    // overrides.
    SetItemCount(static_cast<long>(m_rows.GetCount()));
}

void CVmListView::AppendGroup(CDuplicateGroup group)
{
    wxCHECK_RET(IsVirtual(), "rows of a match belong in a virtual list");
    m_rows.AppendGroup(std::move(group));
    SetItemCount(static_cast<long>(m_rows.GetCount()));
}

const CFileData* CVmListView::GetRowData(long row) const
{
    // Out-of-range rows and non-virtual lists give null, which IsReferenceRow and
    // SendBoxChangeEvent rely on.
    if (!IsVirtual() || row < 0 || static_cast<size_t>(row) >= m_rows.GetCount())
        return nullptr;
    return &m_rows.GetRecord(static_cast<size_t>(row));
}

const CDuplicateGroup* CVmListView::GetRowGroup(long row, size_t* member) const
{
    if (!IsVirtual() || row < 0 || static_cast<size_t>(row) >= m_rows.GetCount())
        return nullptr;
    if (member)
        *member = m_rows.GetPosition(static_cast<size_t>(row)).member;
    return &m_rows.GetGroup(static_cast<size_t>(row));
}

bool CVmListView::IsReferenceRow(long row) const
{
    const CFileData* record = GetRowData(row);
    return record && record->m_reference;
}

GroupMark CVmListView::GetGroupMark(long row) const
{
    if (!IsVirtual() || row < 0 || static_cast<size_t>(row) >= m_rows.GetCount())
        return GROUP_MARK_NONE;
    return m_rows.GetMark(static_cast<size_t>(row));
}

wxString CVmListView::GetCellText(long row, int column) const
{
    // A non-virtual list holds its own texts; only a virtual one reads from m_rows.
    if (!IsVirtual())
        return GetItemText(row, column);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.GetCount())
        return wxString();
    return m_rows.GetCell(static_cast<size_t>(row), column);
}

wxString CVmListView::OnGetItemText(long item, long column) const
{
    return GetCellText(item, static_cast<int>(column));
}

int CVmListView::OnGetItemImage(long item) const
{
    return OnGetItemColumnImage(item, 0);
}

int CVmListView::OnGetItemColumnImage(long item, long column) const
{
    if (column != 0 || !IsVirtual())
        return -1;
    const int mark = GetGroupMark(item);
    // Reference rows use the second half of the image list. For example, an inner mark 1 becomes
    // image 5, the padlock picture.
    return IsReferenceRow(item) ? mark + GROUP_MARK_REFERENCE : mark;
}

wxItemAttr* CVmListView::OnGetItemAttr(long item) const
{
    if (!IsReferenceRow(item))
        return nullptr;
    // Looked up each time: the theme may change while the program runs.
    m_referenceAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    return &m_referenceAttr;
}

bool CVmListView::OnGetItemIsChecked(long item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_rows.GetCount() &&
           m_rows.IsChecked(static_cast<size_t>(item));
}

void CVmListView::OnSelectionEvent(wxListEvent& event)
{
    // Selection events raised while rows are moved or cleared come from the reshuffle rather than
    // the user, so they stop here.
    if (!m_movingRows)
        event.Skip();
}

void CVmListView::RemoveFiles(const std::vector<size_t>& rows)
{
    if (rows.empty() || !IsVirtual())
        return;
    // The toolkit shifts its selection one removed row at a time, so the
    // selection and the focus are carried over here in one pass: each row
    // that stays moves up by the number of removed rows above it.
    const long count = GetItemCount();
    // The selected and focused rows are read before the reset, so they are in old row numbers.
    std::vector<long> selected;
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row))
        selected.push_back(row);
    const long focused = GetFocusedItem();

    m_movingRows = true;
    // Item -1 clears these states on all rows at once.
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const std::vector<size_t> removed = m_rows.RemoveFiles(rows);
    SetItemCount(static_cast<long>(m_rows.GetCount()));
    auto newIndex = [&removed](long row) -> long
    {
        // lower_bound on the ascending removed list counts the removed rows above. For example,
        // with removed {2, 5, 6}, row 7 has three above and moves to 4, while row 5 finds itself
        // and gives -1.
        const size_t above = static_cast<size_t>(
            std::lower_bound(removed.begin(), removed.end(), static_cast<size_t>(row)) - removed.begin());
        if (above < removed.size() && removed[above] == static_cast<size_t>(row))
            return -1;
        return row - static_cast<long>(above);
    };
    // Selecting rows in ascending order appends to the toolkit's store.
    for (long row : selected)
    {
        const long moved = newIndex(row);
        if (moved >= 0)
            SetItemState(moved, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // The check against count keeps a stale focus index from the old rows out of the lookup.
    if (focused >= 0 && focused < count)
    {
        long moved = newIndex(focused);
        if (moved >= 0)
            SetItemState(moved, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }
    // The flag is lowered only after all states are restored, so no selection events go out for
    // the carried-over rows; Refresh repaints marks and boxes in their new places.
    m_movingRows = false;
    Refresh();
}

void CVmListView::ClearRows()
{
    if (!IsVirtual())
    {
        DeleteAllItems();
        return;
    }
    // The toolkit's deselection events during the clear are held back as in RemoveFiles. m_rows is
    // emptied only after the toolkit has dropped its items.
    m_movingRows = true;
    DeleteAllItems();
    m_movingRows = false;
    m_rows.Clear();
}

void CVmListView::FitColumnsToData()
{
    const int columns = GetColumnCount();
    std::vector<wxString> headings;
    for (int col = 0; col < columns; ++col)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        // GetColumn fills only the fields the mask asks for, here the heading text.
        GetColumn(col, item);
        headings.push_back(item.GetText());
    }
    // A client DC set to the list's font measures text as the rows draw it.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const std::vector<int> widths = WidestColumnTexts(m_rows, headings,
                                                      [&dc](const wxString& text)
                                                      {
                                                          wxCoord w = 0, h = 0;
                                                          dc.GetTextExtent(text, &w, &h);
                                                          return static_cast<int>(w);
                                                      });
    // The cell's margins as the toolkit draws them, and in column 0 the
    // group mark and the check box before the text.
    const int kMargin = 16;
    int lead = 0;
    if (wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL))
    {
        int w = 0, h = 0;
        // The first picture's width plus a 6-pixel gap is added for the group mark.
        if (images->GetImageCount() > 0 && images->GetSize(0, w, h))
            lead += w + 6;
    }
    // The check box's width plus 10 pixels is added when boxes are shown.
    if (HasCheckBoxes())
        lead += wxRendererNative::Get().GetCheckBoxSize(this).x + 10;
    // Only column 0 gets the lead. For example, a widest path of 200 pixels with a 16-pixel
    // picture and no boxes gives 200 + 16 + 22 = 238.
    for (int col = 0; col < columns; ++col)
        SetColumnWidth(col, widths[static_cast<size_t>(col)] + kMargin + (col == 0 ? lead : 0));
}

void CVmListView::GetRowText(long row, int columnCount, wxString& out, const wxString& separator,
                             bool quote) const
{
    // out is cleared first, so callers can reuse one buffer across rows.
    out.clear();
    for (int col = 0; col < columnCount; ++col)
    {
        if (col > 0)
            out += separator;
        if (quote)
            out += '"';
        out += GetCellText(row, col);
        if (quote)
            out += '"';
    }
    // Every row, the last one included, ends in CR LF.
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

bool CVmListView::IsBoxChangeEvent(const wxCommandEvent& event)
{
    // Only events from SendBoxChangeEvent carry the tag.
    return event.GetExtraLong() == kBoxChangeTag;
}

bool CVmListView::IsItemMarked(long row) const
{
    // A virtual list's ticks live in m_rows; a non-virtual list's ticks are asked of the toolkit.
    if (m_checkBoxMode && IsVirtual())
        return OnGetItemIsChecked(row);
    if (m_checkBoxMode)
        return IsItemChecked(row);
    return IsSelected(row);
}

void CVmListView::SetItemMarked(long row, bool on)
{
    // Reference rows can be unmarked but never marked, in either mode.
    if (on && IsReferenceRow(row))
        return;
    if (m_checkBoxMode && IsVirtual())
    {
        // SetChecked returns false when nothing changed, so a no-op brings no repaint and no
        // event.
        if (row >= 0 && static_cast<size_t>(row) < m_rows.GetCount() &&
            m_rows.SetChecked(static_cast<size_t>(row), on))
        {
            RefreshItem(row);
            // A tick made in code is announced like a click, as a selection event with the
            // box-change tag.
            SendBoxChangeEvent(row, on);
        }
    }
    else if (m_checkBoxMode)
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
    // A virtual list reads the kept count; a non-virtual one counts its ticked rows one by one.
    if (IsVirtual())
        return static_cast<int>(m_rows.GetCheckedCount());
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
    // The start is clamped so a row past the end begins at the last row. The search starts just
    // above row; from row 0 it returns -1 at once.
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
    // Each row goes through SetItemMarked, so reference rows are skipped and each real change is
    // announced.
    for (long row = 0; row < rows; ++row)
        SetItemMarked(row, true);
}

void CVmListView::UnselectAllRows()
{
    // Bottom-up: the toolkit's store of a virtual list's selection drops
    // its last entries cheaply.
    for (long row = GetItemCount(); row-- > 0;)
        SetItemMarked(row, false);
}

void CVmListView::SetCheckBoxMode(bool on)
{
    if (on == m_checkBoxMode)
        return;
    if (IsVirtual())
    {
        // Silently, as the toolkit's own reset is.
        m_rows.UncheckAll();
        // No uncheck events are raised for the ticks dropped here, in line with the toolkit
        // resetting its own boxes.
        EnableCheckBoxes(on);
        m_checkBoxMode = on;
        Refresh();
        return;
    }
    // Unticking each box raises the toolkit's uncheck events, and this flag stops OnBoxChanged
    // from passing them on.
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
    // A box change is raised as a selection event so that selection listeners see ticks too;
    // IsBoxChangeEvent tells the two kinds apart.
    wxListEvent event(ticked ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = row;
    event.m_item.m_itemId = row;
    // m_data carries the record pointer for a virtual list and the item data otherwise.
    event.m_item.m_data =
        IsVirtual() ? reinterpret_cast<wxUIntPtr>(GetRowData(row)) : static_cast<wxUIntPtr>(GetItemData(row));
    event.SetExtraLong(kBoxChangeTag);
    // The event is processed at once rather than queued, so handlers see the new state before
    // SetItemMarked returns.
    GetEventHandler()->ProcessEvent(event);
}

void CVmListView::OnItemChecked(wxListEvent& event)
{
    OnBoxChanged(event.GetIndex(), true);
}

void CVmListView::OnItemUnchecked(wxListEvent& event)
{
    OnBoxChanged(event.GetIndex(), false);
}

void CVmListView::OnBoxChanged(long row, bool ticked)
{
    if (IsVirtual())
    {
        // The toolkit ticked a box (a click): the rows keep its state. The
        // box of a reference row stays empty.
        if (row < 0 || static_cast<size_t>(row) >= m_rows.GetCount() || (ticked && IsReferenceRow(row)) ||
            !m_rows.SetChecked(static_cast<size_t>(row), ticked))
        {
            // A refused or unchanged tick is repainted, so the box the toolkit drew goes back to
            // the stored state.
            if (row >= 0 && row < GetItemCount())
                RefreshItem(row);
            return;
        }
        RefreshItem(row);
    }
    // Outside a mode switch, every accepted change is passed on, from a virtual or a non-virtual
    // list.
    if (!m_switchingBoxes)
        SendBoxChangeEvent(row, ticked);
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
    // With nothing selected, all rows are copied; otherwise only the selected rows, in order.
    const bool all = GetSelectedItemCount() == 0;
    wxString text;
    wxString line;
    for (long row = all ? 0 : GetFirstSelected(); row != -1 && row < rows;
         row = all ? (row + 1 < rows ? row + 1 : -1) : GetNextSelected(row))
    {
        GetRowText(row, columns, line, "\t", false);
        text += line;
    }
    // The rows end with CR LF already; a line break inside a name is left
    // as the name has it.
    if (wxTheClipboard->Open())
    {
        // The clipboard takes ownership of the data object.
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

// Returns the index of the first occurrence of pattern with a non-word character or a text edge on
// both sides, or -1. For example, "ab" in "abab ab" fails at 0 because "a" follows, then matches
// at 2, which counts as bounded before because it starts the remainder, and is followed by a
// space.
int FindWholeWord(const wxString& text, const wxString& pattern)
{
    const size_t n = pattern.length();
    // An empty pattern gives -1 rather than matching everywhere.
    if (n == 0)
        return -1;
    size_t offset = 0;     // start of the remainder still searched
    bool afterCut = false; // the remainder starts after a rejected match
    // offset may equal the length, in which case find returns npos and the loop ends.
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
    // Without matchCase, the pattern here and each row's text below are both lowered.
    const wxString pattern = matchCase ? text : text.Lower();
    if (pattern.empty())
        return false;
    const long rows = GetItemCount();
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    long row;
    // With no focus, the search starts at the first or last row; otherwise it starts next to the
    // focus, so repeated searches move on.
    if (focused == -1)
        row = down ? 0 : rows - 1;
    else
        row = focused + (down ? 1 : -1);
    // Searching up from row 0 finds nothing; there is no wrap-around in either direction.
    if (row < 0)
        return false;
    const int columns = GetColumnCount();
    wxString line;
    while (row < rows)
    {
        // The whole row is searched with its columns joined by tabs, so one pattern may span two
        // cells.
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
    // Holding Ctrl adds the found row to the selection instead of replacing it.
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
    // The dialog keeps the search in m_findData, which FindNext reads for F3.
    m_findDialog = new wxFindReplaceDialog(this, &m_findData, _("Find Text"), 0);
    // A top-level dialog's events do not travel up to the list reliably, so
    // the list listens on the dialog itself. Cancel and the close box end the
    // dialog for good, so that Find opens a new one.
    m_findDialog->Bind(wxEVT_FIND, &CVmListView::OnFindDialogEvent, this);
    m_findDialog->Bind(wxEVT_FIND_NEXT, &CVmListView::OnFindDialogEvent, this);
    m_findDialog->Bind(wxEVT_FIND_CLOSE, &CVmListView::OnFindDialogEvent, this);
    m_findDialog->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseFindDialog(); }, wxID_CANCEL);
    m_findDialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseFindDialog(); });
    // F3 finds the next row from the Find window too, where the focus is
    // after Enter.
    m_findDialog->Bind(wxEVT_CHAR_HOOK,
                       [this](wxKeyEvent& event)
                       {
                           if (event.GetKeyCode() == WXK_F3 && !event.HasAnyModifiers())
                               FindNext();
                           else
                               event.Skip();
                       });
    // The dialog is modeless, so the list stays usable while it is open.
    m_findDialog->Show(true);
}

void CVmListView::FindNext()
{
    const int flags = m_findData.GetFlags();
    FindText(m_findData.GetFindString(), (flags & wxFR_DOWN) != 0, (flags & wxFR_MATCHCASE) != 0,
             (flags & wxFR_WHOLEWORD) != 0);
}

void CVmListView::CloseFindDialog()
{
    if (!m_findDialog)
        return;
    // m_findDialog is nulled before Destroy, so any later call finds no dialog and ShowFindDialog
    // can make a new one.
    wxFindReplaceDialog* dialog = m_findDialog;
    m_findDialog = nullptr;
    dialog->Destroy();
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
        // Find Next takes its text and flags from m_findData rather than from the event.
        const int flags = m_findData.GetFlags();
        FindText(m_findData.GetFindString(), (flags & wxFR_DOWN) != 0, (flags & wxFR_MATCHCASE) != 0,
                 (flags & wxFR_WHOLEWORD) != 0);
    }
    else if (type == wxEVT_FIND_CLOSE)
    {
        CloseFindDialog();
    }
}

// ---------------------------------------------------------------------------
// keys and commands

void CVmListView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The Ctrl shortcuts work from the list itself, with or without a menu carrying them.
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
    // Space ticks or unticks the focused row's box, as a click on it does,
    // with the same box-change event.
    if (key == WXK_SPACE && m_checkBoxMode && !event.HasAnyModifiers())
    {
        // Only a focused row is toggled; with no focus, Space goes on to the toolkit.
        const long row = GetFocusedItem();
        if (row >= 0)
        {
            SetItemMarked(row, !IsItemMarked(row));
            return;
        }
    }
    // F3 finds the next row only while the find dialog is open.
    if (key == WXK_F3 && m_findDialog)
    {
        FindNext();
        return;
    }
    // All other keys, and unhandled Ctrl keys, go on to the toolkit's own handling.
    event.Skip();
}

// ---------------------------------------------------------------------------
// empty-list hint

wxWindow* CVmListView::RowsWindow() const
{
    // The rows window is taken to be the first child that is not the header window.
    for (wxWindow* child : GetChildren())
    {
        if (static_cast<void*>(child) != static_cast<void*>(m_headerWin))
            return child;
    }
    return nullptr;
}

void CVmListView::BindRowsPaint()
{
    if (wxWindow* rows = RowsWindow())
    {
        // Bound rather than tabled: the rows window is the toolkit's own.
        rows->Bind(wxEVT_PAINT, &CVmListView::OnRowsPaint, this);
        rows->Bind(wxEVT_SIZE,
                   [this, rows](wxSizeEvent& event)
                   {
                       // The hint is centred on the whole client area, so a resize repaints all of
                       // it instead of only the exposed strip.
                       if (GetItemCount() == 0)
                           rows->Refresh(); // the hint stays centred
                       event.Skip();
                   });
    }
}

void CVmListView::SetEmptyHint(const wxString& hint)
{
    m_emptyHint = hint;
    if (wxWindow* rows = RowsWindow())
        rows->Refresh();
}

void CVmListView::OnRowsPaint(wxPaintEvent& event)
{
    wxWindow* rows = RowsWindow();
    // m_paintingRows marks the nested paint event that this handler sends itself, which must reach
    // the toolkit untouched.
    if (m_paintingRows || !rows)
    {
        event.Skip();
        return;
    }
    if (GetItemCount() == 0)
    {
        // With no hint set, an empty list paints as the toolkit draws it.
        if (m_emptyHint.empty())
        {
            event.Skip();
            return;
        }
        wxPaintDC dc(rows);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        dc.DrawLabel(m_emptyHint, wxRect(rows->GetClientSize()), wxALIGN_CENTER);
        return;
    }
    // Marks are drawn only for a virtual list with an image list; other lists paint normally.
    if (!IsVirtual() || !GetImageList(wxIMAGE_LIST_SMALL))
    {
        event.Skip();
        return;
    }
    // The toolkit paints the rows, then the group marks go on top: a picture
    // of its own cannot fill the row, which is always taller than it.
    m_paintingRows = true;
    // The cloned event goes through the rows window's handler while the flag is set, so the
    // toolkit paints first and the marks are drawn after.
    std::unique_ptr<wxEvent> own(event.Clone());
    rows->GetEventHandler()->ProcessEvent(*own);
    m_paintingRows = false;
    wxPaintDC dc(rows);
    DrawGroupMarks(dc, rows);
}

void CVmListView::DrawGroupMarks(wxDC& dc, wxWindow* rows)
{
    const wxSize size = GetImageList(wxIMAGE_LIST_SMALL)->GetSize();
    // Where the toolkit puts a row's picture: one pixel in, past the check
    // box with its five pixels either side.
    int lead = 1;
    if (HasCheckBoxes())
        lead += 5 + wxRendererNative::Get().GetCheckBoxSize(this).x + 5;
    const wxColour text = GetForegroundColour();
    const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    // The rows drawn run from the top row to one past a page's worth, to catch a partly shown row,
    // but never beyond the last row.
    const long first = std::max(0L, GetTopItem());
    const long last = std::min<long>(GetItemCount() - 1, first + GetCountPerPage() + 1);
    for (long row = first; row <= last; ++row)
    {
        wxRect rect;
        if (!GetItemRect(row, rect))
            continue;
        // GetItemRect is in the list's client coordinates, so it is converted through screen
        // coordinates into the rows window's.
        rect.SetPosition(rows->ScreenToClient(ClientToScreen(rect.GetPosition())));
        // The mark's box has the image list's size and is centred vertically in the row.
        const wxRect box(rect.x + lead, rect.y + (rect.height - size.y) / 2, size.x, size.y);
        // Clipping to column 0 keeps a mark out of the next column when the first column is
        // narrow.
        wxDCClipper clip(dc, wxRect(rect.x, rect.y, GetColumnWidth(0), rect.height));
        // The colour the toolkit gives the row's text.
        const wxItemAttr* attr = OnGetItemAttr(row);
        const wxColour colour = IsSelected(row)                 ? selectedText
                                : attr && attr->HasTextColour() ? attr->GetTextColour()
                                                                : text;
        // The row's top and bottom edges are passed, so a group's vertical lines meet from row to
        // row.
        DrawGroupMark(dc, GetGroupMark(row), box, rect.y, rect.y + rect.height, colour);
    }
}

void CVmListView::AppendListMenuItems(wxMenu* menu)
{
    auto withImage = [menu](int id, const wxString& label, const wxString& help, const char* image)
    {
        auto* item = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
        // Menu pictures come from the art registry by the resource path given.
        item->SetBitmap(GetBitmapBundleResource(image));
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
