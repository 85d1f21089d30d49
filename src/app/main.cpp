// The program's entry point; everything else lives in the libraries.
#include "app/kinscopeapp.h"

wxIMPLEMENT_APP(KinscopeApp);
