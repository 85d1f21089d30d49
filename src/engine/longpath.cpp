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

namespace
{
// Runs call(folder descriptor, last name) on the folder that holds path,
// opened in pieces when the path is too long for one call.
template <typename Call> int AtParent(const std::string& path, Call call)
{
    if (path.size() < PATH_MAX)
    {
        const int result = call(AT_FDCWD, path.c_str());
        if (result == 0 || errno != ENAMETOOLONG)
            return result;
    }
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const size_t slash = path.rfind('/', end - 1);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1,
                                         end - (slash == std::string::npos ? 0 : slash + 1));
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const int dir = OpenLongPath(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    const int result = call(dir, name.c_str());
    Release(dir, AT_FDCWD);
    return result;
}
} // namespace

int LstatLongPath(const std::string& path, struct stat* st)
{
    return AtParent(path,
                    [st](int dir, const char* name) { return fstatat(dir, name, st, AT_SYMLINK_NOFOLLOW); });
}

int UnlinkLongPath(const std::string& path)
{
    return AtParent(path, [](int dir, const char* name) { return unlinkat(dir, name, 0); });
}
