#ifndef KESTRINE_PLATFORM_REMOVABLE_H
#define KESTRINE_PLATFORM_REMOVABLE_H

#include <wx/string.h>

#include <string>

// One line of /proc/self/mountinfo, as far as the removable test needs it.
struct MountEntry
{
    std::string mountPoint;
    std::string majorMinor; // "8:17"
    std::string source;     // "/dev/sdb1", or whatever the file system names
};

// The mount that holds an absolute path: the longest mount point that is the
// path or one of its parent folders; a later line wins over an earlier one
// with the same mount point (it was mounted over it).
bool FindMountOf(const std::string& mountinfo, const std::string& path, MountEntry* entry);

// Desktops mount USB sticks and memory cards below these folders.
bool IsBelowRemovableMediaFolder(const std::string& path);

// Whether the block device of a mount is flagged removable under sysRoot
// ("/sys" on a live system); for a partition the flag of its disk counts.
bool IsMountDeviceRemovable(const std::string& sysRoot, const MountEntry& entry);

// True when the path lies on a removable drive: below /media or /run/media,
// or on a file system whose block device is removable.
bool IsOnRemovableDrive(const wxString& path);

#endif
