// Placeholder so the program links; the search command replaces this file.
#include "frame/kestrine.h"

void Kestrine::OnSearch(wxCommandEvent& WXUNUSED(event))
{
}
