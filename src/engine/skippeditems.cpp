/*
 * Describes the folders and files a scan skipped, and turns a list of them into the count-only
 * sentence front ends show. Failures carry their errno and its text, while items passed over on
 * purpose carry only a reason and the deliberate flag. UnreadableItems and FormatUnreadableText
 * both keep to failures and ignore deliberate items.
 */
#include "engine/skippeditems.h"

#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

wxString SkipReasonText(int error)
{
    switch (error)
    {
    // These errors get shorter wording than the system text; 0, which has no errno of its own, is
    // worded as unknown.
    case ENAMETOOLONG:
        return _("path too long");
    case EIO:
        return _("I/O error");
    case 0:
        return _("unknown error");
    default:
        // The system text is decoded with the C library's locale encoding.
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
    // The errno stays ENOENT, so the item is still counted as a failure; only its wording changes.
    CSkippedItem item = Failure(path, ENOENT, isDir);
    item.reason = _("no longer exists");
    return item;
}

CSkippedItem CSkippedItem::OnPurpose(const std::string& path, const wxString& reason, bool isDir)
{
    CSkippedItem item;
    item.path = path;
    item.reason = reason;
    // Error stays 0: an item passed over on purpose had no failure.
    item.deliberate = true;
    item.isDir = isDir;
    return item;
}

CSkippedItems UnreadableItems(const CSkippedItems& skipped)
{
    CSkippedItems out;
    // Copies keep their order in the list.
    std::copy_if(skipped.begin(), skipped.end(), std::back_inserter(out),
                 [](const CSkippedItem& item) { return !item.deliberate; });
    return out;
}

wxString FormatUnreadableText(const CSkippedItems& items)
{
    unsigned folders = 0;
    unsigned files = 0;
    for (const CSkippedItem& item : items)
    {
        if (!item.deliberate)
            ++(item.isDir ? folders : files);
    }
    // With 2 folders and 1 file, the two counts are placed into the placeholders, giving "2
    // folders and 1 file could not be read"; placeholders let a translation put them in either
    // order.
    if (folders > 0 && files > 0)
    {
        // TRANSLATORS: <FOLDERS> and <FILES> are "2 folders" and "1 file".
        wxString text = _("<FOLDERS> and <FILES> could not be read");
        text.Replace("<FOLDERS>", wxString::Format(wxPLURAL("%u folder", "%u folders", folders), folders));
        text.Replace("<FILES>", wxString::Format(wxPLURAL("%u file", "%u files", files), files));
        return text;
    }
    if (folders > 0)
        return wxString::Format(
            wxPLURAL("%u folder could not be read", "%u folders could not be read", folders), folders);
    if (files > 0)
        return wxString::Format(wxPLURAL("%u file could not be read", "%u files could not be read", files),
                                files);
    return wxString();
}
