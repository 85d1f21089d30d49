#include "wxext/printlayout.h"

#include <algorithm>

namespace
{
const wxString kBreakChars = wxT("\t\r\n -_.,;?!|");
} // namespace

bool IsPrintBreakChar(wxUniChar c)
{
    return kBreakChars.Find(c) != wxNOT_FOUND;
}

size_t FitChars(const CTextMeasurer& measurer, const wxString& text, int textWidth, int maxWidth)
{
    // Shorten from the end until the text fits: first back to the last break
    // character (which stays on the line), else one character and then two at a
    // time. A single character always forms a line.
    wxString rest = text;
    int width = textWidth;
    for (;;)
    {
        if (width <= maxWidth || rest.empty())
            return rest.length();
        int p = -1;
        for (size_t i = rest.length(); i-- > 0;)
        {
            if (IsPrintBreakChar(rest[i]))
            {
                p = static_cast<int>(i);
                break;
            }
        }
        if (p < 0)
            p = static_cast<int>(rest.length()) - 2;
        if (p < 0)
            return 0;
        width = measurer.Measure(rest.Left(p + 1)).x;
        rest.Truncate(p);
    }
}

int CountLines(const CTextMeasurer& measurer, const wxString& text, int maxWidth)
{
    wxString rest = text;
    size_t n = FitChars(measurer, rest, measurer.Measure(rest).x, maxWidth);
    int lines = 1;
    // The line takes n + 1 characters; a last character wider than the limit
    // (n = 0 with one character left) ends the text rather than adding a blank line.
    while (n + 1 < rest.length())
    {
        rest = rest.Mid(n + 1);
        n = FitChars(measurer, rest, measurer.Measure(rest).x, maxWidth);
        ++lines;
    }
    return lines;
}

std::vector<wxString> WrapLines(const CTextMeasurer& measurer, const wxString& text, int maxWidth)
{
    std::vector<wxString> lines;
    wxString rest = text;
    while (!rest.empty())
    {
        const size_t n = FitChars(measurer, rest, measurer.Measure(rest).x, maxWidth);
        lines.push_back(rest.Left(n + 1));
        rest = rest.Mid(n + 1);
    }
    return lines;
}

PrintTableMetrics MeasurePrintTable(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                    const CTextMeasurer& cellFont, int maxColumnWidth)
{
    PrintTableMetrics metrics;
    const int columns = table.GetColumnCount();
    const int rows = table.GetRowCount();
    for (int i = 0; i < columns; ++i)
    {
        int c = 0;
        wxString heading;
        if (table.GetHeading(i, heading))
        {
            const wxSize extent = headingFont.Measure(heading);
            c = std::max(extent.x, 0);
            int lines = 1;
            if (c > maxColumnWidth)
            {
                lines = CountLines(headingFont, heading, maxColumnWidth);
                c = maxColumnWidth;
            }
            const int height = extent.y * lines;
            if (i == 0)
                metrics.rowHeights.push_back(height + 5);
            else if (metrics.rowHeights[0] < height)
                metrics.rowHeights[0] = height + 5;
        }
        else
        {
            c = table.GetScreenColumnWidth(i);
            if (i == 0)
                metrics.rowHeights.push_back(0);
        }

        for (int j = 0; j < rows; ++j)
        {
            const wxString text = table.GetCell(j, i);
            const wxSize extent = cellFont.Measure(text);
            c = std::max(c, extent.x);
            int lines = 1;
            if (c > maxColumnWidth)
            {
                lines = CountLines(cellFont, text, maxColumnWidth);
                c = maxColumnWidth;
            }
            const int height = extent.y * lines;
            if (i == 0)
                metrics.rowHeights.push_back(height + 5);
            else if (metrics.rowHeights[j + 1] < height)
                metrics.rowHeights[j + 1] = height + 5;
        }
        metrics.columnWidths.push_back(c);
    }
    return metrics;
}

namespace
{
void AppendColumnBands(const std::vector<int>& columnWidths, int pageWidth, int firstRow, int rowCount,
                       std::vector<PrintPageSpan>& pages)
{
    const int columns = static_cast<int>(columnWidths.size());
    int first = 0;
    int total = 0;
    for (int col = 0; col < columns; ++col)
    {
        // A column wider than the page (only possible when its heading could not
        // be read) still gets a page of its own rather than an empty one first.
        if (total + columnWidths[col] + 5 > pageWidth && col > first)
        {
            pages.push_back({firstRow, rowCount, first, col - first});
            first = col;
            total = 0;
        }
        total += columnWidths[col] + 5;
    }
    if (columns > first)
        pages.push_back({firstRow, rowCount, first, columns - first});
}
} // namespace

std::vector<PrintPageSpan> PaginatePrintTable(const PrintTableMetrics& metrics, int pageWidth, int pageHeight)
{
    std::vector<PrintPageSpan> pages;
    const std::vector<int>& heights = metrics.rowHeights;
    const int entries = static_cast<int>(heights.size());
    if (entries <= 1)
        return pages;

    int first = 1;
    int sum = 0;
    int count = 0;
    for (int k = 1; k < entries; ++k)
    {
        const bool last = k == entries - 1;
        if (last)
            ++count; // the last row joins the open band even if it overflows
        if (sum + heights[k] + 5 > pageHeight || last)
        {
            AppendColumnBands(metrics.columnWidths, pageWidth, first, count, pages);
            first = k;
            sum = 0;
            count = 0;
        }
        sum += heights[k] + 5;
        ++count;
    }
    return pages;
}
