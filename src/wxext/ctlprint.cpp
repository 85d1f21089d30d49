/*
 * Provides the shared part of the list printouts: page ranges taken from CountPages, the
 * translated page-number footer, text measuring and wrapping on a DC, and OnPrintPage. A subclass
 * paginates into m_pages and draws each page's body. OnPrintPage maps the body into the page-setup
 * margins first and then remaps to the whole paper to draw the program name, the date and the page
 * number.
 */
#include "wxext/ctlprint.h"

#include <wx/app.h>
#include <wx/arrimpl.cpp>
#include <wx/datetime.h>
#include <wx/intl.h>

WX_DEFINE_OBJARRAY(ArrayOfPages)

wxString PageNumberText(int page, int pages)
{
    // The placeholders are replaced after translation, so a translation may reorder them; page 2
    // of 7 gives "Page 2 of 7".
    wxString text = _("Page <PAGE> of <PAGES>");
    text.Replace("<PAGE>", wxString::Format("%d", page));
    text.Replace("<PAGES>", wxString::Format("%d", pages));
    return text;
}

wxSize CDCTextMeasurer::Measure(const wxString& text) const
{
    Select();
    return m_dc.GetTextExtent(text);
}

void CDCTextMeasurer::Select() const
{
    // The DC's font is changed only when this measurer's font is valid and differs; with
    // wxNullFont the DC keeps its own font.
    if (m_font.IsOk() && !(m_dc.GetFont() == m_font))
        m_dc.SetFont(m_font);
}

ControlPrintout::ControlPrintout(const wxString& title, wxPageSetupDialogData* pageSetupData)
    : wxPrintout(title), m_pageSetupData(pageSetupData)
{
}

bool ControlPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool ControlPrintout::HasPage(int page)
{
    // Pages are numbered from 1, so page 0 and pages past the count are refused.
    return page >= 1 && page <= CountPages();
}

void ControlPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    // CountPages paginates on its first call, so the range reflects the laid-out pages.
    const int count = CountPages();
    *minPage = 1;
    *maxPage = count;
    *selPageFrom = 1;
    *selPageTo = count;
}

void ControlPrintout::MakePrintFonts(wxDC& dc, wxFont& normal, wxFont& bold)
{
    normal = dc.GetFont();
    bold = dc.GetFont();
    if (normal.IsOk())
        normal.SetWeight(wxFONTWEIGHT_NORMAL);
    if (bold.IsOk())
        bold.SetWeight(wxFONTWEIGHT_BOLD);
}

void ControlPrintout::DrawWrappedText(wxDC& dc, const wxString& text, int x, int y, int maxWidth)
{
    // wxNullFont makes the measurer use the DC's current font, the same one DrawText uses below.
    CDCTextMeasurer measurer(dc, wxNullFont);
    for (const wxString& line : WrapLines(measurer, text, maxWidth))
    {
        dc.DrawText(line, x, y);
        // Each line moves y down by its own measured height.
        y += dc.GetTextExtent(line).y;
    }
}

bool ControlPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // m_pages is filled by the subclass's CountPages; a page outside it, a missing DC or missing
    // page setup data prints nothing.
    if (!dc || !m_pageSetupData || page < 1 || page > static_cast<int>(m_pages.GetCount()))
        return false;

    // The body is drawn in coordinates mapped inside the page-setup margins.
    MapScreenSizeToPageMargins(*m_pageSetupData);
    DrawPage(*dc, m_pages[page - 1]);

    // Remapped to the whole paper, so the header and footer sit at the paper's edges, outside the
    // margins.
    MapScreenSizeToPage();
    const wxRect paper = GetLogicalPageRect();

    const wxString appName = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(wxT("Kestrine"));
    dc->DrawText(appName, 0, 0);

    const wxString now = wxDateTime::Now().Format(wxT("%c"));
    // Right-aligned on the top line, opposite the program name.
    dc->DrawText(now, paper.width - dc->GetTextExtent(now).x, 0);

    const wxString number = PageNumberText(page, static_cast<int>(m_pages.GetCount()));
    const wxSize numberSize = dc->GetTextExtent(number);
    // Bottom-right corner of the paper.
    dc->DrawText(number, paper.width - numberSize.x, paper.height - numberSize.y);
    return true;
}
