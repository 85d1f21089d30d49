#include "engine/dirlisting.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
inline bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
} // namespace

std::unique_ptr<CDirListing> ReadDirListing(const std::string& dirBytes, bool withDirs,
                                            const std::atomic<bool>* stop)
{
    std::unique_ptr<CDirListing> listing(new CDirListing());
    const int fd = open(dirBytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        listing->error = errno;
        return listing;
    }
    struct stat dirStat;
    DIR* dir = fstat(fd, &dirStat) == 0 ? fdopendir(fd) : nullptr;
    if (!dir)
    {
        listing->error = errno;
        close(fd);
        return listing;
    }
    listing->opened = true;
    listing->device = dirStat.st_dev;
    for (;;)
    {
        errno = 0;
        const struct dirent* ent = readdir(dir);
        if (!ent)
        {
            listing->error = errno; // 0 at the end of the folder
            break;
        }
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const unsigned char type = ent->d_type;
        if (IsDotOrDotDot(ent->d_name) ||
            !(type == DT_UNKNOWN || type == DT_REG || (type == DT_DIR && withDirs)))
            continue;
        struct stat st;
        if (fstatat(fd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            listing->failed.push_back({ent->d_name, errno, type == DT_DIR});
            continue;
        }
        const bool isDir = S_ISDIR(st.st_mode);
        if (!(S_ISREG(st.st_mode) || (isDir && withDirs)))
            continue;
        listing->entries.emplace_back();
        CDirListing::Entry& e = listing->entries.back();
        e.name = ent->d_name;
        e.isDir = isDir;
        e.mode = st.st_mode;
        e.owner = st.st_uid;
        e.group = st.st_gid;
        e.size = static_cast<uint64_t>(st.st_size);
        e.modTime = st.st_mtim;
        e.device = st.st_dev;
        e.inode = st.st_ino;
    }
    closedir(dir);
    return listing;
}
