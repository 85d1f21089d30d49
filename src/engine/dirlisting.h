#ifndef KESTRINE_ENGINE_DIRLISTING_H
#define KESTRINE_ENGINE_DIRLISTING_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

// One folder's entries as the scan needs them, read in one go: the regular
// files and (when wanted) the subfolders, each with its status. Symbolic
// links, devices, FIFOs and sockets are left out, and so are entries that
// vanish before their status is read.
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
    std::vector<Entry> entries; // in the order the file system lists them
    std::vector<Failed> failed; // entries that vanished or could not be examined
};

// Reads a folder (its path as bytes, ending with "/"). withDirs: list the
// subfolders too. stop, when given, ends the reading early (the listing is
// then incomplete and must not be used).
std::unique_ptr<CDirListing> ReadDirListing(const std::string& dirBytes, bool withDirs,
                                            const std::atomic<bool>* stop = nullptr);

#endif
