#ifndef KESTRINE_FILEOPS_FILEOPERATIONS_H
#define KESTRINE_FILEOPS_FILEOPERATIONS_H

#include "fileops/fileguard.h"
#include "fileops/fileopkind.h"
#include "wxext/dialogex.h"

#include <wx/arrstr.h>

#include <string>
#include <vector>

class wxCheckBox;
class wxFileDataObject;
class wxListView;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

#define ID_FILEOPERATIONS 10035
#define ID_FILEOPERATIONS_LIST 10036
#define ID_FILEOPERATIONS_COPY 10037
#define ID_FILEOPERATIONS_PATH 10040
#define ID_FILEOPERATIONS_PRESERVE 10041
#define ID_FILEOPERATIONS_MOVE 10042
#define ID_FILEOPERATIONS_DELETE 10043
#define SYMBOL_FILEOPERATIONS_STYLE (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL)

// Where the user chooses what to do with the marked rows: copy them into a
// folder, move them there or delete them, optionally keeping their folders
// below the start path each lies in. OK builds a file operation job and runs
// it.
//
// Before ShowModal the caller sets m_startPaths, fills m_files and sets
// m_canPreserve and m_operation.
class FileOperations : public wxDialogEx
{
public:
    FileOperations();
    FileOperations(wxWindow* parent, wxWindowID id = ID_FILEOPERATIONS,
                   const wxString& caption = _("File Operations"), const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = SYMBOL_FILEOPERATIONS_STYLE);

    bool Create(wxWindow* parent, wxWindowID id = ID_FILEOPERATIONS,
                const wxString& caption = _("File Operations"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = SYMBOL_FILEOPERATIONS_STYLE,
                const wxString& name = wxASCII_STR(wxDialogNameStr)) override;

    wxListView* GetList() const { return m_list; }
    wxRadioButton* GetCopyButton() const { return m_copyButton; }
    wxRadioButton* GetMoveButton() const { return m_moveButton; }
    wxRadioButton* GetDeleteButton() const { return m_deleteButton; }
    wxTextCtrl* GetPathText() const { return m_pathText; }
    wxCheckBox* GetPreserveBox() const { return m_preserveBox; }

    // The file of a row: its path in m_files, not the row's text, which
    // shows undecodable bytes escaped.
    wxString RowPath(long row) const;
    // What dragging rows out of the dialog hands over: the selected rows'
    // paths, top to bottom, as a file list (text/uri-list on GTK).
    void FillFileDataObject(wxFileDataObject& data) const;

    wxString m_targetPath;
    bool m_preserveStructure = true;
    // The files, with their groups: a delete or move that would take every
    // copy of a group away asks first, and each file is checked before it is
    // touched (files given by paths alone: no such checks).
    CChosenFiles m_files;
    // The search's start folders, one per entry as the search wrote them
    // (a folder name may hold any character but "/").
    wxArrayString m_startPaths;
    FileOpKind m_operation = FileOpKind::Copy; // selected at start-up: copy or move
    bool m_canPreserve = true;
    // The Keep folders (the system's bytes): their files are never replaced.
    std::vector<std::string> m_keepFolders;
    // Set once an operation ran (also when cut short): files may be gone,
    // by this operation or by anything else meanwhile.
    bool m_filesChanged = false;

protected:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnListSize(wxSizeEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxListView* m_list = nullptr;
    wxRadioButton* m_copyButton = nullptr;
    wxRadioButton* m_moveButton = nullptr;
    wxRadioButton* m_deleteButton = nullptr;
    wxTextCtrl* m_pathText = nullptr;
    wxCheckBox* m_preserveBox = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(FileOperations);
    wxDECLARE_EVENT_TABLE();
};

#endif
