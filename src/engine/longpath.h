#ifndef KESTRINE_ENGINE_LONGPATH_H
#define KESTRINE_ENGINE_LONGPATH_H

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// Opens a path of any length, relative to dirFd (AT_FDCWD: the working
// folder; ignored for an absolute path). A path the system takes whole is
// opened in one call; a longer one (ENAMETOOLONG) is walked in pieces
// shorter than PATH_MAX, each opened relative to the folder before, so files
// below a path longer than PATH_MAX can still be read. Returns the
// descriptor, or -1 with errno set.
int OpenLongPath(int dirFd, const std::string& path, int flags, mode_t mode = 0);

// lstat and unlink for an absolute or relative path of any length, the same
// way: 0, or -1 with errno set. A file that is there is never reported as
// missing only because its path is long.
int LstatLongPath(const std::string& path, struct stat* st);
int UnlinkLongPath(const std::string& path);

#endif
