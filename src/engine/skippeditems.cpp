#include "engine/skippeditems.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>

wxString SkipReasonText(int error)
{
    switch (error)
    {
    case ENAMETOOLONG:
        return _("path too long");
    case EIO:
        return _("I/O error");
    case 0:
        return _("unknown error");
    default:
        return wxString(std::strerror(error), wxConvLibc);
    }
}

CSkippedItem CSkippedItem::Failure(const std::string& path, int error, bool isDir)
{
    CSkippedItem item;
    item.path = path;
    item.error = error;
    item.reason = SkipReasonText(error);
    item.isDir = isDir;
    return item;
}

CSkippedItem CSkippedItem::Vanished(const std::string& path, bool isDir)
{
    CSkippedItem item = Failure(path, ENOENT, isDir);
    item.reason = _("no longer exists");
    return item;
}

CSkippedItem CSkippedItem::OnPurpose(const std::string& path, const wxString& reason, bool isDir)
{
    CSkippedItem item;
    item.path = path;
    item.reason = reason;
    item.deliberate = true;
    item.isDir = isDir;
    return item;
}
