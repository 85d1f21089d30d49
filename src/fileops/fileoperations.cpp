/*
 * Runs the dialog in which the user copies, moves or deletes the selected rows of m_files. Create
 * builds the controls and binds the path field and checkbox to m_targetPath and
 * m_preserveStructure through validators. OnInitDialog fills the list with one row per file, and
 * each row's item data holds that file's index in m_files, so RowPath, dragging and OnOK reach the
 * file itself rather than its display text. OnOK turns the selected rows into a subset and holds
 * reference files back from a move or delete. It then builds a CFileOperation with a destination
 * per source and runs it, closing the dialog only when the run was not aborted.
 */
#include "fileops/fileoperations.h"

#include "fileops/fileoperation.h"
#include "engine/filenames.h"
#include "fileops/fileoppaths.h"
#include "wxext/artregistry.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

wxIMPLEMENT_DYNAMIC_CLASS(FileOperations, wxDialogEx);

// clang-format off
wxBEGIN_EVENT_TABLE(FileOperations, wxDialogEx)
    EVT_INIT_DIALOG(FileOperations::OnInitDialog)
    EVT_LIST_BEGIN_DRAG(ID_FILEOPERATIONS_LIST, FileOperations::OnBeginDrag)
    EVT_BUTTON(wxID_MORE, FileOperations::OnBrowse)
    EVT_BUTTON(wxID_OK, FileOperations::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

FileOperations::FileOperations() = default;

FileOperations::FileOperations(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool FileOperations::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style, const wxString& WXUNUSED(name))
{
    // The name argument is ignored: the window is always created with the name "dialog".
    if (!wxDialogEx::Create(parent, id, caption, pos, size, style, wxS("dialog")))
        return false;
    CreateControls();
    SetHelpText(_("131196"));
    wxIcon icon;
    // The icon comes from the bitmap resource registry; when that yields no usable bitmap, SetIcon
    // is skipped.
    icon.CopyFromBitmap(GetBitmapResource(wxS("../wx/art/fileoperations.xpm")));
    if (icon.IsOk())
        SetIcon(icon);
    // The sizer's minimum becomes the dialog's minimum, so the resizable border cannot shrink it
    // below its controls.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void FileOperations::CreateControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    // Only the height is fixed, at 150 dialog units converted to pixels. The width of -1 is left
    // to the sizer, and proportion 1 below gives the list all spare height.
    m_list = new wxListView(this, ID_FILEOPERATIONS_LIST, wxDefaultPosition,
                            wxSize(-1, ConvertDialogToPixels(wxSize(0, 150)).y),
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, wxS("listCtrl"));
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 5);
    // Bound on the list itself rather than the dialog, so the single column follows the list's own
    // width.
    m_list->Bind(wxEVT_SIZE, &FileOperations::OnListSize, this);

    // One row of three cells: the radio buttons, the path column and the browse button. Only the
    // middle column grows, so extra width goes to the path field.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 3, 0, 0);
    grid->AddGrowableCol(1);
    sizer->Add(grid, 0, wxEXPAND);

    wxBoxSizer* radios = new wxBoxSizer(wxVERTICAL);
    grid->Add(radios, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL);
    m_copyButton =
        new wxRadioButton(this, ID_FILEOPERATIONS_COPY, _("&Copy to:"), wxDefaultPosition, wxDefaultSize, 0);
    // Copy is the starting choice; OnInitDialog switches to Move when m_operation asks for it.
    m_copyButton->SetValue(true);
    radios->Add(m_copyButton, 0, wxEXPAND | wxALL, 5);
    m_moveButton =
        new wxRadioButton(this, ID_FILEOPERATIONS_MOVE, _("&Move to:"), wxDefaultPosition, wxDefaultSize, 0);
    radios->Add(m_moveButton, 0, wxEXPAND | wxALL, 5);
    m_deleteButton =
        new wxRadioButton(this, ID_FILEOPERATIONS_DELETE, _("&Delete"), wxDefaultPosition, wxDefaultSize, 0);
    radios->Add(m_deleteButton, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* pathColumn = new wxBoxSizer(wxVERTICAL);
    grid->Add(pathColumn, 0, wxEXPAND);
    m_pathText = new wxTextCtrl(this, ID_FILEOPERATIONS_PATH, wxEmptyString, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(180, 0)).x, -1), 0, wxDefaultValidator,
                                wxS("text"));
    // Style 0 applies no character filter, so any text is accepted. The value moves between field
    // and member only when a transfer is requested, as OnBrowse and OnOK do.
    m_pathText->SetValidator(wxTextValidator(0, &m_targetPath));
    pathColumn->Add(m_pathText, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 5);
    m_preserveBox = new wxCheckBox(this, ID_FILEOPERATIONS_PRESERVE, _("&Preserve directory structure"));
    m_preserveBox->SetValue(true);
    // OnOK reads the box through TransferDataFromWindow; OnInitDialog may clear both the member
    // and the box.
    m_preserveBox->SetValidator(wxGenericValidator(&m_preserveStructure));
    pathColumn->Add(m_preserveBox, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 5);

    // Exact fit: GTK's button padding would otherwise hide the dots in a
    // button this small.
    wxButton* browse = new wxButton(this, wxID_MORE, wxS("..."), wxDefaultPosition,
                                    ConvertDialogToPixels(wxSize(13, 13)), wxBU_EXACTFIT);
    grid->Add(browse, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM | wxRIGHT, 5);

    // Realize arranges OK, Cancel and Help in the platform's usual order.
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

void FileOperations::OnInitDialog(wxInitDialogEvent& WXUNUSED(event))
{
    // The controls keep the values they were created with: the validators
    // are not run here.
    m_list->InsertColumn(0, _("Selected files will be processed"), wxLIST_FORMAT_LEFT);
    // The item data is the file's index in m_files, not the row's text, which may show escaped
    // bytes. Every row starts selected, so by default all files are processed.
    for (size_t i = 0; i < m_files.GetCount(); ++i)
    {
        const long row = m_list->InsertItem(static_cast<long>(i), FileNameDisplayText(m_files.GetPath(i)));
        m_list->SetItemData(row, static_cast<long>(i));
        m_list->Select(row);
    }
    SelectFirstAndFitColumn(m_list);
    // Copy is already selected from creation, so only Move needs switching here.
    if (m_operation == FileOpKind::Move)
        m_moveButton->SetValue(true);
    // Clearing the member as well as the box means OnOK's transfer reads false and every
    // destination is flat.
    if (!m_canPreserve)
    {
        m_preserveStructure = false;
        m_preserveBox->SetValue(false);
        m_preserveBox->Enable(false);
    }
}

void FileOperations::OnListSize(wxSizeEvent& event)
{
    // Skip lets the list's own size handling run as well.
    event.Skip();
    // The column exists only after OnInitDialog, so earlier size events are passed on untouched.
    // Room is left for a vertical scrollbar so that no horizontal one appears.
    if (m_list->GetColumnCount() > 0)
        m_list->SetColumnWidth(0, m_list->GetClientSize().x -
                                      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list));
}

wxString FileOperations::RowPath(long row) const
{
    // An index outside m_files gives an empty path rather than an element of the array.
    const long index = static_cast<long>(m_list->GetItemData(row));
    return index >= 0 && static_cast<size_t>(index) < m_files.GetCount()
               ? m_files.GetPath(static_cast<size_t>(index))
               : wxString();
}

void FileOperations::FillFileDataObject(wxFileDataObject& data) const
{
    // Rows are visited in list order, and each selected row adds the path RowPath gives it.
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row))
        data.AddFile(RowPath(row));
}

void FileOperations::OnBeginDrag(wxListEvent& WXUNUSED(event))
{
    wxFileDataObject data;
    FillFileDataObject(data);
    wxDropSource source(data, this);
    // Only copying is offered to the drop target, so a drop elsewhere never removes the files
    // listed here.
    source.DoDragDrop(wxDrag_CopyOnly);
}

void FileOperations::OnBrowse(wxCommandEvent& WXUNUSED(event))
{
    // The typed text goes into m_targetPath first, so the chooser opens at what the user typed.
    m_pathText->GetValidator()->TransferFromWindow();
    wxDirDialog dialog(this, _("Select Directory"), m_targetPath, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() == wxID_OK)
    {
        // Only an accepted choice replaces the path and is pushed back to the field; cancelling
        // leaves both as they were.
        m_targetPath = dialog.GetPath();
        m_pathText->GetValidator()->TransferToWindow();
    }
}

void FileOperations::OnOK(wxCommandEvent& WXUNUSED(event))
{
    // Fills m_targetPath and m_preserveStructure from the controls before either is read below.
    TransferDataFromWindow();

    FileOpKind operation = FileOpKind::Copy;
    if (m_deleteButton->GetValue())
        operation = FileOpKind::Delete;
    else if (m_moveButton->GetValue())
        operation = FileOpKind::Move;

    // wxTheApp can be null; message boxes then get an empty caption.
    const wxString appName = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
    wxArrayString startDirectories;
    // A delete needs no target. A copy or move with an empty path keeps the dialog open and puts
    // focus back on the field.
    if (operation != FileOpKind::Delete)
    {
        if (m_targetPath.empty())
        {
            wxMessageBox(_("Please enter a valid path!"), appName, wxOK | wxCENTRE, this);
            m_pathText->SetFocus();
            return;
        }
        if (m_preserveStructure)
            startDirectories = m_startPaths;
    }

    // Indices come from item data, not row numbers, so Subset picks the very files the selected
    // rows show.
    std::vector<size_t> selected;
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row))
        selected.push_back(static_cast<size_t>(m_list->GetItemData(row)));
    CChosenFiles chosen = m_files.Subset(selected);
    // A move or delete never touches a file of a reference folder; a copy
    // may take it.
    const wxArrayString kept = operation == FileOpKind::Copy ? wxArrayString() : chosen.TakeReferenceFiles();
    const wxArrayString sources = chosen.GetPaths();
    // If every chosen file was a reference file, nothing is left to run: the user is told which
    // files were kept, and the dialog stays open.
    if (sources.empty() && !kept.empty())
    {
        ReportReferenceFilesKept(this, kept);
        return;
    }

    CFileOperation job;
    job.m_useShell = false;
    job.SetKeepFolders(m_keepFolders);
    for (const wxString& source : sources)
    {
        if (operation == FileOpKind::Delete)
        {
            // A delete passes no destination.
            job.AddFile(source.wc_str(), nullptr);
        }
        else
        {
            // Example: source "/data/x/y/b.txt", start "/data", target "/out" gives
            // "/out/x/y/b.txt" when preserving and "/out/b.txt" without.
            const wxString destination = m_preserveStructure
                                             ? PreservedDestination(source, startDirectories, m_targetPath)
                                             : FlatDestination(source, m_targetPath);
            job.AddFile(source.wc_str(), destination.wc_str());
        }
    }
    // An empty job, for instance when no row is selected, ends here with the dialog still open.
    if (job.GetSources().empty())
    {
        wxMessageBox(_("No files were selected!"), appName, wxOK | wxCENTRE, this);
        return;
    }

    // Only moves and deletes take files away, so only they are confirmed against the groups in
    // chosen. The job is given chosen's guards only after that confirmation.
    if (operation != FileOpKind::Copy)
    {
        // Stopping here returns the user to the dialog, as a refused
        // confirmation does.
        if (!ConfirmLastCopies(this, chosen, operation == FileOpKind::Move))
            return;
        job.SetGuards(chosen.Guards());
    }

    // m_filesChanged is set after any run, even an aborted one, and the kept reference files are
    // reported only then. The dialog closes with wxID_OK only for a run that was not aborted;
    // otherwise it stays open.
    const bool ran = job.Run(operation, nullptr, true, true);
    if (ran)
        m_filesChanged = true;
    if (ran)
        ReportReferenceFilesKept(this, kept);
    if (ran && !job.WasAborted())
    {
        SetReturnCode(wxID_OK);
        EndDialog(wxID_OK);
    }
}
