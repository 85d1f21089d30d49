#include "app/kinscopeapp.h"

#include <wx/frame.h>

bool KinscopeApp::OnInit()
{
    (new wxFrame(nullptr, wxID_ANY, "Kestrine"))->Show(true);
    return true;
}
