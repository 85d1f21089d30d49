/*
 * Builds a resizable dialog that lists the unreadable paths with their reasons in a two-column
 * report list, closed by a single Close button. The default constructor leaves creation to Create,
 * while the other constructor calls Create at once.
 */
#include "frame/skippeddlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "engine/filenames.h"

wxIMPLEMENT_DYNAMIC_CLASS(SkippedItemsDlg, wxDialogEx);

SkippedItemsDlg::SkippedItemsDlg(wxWindow* parent, const CSkippedItems& unreadable)
{
    Create(parent, unreadable);
}

bool SkippedItemsDlg::Create(wxWindow* parent, const CSkippedItems& unreadable)
{
    if (!wxDialogEx::Create(parent, wxID_ANY, _("Not Searched"), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(
                 this, wxID_STATIC,
                 _("These folders and files could not be read, so the search did not look into them:")),
             0, wxALL, 10);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(640, 260)),
                            wxLC_REPORT | wxLC_HRULES);
    m_list->InsertColumn(0, _("Folder or File"));
    m_list->InsertColumn(1, _("Reason"));
    for (const CSkippedItem& item : unreadable)
    {
        // Each path is held as bytes, so it is turned back into a file name and then into display
        // text before it is shown.
        const long row =
            m_list->InsertItem(m_list->GetItemCount(), FileNameDisplayText(FileNameFromBytes(item.path)));
        m_list->SetItem(row, 1, item.reason);
    }
    // Each column takes the wider of its widest cell and its header, so that neither a long header
    // nor a long entry is cut off.
    for (int col = 0; col < 2; ++col)
    {
        m_list->SetColumnWidth(col, wxLIST_AUTOSIZE);
        const int cells = m_list->GetColumnWidth(col);
        m_list->SetColumnWidth(col, wxLIST_AUTOSIZE_USEHEADER);
        m_list->SetColumnWidth(col, std::max(cells, m_list->GetColumnWidth(col)));
    }
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateSeparatedButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 10);
    // Close serves as both the Escape id and the affirmative id, so Escape and the button end the
    // dialog the same way.
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    SetSizerAndFit(top);
    Centre(wxBOTH);
    return true;
}
