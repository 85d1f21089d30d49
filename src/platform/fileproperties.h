#ifndef KESTRINE_PLATFORM_FILEPROPERTIES_H
#define KESTRINE_PLATFORM_FILEPROPERTIES_H

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <sys/types.h>

// What the program's own properties dialog shows of one file.
struct CFileProperties
{
    bool ok = false; // false: the file could not be examined; see error
    wxString error;  // the system's text for the failure
    wxString path;
    std::uint64_t size = 0;
    wxDateTime modTime;
    mode_t mode = 0;
    wxString owner; // user name, or the numeric id when it has no name
    wxString group;
};

// Examines the file itself; a symbolic link is followed to its target, as
// the scan does.
CFileProperties ReadFileProperties(const wxString& path);

// "-rw-r--r--": the type letter and the nine permission letters, with the
// set-user-id, set-group-id and sticky bits shown as s/S and t/T.
wxString FormatPermissions(mode_t mode);

// "0644": the permission and special bits in octal.
wxString FormatPermissionsOctal(mode_t mode);

// The name of a user or group id, or the id in decimal when it has none.
wxString UserNameOf(uid_t uid);
wxString GroupNameOf(gid_t gid);

#endif
