#ifndef KESTRINE_FILEOPS_FILEOPERATIONSPREVIEW_H
#define KESTRINE_FILEOPS_FILEOPERATIONSPREVIEW_H

#include "wxext/dialogex.h"

#include <wx/arrstr.h>

class wxListView;
class wxStaticText;

#define ID_FILEOPERATIONSPREVIEW 10017
#define ID_FILEOPERATIONSPREVIEW_LIST 10018
#define SYMBOL_FILEOPERATIONSPREVIEW_STYLE (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL)

// A message above a list of files in one or two columns: the delete
// confirmation (sources only), the preview of a copy or move (sources and
// destinations) and the error report after a run (sources and result lines).
// The caller fills the members after construction and before ShowModal.
// Titles: _("File Operation Preview") for a question, _("File Operation
// Report") for a report.
class FileOperationsPreview : public wxDialogEx
{
public:
    FileOperationsPreview();
    FileOperationsPreview(wxWindow* parent, wxWindowID id = ID_FILEOPERATIONSPREVIEW,
                          const wxString& caption = _("File Operation Preview"),
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = SYMBOL_FILEOPERATIONSPREVIEW_STYLE);

    bool Create(wxWindow* parent, wxWindowID id = ID_FILEOPERATIONSPREVIEW,
                const wxString& caption = _("File Operation Preview"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = SYMBOL_FILEOPERATIONSPREVIEW_STYLE,
                const wxString& name = wxASCII_STR(wxDialogNameStr)) override;

    wxListView* GetList() const { return m_list; }
    wxStaticText* GetMessageText() const { return m_staticText; }

    wxString m_message;
    wxArrayString m_fromFiles;
    wxArrayString m_toFiles;        // second column "To: ", parallel to m_fromFiles, or empty
    wxArrayString m_resultLines;    // second column "Error", may be shorter than m_fromFiles
    bool m_cancelIsDefault = false; // Enter answers Cancel (a question about something that cannot be undone)
    bool m_isReport = false;        // tells what was done: nothing to cancel, OK only

protected:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    // The last column takes the width the others leave, at any size.
    void FitLastColumn();

    wxStaticText* m_staticText = nullptr;
    wxListView* m_list = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(FileOperationsPreview);
    wxDECLARE_EVENT_TABLE();
};

#endif
