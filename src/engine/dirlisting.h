#ifndef KESTRINE_ENGINE_DIRLISTING_H
#define KESTRINE_ENGINE_DIRLISTING_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

// An open folder that its subfolders are opened relative to, shared by the
// scan and its helper threads and closed when the last of them lets go.
// Opening relative to the parent has no limit of path length or depth.
class CDirHandle
{
public:
    explicit CDirHandle(int fd);
    ~CDirHandle();
    CDirHandle(const CDirHandle&) = delete;
    CDirHandle& operator=(const CDirHandle&) = delete;

    int fd() const { return m_fd; }
    // Handles alive in the process: the scan keeps no more than it may.
    static unsigned OpenCount() { return s_open.load(std::memory_order_relaxed); }

private:
    int m_fd;
    static std::atomic<unsigned> s_open;
};

// Where a folder is: its name in an open parent folder, or, without one, its
// path (of any length).
struct CDirPlace
{
    std::shared_ptr<const CDirHandle> parent; // null: opened by path
    std::string name;                         // its name in parent
    std::string path;                         // its full path as bytes, ending with "/"
};

// One folder's entries as the scan needs them, read in one go: the regular
// files and (when wanted) the subfolders, each with its status. Symbolic
// links, devices, FIFOs and sockets are left out; entries whose status
// cannot be read (they vanished, or the folder may be listed but not
// entered) are named in failed.
struct CDirListing
{
    struct Entry
    {
        std::string name;
        bool isDir = false;
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        uint64_t size = 0;
        struct timespec modTime = {0, 0};
        struct timespec changeTime = {0, 0};
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    // An entry whose status could not be read, with the errno.
    struct Failed
    {
        std::string name;
        int error = 0;
        bool isDir = false; // as far as the folder's own listing tells
    };

    bool opened = false;        // the folder could be opened and read
    int error = 0;              // why it could not be opened, or why reading it ended early
    uint64_t device = 0;        // the folder's own device
    uint64_t inode = 0;         // and inode
    std::vector<Entry> entries; // in the order the file system lists them
    std::vector<Failed> failed; // entries that vanished or could not be examined
    // The folder itself, kept open for opening its subfolders; null when it
    // was not kept (see ReadDirListingAt).
    std::shared_ptr<const CDirHandle> handle;
};

// Reads a folder (its path as bytes, ending with "/"). withDirs: list the
// subfolders too. stop, when given, ends the reading early (the listing is
// then incomplete and must not be used).
std::unique_ptr<CDirListing> ReadDirListing(const std::string& dirBytes, bool withDirs,
                                            const std::atomic<bool>* stop = nullptr);
// Reads the folder at place. The folder stays open in the listing's handle
// while fewer than keepLimit handles are open in the process (0: never).
std::unique_ptr<CDirListing> ReadDirListingAt(const CDirPlace& place, bool withDirs, unsigned keepLimit,
                                              const std::atomic<bool>* stop = nullptr);

#endif
