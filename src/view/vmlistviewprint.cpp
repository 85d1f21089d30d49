// Placeholder so the program links; the list printing replaces this file.
#include "view/vmlistview.h"

void CVmListView::PrintList() {}
void CVmListView::PreviewList() {}
void CVmListView::PageSetupList() {}
