#ifndef KESTRINE_FRAME_SKIPPEDDLG_H
#define KESTRINE_FRAME_SKIPPEDDLG_H

#include "engine/skippeditems.h"
#include "wxext/dialogex.h"

class wxListCtrl;

// Lists every item that could not be read, with its reason: a two-column
// list (path, reason) and a Close button. Resizable; remembers its geometry.
class SkippedItemsDlg : public wxDialogEx
{
    wxDECLARE_DYNAMIC_CLASS(SkippedItemsDlg);

public:
    SkippedItemsDlg() = default;
    SkippedItemsDlg(wxWindow* parent, const CSkippedItems& unreadable);

    using wxDialogEx::Create;
    bool Create(wxWindow* parent, const CSkippedItems& unreadable);
    wxListCtrl* GetList() const { return m_list; }

private:
    wxListCtrl* m_list = nullptr;
};

#endif
