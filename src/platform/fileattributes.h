#ifndef KESTRINE_PLATFORM_FILEATTRIBUTES_H
#define KESTRINE_PLATFORM_FILEATTRIBUTES_H

#include <wx/string.h>

// What the file operations need to know about a path before touching it.
// "Protected" stands for the read-only, hidden and system attributes as the
// scan derives them (no write permission for this user, a leading dot, owned
// by root), and also for a file whose owner has no write permission, which
// counts even for root.
struct PathState
{
    bool exists = false;
    bool isDirectory = false;
    bool isProtected = false;
};

// Follows symbolic links, as opening the path would.
PathState GetPathState(const wxString& path);

// The counterpart of resetting a file's attributes to normal: gives the owner
// write permission. False (with errno set) when the mode cannot be changed.
bool ClearReadOnly(const wxString& path);

// The system's text for an errno value, in the user's language.
wxString SystemErrorText(int error);

#endif
