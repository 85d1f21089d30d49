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

namespace
{
// The width each column asks for: its widest text (or its width on screen
// when it has no heading), at most maxColumnWidth.
std::vector<int> NaturalColumnWidths(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                     const CTextMeasurer& cellFont, int maxColumnWidth)
{
    std::vector<int> widths;
    for (int i = 0; i < table.GetColumnCount(); ++i)
    {
        wxString heading;
        int c = table.GetHeading(i, heading) ? std::max(headingFont.Measure(heading).x, 0)
                                             : table.GetScreenColumnWidth(i);
        for (int j = 0; j < table.GetRowCount(); ++j)
            c = std::max(c, cellFont.Measure(table.GetCell(j, i)).x);
        widths.push_back(std::min(c, maxColumnWidth));
    }
    return widths;
}

// The heading row and every row at the given column widths: a text wider
// than its column wraps, and a row is as tall as its tallest cell.
std::vector<int> RowHeights(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                            const CTextMeasurer& cellFont, const std::vector<int>& widths)
{
    auto cellHeight = [](const CTextMeasurer& font, const wxString& text, int width)
    {
        const wxSize extent = font.Measure(text);
        const int lines = extent.x > width ? CountLines(font, text, width) : 1;
        return extent.y * lines + 5;
    };
    const int rows = table.GetRowCount();
    std::vector<int> heights(static_cast<size_t>(rows) + 1, 0);
    for (int i = 0; i < table.GetColumnCount(); ++i)
    {
        wxString heading;
        if (table.GetHeading(i, heading))
            heights[0] = std::max(heights[0], cellHeight(headingFont, heading, widths[i]));
        for (int j = 0; j < rows; ++j)
            heights[j + 1] = std::max(heights[j + 1], cellHeight(cellFont, table.GetCell(j, i), widths[i]));
    }
    return heights;
}
} // namespace

PrintTableMetrics MeasurePrintTable(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                    const CTextMeasurer& cellFont, int maxColumnWidth)
{
    PrintTableMetrics metrics;
    metrics.columnWidths = NaturalColumnWidths(table, headingFont, cellFont, maxColumnWidth);
    metrics.rowHeights = RowHeights(table, headingFont, cellFont, metrics.columnWidths);
    return metrics;
}

std::vector<int> FitColumnWidths(const std::vector<int>& widths, int available)
{
    long total = 0;
    for (int w : widths)
        total += w;
    if (widths.empty() || total <= available)
        return widths;
    // The narrow columns keep their widths; the wide ones share what is left
    // equally, so a long path column gives way before a date does.
    std::vector<int> order(widths.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return widths[a] < widths[b]; });
    int remaining = std::max(available, 0);
    int cap = 1;
    for (size_t k = 0; k < order.size(); ++k)
    {
        const int share = remaining / static_cast<int>(order.size() - k);
        if (widths[order[k]] > share)
        {
            cap = std::max(share, 1);
            break;
        }
        remaining -= widths[order[k]];
    }
    std::vector<int> fitted;
    for (int w : widths)
        fitted.push_back(std::min(w, cap));
    return fitted;
}

PrintTableMetrics MeasurePrintTableForPage(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                           const CTextMeasurer& cellFont, int pageWidth)
{
    PrintTableMetrics metrics;
    const int columns = table.GetColumnCount();
    const std::vector<int> natural = NaturalColumnWidths(table, headingFont, cellFont, pageWidth - 5);
    // Every column is followed by a gap of 5.
    metrics.columnWidths = FitColumnWidths(natural, pageWidth - 5 * columns);
    metrics.rowHeights = RowHeights(table, headingFont, cellFont, metrics.columnWidths);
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
