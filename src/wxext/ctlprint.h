#ifndef KESTRINE_WXEXT_CTLPRINT_H
#define KESTRINE_WXEXT_CTLPRINT_H

// A printout that holds its pages as bands of rows and columns and draws the
// furniture of every page: program name and date on top, "Page n of m" below.

#include "wxext/printlayout.h"

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/dynarray.h>
#include <wx/font.h>
#include <wx/print.h>

// One printed page. m_firstRow indexes the row heights, whose entry 0 is the
// heading row printed on every page; entry 1 is the list's row 0.
class PrintColPageInfo : public wxObject
{
public:
    PrintColPageInfo() = default;
    PrintColPageInfo(int firstRow, int rowCount, int firstColumn, int columnCount)
        : m_firstRow(firstRow), m_rowCount(rowCount), m_firstColumn(firstColumn), m_columnCount(columnCount)
    {
    }

    int m_firstRow = 0;
    int m_rowCount = 0;
    int m_firstColumn = 0;
    int m_columnCount = 0;
};

WX_DECLARE_OBJARRAY(PrintColPageInfo, ArrayOfPages);

// "Page 2 of 7" (translated), the footer of every printed page.
wxString PageNumberText(int page, int pages);

// Measures with one font on a DC; a font that is not OK leaves the DC's own.
class CDCTextMeasurer : public CTextMeasurer
{
public:
    CDCTextMeasurer(wxDC& dc, const wxFont& font) : m_dc(dc), m_font(font) {}
    wxSize Measure(const wxString& text) const override;
    void Select() const;

private:
    wxDC& m_dc;
    wxFont m_font;
};

class ControlPrintout : public wxPrintout
{
public:
    ControlPrintout(const wxString& title, wxPageSetupDialogData* pageSetupData);

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Measures and paginates on the first call; later calls return the count.
    virtual int CountPages() = 0;
    virtual void DrawPage(wxDC& dc, const PrintColPageInfo& page) = 0;

    const ArrayOfPages& GetPages() const { return m_pages; }

protected:
    // A normal and a bold copy of the DC's current font.
    static void MakePrintFonts(wxDC& dc, wxFont& normal, wxFont& bold);
    // Draws text wrapped at maxWidth, one line under the other.
    static void DrawWrappedText(wxDC& dc, const wxString& text, int x, int y, int maxWidth);

    wxPageSetupDialogData* m_pageSetupData; // not owned
    wxArrayInt m_columnWidths;
    wxArrayInt m_rowHeights;
    ArrayOfPages m_pages;
};

#endif
