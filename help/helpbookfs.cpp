// The help book is a zip archive; the HTML help reads its pages through the
// archive file system, which has to be registered before the book is opened.
// Linked straight into each program (not through a library) so the module
// cannot be dropped by the linker for want of a reference.
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/module.h>

class HelpBookFileSystemModule : public wxModule
{
public:
    bool OnInit() override
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(HelpBookFileSystemModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(HelpBookFileSystemModule, wxModule);
