#include "engine/filelinks.h"

#include "engine/filecompare.h"
#include "engine/filedata.h"
#include "engine/longpath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
        {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

CLinkResult Outcome(LinkOutcome outcome, int error = 0)
{
    CLinkResult result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

LinkOutcome OutcomeOf(FileState state)
{
    switch (state)
    {
    case FileState::Changed:
        return LinkOutcome::Changed;
    case FileState::Missing:
        return LinkOutcome::Missing;
    case FileState::Unreachable:
        return LinkOutcome::Unreachable;
    case FileState::Unchanged:
        break;
    }
    return LinkOutcome::Linked;
}

// Both files still as the search saw them: Linked, or why not.
CLinkResult CheckBoth(const CFileStamp& file, const CFileStamp& twin)
{
    const FileState state = CheckStamp(file);
    if (state != FileState::Unchanged)
        return Outcome(OutcomeOf(state), state == FileState::Unreachable ? errno : 0);
    if (CheckStamp(twin) != FileState::Unchanged)
        return Outcome(LinkOutcome::TwinChanged);
    return Outcome(LinkOutcome::Linked);
}

// The folder of a path and its last name.
void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        *folder = ".";
        *name = path;
        return;
    }
    *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = path.substr(slash + 1);
}

void Touch(TouchedFiles* touched, const struct stat& st)
{
    if (touched)
        touched->push_back({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                            FileTimeToNanoseconds(st.st_ctim)});
}

// A name for the link before it takes the duplicate's place: hidden, and
// unlikely to meet one already there (linkat refuses to replace one).
std::string TemporaryName(unsigned attempt)
{
    static std::atomic<unsigned> counter(0);
    char name[64];
    std::snprintf(name, sizeof name, ".kestrine-link-%ld-%u-%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), attempt);
    return name;
}

// The twin's stamp, but for its change time, which the new link changed.
bool IsTwinButForChangeTime(const CFileStamp& twin, const struct stat& st)
{
    CFileStamp withoutChangeTime = twin;
    withoutChangeTime.changeTimeNs = 0;
    return CompareStamp(withoutChangeTime, st) == FileState::Unchanged;
}

// Puts the link named temporary in the place of the duplicate, both in
// folder, once the duplicate there was checked a last time and is held
// open (*old). Where the file system can, the two names are exchanged in one
// step and the file that comes out under the temporary name must be the one
// checked, or it goes back: nothing that took the duplicate's place in the
// meantime is lost. Elsewhere the link is renamed over the duplicate.
// *stranded is set when a file that had to go back could not: it is still
// there under the temporary name, which must then stay.
CLinkResult PutInPlace(int folder, const std::string& temporary, const std::string& name,
                       const CFileStamp& file, Fd* old, bool* stranded)
{
    *stranded = false;
    old->Reset(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat before;
    if (old->get() < 0 || ::fstat(old->get(), &before) != 0)
        return Outcome(errno == ENOENT ? LinkOutcome::Missing : LinkOutcome::Unreachable, errno);
    if (CompareStamp(file, before) != FileState::Unchanged)
        return Outcome(LinkOutcome::Changed);
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0)
    {
        struct stat out;
        if (::fstatat(folder, temporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
            out.st_dev == before.st_dev && out.st_ino == before.st_ino)
            return Outcome(LinkOutcome::Linked);
        if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0)
        {
            *stranded = true;
            return Outcome(LinkOutcome::Failed, errno);
        }
        return Outcome(LinkOutcome::Changed);
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Outcome(LinkOutcome::Failed, errno);
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        return Outcome(LinkOutcome::Failed, errno);
    return Outcome(LinkOutcome::Linked);
}
struct Extent
{
    uint64_t logical;
    uint64_t physical;
    uint64_t length;
};

// The file's extents, those that continue one another joined (file systems
// split them as they please); false when the map is not known or holds
// extents whose place is not plainly on the disk.
bool ExtentMap(int fd, std::vector<Extent>* extents)
{
    const unsigned batch = 256;
    std::vector<uint64_t> storage((sizeof(fiemap) + batch * sizeof(fiemap_extent)) / 8 + 1);
    auto* map = reinterpret_cast<fiemap*>(storage.data());
    const uint32_t unclear = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_ENCODED |
                             FIEMAP_EXTENT_NOT_ALIGNED | FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL;
    uint64_t start = 0;
    for (;;)
    {
        std::fill(storage.begin(), storage.end(), 0);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = batch;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0)
            return false;
        if (map->fm_mapped_extents == 0)
            return true;
        for (uint32_t i = 0; i < map->fm_mapped_extents; ++i)
        {
            const fiemap_extent& e = map->fm_extents[i];
            if (e.fe_flags & unclear)
                return false;
            Extent* last = extents->empty() ? nullptr : &extents->back();
            if (last && last->logical + last->length == e.fe_logical &&
                last->physical + last->length == e.fe_physical)
                last->length += e.fe_length;
            else
                extents->push_back({e.fe_logical, e.fe_physical, e.fe_length});
            if (e.fe_flags & FIEMAP_EXTENT_LAST)
                return true;
            start = e.fe_logical + e.fe_length;
        }
    }
}

// Whether two files lie in the very same extents of the disk.
bool SameExtents(int a, int b)
{
    std::vector<Extent> ea, eb;
    if (!ExtentMap(a, &ea) || !ExtentMap(b, &eb) || ea.empty() || ea.size() != eb.size())
        return false;
    for (size_t i = 0; i < ea.size(); ++i)
    {
        if (ea[i].logical != eb[i].logical || ea[i].physical != eb[i].physical ||
            ea[i].length != eb[i].length)
            return false;
    }
    return true;
}
} // namespace

CLinkResult ReplaceWithHardLink(const CFileStamp& file, const CFileStamp& twin, TouchedFiles* touched,
                                const std::function<bool()>& cancelled)
{
    CLinkResult checked = CheckBoth(file, twin);
    if (checked.outcome != LinkOutcome::Linked)
        return checked;
    if (file.device != twin.device)
        return Outcome(LinkOutcome::Unsupported, EXDEV);
    const std::string fileBytes = StampPathBytes(file);
    const std::string twinBytes = StampPathBytes(twin);
    struct stat fileSt, twinSt;
    if (LstatLongPath(fileBytes, &fileSt) != 0)
        return Outcome(LinkOutcome::Unreachable, errno);
    if (LstatLongPath(twinBytes, &twinSt) != 0)
        return Outcome(LinkOutcome::TwinChanged, errno);
    // The path would take the kept file's owner and permissions: a private
    // copy must not become readable by others, nor one user's file another's.
    if (fileSt.st_uid != twinSt.st_uid || fileSt.st_gid != twinSt.st_gid ||
        (fileSt.st_mode & 07777) != (twinSt.st_mode & 07777))
        return Outcome(LinkOutcome::OwnerDiffers);

    CompareProgress progress;
    if (cancelled)
        progress = [&cancelled](uint64_t, uint64_t) { return !cancelled(); };
    const ContentComparison compared = CompareFileContents(twinBytes, fileBytes, progress);
    switch (compared.match)
    {
    case ContentMatch::Identical:
        break;
    case ContentMatch::Different:
        return Outcome(LinkOutcome::Different);
    case ContentMatch::Unreadable:
        return Outcome(LinkOutcome::Failed, compared.error);
    case ContentMatch::Cancelled:
        return Outcome(LinkOutcome::Cancelled);
    }
    // Written to while they were compared?
    checked = CheckBoth(file, twin);
    if (checked.outcome != LinkOutcome::Linked)
        return checked;

    std::string fileFolder, fileName, twinFolder, twinName;
    SplitPath(fileBytes, &fileFolder, &fileName);
    SplitPath(twinBytes, &twinFolder, &twinName);
    const Fd folder(OpenLongPath(AT_FDCWD, fileFolder, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return Outcome(LinkOutcome::Unreachable, errno);
    const Fd twinDir(OpenLongPath(AT_FDCWD, twinFolder, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (twinDir.get() < 0)
        return Outcome(LinkOutcome::TwinChanged, errno);

    std::string temporary;
    for (unsigned attempt = 0;; ++attempt)
    {
        temporary = TemporaryName(attempt);
        if (::linkat(twinDir.get(), twinName.c_str(), folder.get(), temporary.c_str(), 0) == 0)
            break;
        if (errno == EEXIST && attempt < 100)
            continue;
        const int error = errno;
        return Outcome(error == EXDEV ? LinkOutcome::Unsupported : LinkOutcome::Failed, error);
    }
    // From here on the temporary link goes whatever happens, unless it took
    // the duplicate's place.
    const auto undo = [&](CLinkResult result)
    {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return result;
    };
    struct stat st;
    if (::fstatat(folder.get(), temporary.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return undo(Outcome(LinkOutcome::Failed, errno));
    if (!IsTwinButForChangeTime(twin, st))
        return undo(Outcome(LinkOutcome::TwinChanged));
    Fd old;
    bool stranded = false;
    const CLinkResult placed = PutInPlace(folder.get(), temporary, fileName, file, &old, &stranded);
    if (stranded)
    {
        CLinkResult result = placed;
        result.leftBehind = (fileFolder == "/" ? fileFolder : fileFolder + "/") + temporary;
        return result;
    }
    if (placed.outcome != LinkOutcome::Linked)
        return undo(placed);

    CLinkResult result = Outcome(LinkOutcome::Linked);
    // After an exchange the old file is still named temporary; after a
    // rename the name is gone already.
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    if (old.get() >= 0 && ::fstat(old.get(), &st) == 0)
    {
        if (st.st_nlink == 0)
            result.bytesFreed = static_cast<uint64_t>(st.st_blocks) * 512;
        else
            Touch(touched, st);
    }
    if (::fstatat(folder.get(), fileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        Touch(touched, st);
    return result;
}

CLinkResult ShareExtents(const CFileStamp& file, const CFileStamp& twin, TouchedFiles* touched)
{
    const CLinkResult checked = CheckBoth(file, twin);
    if (checked.outcome != LinkOutcome::Linked)
        return checked;
    const int flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const Fd source(OpenLongPath(AT_FDCWD, StampPathBytes(twin), flags));
    struct stat st;
    if (source.get() < 0 || ::fstat(source.get(), &st) != 0 || CompareStamp(twin, st) != FileState::Unchanged)
        return Outcome(LinkOutcome::TwinChanged, source.get() < 0 ? errno : 0);
    // Read-only is enough for the file's owner and for root; another user
    // who may write to it needs it open for writing (so do older kernels).
    const std::string fileBytes = StampPathBytes(file);
    Fd target(OpenLongPath(AT_FDCWD, fileBytes, flags));
    if (target.get() < 0)
        return Outcome(errno == ENOENT ? LinkOutcome::Missing : LinkOutcome::Unreachable, errno);
    if (::fstat(target.get(), &st) != 0)
        return Outcome(LinkOutcome::Unreachable, errno);
    if (CompareStamp(file, st) != FileState::Unchanged)
        return Outcome(LinkOutcome::Changed);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (SameExtents(source.get(), target.get()))
        return Outcome(LinkOutcome::AlreadyShared);

    std::vector<uint64_t> storage((sizeof(file_dedupe_range) + sizeof(file_dedupe_range_info)) / 8 + 1);
    auto* range = reinterpret_cast<file_dedupe_range*>(storage.data());
    bool reopened = false;
    CLinkResult result = Outcome(LinkOutcome::Linked);
    uint64_t offset = 0;
    while (offset < size)
    {
        std::fill(storage.begin(), storage.end(), 0);
        range->src_offset = offset;
        range->src_length = std::min(size - offset, kDedupeChunk);
        range->dest_count = 1;
        range->info[0].dest_fd = target.get();
        range->info[0].dest_offset = offset;
        int error = 0;
        if (::ioctl(source.get(), FIDEDUPERANGE, range) != 0)
            error = errno;
        else if (range->info[0].status < 0)
            error = -range->info[0].status;
        else if (range->info[0].status == FILE_DEDUPE_RANGE_DIFFERS)
        {
            result.outcome = LinkOutcome::Different;
            break;
        }
        if ((error == EPERM || error == EACCES || (error == EINVAL && offset == 0)) && !reopened)
        {
            reopened = true;
            const int writable = OpenLongPath(AT_FDCWD, fileBytes, (flags & ~O_RDONLY) | O_WRONLY);
            if (writable >= 0 && ::fstat(writable, &st) == 0 &&
                CompareStamp(file, st) == FileState::Unchanged)
            {
                target.Reset(writable);
                continue;
            }
            if (writable >= 0)
                ::close(writable);
        }
        if (error != 0)
        {
            result.error = error;
            result.outcome = offset == 0 && (error == EOPNOTSUPP || error == ENOTTY || error == EINVAL ||
                                             error == EXDEV || error == ETXTBSY)
                                 ? LinkOutcome::Unsupported
                                 : LinkOutcome::Failed;
            break;
        }
        const uint64_t done = range->info[0].bytes_deduped;
        if (done == 0)
        {
            result.outcome = LinkOutcome::Incomplete;
            break;
        }
        offset += done;
        result.bytesFreed += done;
    }
    if (result.outcome != LinkOutcome::Linked && result.bytesFreed != 0 &&
        result.outcome != LinkOutcome::Different)
        result.outcome = LinkOutcome::Incomplete;
    if (::fstat(target.get(), &st) == 0)
        Touch(touched, st);
    if (::fstat(source.get(), &st) == 0)
        Touch(touched, st);
    return result;
}

CLinkApplier::CLinkApplier(LinkMode mode, std::function<bool()> cancelled)
    : m_mode(mode), m_cancelled(std::move(cancelled))
{
}

CFileStamp CLinkApplier::AsLeftByThisRun(const CFileStamp& stamp) const
{
    CFileStamp now = stamp;
    const auto known = m_changeTimes.find({stamp.device, stamp.inode});
    if (stamp.inode != 0 && known != m_changeTimes.end())
        now.changeTimeNs = known->second;
    return now;
}

CLinkResult CLinkApplier::Apply(const CLinkAction& action)
{
    if (action.step != LinkStep::Link)
        return Outcome(LinkOutcome::Failed, EINVAL);
    const CFileStamp file = AsLeftByThisRun(action.file);
    const CFileStamp twin = AsLeftByThisRun(action.twin);
    TouchedFiles touched;
    const CLinkResult result = m_mode == LinkMode::HardLink
                                   ? ReplaceWithHardLink(file, twin, &touched, m_cancelled)
                                   : ShareExtents(file, twin, &touched);
    for (const CTouchedFile& t : touched)
        m_changeTimes[{t.device, t.inode}] = t.changeTimeNs;
    return result;
}
