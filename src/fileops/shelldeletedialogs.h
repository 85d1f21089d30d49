#ifndef KESTRINE_FILEOPS_SHELLDELETEDIALOGS_H
#define KESTRINE_FILEOPS_SHELLDELETEDIALOGS_H

#include "platform/shellfileop.h"

class wxWindow;

// Gives a desktop delete request its windows, owned by owner: the question
// before it, a progress window once the run takes a while (Cancel stops it),
// and the report of the files left in place.
void AttachShellDeleteDialogs(ShellFileOpBlock& op, wxWindow* owner);

#endif
