#include "platform/fileattributes.h"

#include <wx/log.h>

#include <sys/stat.h>

PathState GetPathState(const wxString& path)
{
    PathState state;
    struct stat st;
    if (path.empty() || ::stat(path.fn_str(), &st) != 0)
        return state;

    state.exists = true;
    state.isDirectory = S_ISDIR(st.st_mode);

    const bool readOnly = (st.st_mode & S_IWUSR) == 0;
    const size_t slash = path.find_last_of('/');
    const wxString name = slash == wxString::npos ? path : path.Mid(slash + 1);
    const bool hidden = name.length() > 1 && name[0] == '.' && name != wxS("..");
    state.isProtected = readOnly || hidden;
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
