#ifndef KESTRINE_WXEXT_PRINTLAYOUT_H
#define KESTRINE_WXEXT_PRINTLAYOUT_H

// Measuring and paginating a table for printing, kept apart from any DC so that
// the wrapping and page-cutting rules can be checked with a fake measurer.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

// Measures text in one font. The printout wraps a DC; tests use fixed widths.
class CTextMeasurer
{
public:
    virtual ~CTextMeasurer() = default;
    virtual wxSize Measure(const wxString& text) const = 0;
};

// What the printout needs to know of the table it prints.
class CPrintTableSource
{
public:
    virtual ~CPrintTableSource() = default;
    virtual int GetColumnCount() const = 0;
    virtual int GetRowCount() const = 0;
    // False when the column has no heading to print; its on-screen width is used.
    virtual bool GetHeading(int column, wxString& heading) const = 0;
    virtual int GetScreenColumnWidth(int column) const = 0;
    virtual wxString GetCell(int row, int column) const = 0;
};

// One printed page: a band of rows crossed with a band of columns.
struct PrintPageSpan
{
    int firstRow; // index into the row heights; entry 0 is the heading row
    int rowCount;
    int firstColumn;
    int columnCount;

    bool operator==(const PrintPageSpan& o) const
    {
        return firstRow == o.firstRow && rowCount == o.rowCount && firstColumn == o.firstColumn &&
               columnCount == o.columnCount;
    }
};

// Printed column widths, and heights of the heading row (entry 0) and every row.
struct PrintTableMetrics
{
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
};

// Lines end just after a tab, CR, LF, space or one of -_.,;?!|
bool IsPrintBreakChar(wxUniChar c);

// Returns n such that the first n + 1 characters of text form the next line (all
// of it when n equals the length). textWidth is the measured width of the text.
size_t FitChars(const CTextMeasurer& measurer, const wxString& text, int textWidth, int maxWidth);

// Number of lines the text takes when wrapped at maxWidth.
int CountLines(const CTextMeasurer& measurer, const wxString& text, int maxWidth);

// The lines the text is cut into when wrapped at maxWidth, in order.
std::vector<wxString> WrapLines(const CTextMeasurer& measurer, const wxString& text, int maxWidth);

// Widths and heights of the whole table. maxColumnWidth is the usable page width less 5.
PrintTableMetrics MeasurePrintTable(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                    const CTextMeasurer& cellFont, int maxColumnWidth);

// The column widths narrowed to fit the available width together: columns
// narrower than an equal share keep their width, the others get the same
// width (at least 1). Unchanged when they fit already.
std::vector<int> FitColumnWidths(const std::vector<int>& widths, int available);

// MeasurePrintTable for a page of the given usable width: the columns are
// narrowed (FitColumnWidths) so that each row, gaps included, fits across
// the page, and the texts wrap in them.
PrintTableMetrics MeasurePrintTableForPage(const CPrintTableSource& table, const CTextMeasurer& headingFont,
                                           const CTextMeasurer& cellFont, int pageWidth);

// Cuts the table into pages: bands of rows top to bottom, each split into bands of
// columns left to right. No rows, no pages.
std::vector<PrintPageSpan> PaginatePrintTable(const PrintTableMetrics& metrics, int pageWidth,
                                              int pageHeight);

#endif
