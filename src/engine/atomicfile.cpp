#include "engine/atomicfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::string ResolveLinkTarget(const std::string& path)
{
    std::string current = path;
    // The kernel's own limit on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), &link[0], link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size())
            return std::string();
        link.resize(static_cast<size_t>(n));
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    return std::string();
}

CAtomicFile::CAtomicFile(const std::string& target, unsigned newFileMode) : m_mode(newFileMode & 07777)
{
    if (target.empty())
    {
        Fail(ENOENT);
        return;
    }
    m_target = ResolveLinkTarget(target);
    if (m_target.empty())
    {
        Fail(ELOOP);
        return;
    }
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            Fail(EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode))
        {
            Fail(EINVAL);
            return;
        }
        m_mode = st.st_mode & 07777;
    }
    else if (errno != ENOENT)
    {
        Fail(errno);
        return;
    }
    std::string temp = FolderOf(m_target) + "/.kestrine-write-XXXXXX";
    m_fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (m_fd < 0)
    {
        Fail(errno);
        return;
    }
    m_temp = temp;
}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return false;
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    if (!IsOk() || m_fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit()
{
    if (!IsOk() || m_fd < 0)
        return false;
    if (::fchmod(m_fd, m_mode) != 0 || ::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return Fail(errno);
    m_temp.clear();
    // The new name must reach the disk too, or a crash could bring back the
    // old file, or none.
    const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CAtomicFile::Discard()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty())
    {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}
