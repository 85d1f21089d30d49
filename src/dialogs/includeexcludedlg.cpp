/*
 * Shows a file mask as an editable list of rule rows and returns the edited mask as one text.
 * OnInitDialog splits m_masksText into the rows of a single-selection list control. The nine image
 * buttons add, insert, edit, remove and reorder rows, and OnOK joins the rows back into
 * m_masksText before closing with wxID_OK. Each single rule is written in a modal
 * IncludeExcludeMaskDlg through EditMask, while splitting, joining, reordering and button states
 * come from the masklist functions. Every handler that changes the rows reselects a row and then
 * calls UpdateButtons, so the buttons match the new selection and row count.
 */
#include "dialogs/includeexcludedlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "dialogs/includeexcludemaskdlg.h"
#include "dialogs/masklist.h"

#include "dialogs/art/append.xpm"
#include "dialogs/art/append_2x.xpm"
#include "dialogs/art/delete.xpm"
#include "dialogs/art/delete_2x.xpm"
#include "dialogs/art/edit.xpm"
#include "dialogs/art/edit_2x.xpm"
#include "dialogs/art/end.xpm"
#include "dialogs/art/end_2x.xpm"
#include "dialogs/art/home.xpm"
#include "dialogs/art/home_2x.xpm"
#include "dialogs/art/insert.xpm"
#include "dialogs/art/insert_2x.xpm"
#include "dialogs/art/next.xpm"
#include "dialogs/art/next_2x.xpm"
#include "dialogs/art/prev.xpm"
#include "dialogs/art/prev_2x.xpm"
#include "dialogs/art/remove.xpm"
#include "dialogs/art/remove_2x.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(IncludeExcludeDlg, wxDialogEx);

// clang-format off
wxBEGIN_EVENT_TABLE(IncludeExcludeDlg, wxDialogEx)
    EVT_INIT_DIALOG(IncludeExcludeDlg::OnInitDialog)
    EVT_BUTTON(wxID_ADD, IncludeExcludeDlg::OnAddMask)
    EVT_BUTTON(wxID_INDENT, IncludeExcludeDlg::OnInsertMask)
    EVT_BUTTON(wxID_PROPERTIES, IncludeExcludeDlg::OnEditMask)
    EVT_BUTTON(wxID_REMOVE, IncludeExcludeDlg::OnRemoveMask)
    EVT_BUTTON(IncludeExcludeDlg::ID_REMOVE_ALL, IncludeExcludeDlg::OnRemoveAllMasks)
    EVT_BUTTON(wxID_HOME, IncludeExcludeDlg::OnMakeFirst)
    EVT_BUTTON(wxID_UP, IncludeExcludeDlg::OnMoveUp)
    EVT_BUTTON(wxID_DOWN, IncludeExcludeDlg::OnMoveDown)
    EVT_BUTTON(wxID_STOP, IncludeExcludeDlg::OnMakeLast)
    EVT_BUTTON(wxID_OK, IncludeExcludeDlg::OnOK)
    EVT_LIST_ITEM_ACTIVATED(IncludeExcludeDlg::ID_MASK_LIST, IncludeExcludeDlg::OnItemActivated)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// Ties the name used to look up an image to its 1x and 2x pictures.
struct ArtEntry
{
    const char* name;
    const char* const* xpm;
    const char* const* xpm2x;
};

// These are the names CreateControls passes; a name missing from this table gives a button with an
// empty bundle.
const ArtEntry kArt[] = {
    {"art/append.xpm", append_xpm, append_2x_xpm}, {"art/insert.xpm", insert_xpm, insert_2x_xpm},
    {"art/edit.xpm", edit_xpm, edit_2x_xpm},       {"art/remove.xpm", remove_xpm, remove_2x_xpm},
    {"art/delete.xpm", delete_xpm, delete_2x_xpm}, {"art/home.xpm", home_xpm, home_2x_xpm},
    {"art/prev.xpm", prev_xpm, prev_2x_xpm},       {"art/next.xpm", next_xpm, next_2x_xpm},
    {"art/end.xpm", end_xpm, end_2x_xpm},
};
} // namespace

IncludeExcludeDlg::IncludeExcludeDlg() = default;

IncludeExcludeDlg::IncludeExcludeDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool IncludeExcludeDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
{
    // Set before the base Create; it keeps command events from this dialog's buttons from
    // propagating past it to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialogEx::Create(parent, id, caption, pos, size, style, name))
        return false;
    CreateControls();
    // Fits the dialog to its sizer's minimum size and makes that the smallest size it can be
    // resized to.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

wxBitmap IncludeExcludeDlg::GetBitmapResource(const wxString& name)
{
    // Asks the bundle for its default-size bitmap; an unknown name yields an empty bundle and so
    // an invalid bitmap.
    return GetBitmapBundleResource(name).GetBitmap(wxDefaultSize);
}

wxBitmapBundle IncludeExcludeDlg::GetBitmapBundleResource(const wxString& name)
{
    // Linear search by exact name over the nine entries; the first match wins.
    for (const ArtEntry& entry : kArt)
    {
        if (name == entry.name)
            return wxBitmapBundle::FromBitmaps(wxBitmap(entry.xpm), wxBitmap(entry.xpm2x));
    }
    return wxBitmapBundle();
}

void IncludeExcludeDlg::CreateControls()
{
    SetHelpText(_("131201"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // Single selection, so the first selected item that GetSelectedRow finds is the only one; the
    // size is in dialog units so it scales with the font.
    m_maskList = new wxListCtrl(this, ID_MASK_LIST, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(200, 100)), wxLC_REPORT | wxLC_SINGLE_SEL);
    // One fixed-width column holds the text of each rule.
    m_maskList->InsertColumn(0, _("Include/Exclude Masks"), wxLIST_FORMAT_LEFT, 400);
    top->Add(m_maskList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, 0, 0);
    // Builds one image button that uses its label as both help text and tool tip. With gapBefore
    // it gets a margin on all four sides, which opens a group; the others leave out the left
    // margin and sit against the previous button. Add and Make First open the two groups.
    auto addButton = [&](wxWindowID id, const wxString& label, const char* art, bool gapBefore)
    {
        auto* button = new wxBitmapButton(this, id, GetBitmapBundleResource(wxString::FromAscii(art)),
                                          wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
        button->SetHelpText(label);
        button->SetToolTip(label);
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | (gapBefore ? wxALL : wxTOP | wxBOTTOM | wxRIGHT), 5);
        return button;
    };
    // The Add button is not kept, because UpdateButtons never disables it: adding is valid with
    // any selection.
    addButton(wxID_ADD, _("Add"), "art/append.xpm", true);
    m_insertButton = addButton(wxID_INDENT, _("Insert"), "art/insert.xpm", false);
    m_editButton = addButton(wxID_PROPERTIES, _("Edit"), "art/edit.xpm", false);
    m_removeButton = addButton(wxID_REMOVE, _("Remove"), "art/remove.xpm", false);
    m_removeAllButton = addButton(ID_REMOVE_ALL, _("Remove All"), "art/delete.xpm", false);
    m_makeFirstButton = addButton(wxID_HOME, _("Make First"), "art/home.xpm", true);
    m_moveUpButton = addButton(wxID_UP, _("Move Up"), "art/prev.xpm", false);
    m_moveDownButton = addButton(wxID_DOWN, _("Move Down"), "art/next.xpm", false);
    m_makeLastButton = addButton(wxID_STOP, _("Make Last"), "art/end.xpm", false);

    // Realize places OK, Cancel and Help in the platform's order.
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

void IncludeExcludeDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Empty pieces of the text become empty rows here; OnOK drops them again when it joins the
    // rows.
    const wxArrayString rows = SplitMasksText(m_masksText);
    for (size_t i = 0; i < rows.size(); ++i)
        m_maskList->InsertItem(static_cast<long>(i), rows[i]);
    // Selecting the first row lets Edit, Insert and the moves act at once.
    if (!rows.empty())
        SelectRow(0);
    // Lets the default init handling run as well.
    event.Skip();
}

long IncludeExcludeDlg::GetSelectedRow() const
{
    // -1 when no row is selected.
    return m_maskList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void IncludeExcludeDlg::SelectRow(long row)
{
    // Rejects -1 and any index past the end, so callers can pass a move result or a deleted row's
    // index directly.
    if (row < 0 || row >= m_maskList->GetItemCount())
        return;
    // Focus moves with the selection, so keyboard navigation continues from this row.
    m_maskList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_maskList->EnsureVisible(row);
}

void IncludeExcludeDlg::UpdateButtons(long item)
{
    // -1 means read the current selection; with none selected it stays -1, and GetMaskButtonStates
    // treats that as no row.
    if (item == -1)
        item = GetSelectedRow();
    // Example: row 0 of 3 enables Insert, Edit, Remove, Remove All, Move Down and Make Last, and
    // disables Make First and Move Up.
    const CMaskButtonStates s = GetMaskButtonStates(static_cast<int>(item), m_maskList->GetItemCount());
    m_insertButton->Enable(s.insert);
    m_editButton->Enable(s.edit);
    m_removeButton->Enable(s.remove);
    m_removeAllButton->Enable(s.removeAll);
    m_makeFirstButton->Enable(s.makeFirst);
    m_moveUpButton->Enable(s.moveUp);
    m_moveDownButton->Enable(s.moveDown);
    m_makeLastButton->Enable(s.makeLast);
}

bool IncludeExcludeDlg::EditMask(wxString& mask)
{
    // A fresh editor is built for each call; its own OK handler composes m_mask from the form.
    IncludeExcludeMaskDlg dlg(this, ID_MASK_DIALOG, _("File Mask"), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dlg.m_mask = mask;
    // Cancel and an empty result both return false and leave `mask` unchanged, so no empty rule is
    // ever added or written over an existing one.
    if (dlg.ShowModal() != wxID_OK || dlg.m_mask.empty())
        return false;
    mask = dlg.m_mask;
    return true;
}

void IncludeExcludeDlg::OnAddMask(wxCommandEvent& WXUNUSED(event))
{
    wxString mask;
    if (!EditMask(mask))
        return;
    // Index GetItemCount appends after the last row.
    const long row = m_maskList->InsertItem(m_maskList->GetItemCount(), mask);
    SelectRow(row);
    UpdateButtons();
}

void IncludeExcludeDlg::OnInsertMask(wxCommandEvent& WXUNUSED(event))
{
    const long row = GetSelectedRow();
    // Insert needs a selection, because the new rule goes before it.
    if (row < 0)
        return;
    wxString mask;
    if (!EditMask(mask))
        return;
    // The new rule takes the selected row's index and pushes the old row down one, so the
    // selection goes to the new rule.
    m_maskList->InsertItem(row, mask);
    SelectRow(row);
    UpdateButtons();
}

void IncludeExcludeDlg::OnEditMask(wxCommandEvent& WXUNUSED(event))
{
    const long row = GetSelectedRow();
    if (row < 0)
        return;
    // The editor opens filled with the current rule text.
    wxString mask = m_maskList->GetItemText(row);
    if (!EditMask(mask))
        return;
    m_maskList->SetItemText(row, mask);
    SelectRow(row);
    UpdateButtons();
}

void IncludeExcludeDlg::OnItemActivated(wxListEvent& WXUNUSED(event))
{
    // A double click (or Enter) on a row edits it.
    wxCommandEvent edit(wxEVT_BUTTON, wxID_PROPERTIES);
    // The event only fills the parameter; OnEditMask acts on the selected row.
    OnEditMask(edit);
}

void IncludeExcludeDlg::OnRemoveMask(wxCommandEvent& WXUNUSED(event))
{
    const long row = GetSelectedRow();
    if (row < 0)
        return;
    // After the deletion, the row that followed takes this index; when the last row went, the new
    // last row is selected instead. Example: removing row 2 of 3 leaves 2 rows and selects row 1.
    m_maskList->DeleteItem(row);
    const long count = m_maskList->GetItemCount();
    if (count > 0)
        SelectRow(row < count ? row : count - 1);
    UpdateButtons();
}

void IncludeExcludeDlg::OnRemoveAllMasks(wxCommandEvent& WXUNUSED(event))
{
    // With no rows left, UpdateButtons finds no selection and disables every kept button.
    m_maskList->DeleteAllItems();
    UpdateButtons();
}

void IncludeExcludeDlg::ApplyMove(EMaskMove move)
{
    const long row = GetSelectedRow();
    // Nothing moves without a selection.
    if (row < 0)
        return;
    wxArrayString rows;
    const long count = m_maskList->GetItemCount();
    for (long i = 0; i < count; ++i)
        rows.Add(m_maskList->GetItemText(i));
    // Example: rows a, b, c with c selected and Move Up give a, c, b and select row 1.
    const int select = ApplyMaskMove(rows, static_cast<int>(row), move);
    // -2 means the move does not apply, such as Make First or Move Up on row 0, so the list is
    // left as it was.
    if (select == -2)
        return;
    // Rewrite the texts in place; the moved row's selection goes with the move.
    for (long i = 0; i < count; ++i)
    {
        // Only rows whose text changed are rewritten. Every row is unselected, so a -1 result
        // (Move Down on the last row) leaves nothing selected, since SelectRow ignores -1.
        if (m_maskList->GetItemText(i) != rows[i])
            m_maskList->SetItemText(i, rows[i]);
        m_maskList->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    }
    SelectRow(select);
    UpdateButtons();
}

void IncludeExcludeDlg::OnMakeFirst(wxCommandEvent& WXUNUSED(event))
{
    ApplyMove(EMaskMove::MakeFirst);
}

void IncludeExcludeDlg::OnMoveUp(wxCommandEvent& WXUNUSED(event))
{
    ApplyMove(EMaskMove::MoveUp);
}

void IncludeExcludeDlg::OnMoveDown(wxCommandEvent& WXUNUSED(event))
{
    ApplyMove(EMaskMove::MoveDown);
}

void IncludeExcludeDlg::OnMakeLast(wxCommandEvent& WXUNUSED(event))
{
    ApplyMove(EMaskMove::MakeLast);
}

void IncludeExcludeDlg::OnOK(wxCommandEvent& WXUNUSED(event))
{
    // Reads the rows in display order, so the order set with the move buttons is the order in the
    // text.
    wxArrayString rows;
    const long count = m_maskList->GetItemCount();
    for (long i = 0; i < count; ++i)
        rows.Add(m_maskList->GetItemText(i));
    // Empty rows are dropped and the rest are joined with ';'.
    m_masksText = JoinMasksRows(rows);
    // Closes with wxID_OK; the caller reads the result through GetMasksText.
    EndModal(wxID_OK);
}
