#ifndef KESTRINE_APP_KINSCOPEAPP_H
#define KESTRINE_APP_KINSCOPEAPP_H

#include <wx/app.h>

// Bootstrap application object; the real start-up replaces it.
class KinscopeApp : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(KinscopeApp);

#endif
