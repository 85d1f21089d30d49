/*
 * Replaces files on disk as a whole by writing into a temporary file beside the target and
 * renaming it over the target, and offers checks on whether such a replacement could or may
 * happen. CAtomicFile's constructor resolves symbolic links, records an existing target's mode and
 * ownership and creates the temporary file. Write fills that file, Commit carries the ownership
 * and mode over, flushes, renames and syncs the folder, and Discard, also run by the destructor,
 * removes whatever is left. Only the first errno is kept, and after it Write and Commit do nothing
 * and return false.
 */
#include "engine/atomicfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The folder part of a path: "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds back the signals that end a program while it lives.
class HeldSignals
{
public:
    // Blocks SIGINT, SIGTERM and SIGHUP for the calling thread and saves the old mask; the
    // destructor restores it, so any signal that arrived meanwhile is delivered then.
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &held, &m_old);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_old;
};

// Opens without O_CREAT or O_TRUNC, so only an existing target is written. The loop resumes after
// partial writes and EINTR, and a close error counts only when nothing failed before.
int WriteInPlace(const std::string& target, const std::string& bytes)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    size_t done = 0;
    while (done < bytes.size() && err == 0)
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n >= 0)
            done += static_cast<size_t>(n);
        else if (errno != EINTR)
            err = errno;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

unsigned NewFileMode()
{
    // umask can only be read by setting it, so it is set to 0 and restored at once; a umask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
        // A result that fills the whole buffer may be a cut-off name, so it is treated as
        // unreadable.
        if (n < 0 || static_cast<size_t>(n) >= link.size())
            return std::string();
        link.resize(static_cast<size_t>(n));
        // A relative link counts from the link's own folder: /a/l pointing to ../b becomes
        // /a/../b.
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
    // m_target is already resolved, so a dangling link reaches ENOENT here and is created as a new
    // file.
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
        m_existed = true;
        m_owner = st.st_uid;
        m_group = st.st_gid;
    }
    else if (errno != ENOENT)
    {
        Fail(errno);
        return;
    }
    // Made in the target's own folder so that the later rename stays within one file system.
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
    // 0 becomes EIO so that IsOk() cannot stay true after a failure.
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
    if (m_existed)
    {
        // Root hands the file back to its owner: a run as root with the
        // user's home does not take it over. Anyone else keeps its group
        // where a member may. Before the mode: a change of owner clears the
        // set-id bits.
        if (::geteuid() == 0)
        {
            if (::fchown(m_fd, m_owner, m_group) != 0)
                return Fail(errno);
        }
        else if (::fchown(m_fd, static_cast<uid_t>(-1), m_group) != 0)
        {
            // Not a member of that group: the file gets the process's.
        }
    }
    if (::fchmod(m_fd, m_mode) != 0 || ::fsync(m_fd) != 0)
        return Fail(errno);
    // m_fd is cleared before close so that Discard never closes it a second time, even when close
    // fails.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    // On failure m_temp stays set, so the destructor unlinks the temporary file.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return Fail(errno);
    // Cleared because the temporary name now is the target, which Discard must not unlink.
    m_temp.clear();
    // The new name must reach the disk too, or a crash could bring back the
    // old file, or none.
    const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder sync is ignored; the replacement has already happened.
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

int CheckReplaceable(const std::string& path, uid_t user)
{
    const std::string target = ResolveLinkTarget(path);
    if (target.empty())
        return ELOOP;
    struct stat st;
    if (::stat(target.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    // For user 0 the owner and write-bit checks are skipped and only access() decides.
    if (user != 0 && st.st_uid != user)
        return EPERM;
    // The owner's write bit answers for the user named; access() for the
    // process itself (a read-only file system, an immutable file).
    if (user != 0 && (st.st_mode & S_IWUSR) == 0)
        return EACCES;
    return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

int CheckWritableTarget(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    const std::string target = ResolveLinkTarget(path);
    if (target.empty())
        return ELOOP;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
    {
        // A target that is not a regular file is written in place, so only write access matters.
        if (!S_ISREG(st.st_mode))
            return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
        // Opened without O_TRUNC: write permission is tested and the content is left unchanged.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    else if (errno != ENOENT)
        return errno;
    HeldSignals held;
    // The probe only creates the temporary file; signals are held so it cannot be left behind.
    CAtomicFile probe(target);
    return probe.Error(); // the destructor removes the temporary file
}

int WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return ENOENT;
    const std::string target = ResolveLinkTarget(path);
    struct stat st;
    // A folder or a looping link falls through to CAtomicFile, which reports EISDIR or ELOOP.
    if (!target.empty() && ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return WriteInPlace(target, bytes);
    HeldSignals held;
    CAtomicFile file(path, NewFileMode());
    // Commit runs only after a full write; on any failure the destructor removes the temporary
    // file.
    if (file.Write(bytes.data(), bytes.size()))
        file.Commit();
    return file.Error();
}
