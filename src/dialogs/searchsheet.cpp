/*
 * Runs a two-page search settings sheet: a Paths page with the folders to search, their Keep
 * boxes, the file mask, sort order and match algorithm, and a Filter page with date, size and
 * attribute exclusions. The caller fills members such as m_paths, m_referencePaths and m_fileMask;
 * OnInitDialog builds the path rows, corrects stored values and pushes the bound members into the
 * controls through validators. The "..." button edits the mask in IncludeExcludeDlg. OnOK
 * validates, refuses to close with no folders or with a mask that has no include rule, and then
 * reads the rows back into m_paths and m_referencePaths.
 */
#include "dialogs/searchsheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include <algorithm>

#include "dialogs/datefield.h"
#include "dialogs/filterexchange.h"
#include "dialogs/includeexcludedlg.h"
#include "engine/maskrules.h"
#include "wxext/dialogex.h"

wxIMPLEMENT_DYNAMIC_CLASS(SearchSheet, wxPropertySheetDialogEx);

namespace
{
// Must equal the number of entries CreatePathsPage adds to each choice; OnInitDialog resets an
// index outside 0 to count-1 to 0.
const int kSortEntries = 6;
const int kMatchEntries = 2;
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SearchSheet, wxPropertySheetDialogEx)
    EVT_INIT_DIALOG(SearchSheet::OnInitDialog)
    EVT_BUTTON(wxID_ADD, SearchSheet::OnAddPath)
    EVT_BUTTON(SearchSheet::ID_EDIT_PATH, SearchSheet::OnEditPath)
    EVT_BUTTON(wxID_REMOVE, SearchSheet::OnRemovePath)
    EVT_BUTTON(wxID_MORE, SearchSheet::OnIncludeExclude)
    EVT_BUTTON(wxID_RESET, SearchSheet::OnResetFilter)
    EVT_BUTTON(wxID_OK, SearchSheet::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

SearchSheet::SearchSheet() = default;

SearchSheet::SearchSheet(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool SearchSheet::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
{
    // Recursive validation makes Validate and the data transfers reach the controls inside the
    // page panels, not only the sheet's direct children.
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_BLOCK_EVENTS);
    SetSheetStyle(wxPROPSHEET_DEFAULT);
    if (!wxPropertySheetDialogEx::Create(parent, id, caption, pos, size, style, name))
        return false;
    // The buttons come before the pages, and LayoutDialog comes after both, so the layout sizes
    // the sheet around its finished contents.
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    CreateControls();
    LayoutDialog(wxBOTH);
    Centre(wxBOTH);
    // Bound rather than in the table, so it runs before the dialog's own
    // Escape handling.
    Bind(wxEVT_CHAR_HOOK, &SearchSheet::OnCharHook, this);
    return true;
}

bool SearchSheet::OnPathListKey(const wxKeyEvent& event)
{
    const wxWindow* focus = FindFocus();
    // Acts only when the list or one of its direct children has focus and no modifier is held, so
    // Space and Return keep their normal meaning elsewhere.
    if (!m_pathList || !focus || (focus != m_pathList && focus->GetParent() != m_pathList) ||
        event.HasAnyModifiers())
        return false;
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE)
    {
        // The Keep box of the focused row, as a click on it would.
        const long row = m_pathList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (row >= 0)
            m_pathList->CheckItem(row, !m_pathList->IsItemChecked(row));
        // True only when a row had focus; otherwise the key goes on as usual.
        return row >= 0;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    {
        // The list would take Return for itself; in a dialog it means OK.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        // Sent through this sheet's own handlers, so OnOK runs with all its checks, as if OK had
        // been clicked.
        ok.SetEventObject(FindWindow(wxID_OK));
        ProcessWindowEvent(ok);
        return true;
    }
    return false;
}

void SearchSheet::OnCharHook(wxKeyEvent& event)
{
    // A key the path list used is consumed here by not calling Skip.
    if (OnPathListKey(event))
        return;
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        // Escape first closes an open calendar of either date field; only when neither reports one
        // closed does Escape reach the dialog and cancel it.
        for (CDateField* field : {m_beforeDatePicker, m_afterDatePicker})
        {
            if (field && field->DismissCalendar())
                return;
        }
    }
    event.Skip();
}

void SearchSheet::CreateControls()
{
    // The pages come first, because FindWindow below looks up their controls by id among the
    // pages' descendants.
    CreatePathsPage();
    CreateFilterPage();

    // Each validator binds a control to a member. Values move to the controls on
    // TransferDataToWindow in OnInitDialog and OnResetFilter, and back on TransferDataFromWindow
    // in OnOK. The path list, date fields and attribute boxes have no validators.
    m_fileMaskText->SetValidator(wxTextValidator(wxFILTER_NONE, &m_fileMask));
    FindWindow(ID_SORT_CHOICE)->SetValidator(wxGenericValidator(&m_sortField));
    FindWindow(ID_MATCH_CHOICE)->SetValidator(wxGenericValidator(&m_matchAlgorithm));
    wxWindow* useCheckboxes = FindWindow(ID_USE_CHECKBOXES);
    useCheckboxes->SetValidator(wxGenericValidator(&m_useCheckboxes));
    FindWindow(ID_NATIVE_FILEOPS)->SetValidator(wxGenericValidator(&m_useNativeFileOps));

    FindWindow(ID_LESS_THAN)->SetValidator(wxTextValidator(wxFILTER_NONE, &m_lessThanText));
    FindWindow(ID_GREATER_THAN)->SetValidator(wxTextValidator(wxFILTER_NONE, &m_greaterThanText));
    FindWindow(ID_REVERSE_FILTERS)->SetValidator(wxGenericValidator(&m_reverseFilters));
}

void SearchSheet::CreatePathsPage()
{
    wxBookCtrlBase* book = GetBookCtrl();
    m_pathsPage =
        new wxPanel(book, ID_PATHS_PAGE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    m_pathsPage->SetHelpText(_("131203"));
    wxPanel* page = m_pathsPage;

    auto* top = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(top);

    // Report view without wxLC_SINGLE_SEL, so several rows can be selected; Edit and Remove then
    // act only when exactly one is. The columns are added in OnInitDialog.
    m_pathList = new wxListCtrl(page, ID_PATH_LIST, wxDefaultPosition,
                                page->ConvertDialogToPixels(wxSize(266, 61)), wxLC_REPORT);
    // The box of a row marks its path as a reference folder.
    m_pathList->EnableCheckBoxes();
    m_pathList->SetToolTip(_("Files in reference folders are compared but never marked, moved or deleted"));
    top->Add(m_pathList, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND, 0);
    buttons->Add(new wxButton(page, wxID_ADD, _("Add")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(page, ID_EDIT_PATH, _("&Edit")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(page, wxID_REMOVE, _("Remove")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    top->Add(new wxStaticText(page, wxID_STATIC, _("&File Mask:")), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP,
             5);
    // Two columns with the first growable, so the mask field stretches and the "..." button keeps
    // its narrow width.
    auto* maskRow = new wxFlexGridSizer(2, 0, 0);
    maskRow->AddGrowableCol(0);
    top->Add(maskRow, 0, wxEXPAND, 0);
    m_fileMaskText = new wxTextCtrl(page, ID_FILE_MASK, wxEmptyString);
    // A tool tip of the page would be every control's; each says its own.
    m_fileMaskText->SetToolTip(_("The rules that choose the files, separated by ';': *.* takes every file, ~ "
                                 "before a rule leaves its files out"));
    maskRow->Add(m_fileMaskText, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The width is 15 dialog units, so it scales with the font; the height is left to the
    // platform.
    auto* more = new wxButton(page, wxID_MORE, wxS("..."), wxDefaultPosition,
                              wxSize(page->ConvertDialogToPixels(wxSize(15, -1)).x, -1), wxBU_EXACTFIT);
    maskRow->Add(more, 0, wxALIGN_CENTER | wxTOP | wxBOTTOM | wxRIGHT, 5);

    top->Add(new wxStaticText(page, wxID_STATIC, _("&Sort By:")), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    wxArrayString sortEntries;
    // The order matters: the selected index is stored in m_sortField.
    sortEntries.Add(_("Path - Ascending"));
    sortEntries.Add(_("Path - Descending"));
    sortEntries.Add(_("Date/Time - Ascending"));
    sortEntries.Add(_("Date/Time - Descending"));
    sortEntries.Add(_("Size - Ascending"));
    sortEntries.Add(_("Size - Descending"));
    top->Add(new wxChoice(page, ID_SORT_CHOICE, wxDefaultPosition, wxDefaultSize, sortEntries), 0,
             wxEXPAND | wxALL, 5);

    top->Add(new wxStaticText(page, wxID_STATIC, _("&Match algorithm:")), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    auto* matchRow = new wxFlexGridSizer(2, 0, 0);
    matchRow->AddGrowableCol(0);
    top->Add(matchRow, 0, wxEXPAND, 0);
    wxArrayString matchEntries;
    // The selected index is stored in m_matchAlgorithm.
    matchEntries.Add(_("CRC32 and Checksum"));
    matchEntries.Add(_("MD5"));
    matchRow->Add(new wxChoice(page, ID_MATCH_CHOICE, wxDefaultPosition, wxDefaultSize, matchEntries), 0,
                  wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    matchRow->Add(new wxCheckBox(page, ID_USE_CHECKBOXES, _("&Use checkboxes")), 0, wxALIGN_CENTER | wxALL,
                  5);

    top->Add(new wxCheckBox(page, ID_NATIVE_FILEOPS, _("&Use native file operations")), 0, wxALL, 5);

    book->AddPage(page, _("Paths"), false);
}

void SearchSheet::CreateFilterPage()
{
    wxBookCtrlBase* book = GetBookCtrl();
    m_filterPage =
        new wxPanel(book, ID_FILTER_PAGE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    m_filterPage->SetHelpText(_("132614"));
    wxPanel* page = m_filterPage;

    auto* top = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(top);
    auto* excludeBox = new wxStaticBoxSizer(wxVERTICAL, page, _(" Exclude Files "));
    top->Add(excludeBox, 0, wxEXPAND, 0);
    wxWindow* boxParent = excludeBox->GetStaticBox();

    auto* boundsRow = new wxBoxSizer(wxHORIZONTAL);
    excludeBox->Add(boundsRow, 0, wxEXPAND | wxALL, 5);

    auto* dates = new wxBoxSizer(wxVERTICAL);
    boundsRow->Add(dates, 0, wxALIGN_CENTER_VERTICAL, 0);
    dates->Add(new wxStaticText(boxParent, wxID_STATIC, _("Modified Date:")), 0, wxALL, 5);
    dates->Add(new wxStaticText(boxParent, wxID_STATIC, _("&Before date:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_beforeDatePicker =
        new CDateField(boxParent, ID_BEFORE_DATE, wxSize(page->ConvertDialogToPixels(wxSize(90, -1)).x, -1));
    dates->Add(m_beforeDatePicker, 0, wxEXPAND | wxALL, 5);
    dates->Add(new wxStaticText(boxParent, wxID_STATIC, _("A&fter date:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_afterDatePicker =
        new CDateField(boxParent, ID_AFTER_DATE, wxSize(page->ConvertDialogToPixels(wxSize(90, -1)).x, -1));
    dates->Add(m_afterDatePicker, 0, wxEXPAND | wxALL, 5);

    auto* sizes = new wxBoxSizer(wxVERTICAL);
    boundsRow->Add(sizes, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizes->Add(new wxStaticText(boxParent, wxID_STATIC, _("Size in bytes:")), 0, wxEXPAND | wxALL, 5);
    sizes->Add(new wxStaticText(boxParent, wxID_STATIC, _("&Less than:")), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sizes->Add(new wxTextCtrl(boxParent, ID_LESS_THAN, wxEmptyString), 0, wxEXPAND | wxALL, 5);
    sizes->Add(new wxStaticText(boxParent, wxID_STATIC, _("&Greater than:")), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sizes->Add(new wxTextCtrl(boxParent, ID_GREATER_THAN, wxEmptyString), 0, wxEXPAND | wxALL, 5);

    auto* attrBox = new wxStaticBoxSizer(wxHORIZONTAL, boxParent, _(" with attributes "));
    excludeBox->Add(attrBox, 0, wxEXPAND | wxALL, 5);
    wxWindow* attrParent = attrBox->GetStaticBox();
    // Two rows of three cells, filled row by row: Read Only, Hidden and Directory on the first
    // row, Archive and System on the second.
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    attrBox->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The user can click each box into all three states; the third state passes to and from
    // AttributeBoxState and CollectAttributeBox like the other two.
    const long boxStyle = wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
    m_readOnlyCheck =
        new wxCheckBox(attrParent, ID_READ_ONLY, _("&Read Only"), wxDefaultPosition, wxDefaultSize, boxStyle);
    m_hiddenCheck =
        new wxCheckBox(attrParent, ID_HIDDEN, _("&Hidden"), wxDefaultPosition, wxDefaultSize, boxStyle);
    m_directoryCheck =
        new wxCheckBox(attrParent, ID_DIRECTORY, _("&Directory"), wxDefaultPosition, wxDefaultSize, boxStyle);
    m_archiveCheck =
        new wxCheckBox(attrParent, ID_ARCHIVE, _("&Archive"), wxDefaultPosition, wxDefaultSize, boxStyle);
    m_systemCheck =
        new wxCheckBox(attrParent, ID_SYSTEM, _("&System"), wxDefaultPosition, wxDefaultSize, boxStyle);
    grid->Add(m_readOnlyCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_hiddenCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_directoryCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_archiveCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_systemCheck, 0, wxALIGN_CENTER | wxALL, 5);

    auto* reverseRow = new wxBoxSizer(wxHORIZONTAL);
    excludeBox->Add(reverseRow, 0, wxEXPAND | wxALL, 5);
    reverseRow->Add(new wxCheckBox(boxParent, ID_REVERSE_FILTERS, _("Re&verse Filters")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 5);
    reverseRow->Add(new wxButton(boxParent, wxID_RESET, _("Reset")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    book->AddPage(page, _("Filter"), false);
}

void SearchSheet::SetAttributes(int values, int ignoreMask)
{
    // Also stored, so m_ignoreAttributes matches what the boxes show.
    m_ignoreAttributes = ignoreMask;
    // Each box gets its state from its own attribute bit together with the values and the ignore
    // mask.
    m_readOnlyCheck->Set3StateValue(AttributeBoxState(FILE_ATTR_READONLY, values, ignoreMask));
    m_hiddenCheck->Set3StateValue(AttributeBoxState(FILE_ATTR_HIDDEN, values, ignoreMask));
    m_directoryCheck->Set3StateValue(AttributeBoxState(FILE_ATTR_DIRECTORY, values, ignoreMask));
    m_archiveCheck->Set3StateValue(AttributeBoxState(FILE_ATTR_ARCHIVE, values, ignoreMask));
    m_systemCheck->Set3StateValue(AttributeBoxState(FILE_ATTR_SYSTEM, values, ignoreMask));
}

int SearchSheet::GetAttributes(int& ignoreMask)
{
    int values = 0;
    // Both start at zero, and each box adds its bit to one or the other through
    // CollectAttributeBox.
    ignoreMask = 0;
    CollectAttributeBox(m_readOnlyCheck->Get3StateValue(), FILE_ATTR_READONLY, values, ignoreMask);
    CollectAttributeBox(m_hiddenCheck->Get3StateValue(), FILE_ATTR_HIDDEN, values, ignoreMask);
    CollectAttributeBox(m_directoryCheck->Get3StateValue(), FILE_ATTR_DIRECTORY, values, ignoreMask);
    CollectAttributeBox(m_archiveCheck->Get3StateValue(), FILE_ATTR_ARCHIVE, values, ignoreMask);
    CollectAttributeBox(m_systemCheck->Get3StateValue(), FILE_ATTR_SYSTEM, values, ignoreMask);
    // Kept in step with the result, as SetAttributes does.
    m_ignoreAttributes = ignoreMask;
    return values;
}

void SearchSheet::OnInitDialog(wxInitDialogEvent& WXUNUSED(event))
{
    // The columns are added here, before the rows; this handler does not call Skip and ends with
    // its own TransferDataToWindow.
    m_pathList->InsertColumn(kKeepColumn, _("Keep"), wxLIST_FORMAT_LEFT);
    m_pathList->InsertColumn(kPathColumn, _("Paths"), wxLIST_FORMAT_LEFT);
    for (size_t i = 0; i < m_paths.size(); ++i)
    {
        // Rows are appended to a list that starts empty, so row i holds m_paths[i], and its box is
        // checked when that path is also in m_referencePaths.
        AppendPathRow(m_paths[i]);
        if (m_referencePaths.Index(m_paths[i]) != wxNOT_FOUND)
            m_pathList->CheckItem(static_cast<long>(i), true);
    }
    // The box and its heading, then the paths across the rest.
    int headingWidth = 0;
    m_pathList->GetTextExtent(_("Keep"), &headingWidth, nullptr);
    // The Keep column gets room for the larger of its heading and a check box, plus 16 pixels.
    // Example: a heading of 30 and a box of 16 give 46.
    const int keepWidth = std::max(headingWidth, wxRendererNative::Get().GetCheckBoxSize(m_pathList).x) + 16;
    m_pathList->SetColumnWidth(kKeepColumn, keepWidth);
    // The path column takes the rest of the client width less a vertical scroll bar, but no less
    // than the Keep column. Example: client 500, Keep 46 and scroll bar 17 give 437.
    m_pathList->SetColumnWidth(kPathColumn,
                               std::max(m_pathList->GetClientSize().x - keepWidth -
                                            wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pathList),
                                        keepWidth));
    // The first row is selected and focused, so Space acts on it at once.
    if (m_pathList->GetItemCount() > 0)
        m_pathList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // An index the choices do not have (a damaged settings file) would come
    // back as -1; show the first entry instead.
    if (m_sortField < 0 || m_sortField >= kSortEntries)
        m_sortField = 0;
    if (m_matchAlgorithm < 0 || m_matchAlgorithm >= kMatchEntries)
        m_matchAlgorithm = 0;

    // A size without limit shows as an empty field.
    if (m_lessThanText == wxS("0"))
        m_lessThanText.clear();
    if (m_greaterThanText == wxS("0"))
        m_greaterThanText.clear();

    // Runs after the corrections above, so the controls show the corrected values.
    TransferDataToWindow();
}

long SearchSheet::GetSingleSelectedPath() const
{
    // None or several selected rows give -1.
    if (m_pathList->GetSelectedItemCount() != 1)
        return -1;
    return m_pathList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool SearchSheet::ChooseDirectory(const wxString& defaultPath, wxString& path)
{
    // Opens at defaultPath; an empty one leaves the starting folder to the dialog.
    wxDirDialog dlg(this, _("Select Directory"), defaultPath, wxDD_DEFAULT_STYLE);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    // `path` changes only on OK.
    path = dlg.GetPath();
    return true;
}

void SearchSheet::OnAddPath(wxCommandEvent& WXUNUSED(event))
{
    wxString path;
    if (!ChooseDirectory(wxEmptyString, path))
        return;
    AppendPathRow(path);
}

void SearchSheet::AppendPathRow(const wxString& path)
{
    // The item's own text is empty and the path goes into the path column; the new row's Keep box
    // is not set.
    const long row = m_pathList->InsertItem(m_pathList->GetItemCount(), wxString());
    m_pathList->SetItem(row, kPathColumn, path);
}

void SearchSheet::OnEditPath(wxCommandEvent& WXUNUSED(event))
{
    const long row = GetSingleSelectedPath();
    if (row < 0)
        return;
    wxString path;
    // The chooser opens at the row's current path.
    if (!ChooseDirectory(m_pathList->GetItemText(row, kPathColumn), path))
        return;
    m_pathList->SetItem(row, kPathColumn, path);
}

void SearchSheet::OnRemovePath(wxCommandEvent& WXUNUSED(event))
{
    const long row = GetSingleSelectedPath();
    if (row < 0)
        return;
    // No row is selected afterwards.
    m_pathList->DeleteItem(row);
}

void SearchSheet::OnIncludeExclude(wxCommandEvent& WXUNUSED(event))
{
    // Take what was typed into the field, so the rule list starts from it.
    m_fileMaskText->GetValidator()->TransferFromWindow();
    IncludeExcludeDlg dlg(this, IncludeExcludeDlg::ID_INCLUDEEXCLUDEDLG,
                          _("Include/Exclude Files and Directories"), wxDefaultPosition, wxSize(266, 184),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    // The rule list starts from the current mask; on cancel the field keeps what was typed.
    dlg.m_masksText = m_fileMask;
    if (dlg.ShowModal() != wxID_OK)
        return;
    m_fileMask = dlg.GetMasksText();
    // The joined rules replace the field's text.
    m_fileMaskText->GetValidator()->TransferToWindow();
}

void SearchSheet::OnResetFilter(wxCommandEvent& WXUNUSED(event))
{
    m_lessThanText.clear();
    m_greaterThanText.clear();
    // Ignore mask FILE_ATTR_ALL with no values; SetAttributes below passes both to the five boxes.
    m_ignoreAttributes = FILE_ATTR_ALL;
    m_attributeValues = 0;
    m_reverseFilters = false;
    m_beforeDatePicker->SetValue(wxDefaultDateTime);
    m_afterDatePicker->SetValue(wxDefaultDateTime);
    SetAttributes(m_attributeValues, m_ignoreAttributes);
    // This pushes every bound member into the controls on both pages, not only the filter fields.
    TransferDataToWindow();
}

void SearchSheet::OnOK(wxCommandEvent& WXUNUSED(event))
{
    // A failed check or transfer keeps the sheet open.
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (m_pathList->GetItemCount() == 0)
    {
        // A search of nothing would report no duplicates, as if there were
        // none to find.
        GetBookCtrl()->SetSelection(0);
        wxMessageBox(_("Add the folders to search first: choose Add and pick a folder."),
                     _("Search for Duplicate Files"), wxOK | wxICON_INFORMATION, this);
        FindWindow(wxID_ADD)->SetFocus();
        return;
    }
    // Example: "~*.tmp" on its own has no include rule.
    if (!MaskHasIncludeRule(m_fileMask))
    {
        // Every file starts out not included: such a mask would search and
        // report no duplicates, as if there were none.
        wxString message;
        // No character other than ';' means the mask is empty or holds only separators, such as
        // ";;".
        if (m_fileMask.find_first_not_of(wxS(';')) == wxString::npos)
            message = _("The file mask is empty, so no file would be searched. Enter *.* to search every "
                        "file.");
        else
        {
            message = _("The file mask \"<MASK>\" has no include rule, so no file would be searched. "
                        "Start it with one, as in *.*;<MASK>.");
            // Both placeholders take the mask, so "~*.tmp" gives the hint "*.*;~*.tmp".
            message.Replace(wxS("<MASK>"), m_fileMask);
        }
        GetBookCtrl()->SetSelection(0);
        wxMessageBox(message, _("Search for Duplicate Files"), wxOK | wxICON_INFORMATION, this);
        m_fileMaskText->SetFocus();
        // Selects the whole mask so it can be retyped at once.
        m_fileMaskText->SelectAll();
        return;
    }
    // The paths are rebuilt from the list in row order only after every check has passed; a
    // checked row's path is also listed as a reference folder.
    m_paths.clear();
    m_referencePaths.clear();
    const int count = m_pathList->GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        m_paths.Add(m_pathList->GetItemText(i, kPathColumn));
        if (m_pathList->IsItemChecked(i))
            m_referencePaths.Add(m_pathList->GetItemText(i, kPathColumn));
    }
    EndModal(wxID_OK);
}
