#ifndef KESTRINE_ENGINE_ATOMICFILE_H
#define KESTRINE_ENGINE_ATOMICFILE_H

#include <cstddef>
#include <string>

#include <sys/types.h>

// Writes a file as a whole: the bytes go into a temporary file in the
// target's folder, which is written to the disk and renamed over the target
// only by Commit(), so a failure at any point (a full disk, a signal, a
// crash) leaves the old file exactly as it was. Destroyed without Commit(),
// the temporary file is removed.
//
// A target that is a symbolic link keeps its link: the file it points to is
// the one replaced (in that file's folder). An existing target keeps its
// permission bits, and its group where the process may give it; run as root,
// its owner too, so that root writing a user's file leaves it the user's. A
// new one gets newFileMode (by default readable and writable by its owner
// only; the process's umask is not applied). A target that exists and is not
// a regular file is refused (EISDIR for a folder, EINVAL for the rest): a
// pipe or a device is not replaced by a file.
class CAtomicFile
{
public:
    explicit CAtomicFile(const std::string& target, unsigned newFileMode = 0600);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // False once anything failed; Error() then holds the errno value.
    bool IsOk() const { return m_error == 0; }
    int Error() const { return m_error; }

    bool Write(const void* data, size_t size);
    // Flushes, renames over the target and writes the folder entry to disk.
    bool Commit();
    // Removes the temporary file now (also safe from a signal handler's
    // point of view: it only unlinks TempPath()).
    void Discard();

    // The file that is replaced (the link's target for a link) and the
    // temporary file beside it ("" before it is made and after Commit).
    const std::string& TargetPath() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }
    int Descriptor() const { return m_fd; }

private:
    bool Fail(int error);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_error = 0;
    unsigned m_mode = 0600;
    bool m_existed = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// Whether user may replace the existing file at path (a link's target):
// 0 when it may or when there is no file, EPERM for a file that belongs to
// another user (unless user is root), EACCES for one the user may not write
// (made read-only), or the errno of what failed. Replacing through a rename
// needs only the folder's permission, so without this a read-only file, or
// another user's, would be silently taken over.
int CheckReplaceable(const std::string& path, uid_t user);

// The file a path names after following symbolic links (the path itself when
// it is not a link); a dangling link gives where it points. Empty when a
// link loops or cannot be read.
std::string ResolveLinkTarget(const std::string& path);

// Writes bytes as a whole through a CAtomicFile: a failure (a full disk, a
// signal, a crash) never leaves the old file truncated or a new one half
// written. A new file gets the usual mode (0666 less the umask). Anything
// other than a regular file at the path (a pipe, a device such as
// /dev/stdout) is written to in place, since it cannot be replaced.
//
// Returns 0, or the errno of what failed (the old file then is as it was and
// no temporary file is left). The signals SIGINT, SIGTERM and SIGHUP are held
// back while the temporary file exists, so that a program that ends on them
// cannot leave it behind; they are delivered when the call returns.
int WriteFileAtomically(const std::string& path, const std::string& bytes);

// Whether WriteFileAtomically could write at path: an existing file can be
// opened for writing (without being changed) and, for a regular file, its
// folder takes a new file. Returns 0 or the errno. Nothing is left behind.
int CheckWritableTarget(const std::string& path);

#endif
