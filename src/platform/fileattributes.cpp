#include "platform/fileattributes.h"

#include "engine/attributes.h"
#include "engine/posixattributes.h"

#include <wx/log.h>

#include "engine/longpath.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// stat for a path of any length: a long path is opened in pieces.
int StatAnyLength(const std::string& path, struct stat* st)
{
    if (::stat(path.c_str(), st) == 0)
        return 0;
    if (errno != ENAMETOOLONG)
        return -1;
    const int fd = OpenLongPath(AT_FDCWD, path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fstat(fd, st);
    ::close(fd);
    return result;
}
} // namespace

PathState GetPathState(const wxString& path)
{
    PathState state;
    struct stat st;
    if (path.empty() || StatAnyLength(std::string(path.fn_str()), &st) != 0)
        return state;

    state.exists = true;
    state.isDirectory = S_ISDIR(st.st_mode);

    // The scan's mapping decides, so that a file the list shows as read-only
    // is treated as one here. Root may write anything, yet a file whose owner
    // has no write permission was still meant to be left alone.
    const size_t slash = path.find_last_of('/');
    const wxString name = slash == wxString::npos ? path : path.Mid(slash + 1);
    static const CUserIdentity who = CurrentIdentity();
    const uint32_t attributes = DeriveAttributes(st.st_mode, st.st_uid, st.st_gid, name, who);
    state.isProtected = (attributes & (FILE_ATTR_READONLY | FILE_ATTR_HIDDEN | FILE_ATTR_SYSTEM)) != 0 ||
                        (st.st_mode & S_IWUSR) == 0;
    return state;
}

bool ClearReadOnly(const wxString& path)
{
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0)
        return false;
    if (st.st_mode & S_IWUSR)
        return true;
    return ::chmod(path.fn_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

wxString SystemErrorText(int error)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(error));
}
