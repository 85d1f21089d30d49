// Placeholder so the program links; the file operations replace this file.
#include "frame/kestrine.h"

void Kestrine::OnCopyFiles(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnMoveFiles(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnDeleteFiles(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::DeleteMarkedFiles(bool WXUNUSED(allowUndo)) {}
