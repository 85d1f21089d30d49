#ifndef KESTRINE_WXEXT_VMLISTVIEWPRINTOUT_H
#define KESTRINE_WXEXT_VMLISTVIEWPRINTOUT_H

#include "wxext/ctlprint.h"

#include <functional>

class wxListCtrl;

// Prints a report-mode list as a table: every column with its heading, every
// row, the columns narrowed to the page's width (their texts wrap), over as
// many pages down as it needs.
class VmListViewPrintout : public ControlPrintout
{
public:
    VmListViewPrintout(wxListCtrl* listCtrl, wxPageSetupDialogData* pageSetupData);

    int CountPages() override;
    void DrawPage(wxDC& dc, const PrintColPageInfo& page) override;

    // Which rows begin a group: a rule is drawn above them.
    void SetGroupStarts(std::function<bool(long row)> startsGroup) { m_startsGroup = std::move(startsGroup); }

private:
    wxListCtrl* m_listCtrl; // not owned
    std::function<bool(long row)> m_startsGroup;
};

#endif
