/*
 * Turns one file's stat into what a properties view shows, and formats mode bits and ids as text.
 * ReadFileProperties follows links with stat and fills size, modification time, mode, owner and
 * group, or on failure only the system's error text with ok left false. FormatPermissions builds
 * the ten-letter string, merging each class's execute bit with its special bit through ExecLetter.
 * Names come from the reentrant user and group lookups, with the decimal id when the lookup finds
 * nothing or fails.
 */
#include "platform/fileproperties.h"

#include "engine/filedata.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
char TypeLetter(mode_t mode)
{
    if (S_ISDIR(mode))
        return 'd';
    if (S_ISLNK(mode))
        return 'l';
    if (S_ISCHR(mode))
        return 'c';
    if (S_ISBLK(mode))
        return 'b';
    if (S_ISFIFO(mode))
        return 'p';
    if (S_ISSOCK(mode))
        return 's';
    return '-';
}

// The execute letter of one class, merged with its special bit.
char ExecLetter(bool exec, bool special, char specialLetter)
{
    if (!special)
        return exec ? 'x' : '-';
    // Lowercase when the execute bit is also set, uppercase without it: set-user-id with owner
    // execute gives 's', without it 'S'.
    return exec ? specialLetter : static_cast<char>(specialLetter - 'a' + 'A');
}

size_t LookupBufferSize(int name)
{
    const long size = sysconf(name);
    // sysconf gives -1 when the system sets no limit, and the lookup then gets 16384 bytes.
    return size > 0 ? static_cast<size_t>(size) : 16384;
}
} // namespace

wxString FormatPermissions(mode_t mode)
{
    // Example: mode 0104755 (a regular file with set-user-id) gives "-rwsr-xr-x".
    char text[11];
    text[0] = TypeLetter(mode);
    text[1] = (mode & S_IRUSR) ? 'r' : '-';
    text[2] = (mode & S_IWUSR) ? 'w' : '-';
    text[3] = ExecLetter(mode & S_IXUSR, mode & S_ISUID, 's');
    text[4] = (mode & S_IRGRP) ? 'r' : '-';
    text[5] = (mode & S_IWGRP) ? 'w' : '-';
    text[6] = ExecLetter(mode & S_IXGRP, mode & S_ISGID, 's');
    text[7] = (mode & S_IROTH) ? 'r' : '-';
    text[8] = (mode & S_IWOTH) ? 'w' : '-';
    text[9] = ExecLetter(mode & S_IXOTH, mode & S_ISVTX, 't');
    text[10] = '\0';
    return wxString::FromAscii(text);
}

wxString FormatPermissionsOctal(mode_t mode)
{
    // Only the low twelve bits count, so 0104755 prints as "4755" and the file type bits never
    // show.
    return wxString::Format("%04o", static_cast<unsigned>(mode & 07777));
}

wxString UserNameOf(uid_t uid)
{
    std::vector<char> buffer(LookupBufferSize(_SC_GETPW_R_SIZE_MAX));
    passwd entry;
    passwd* found = nullptr;
    // A nonzero return (a buffer too small among others) or no entry falls through to the numeric
    // id.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return wxString(found->pw_name, wxConvLibc);
    return wxString::Format("%lu", static_cast<unsigned long>(uid));
}

wxString GroupNameOf(gid_t gid)
{
    std::vector<char> buffer(LookupBufferSize(_SC_GETGR_R_SIZE_MAX));
    group entry;
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return wxString(found->gr_name, wxConvLibc);
    return wxString::Format("%lu", static_cast<unsigned long>(gid));
}

CFileProperties ReadFileProperties(const wxString& path)
{
    CFileProperties props;
    props.path = path;
    struct stat st;
    if (stat(path.fn_str(), &st) != 0)
    {
        props.error = wxString(std::strerror(errno), wxConvLibc);
        return props;
    }
    props.ok = true;
    props.size = static_cast<std::uint64_t>(st.st_size);
    ConvertFileTimeToWx(&props.modTime, st.st_mtim);
    props.mode = st.st_mode;
    props.owner = UserNameOf(st.st_uid);
    props.group = GroupNameOf(st.st_gid);
    return props;
}
