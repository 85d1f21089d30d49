/*
 * Decides whether two paths hold byte-identical content. CompareFileContents opens each path
 * through OpenRegular, which refuses symlinks and anything but a regular file, and holds the
 * descriptors in Fd so every return closes them. Equal sizes lead to a lockstep read of both files
 * in equal blocks from per-thread buffers, with progress reported after each block and a false
 * return from it cancelling.
 */
#include "engine/filecompare.h"

#include "engine/longpath.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Fills the buffer unless the file ends first; the count read, or -1.
ssize_t ReadFull(int fd, char* buffer, size_t size)
{
    size_t done = 0;
    // Reads short of the request are retried until the buffer is full or read returns 0 at end of
    // file, so both files are cut into blocks at the same offsets.
    while (done < size)
    {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int OpenRegular(const std::string& path, struct stat* st)
{
    const int fd = OpenLongPath(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
    {
        const int error = S_ISREG(st->st_mode) ? errno : EINVAL;
        ::close(fd);
        // close may change errno, so the failure's code is put back for the caller, which reads
        // errno.
        errno = error;
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}
} // namespace

ContentComparison CompareFileContents(const std::string& a, const std::string& b,
                                      const CompareProgress& progress, size_t blockSize)
{
    ContentComparison result;
    struct stat sa, sb;
    const Fd fa(OpenRegular(a, &sa));
    if (fa.get() < 0)
    {
        result.error = errno;
        return result;
    }
    const Fd fb(OpenRegular(b, &sb));
    if (fb.get() < 0)
    {
        result.error = errno;
        return result;
    }
    // Different sizes decide the pair without reading a byte; bytesRead stays 0.
    if (sa.st_size != sb.st_size)
    {
        result.match = ContentMatch::Different;
        return result;
    }
    const uint64_t total = static_cast<uint64_t>(sa.st_size);
    if (blockSize == 0)
        blockSize = kCompareBlockSize;
    // Kept from one comparison to the next: fresh blocks for every pair made
    // the proof before each delete cost four times a `cmp` of the same pair.
    thread_local std::vector<char> buffers;
    // The buffer only grows: with a block of 65536 bytes it holds 131072, the second file's block
    // starting at offset 65536.
    if (buffers.size() < 2 * blockSize)
        buffers.resize(2 * blockSize);
    char* const ba = buffers.data();
    char* const bb = buffers.data() + blockSize;
    uint64_t compared = 0;
    for (;;)
    {
        const ssize_t na = ReadFull(fa.get(), ba, blockSize);
        // The second file is not read after the first fails, so errno still holds the first
        // failure.
        const ssize_t nb = na < 0 ? -1 : ReadFull(fb.get(), bb, blockSize);
        if (na < 0 || nb < 0)
        {
            result.error = errno;
            result.match = ContentMatch::Unreadable;
            return result;
        }
        result.bytesRead += static_cast<uint64_t>(na) + static_cast<uint64_t>(nb);
        // A file that grew or shrank while it was read differs as well.
        if (na != nb || std::memcmp(ba, bb, static_cast<size_t>(na)) != 0)
        {
            result.match = ContentMatch::Different;
            return result;
        }
        // Both reads returning 0 means both files ended together after equal blocks.
        if (na == 0)
            break;
        compared += static_cast<uint64_t>(na);
        if (progress && !progress(compared, total))
        {
            result.match = ContentMatch::Cancelled;
            return result;
        }
    }
    result.match = ContentMatch::Identical;
    return result;
}
