#ifndef KESTRINE_WXEXT_VMLISTVIEWPRINTOUT_H
#define KESTRINE_WXEXT_VMLISTVIEWPRINTOUT_H

#include "wxext/ctlprint.h"

class wxListCtrl;

// Prints a report-mode list as a table: every column with its heading, every
// row, over as many pages down and across as it needs.
class VmListViewPrintout : public ControlPrintout
{
public:
    VmListViewPrintout(wxListCtrl* listCtrl, wxPageSetupDialogData* pageSetupData);

    int CountPages() override;
    void DrawPage(wxDC& dc, const PrintColPageInfo& page) override;

private:
    wxListCtrl* m_listCtrl; // not owned
};

#endif
