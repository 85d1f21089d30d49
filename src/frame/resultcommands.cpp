// Placeholder so the program links; the result commands replace this file.
#include "frame/kestrine.h"

void Kestrine::OnOpen(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnSaveAs(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnSelectDuplicates(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnProperties(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnExplore(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnHelpContents(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnAbout(wxCommandEvent& WXUNUSED(event)) {}
void Kestrine::OnListItemSelected(wxListEvent& event) { event.Skip(); }
void Kestrine::OnListItemDeselected(wxListEvent& event) { event.Skip(); }
void Kestrine::OnListDoubleClick(wxMouseEvent& event) { event.Skip(); }
void Kestrine::OnListContextMenu(wxContextMenuEvent& event) { event.Skip(); }
