#include "platform/filecopy.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the descriptor and removes the temporary file unless the copy was
// committed, whatever way the copy ends.
class TempFile
{
public:
    explicit TempFile(const std::string& destination)
    {
        const size_t slash = destination.find_last_of('/');
        const std::string dir =
            slash == std::string::npos ? std::string(".") : destination.substr(0, slash + 1);
        m_path = dir + ".kestrine-copy-XXXXXX";
        m_fd = ::mkostemp(&m_path[0], O_CLOEXEC);
        if (m_fd < 0)
            m_path.clear();
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void Committed() { m_path.clear(); }

private:
    std::string m_path;
    int m_fd = -1;
};

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One block through the kernel when the file systems allow it, else through a
// buffer. Returns the bytes moved (0 at the end of the source) or -1.
ssize_t CopyBlock(int in, int out, bool& useKernelCopy, std::vector<char>& buffer)
{
    if (useKernelCopy)
    {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyBlockSize, 0);
        if (n > 0)
            return n;
        if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
            errno != EBADF && errno != EPERM)
            return -1;
        // Not supported here, or an early end that a plain read may still
        // contradict (pseudo files): the buffered path decides.
        useKernelCopy = false;
    }
    if (buffer.empty())
        buffer.resize(kCopyBlockSize);
    ssize_t n;
    do
        n = ::read(in, buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n;
    return WriteAll(out, buffer.data(), static_cast<size_t>(n)) ? n : -1;
}

bool Fail(int* error, int code)
{
    if (error)
        *error = code;
    return false;
}

// What tells a changed file from an unchanged one without reading it.
struct Stamp
{
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
    struct timespec changed;

    explicit Stamp(const struct stat& st)
        : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(st.st_mtim), changed(st.st_ctim)
    {
    }
    bool operator==(const Stamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Writes a folder's entries to the disk (a rename or a new name in it).
void FlushFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

// Puts the finished temporary file in the destination's place.
bool Commit(TempFile& temp, const std::string& dst, bool failIfExists, int* error)
{
    if (failIfExists)
    {
        if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) != 0)
        {
            if (errno != EINVAL && errno != ENOSYS)
                return Fail(error, errno);
            // File systems without the flag: a hard link fails just as well
            // on an existing name. The temporary name goes with the guard.
            if (::link(temp.path().c_str(), dst.c_str()) != 0)
                return Fail(error, errno);
            return true;
        }
    }
    else if (::rename(temp.path().c_str(), dst.c_str()) != 0)
    {
        return Fail(error, errno);
    }
    temp.Committed();
    return true;
}

// Copies an open source into a temporary file beside dst, with the source's
// mode and times, on the disk when this returns true.
std::function<void(const std::string&)>& BlockHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::function<void(const std::string&)>& RemovalHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

bool CopyIntoTemp(const std::string& src, int in, const struct stat& st, TempFile& temp,
                  const CopyProgressCallback& progress, int* error)
{
    if (temp.fd() < 0)
        return Fail(error, errno);
    const uint64_t total = static_cast<uint64_t>(st.st_size);
    uint64_t copied = 0;
    bool useKernelCopy = st.st_size > 0;
    std::vector<char> buffer;
    for (;;)
    {
        const ssize_t n = CopyBlock(in, temp.fd(), useKernelCopy, buffer);
        if (n < 0)
            return Fail(error, errno);
        if (n == 0)
            break;
        copied += static_cast<uint64_t>(n);
        if (BlockHook())
            BlockHook()(src);
        if (progress && !progress(copied, total))
            return Fail(error, ECANCELED);
    }

    if (::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        return Fail(error, errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(temp.fd(), times) != 0)
        return Fail(error, errno);
    // The old destination (or, for a move, the source) is about to go: the
    // new data must be on disk first.
    if (::fsync(temp.fd()) != 0)
        return Fail(error, errno);
    if (!temp.Close())
        return Fail(error, errno);
    return true;
}

// Opens a source for copying: a regular file, its stat in *st.
int OpenSource(const std::string& src, struct stat* st, int* error)
{
    const int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        Fail(error, errno);
        return -1;
    }
    int failure = 0;
    if (::fstat(fd, st) != 0)
        failure = errno;
    else if (S_ISDIR(st->st_mode))
        failure = EISDIR;
    // A pipe or a device would never end or never be the same twice.
    else if (!S_ISREG(st->st_mode))
        failure = EINVAL;
    if (failure != 0)
    {
        ::close(fd);
        Fail(error, failure);
        return -1;
    }
    return fd;
}
} // namespace

void SetCopyBlockHookForTesting(std::function<void(const std::string& source)> hook)
{
    BlockHook() = std::move(hook);
}

void SetAfterSourceRemovalHookForTesting(std::function<void(const std::string& source)> hook)
{
    RemovalHook() = std::move(hook);
}

namespace
{
// Writes the bytes of a removed but still open file back under its old name,
// or, where that name was taken meanwhile, beside it; never over a file.
// The name used, or empty with *error set.
std::string PutBack(const std::string& src, int in, int* error)
{
    struct stat st;
    if (::fstat(in, &st) != 0)
        return Fail(error, errno), std::string();
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        std::string name = src;
        if (attempt > 1)
            name += " (changed while moved" +
                    (attempt > 2 ? " " + std::to_string(attempt - 1) : std::string()) + ")";
        if (::lseek(in, 0, SEEK_SET) != 0)
            return Fail(error, errno), std::string();
        TempFile temp(name);
        int failure = 0;
        if (!CopyIntoTemp(src, in, st, temp, nullptr, &failure))
            return Fail(error, failure), std::string();
        if (Commit(temp, name, true, &failure))
        {
            FlushFolderOf(name);
            return name;
        }
        if (failure != EEXIST)
            return Fail(error, failure), std::string();
    }
    return Fail(error, EEXIST), std::string();
}
} // namespace

bool CopyFileWithProgress(const wxString& source, const wxString& destination, bool failIfExists,
                          const CopyProgressCallback& progress, int* error)
{
    const std::string src(source.fn_str());
    const std::string dst(destination.fn_str());
    if (src.empty() || dst.empty())
        return Fail(error, ENOENT);

    struct stat st;
    FileDescriptor in(OpenSource(src, &st, error));
    if (in.get() < 0)
        return false;

    struct stat dstStat;
    if (failIfExists && ::lstat(dst.c_str(), &dstStat) == 0)
        return Fail(error, EEXIST);

    TempFile temp(dst);
    return CopyIntoTemp(src, in.get(), st, temp, progress, error) && Commit(temp, dst, failIfExists, error);
}

MoveOutcome MoveFileWithProgress(const wxString& source, const wxString& destination, bool failIfExists,
                                 const CopyProgressCallback& progress, int* error, std::string* restoredTo)
{
    const std::string src(source.fn_str());
    const std::string dst(destination.fn_str());
    if (src.empty() || dst.empty())
        return Fail(error, ENOENT), MoveOutcome::Failed;

    struct stat srcStat, dstStat;
    if (::lstat(src.c_str(), &srcStat) != 0)
        return Fail(error, errno), MoveOutcome::Failed;
    const bool dstExists = ::lstat(dst.c_str(), &dstStat) == 0;
    if (dstExists && failIfExists)
        return Fail(error, EEXIST), MoveOutcome::Failed;
    // rename(2) of two names of one file succeeds and changes nothing, and
    // removing the source afterwards would remove the file's last name here.
    if (dstExists && dstStat.st_dev == srcStat.st_dev && dstStat.st_ino == srcStat.st_ino)
        return Fail(error, EEXIST), MoveOutcome::Failed;

    if (S_ISREG(srcStat.st_mode))
    {
        int result;
        if (failIfExists)
        {
            result = ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
            if (result != 0 && (errno == EINVAL || errno == ENOSYS))
            {
                // Without the flag: a new name fails on an existing one too.
                result = ::link(src.c_str(), dst.c_str());
                if (result == 0)
                {
                    FlushFolderOf(dst);
                    if (::unlink(src.c_str()) != 0)
                        return Fail(error, errno), MoveOutcome::SourceKept;
                }
            }
        }
        else
        {
            result = ::rename(src.c_str(), dst.c_str());
        }
        if (result == 0)
        {
            FlushFolderOf(dst);
            FlushFolderOf(src);
            return MoveOutcome::Moved;
        }
        if (errno != EXDEV)
            return Fail(error, errno), MoveOutcome::Failed;
    }

    // Another file system: copy, then look again before removing anything.
    struct stat st;
    FileDescriptor in(OpenSource(src, &st, error));
    if (in.get() < 0)
        return MoveOutcome::Failed;
    const Stamp before(st);
    TempFile temp(dst);
    if (!CopyIntoTemp(src, in.get(), st, temp, progress, error))
        return MoveOutcome::Failed;
    struct stat now, nowByName;
    if (::fstat(in.get(), &now) != 0 || ::stat(src.c_str(), &nowByName) != 0 || !(Stamp(now) == before) ||
        !(Stamp(nowByName) == before))
        return MoveOutcome::SourceChanged; // the temporary copy goes with its guard
    if (!Commit(temp, dst, failIfExists, error))
        return MoveOutcome::Failed;
    FlushFolderOf(dst);
    if (::unlink(src.c_str()) != 0)
        return Fail(error, errno), MoveOutcome::SourceKept;
    FlushFolderOf(src);
    if (RemovalHook())
        RemovalHook()(src);
    // A write between the last look and the removal went into the file still
    // open here, and into neither name. Its change time moved with the
    // removal itself; its size or modification time only with a write.
    if (::fstat(in.get(), &now) == 0 && now.st_size == before.size &&
        now.st_mtim.tv_sec == before.modified.tv_sec && now.st_mtim.tv_nsec == before.modified.tv_nsec)
        return MoveOutcome::Moved;
    const std::string back = PutBack(src, in.get(), error);
    if (restoredTo)
        *restoredTo = back;
    return MoveOutcome::ChangedAsRemoved;
}
