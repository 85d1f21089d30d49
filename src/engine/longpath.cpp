#include "engine/longpath.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Closes a folder of the walk unless it is the caller's.
void Release(int fd, int callers)
{
    if (fd != callers && fd >= 0)
    {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
}
} // namespace

int OpenLongPath(int dirFd, const std::string& path, int flags, mode_t mode)
{
    if (path.size() < PATH_MAX)
    {
        const int fd = openat(dirFd, path.c_str(), flags, mode);
        if (fd >= 0 || errno != ENAMETOOLONG)
            return fd;
    }
    int base = dirFd;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/')
    {
        base = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (base < 0)
            return -1;
        while (pos < path.size() && path[pos] == '/')
            ++pos;
    }
    // Every piece ends at a separator and is short enough to be opened whole;
    // O_PATH needs only the right to pass through each folder.
    while (path.size() - pos >= PATH_MAX)
    {
        const size_t cut = path.rfind('/', pos + PATH_MAX - 1);
        if (cut == std::string::npos || cut <= pos)
        {
            Release(base, dirFd);
            errno = ENAMETOOLONG; // one name longer than the system allows
            return -1;
        }
        const std::string piece = path.substr(pos, cut - pos);
        const int next = openat(base, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        Release(base, dirFd);
        if (next < 0)
            return -1;
        base = next;
        pos = cut + 1;
        while (pos < path.size() && path[pos] == '/')
            ++pos;
    }
    const int fd = openat(base, pos < path.size() ? path.c_str() + pos : ".", flags, mode);
    Release(base, dirFd);
    return fd;
}
