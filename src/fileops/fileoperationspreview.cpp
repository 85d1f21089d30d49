/*
 * Shows a message above a report-mode list whose rows are m_fromFiles, optionally paired with
 * m_toFiles or, failing those, m_resultLines. OnInitDialog builds the columns and rows from those
 * members, moving each column's common folder into its header. FitLastColumn makes the last column
 * fill the remaining width, both at start and, deferred with CallAfter, after every resize of the
 * list. The OK handler is the only path that returns wxID_OK, since Cancel is made the affirmative
 * id.
 */
#include "fileops/fileoperationspreview.h"

#include "engine/filenames.h"
#include "fileops/fileoppaths.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(FileOperationsPreview, wxDialogEx);

// clang-format off
wxBEGIN_EVENT_TABLE(FileOperationsPreview, wxDialogEx)
    EVT_INIT_DIALOG(FileOperationsPreview::OnInitDialog)
    EVT_BUTTON(wxID_OK, FileOperationsPreview::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

FileOperationsPreview::FileOperationsPreview() = default;

FileOperationsPreview::FileOperationsPreview(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool FileOperationsPreview::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& WXUNUSED(name))
{
    if (!wxDialogEx::Create(parent, id, caption, pos, size, style, wxS("dialog")))
        return false;
    CreateControls();
    SetHelpText(_("131228"));
    // Cancel ends the dialog through the base's accept path with wxID_CANCEL;
    // only the OK handler gives wxID_OK.
    SetAffirmativeId(wxID_CANCEL);
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void FileOperationsPreview::CreateControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    m_staticText = new wxStaticText(this, wxID_STATIC, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    wxS("staticText"));
    // The validator binds the label to m_message, but OnInitDialog sets the label directly,
    // because no transfer to the window runs there.
    m_staticText->SetValidator(wxGenericValidator(&m_message));
    sizer->Add(m_staticText, 0, wxEXPAND | wxALL, 5);

    // The list starts at 300 by 200 dialog units and takes all spare height through proportion 1.
    m_list = new wxListView(this, ID_FILEOPERATIONSPREVIEW_LIST, wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(300, 200)), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES,
                            wxDefaultValidator, wxS("listCtrl"));
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 5);
    // After the list has taken its new size: during the event it still
    // reports the old one.
    m_list->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     event.Skip();
                     CallAfter(&FileOperationsPreview::FitLastColumn);
                 });

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

void FileOperationsPreview::OnInitDialog(wxInitDialogEvent& WXUNUSED(event))
{
    m_staticText->SetLabel(m_message);
    // A report hides Cancel, and Layout closes the gap it leaves.
    if (m_isReport)
    {
        if (wxWindow* cancel = FindWindow(wxID_CANCEL))
            cancel->Hide();
        Layout();
    }
    // Enter then answers Cancel and focus starts there, so a reflexive Enter does not confirm an
    // irreversible step. The cast checks that the id belongs to a button.
    if (m_cancelIsDefault)
    {
        if (wxButton* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
        {
            cancel->SetDefault();
            cancel->SetFocus();
        }
    }

    // This is the width the columns can use, less a vertical scrollbar; with a second column each
    // starts at half of it. Example: a client width of 600 and a scrollbar of 16 give 584, so each
    // column starts at 292.
    int width = m_list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
    if (!m_toFiles.empty() || !m_resultLines.empty())
        width /= 2;

    // Shown again, it is filled again, not once more.
    m_list->ClearAll();
    // Each cell shows only what follows its column's common folder. Example: "/a/b/x" and
    // "/a/b/c/y" share "/a/b/", so the rows show "x" and "c/y". Without a common folder the base
    // is empty, and full paths are shown.
    const wxString fromBase = CommonDirectory(m_fromFiles);
    m_list->InsertColumn(0, _("From: ") + fromBase, wxLIST_FORMAT_LEFT, width);
    wxString toBase;
    if (!m_toFiles.empty())
    {
        toBase = CommonDirectory(m_toFiles);
        m_list->InsertColumn(1, _("To: ") + toBase, wxLIST_FORMAT_LEFT, width);
    }
    else if (!m_resultLines.empty())
    {
        m_list->InsertColumn(1, _("Error"), wxLIST_FORMAT_LEFT, width);
    }

    for (size_t i = 0; i < m_fromFiles.size(); ++i)
    {
        const long row = m_list->InsertItem(static_cast<long>(i),
                                            FileNameDisplayText(m_fromFiles[i].Mid(fromBase.length())));
        if (!m_toFiles.empty())
        {
            // When m_toFiles is shorter than m_fromFiles, the extra rows keep a blank second cell.
            // Result lines are shown whole, not trimmed.
            if (i < m_toFiles.size())
                m_list->SetItem(row, 1, FileNameDisplayText(m_toFiles[i].Mid(toBase.length())));
        }
        else if (!m_resultLines.empty() && i < m_resultLines.size())
        {
            m_list->SetItem(row, 1, FileNameDisplayText(m_resultLines[i]));
        }
    }
    // The first column as wide as its names need, up to half the list.
    if (m_list->GetColumnCount() > 1)
    {
        // Autosizing with the header means a long "From:" title is not cut off. The cap then keeps
        // room for the second column.
        m_list->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
        m_list->SetColumnWidth(0, std::min(m_list->GetColumnWidth(0), width));
    }
    FitLastColumn();
}

void FileOperationsPreview::FitLastColumn()
{
    // This is also reached through CallAfter from size events, so it tolerates a missing list or
    // no columns yet.
    const int columns = m_list ? m_list->GetColumnCount() : 0;
    if (columns == 0)
        return;
    // This is the width left after every column but the last. Example: 584 available with a first
    // column of 250 leaves 334. Had the first taken 580, the minimum of eight character widths
    // would apply instead.
    int rest = m_list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
    for (int column = 0; column + 1 < columns; ++column)
        rest -= m_list->GetColumnWidth(column);
    // Never narrower than a few letters, whatever the others took.
    m_list->SetColumnWidth(columns - 1, std::max(rest, m_list->GetCharWidth() * 8));
}

void FileOperationsPreview::OnOK(wxCommandEvent& WXUNUSED(event))
{
    // Returning wxID_OK here is what marks acceptance, since the affirmative id is Cancel.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
