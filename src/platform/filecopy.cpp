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
} // namespace

bool CopyFileWithProgress(const wxString& source, const wxString& destination, bool failIfExists,
                          const CopyProgressCallback& progress, int* error)
{
    const std::string src(source.fn_str());
    const std::string dst(destination.fn_str());
    if (src.empty() || dst.empty())
        return Fail(error, ENOENT);

    FileDescriptor in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return Fail(error, errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0)
        return Fail(error, errno);
    if (S_ISDIR(st.st_mode))
        return Fail(error, EISDIR);
    // A pipe or a device would never end or never be the same twice.
    if (!S_ISREG(st.st_mode))
        return Fail(error, EINVAL);

    struct stat dstStat;
    if (failIfExists && ::lstat(dst.c_str(), &dstStat) == 0)
        return Fail(error, EEXIST);

    TempFile temp(dst);
    if (temp.fd() < 0)
        return Fail(error, errno);

    const uint64_t total = static_cast<uint64_t>(st.st_size);
    uint64_t copied = 0;
    bool useKernelCopy = st.st_size > 0;
    std::vector<char> buffer;
    for (;;)
    {
        const ssize_t n = CopyBlock(in.get(), temp.fd(), useKernelCopy, buffer);
        if (n < 0)
            return Fail(error, errno);
        if (n == 0)
            break;
        copied += static_cast<uint64_t>(n);
        if (progress && !progress(copied, total))
            return Fail(error, ECANCELED);
    }

    if (::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        return Fail(error, errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(temp.fd(), times) != 0)
        return Fail(error, errno);
    // The old destination is about to be replaced: the new data must be on
    // disk first.
    if (::fsync(temp.fd()) != 0)
        return Fail(error, errno);
    if (!temp.Close())
        return Fail(error, errno);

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
