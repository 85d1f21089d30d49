/*
 * Reads one folder into a CDirListing: it opens the folder relative to a held parent handle, or by
 * path without one, records the folder's device and inode, reads raw entries with getdents64 and
 * checks each entry with fstatat. CDirHandle owns a descriptor and counts the live ones, and
 * ReadDirListingAt uses that count to decide whether to keep the folder open for its subfolders.
 */
#include "engine/dirlisting.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/longpath.h"

// A relaxed count is enough, because it orders no other data and only gates how many handles are
// kept.
std::atomic<unsigned> CDirHandle::s_open{0};

CDirHandle::CDirHandle(int fd) : m_fd(fd)
{
    s_open.fetch_add(1, std::memory_order_relaxed);
}

CDirHandle::~CDirHandle()
{
    // The handle owns its descriptor, so the last shared owner to let go closes the folder.
    close(m_fd);
    s_open.fetch_sub(1, std::memory_order_relaxed);
}

namespace
{
inline bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entries of an open folder, read with getdents64 so that the folder
// stays open afterwards for its subfolders.
void ReadEntries(int fd, CDirListing& listing, bool withDirs, const std::atomic<bool>* stop)
{
    // The alignment lets the dirent64 casts below read aligned records; each call fills up to 32
    // KiB.
    alignas(struct dirent64) char buffer[32768];
    for (;;)
    {
        // Each call continues where the previous one stopped on this descriptor, and returns 0 at
        // the end of the folder.
        const ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            listing.error = errno;
            return;
        }
        for (ssize_t pos = 0; pos < n;)
        {
            const struct dirent64* ent = reinterpret_cast<const struct dirent64*>(buffer + pos);
            // The position advances before any check, so every continue moves on to the next
            // record.
            pos += ent->d_reclen;
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const unsigned char type = ent->d_type;
            // DT_UNKNOWN passes because some file systems leave d_type unset; fstatat then
            // decides. Links and other types are dropped without a stat.
            if (IsDotOrDotDot(ent->d_name) ||
                !(type == DT_UNKNOWN || type == DT_REG || (type == DT_DIR && withDirs)))
                continue;
            struct stat st;
            // Without following links, an entry replaced by a link since it was listed is examined
            // as a link and then dropped as not regular.
            if (fstatat(fd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            {
                // isDir here comes from d_type alone, because no status could be read.
                listing.failed.push_back({ent->d_name, errno, type == DT_DIR});
                continue;
            }
            const bool isDir = S_ISDIR(st.st_mode);
            if (!(S_ISREG(st.st_mode) || (isDir && withDirs)))
                continue;
            listing.entries.emplace_back();
            CDirListing::Entry& e = listing.entries.back();
            e.name = ent->d_name;
            e.isDir = isDir;
            e.mode = st.st_mode;
            e.owner = st.st_uid;
            e.group = st.st_gid;
            e.size = static_cast<uint64_t>(st.st_size);
            e.modTime = st.st_mtim;
            e.changeTime = st.st_ctim;
            e.device = st.st_dev;
            e.inode = st.st_ino;
        }
    }
}
} // namespace

std::unique_ptr<CDirListing> ReadDirListingAt(const CDirPlace& place, bool withDirs, unsigned keepLimit,
                                              const std::atomic<bool>* stop)
{
    std::unique_ptr<CDirListing> listing(new CDirListing());
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
    // Never follows a link in place of a subfolder: the listing said it
    // was a folder, and a link put there since must not lead elsewhere.
    const int fd = place.parent ? openat(place.parent->fd(), place.name.c_str(), flags | O_NOFOLLOW)
                                : OpenLongPath(AT_FDCWD, place.path, flags);
    if (fd < 0)
    {
        listing->error = errno;
        return listing;
    }
    struct stat dirStat;
    if (fstat(fd, &dirStat) != 0)
    {
        listing->error = errno;
        close(fd);
        return listing;
    }
    // Device and inode are recorded so that a later reopen of this folder can be checked against
    // them.
    listing->opened = true;
    listing->device = dirStat.st_dev;
    listing->inode = dirStat.st_ino;
    ReadEntries(fd, *listing, withDirs, stop);
    // ReadDirListing passes a keepLimit of 0, so a folder read by path is always closed here.
    if (keepLimit > 0 && CDirHandle::OpenCount() < keepLimit)
        listing->handle = std::make_shared<CDirHandle>(fd);
    else
        close(fd);
    return listing;
}

std::unique_ptr<CDirListing> ReadDirListing(const std::string& dirBytes, bool withDirs,
                                            const std::atomic<bool>* stop)
{
    CDirPlace place;
    place.path = dirBytes;
    return ReadDirListingAt(place, withDirs, 0, stop);
}
