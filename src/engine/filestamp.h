#ifndef KESTRINE_ENGINE_FILESTAMP_H
#define KESTRINE_ENGINE_FILESTAMP_H

// What a search saw of a file, and whether the file on disk is still that
// file: anything that changes, replaces, deletes or links a duplicate acts
// only while the file is the one the search compared.

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

#include <sys/stat.h>

class CFileData;

// What the search saw of one file.
struct CFileStamp
{
    bool seen = false;     // false: only the path is known; it need only exist
    wxString path;         // the text form of the bytes below
    std::string pathBytes; // as the system names it
    uint64_t device = 0;
    uint64_t inode = 0; // 0: unknown, not compared
    uint64_t size = 0;
    wxDateTime modTime;
    int64_t modTimeNs = 0;    // 0: not known, modTime is compared instead
    int64_t changeTimeNs = 0; // 0: not known, not compared
    bool reference = false;   // found in a reference folder: never moved or deleted
};

CFileStamp StampOf(const CFileData& record);

// The path as the system names it: the bytes of a seen stamp, else the text.
std::string StampPathBytes(const CFileStamp& stamp);

enum class FileState
{
    Unchanged,
    Changed, // replaced, or its size, modification or change time differ
    Missing,
    Unreachable // it cannot be looked at (no permission, an I/O error)
};

// Looks at the file now. A stamp not seen is Unchanged while its path exists.
FileState CheckStamp(const CFileStamp& stamp);

// Whether what lstat or fstat tells now is the file a seen stamp describes:
// Unchanged or Changed.
FileState CompareStamp(const CFileStamp& stamp, const struct stat& st);

// Whether two stamps are one file: the same device and inode, or the same
// inode, size and both times to the nanosecond on another device (one file
// seen through two mounts).
bool SameFileStamps(const CFileStamp& a, const CFileStamp& b);

#endif
