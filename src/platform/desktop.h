#ifndef KESTRINE_PLATFORM_DESKTOP_H
#define KESTRINE_PLATFORM_DESKTOP_H

#include <wx/string.h>

#include <functional>

// The desktop's services for single files: open with the default
// application, show in the file manager, show the file manager's properties.
// The file manager is reached over the session bus through the standard
// org.freedesktop.FileManager1 interface; when nobody answers there, the
// caller's fallback runs instead.

typedef struct _GDBusConnection GDBusConnection;

// Runs once the file manager declined or could not be reached. It is always
// called from the event loop, never from inside the call that started it.
using DesktopFallback = std::function<void()>;

// "file:///a%20b/c.txt" for "/a b/c.txt"; empty for a relative path.
wxString PathToFileUri(const wxString& path);

// The folder that holds the file: no trailing separator except for "/".
wxString ContainingDirectory(const wxString& path);

// Hands the file to the desktop's program for its type. False, with the
// reason in *error (for the user), when no program is set up for the type
// or it could not be started.
bool OpenWithDefaultApplication(const wxString& path, wxString* error = nullptr);

// The file manager with the file selected in its folder; where no file
// manager answers, the folder is opened with its default application.
void ShowInFileManager(const wxString& path);

// The file manager's properties window of the file; where no file manager
// answers (or it lacks the method), `fallback` runs.
void ShowFileManagerProperties(const wxString& path, DesktopFallback fallback);

// The call behind the two above, on a given bus connection (the session bus
// when null). `method` is "ShowItems", "ShowFolders" or "ShowItemProperties".
// Returns at once; the answer arrives through the event loop.
void CallFileManager(GDBusConnection* bus, const char* method, const wxString& path,
                     DesktopFallback fallback);

#endif
