#ifndef KESTRINE_FRAME_FILEPROPERTIESDLG_H
#define KESTRINE_FRAME_FILEPROPERTIESDLG_H

#include "platform/fileproperties.h"

#include "wxext/dialogex.h"

class wxTextCtrl;

#include <utility>
#include <vector>

// Label and value lines of the properties dialog for one file, in the order
// shown. A file that could not be examined gives its path and the reason.
std::vector<std::pair<wxString, wxString>> FilePropertyLines(const CFileProperties& props);

// The program's own properties window of one file, for desktops whose file
// manager offers none: path, size, modification time, permissions, owner
// and group, as selectable read-only texts.
class FilePropertiesDlg : public wxDialogEx
{
    wxDECLARE_DYNAMIC_CLASS(FilePropertiesDlg);

public:
    FilePropertiesDlg() = default;
    FilePropertiesDlg(wxWindow* parent, const CFileProperties& props, wxWindowID id = wxID_ANY,
                      const wxString& caption = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize,
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    using wxDialogEx::Create;
    bool Create(wxWindow* parent, const CFileProperties& props, wxWindowID id = wxID_ANY,
                const wxString& caption = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    // The value shown beside a label, empty when there is no such line.
    wxString GetShownValue(const wxString& label) const;

private:
    void CreateControls(const CFileProperties& props);

    // Each label with the field that shows its value.
    std::vector<std::pair<wxString, wxTextCtrl*>> m_fields;
};

#endif
