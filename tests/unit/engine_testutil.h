#ifndef KESTRINE_TESTS_UNIT_ENGINE_TESTUTIL_H
#define KESTRINE_TESTS_UNIT_ENGINE_TESTUTIL_H

// Small fixtures for the engine tests: a temporary directory that cleans up
// after itself, files written by raw byte names, and records made without a
// scan.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/digestprefetch.h"
#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/listingprefetch.h"

namespace enginetest
{
inline void RemoveTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
    {
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str()))
        {
            while (const dirent* ent = readdir(dir))
            {
                const std::string name = ent->d_name;
                if (name != "." && name != "..")
                    RemoveTree(path + "/" + name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    }
    else
        unlink(path.c_str());
}

class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/kestrine-engine-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempDir()
    {
        if (!m_path.empty())
            RemoveTree(m_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Byte path of an entry below the directory ("" for the directory).
    std::string Bytes(const std::string& rel = "") const { return rel.empty() ? m_path : m_path + "/" + rel; }
    wxString Path(const std::string& rel = "") const { return FileNameFromBytes(Bytes(rel)); }

    void MakeDir(const std::string& rel) const { mkdir(Bytes(rel).c_str(), 0755); }
    bool Write(const std::string& rel, const std::string& content) const
    {
        const int fd = open(Bytes(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(fd);
        return ok;
    }
    // Modification time in milliseconds since the epoch.
    bool SetModTime(const std::string& rel, int64_t ms) const
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = ms / 1000;
        times[0].tv_nsec = times[1].tv_nsec = (ms % 1000) * 1000000;
        return utimensat(AT_FDCWD, Bytes(rel).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
    std::string m_path;
};

// A record as the scan would make it, without touching the disk. With a
// digest byte, the MD5 digest is preset (16 copies of it) and so are a
// non-zero CRC-32 and byte sum, so no mode reads the file; without one the
// record's path does not exist and its content cannot be read.
inline CFileData* MakeRecord(const wxString& startDir, const wxString& rel, uint64_t size, int64_t modMs,
                             int digest, uint64_t inode)
{
    CFileEntry entry;
    entry.attributes = FILE_ATTR_ARCHIVE;
    entry.size = size;
    entry.modTime.tv_sec = modMs / 1000;
    entry.modTime.tv_nsec = (modMs % 1000) * 1000000;
    entry.device = 1;
    entry.inode = inode;
    CFileData* record = new CFileData(startDir + rel, entry);
    record->m_startDirLen = static_cast<int32_t>(startDir.length());
    record->m_lastSepPos = static_cast<int32_t>(record->GetFullPath().find_last_of('/'));
    if (digest >= 0)
    {
        record->m_md5.reset(new CMd5Digest());
        record->m_md5->fill(static_cast<unsigned char>(digest));
        record->m_crc32 = 0x1000u + static_cast<uint32_t>(digest);
        record->m_byteSum = 0x2000u + static_cast<uint32_t>(digest);
    }
    return record;
}
// Runs work in a child process as the unprivileged user "nobody" (when the
// tests run as root), so that permissions keep it out; returns what work
// returned. skipped is set when no unprivileged user is available.
inline std::string RunAsNobody(const std::function<std::string()>& work, bool* skipped)
{
    *skipped = false;
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const std::string out = work();
        if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size()))
            _exit(5);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        *skipped = true;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "\nchild failed";
    return out;
}

// Makes matching (digests) and the scan (folder read-ahead) use this many
// helper threads while it lives.
class HelperThreads
{
public:
    explicit HelperThreads(int helpers)
    {
        CDigestPrefetcher::SetHelperOverride(helpers);
        CDirListingPrefetcher::SetHelperOverride(helpers);
    }
    ~HelperThreads()
    {
        CDigestPrefetcher::SetHelperOverride(-1);
        CDirListingPrefetcher::SetHelperOverride(-1);
    }
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
};
} // namespace enginetest

#endif
