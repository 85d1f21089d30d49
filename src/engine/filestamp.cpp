/*
 * Builds stamps from scan records and tests a file on disk against one. StampOf copies what the
 * search recorded. CheckStamp lstats the bytes from StampPathBytes and hands the result to
 * CompareStamp, which tests file type, identity, size and times in turn. SameFileStamps tells
 * whether two stamps name one file.
 */
#include "engine/filestamp.h"

#include "engine/filedata.h"
#include "engine/longpath.h"

#include <cerrno>

CFileStamp StampOf(const CFileData& record)
{
    CFileStamp stamp;
    stamp.seen = true;
    stamp.path = record.GetFullPath();
    stamp.pathBytes = record.GetPathBytes().str();
    stamp.device = record.m_device;
    stamp.inode = record.m_inode;
    stamp.size = record.m_size;
    stamp.modTime = record.m_modTime;
    stamp.modTimeNs = record.m_modTimeNs;
    stamp.changeTimeNs = record.m_changeTimeNs;
    stamp.reference = record.m_reference;
    return stamp;
}

std::string StampPathBytes(const CFileStamp& stamp)
{
    // An unseen stamp has no recorded bytes, so its text path goes through the toolkit's file-name
    // conversion.
    return stamp.seen ? stamp.pathBytes : std::string(stamp.path.fn_str());
}

FileState CheckStamp(const CFileStamp& stamp)
{
    struct stat st;
    // ENOTDIR also counts as Missing: some folder on the path is no longer a folder.
    if (LstatLongPath(StampPathBytes(stamp), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreachable;
    // For an unseen stamp, existence is enough.
    if (!stamp.seen)
        return FileState::Unchanged;
    return CompareStamp(stamp, st);
}

FileState CompareStamp(const CFileStamp& stamp, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return FileState::Changed;
    // An inode of 0 skips the identity test, leaving size and times to decide.
    if (stamp.inode != 0 &&
        (static_cast<uint64_t>(st.st_ino) != stamp.inode || static_cast<uint64_t>(st.st_dev) != stamp.device))
        return FileState::Changed;
    wxDateTime modTime;
    ConvertFileTimeToWx(&modTime, st.st_mtim);
    // A stamp without a valid modTime is always Changed.
    if (static_cast<uint64_t>(st.st_size) != stamp.size || !stamp.modTime.IsValid() ||
        modTime != stamp.modTime)
        return FileState::Changed;
    // Writing to a file sets its change time, and nothing sets it back: a
    // file rewritten with its size and date restored is caught here.
    if ((stamp.modTimeNs != 0 && FileTimeToNanoseconds(st.st_mtim) != stamp.modTimeNs) ||
        (stamp.changeTimeNs != 0 && FileTimeToNanoseconds(st.st_ctim) != stamp.changeTimeNs))
        return FileState::Changed;
    return FileState::Unchanged;
}

bool SameFileStamps(const CFileStamp& a, const CFileStamp& b)
{
    // An inode of 0 never matches, not even another 0.
    if (a.inode == 0 || a.inode != b.inode)
        return false;
    if (a.device == b.device)
        return true;
    // Through two mounts one file shows two device numbers and nothing else
    // that differs.
    return a.size == b.size && a.modTimeNs != 0 && a.modTimeNs == b.modTimeNs && a.changeTimeNs != 0 &&
           a.changeTimeNs == b.changeTimeNs;
}
