/*
 * Prints a list control through the table layout functions. ListTableSource adapts the list to
 * CPrintTableSource. CountPages measures and paginates, then keeps the column widths, row heights
 * and page spans. DrawPage draws one span from those kept values, so CountPages must have filled
 * them first; while no row heights are stored, DrawPage draws nothing. Columns and rows are
 * separated by 5-unit gaps.
 */
#include "wxext/vmlistviewprintout.h"

#include <wx/listctrl.h>

namespace
{
// Reads headings, widths and cell texts from the list on every call and holds only the pointer.
class ListTableSource : public CPrintTableSource
{
public:
    explicit ListTableSource(wxListCtrl* list) : m_list(list) {}
    int GetColumnCount() const override { return m_list->GetColumnCount(); }
    int GetRowCount() const override { return m_list->GetItemCount(); }
    bool GetHeading(int column, wxString& heading) const override
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        // A column the list cannot report prints without a heading.
        if (!m_list->GetColumn(column, item))
            return false;
        heading = item.GetText();
        return true;
    }
    int GetScreenColumnWidth(int column) const override { return m_list->GetColumnWidth(column); }
    wxString GetCell(int row, int column) const override { return m_list->GetItemText(row, column); }

private:
    wxListCtrl* m_list;
};
} // namespace

VmListViewPrintout::VmListViewPrintout(wxListCtrl* listCtrl, wxPageSetupDialogData* pageSetupData)
    : ControlPrintout(wxEmptyString, pageSetupData), m_listCtrl(listCtrl)
{
}

int VmListViewPrintout::CountPages()
{
    // Spans are filled only below, so once there are pages, later calls just return their count.
    if (!m_pages.IsEmpty())
        return static_cast<int>(m_pages.GetCount());
    wxDC* dc = GetDC();
    // Without a DC, a list or page setup data there is nothing to measure, and the result is 0
    // pages.
    if (!dc || !m_listCtrl || !m_pageSetupData)
        return 0;

    MapScreenSizeToPageMargins(*m_pageSetupData);
    const wxRect margins = GetLogicalPageMarginsRect(*m_pageSetupData);
    wxFont normal, bold;
    MakePrintFonts(*dc, normal, bold);
    const CDCTextMeasurer headingFont(*dc, bold);
    const CDCTextMeasurer cellFont(*dc, normal);

    const ListTableSource source(m_listCtrl);
    // The usable page width bounds the columns: each row, gaps included, is fitted across one
    // page.
    const PrintTableMetrics metrics = MeasurePrintTableForPage(source, headingFont, cellFont, margins.width);
    cellFont.Select();

    // An empty list is measured again on the next call; start from scratch.
    m_columnWidths.Clear();
    m_rowHeights.Clear();
    for (int w : metrics.columnWidths)
        m_columnWidths.Add(w);
    for (int h : metrics.rowHeights)
        m_rowHeights.Add(h);
    // Each span becomes one page. Its firstRow indexes rowHeights, where entry 0 is the heading
    // row.
    for (const PrintPageSpan& span : PaginatePrintTable(metrics, margins.width, margins.height))
        m_pages.Add(PrintColPageInfo(span.firstRow, span.rowCount, span.firstColumn, span.columnCount));
    return static_cast<int>(m_pages.GetCount());
}

void VmListViewPrintout::DrawPage(wxDC& dc, const PrintColPageInfo& page)
{
    if (!m_listCtrl || !m_pageSetupData || m_rowHeights.IsEmpty())
        return;
    const wxRect margins = GetLogicalPageMarginsRect(*m_pageSetupData);
    wxFont normal, bold;
    MakePrintFonts(dc, normal, bold);
    const CDCTextMeasurer headingFont(dc, bold);
    const CDCTextMeasurer cellFont(dc, normal);

    // A text wider than its column wraps inside it.
    auto drawCell = [&dc](const CDCTextMeasurer& font, const wxString& text, int x, int y, int width)
    {
        if (font.Measure(text).x > width)
            DrawWrappedText(dc, text, x, y, width);
        else
            dc.DrawText(text, x, y);
    };
    const ListTableSource source(m_listCtrl);
    const int lastColumn = page.m_firstColumn + page.m_columnCount;
    // right ends up at the last column's right edge plus one gap, and the group rule stops 5 short
    // of it. For example, widths 100 and 60 from margins.x 50 give right = 50 + 105 + 65 = 220, so
    // the rule ends at 215.
    int right = margins.x;
    for (int col = page.m_firstColumn; col < lastColumn; ++col)
        right += m_columnWidths[col] + 5;
    int x = margins.x;
    for (int col = page.m_firstColumn; col < lastColumn; ++col)
    {
        const int width = m_columnWidths[col];
        wxString heading;
        if (source.GetHeading(col, heading))
            drawCell(headingFont, heading, x, margins.y, width);
        // Cell rows start below the heading row and its gap. Each column walks the rows again from
        // this top.
        int rowY = m_rowHeights[0] + margins.y + 5;
        for (int k = page.m_firstRow; k < page.m_firstRow + page.m_rowCount; ++k)
        {
            // Table row k holds list row k - 1, because rowHeights[0] belongs to the heading.
            drawCell(cellFont, source.GetCell(k - 1, col), x, rowY, width);
            rowY += m_rowHeights[k] + 5;
        }
        x += width + 5;
    }
    // A rule above each group's first row tells the groups apart on paper.
    if (m_startsGroup)
    {
        dc.SetPen(wxPen(*wxBLACK, 1));
        int rowY = m_rowHeights[0] + margins.y + 5;
        for (int k = page.m_firstRow; k < page.m_firstRow + page.m_rowCount; ++k)
        {
            // The rule sits 3 units above the row, inside the gap after the previous row. For
            // example, a heading height of 20 and margins.y of 30 put the first row at 55 and its
            // rule at 52.
            if (m_startsGroup(k - 1))
                dc.DrawLine(margins.x, rowY - 3, right - 5, rowY - 3);
            rowY += m_rowHeights[k] + 5;
        }
    }
    cellFont.Select();
}
