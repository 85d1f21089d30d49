// Print, Print Preview and Print Setup of the results list.
#include "view/vmlistview.h"

#include "wxext/vmlistviewprintout.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <memory>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/toplevel.h>

namespace
{
VmListViewPrintout* NewPrintout(CVmListView* list, wxPageSetupDialogData* pageSetup)
{
    auto* printout = new VmListViewPrintout(list, pageSetup);
    printout->SetGroupStarts([list](long row) { return list->GetGroupMark(row) == GROUP_MARK_FIRST; });
    return printout;
}
} // namespace

void CVmListView::PrintList()
{
    wxPrintDialogData dialogData(m_printSettings.printData);
    wxPrinter printer(&dialogData);
    std::unique_ptr<VmListViewPrintout> printout(NewPrintout(this, &m_printSettings.pageSetupData));
    // Laying out a long list takes a while.
    wxBusyCursor busy;
    if (printer.Print(this, printout.get(), true))
    {
        // The next print starts from the printer and options chosen now.
        m_printSettings.printData = printer.GetPrintDialogData().GetPrintData();
    }
    else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
    {
        wxMessageBox(wxT("There was a problem printing.\nPerhaps your current printer is not set correctly?"),
                     wxT("Printing"), wxOK);
    }
}

void CVmListView::PreviewList()
{
    wxPrintDialogData dialogData(m_printSettings.printData);
    // Laying out a long list takes a while.
    wxBusyCursor busy;
    auto* preview = new wxPrintPreview(NewPrintout(this, &m_printSettings.pageSetupData),
                                       NewPrintout(this, &m_printSettings.pageSetupData), &dialogData);
    if (!preview->IsOk())
    {
        delete preview;
        wxMessageBox(_("There was a problem previewing.\nPerhaps your current printer is not set correctly?"),
                     wxT("Previewing"), wxOK);
        return;
    }
    const wxSize display = wxGetDisplaySize();
    const wxSize size(static_cast<int>(display.x * 0.9), static_cast<int>(display.y * 0.9));
    const wxString title =
        _("Print Preview") + " - " + (wxTheApp ? wxTheApp->GetAppDisplayName() : "Kestrine");
    auto* frame = new wxPreviewFrame(preview, this, title, wxDefaultPosition, size,
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, wxT("frame"));
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show(true);
}

void CVmListView::PageSetupList()
{
    m_printSettings.pageSetupData.SetPrintData(m_printSettings.printData);
    // GTK wants a top-level window to keep its page setup dialog above.
    wxPageSetupDialog dialog(wxGetTopLevelParent(this), &m_printSettings.pageSetupData);
    dialog.ShowModal();
    // Whatever closed the dialog, its data becomes the list's.
    m_printSettings.printData = dialog.GetPageSetupDialogData().GetPrintData();
    m_printSettings.pageSetupData = dialog.GetPageSetupDialogData();
}
