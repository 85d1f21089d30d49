// The Search command: the search sheet, the scan and the matching, and the
// writing of the groups into the results list.
#include "frame/searchdriver.h"

#include "dialogs/filterexchange.h"
#include "dialogs/searchsheet.h"
#include "engine/dirtraverser.h"
#include "engine/duplicates.h"
#include "engine/scanfilter.h"
#include "frame/kestrine.h"
#include "frame/progresssink.h"
#include "view/vmlistview.h"
#include "wxext/artregistry.h"
#include "wxext/progressdialogex.h"

#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

#include <memory>

namespace
{
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH;

int GroupMarkOf(size_t member, size_t count)
{
    if (member == 0)
        return GROUP_MARK_FIRST;
    return member + 1 == count ? GROUP_MARK_LAST : GROUP_MARK_INNER;
}
} // namespace

void WriteResultRows(CVmListView* list, const CMatchResult& result, int matchAlgorithm)
{
    if (!list)
        return;
    list->Freeze();
    for (const auto& group : result.groups)
    {
        for (size_t i = 0; i < group.size(); ++i)
        {
            CFileData* record = group[i];
            list->AppendRow(FormatResultCells(*record, i == 0, matchAlgorithm), GroupMarkOf(i, group.size()),
                            record);
        }
    }
    for (int col = 0; col < list->GetColumnCount(); ++col)
        list->SetColumnWidth(col, wxLIST_AUTOSIZE);
    list->Thaw();
}

uint64_t FindDuplicates(uint64_t& count, CFileDataArray& files, CVmListView* list, int matchAlgorithm,
                        int sortField, wxProgressDialogEx* progress, bool* cancel, wxStatusBar* statusBar)
{
    count = 0;
    std::unique_ptr<CProgressDialogSink> sink(progress ? new CProgressDialogSink(*progress) : nullptr);
    CMatchResult result = MatchDuplicates(files, matchAlgorithm, sortField, sink.get(), cancel);
    if (list)
        WriteResultRows(list, result, matchAlgorithm);
    else
        result.DeleteRecords(); // nobody to hand them to
    count = result.duplicateCount;
    if (statusBar)
        statusBar->SetStatusText(FormatFoundText(result.duplicateCount, result.duplicateBytes), 0);
    return count;
}

void Kestrine::OnSearch(wxCommandEvent& WXUNUSED(event))
{
    SearchSheet sheet(this, ID_SEARCH_SHEET, _("Search for Duplicate Files"), wxDefaultPosition,
                      wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    CScanFilter& filter = *m_filter;
    sheet.m_fileMask = m_fileMask;
    sheet.m_paths = m_searchPaths;
    sheet.m_matchAlgorithm = m_matchAlgorithm;
    sheet.m_sortField = m_sortField;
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
    m_sortField = sheet.m_sortField;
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
    m_list->SetCheckBoxMode(m_useCheckboxes);
    if (sheet.m_matchAlgorithm != m_matchAlgorithm)
    {
        m_matchAlgorithm = sheet.m_matchAlgorithm;
        SetupColumns();
    }

    CFileArray files;
    bool cancel = false;
    {
        wxProgressDialogEx progress(_("Getting file list"), _("Please wait while we get the file list"),
                                    1000000, this, kProgressStyle);
        CProgressDialogSink sink(progress);
        CDirFileDataTraverser traverser(files, m_fileMask, filter, true, &sink, &cancel);
        // A cancelled walker ends every later walk at once, so the paths
        // need no cancel test of their own.
        for (const wxString& path : m_searchPaths)
            traverser.TraverseDir(path);
    }
    if (!cancel)
    {
        wxProgressDialogEx progress(_("Matching"), _("Please wait while we find duplicate files"),
                                    static_cast<int>(files.GetCount()), this,
                                    kProgressStyle | wxPD_REMAINING_TIME);
        uint64_t count = 0;
        FindDuplicates(count, files, m_list, m_matchAlgorithm, m_sortField, &progress, &cancel, m_statusBar);
    }
    // `files` deletes the records that found no duplicate; the sheet goes
    // last, its geometry already stored when it was hidden.
}
