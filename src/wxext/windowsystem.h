#ifndef KESTRINE_WXEXT_WINDOWSYSTEM_H
#define KESTRINE_WXEXT_WINDOWSYSTEM_H

#include <functional>

class wxTopLevelWindow;

// What the toolkit does not offer for top-level windows on the desktop.

// Gives the window an input group of its own, so that a modal dialog shown
// before or after does not take its mouse and keyboard: a modal dialog holds
// the input of its own group only. Meant for windows read beside a modal
// dialog (the help). False when the toolkit offers no groups.
bool SeparateFromModalDialogs(wxTopLevelWindow* window);

// Calls action from the event loop once the window is on the screen (mapped
// by the X server, after a window manager has taken it in). A dialog that
// belongs to the window, shown earlier, could be stacked below it. The
// window is shown already or about to be; action runs once.
void CallWhenMapped(wxTopLevelWindow* window, std::function<void()> action);

#endif
