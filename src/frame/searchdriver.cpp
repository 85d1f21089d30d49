// The Search command: the search sheet, the scan and the matching, and the
// writing of the groups into the results list.
#include "frame/searchdriver.h"

#include "dialogs/datefield.h"
#include "dialogs/filterexchange.h"
#include "dialogs/searchsheet.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/scanfilter.h"
#include "engine/search.h"
#include "frame/kestrine.h"
#include "frame/progresssink.h"
#include "view/groupmark.h"
#include "view/vmlistview.h"
#include "wxext/progressdialogex.h"

#include <wx/intl.h>
#include <wx/statusbr.h>

#include <memory>

namespace
{
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH;

// One progress dialog per phase: "Getting file list" while the scan pulses,
// then "Matching" with one step per record.
class CSearchDialogs : public CSearchProgress
{
public:
    explicit CSearchDialogs(wxWindow* parent) : m_parent(parent) {}

    CProgressSink* BeginScan() override
    {
        Show(_("Getting file list"), _("Please wait while we get the file list"), 1000000, kProgressStyle);
        return m_sink.get();
    }
    void EndScan(size_t) override
    {
        m_sink.reset();
        m_dialog.reset();
    }
    CProgressSink* BeginMatch(size_t files) override
    {
        Show(_("Matching"), _("Please wait while we find duplicate files"), static_cast<int>(files),
             kProgressStyle | wxPD_REMAINING_TIME);
        return m_sink.get();
    }

private:
    void Show(const wxString& title, const wxString& message, int maximum, int style)
    {
        m_sink.reset();
        m_dialog.reset(new wxProgressDialogEx(title, message, maximum, m_parent, style));
        m_sink.reset(new CProgressDialogSink(*m_dialog));
    }

    wxWindow* m_parent;
    std::unique_ptr<wxProgressDialogEx> m_dialog;
    std::unique_ptr<CProgressDialogSink> m_sink;
};

} // namespace

void WriteResultRows(CVmListView* list, CMatchResult& result, MatchAlgorithm matchAlgorithm)
{
    if (!list)
        return;
    // The list draws its rows from the records: nothing is copied, and the
    // widths come from the widest texts, not from laying out every row.
    list->AppendResult(result, matchAlgorithm);
    list->FitColumnsToData();
}

void ShowSearchResult(CVmListView* list, CMatchResult& result, MatchAlgorithm matchAlgorithm,
                      wxStatusBar* statusBar, bool interrupted)
{
    // Counts first: the list takes the records out of the result.
    wxString found = FormatSearchStatusText(result);
    if (interrupted)
        found = wxString::Format(_("Search interrupted while matching; before that: %s"), found);
    // A search that missed something must not look complete.
    const wxString unread = FormatUnreadableText(result.skipped);
    if (!unread.empty())
        found += "; " + unread;
    WriteResultRows(list, result, matchAlgorithm);
    if (statusBar)
        statusBar->SetStatusText(found, 0);
}

void Kestrine::OnSearch(wxCommandEvent& WXUNUSED(event))
{
    SearchFrom(m_searchPaths);
}

void Kestrine::SearchFrom(const wxArrayString& startPaths)
{
    SearchSheet sheet(this, ID_SEARCH_SHEET, _("Search for Duplicate Files"), wxDefaultPosition,
                      wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    CScanFilter& filter = *m_filter;
    sheet.m_fileMask = m_fileMask;
    sheet.m_paths = startPaths;
    sheet.m_referencePaths = m_referencePaths;
    sheet.m_matchAlgorithm = m_matchAlgorithm;
    sheet.m_sortField = m_sortOrder;
    sheet.m_useCheckboxes = m_useCheckboxes;
    sheet.m_useNativeFileOps = m_useNativeFileOps;
    sheet.SetAttributes(filter.m_attrMask, filter.m_ignoreAttrs);
    sheet.m_beforeDatePicker->SetValue(filter.m_minDate);
    sheet.m_afterDatePicker->SetValue(AfterDateForPicker(filter.m_maxDate));
    sheet.m_reverseFilters = filter.m_reverse;
    sheet.m_lessThanText = SizeBoundToText(filter.m_minSize);
    sheet.m_greaterThanText = SizeBoundToText(filter.m_maxSize);

    if (sheet.ShowModal() != wxID_OK)
        return;

    ClearResults();
    m_fileMask = sheet.m_fileMask;
    m_searchPaths = sheet.m_paths;
    m_referencePaths = sheet.m_referencePaths;
    m_sortOrder = SortOrderFromIndex(sheet.m_sortField);
    filter.m_minDate = sheet.m_beforeDatePicker->GetValue();
    filter.m_maxDate = MaxDateFromPicker(sheet.m_afterDatePicker->GetValue());
    filter.m_maxSize = SizeBoundFromText(sheet.m_greaterThanText);
    filter.m_minSize = SizeBoundFromText(sheet.m_lessThanText);
    int ignore = 0;
    const int values = sheet.GetAttributes(ignore);
    filter.m_attrMask = static_cast<uint32_t>(values);
    filter.m_ignoreAttrs = static_cast<uint32_t>(ignore);
    filter.m_reverse = sheet.m_reverseFilters;
    m_useCheckboxes = sheet.m_useCheckboxes;
    m_useNativeFileOps = sheet.m_useNativeFileOps;
    UpdateEmptyHint();
    m_list->SetCheckBoxMode(m_useCheckboxes);
    const MatchAlgorithm algorithm = MatchAlgorithmFromIndex(sheet.m_matchAlgorithm);
    if (algorithm != m_matchAlgorithm)
    {
        m_matchAlgorithm = algorithm;
        SetupColumns();
    }

    CSearchRequest request;
    request.startPaths.assign(m_searchPaths.begin(), m_searchPaths.end());
    request.referencePaths.assign(m_referencePaths.begin(), m_referencePaths.end());
    request.fileMask = m_fileMask;
    request.filter = filter;
    request.matchAlgorithm = m_matchAlgorithm;
    request.sortOrder = m_sortOrder;
    CFileArray files;
    bool cancel = false;
    CMatchResult result;
    {
        CSearchDialogs dialogs(this);
        if (ScanAndMatch(request, files, &dialogs, &cancel, result))
        {
            SetUnreadableItems(result.skipped);
            ShowSearchResult(m_list, result, m_matchAlgorithm, m_statusBar, cancel);
        }
    }
    // Only once the progress window is gone and this window takes input
    // again: the toolkit gives no focus to a control of a disabled window.
    FocusResults();
    // `files` deletes the records that found no duplicate; the sheet goes
    // last, its geometry already stored when it was hidden.
}
