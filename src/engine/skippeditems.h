#ifndef KESTRINE_ENGINE_SKIPPEDITEMS_H
#define KESTRINE_ENGINE_SKIPPEDITEMS_H

#include <wx/string.h>

#include <string>
#include <vector>

// A folder or file the scan did not look into: one it could not read (a
// failure the user may want to know of), or one it passes over on purpose
// (kernel file systems, Trash folders), which front ends mention only when
// asked to be verbose.
struct CSkippedItem
{
    std::string path;        // the bytes of its path, as the scan built it
    int error = 0;           // errno of the failure; 0 when there was none
    wxString reason;         // short text: "Permission denied", "Trash folder"...
    bool deliberate = false; // passed over on purpose, not a failure
    bool isDir = false;      // a folder (its contents were not searched)
    bool startPath = false;  // one of the search's own start paths

    // A failure: the reason is the error's text (a few are worded shorter).
    static CSkippedItem Failure(const std::string& path, int error, bool isDir);
    // Listed by its folder, gone when it was examined (ENOENT).
    static CSkippedItem Vanished(const std::string& path, bool isDir);
    // Passed over on purpose, for the given reason.
    static CSkippedItem OnPurpose(const std::string& path, const wxString& reason, bool isDir);
};

typedef std::vector<CSkippedItem> CSkippedItems;

// The short text of an errno value as the skipped items give it.
wxString SkipReasonText(int error);

// The failures among the skipped items: what the user should hear of. Items
// passed over on purpose (Trash folders, kernel file systems) are left out.
CSkippedItems UnreadableItems(const CSkippedItems& skipped);

// "3 folders could not be read", "1 file could not be read", "2 folders and
// 1 file could not be read"; empty when nothing failed. Counts only failures.
wxString FormatUnreadableText(const CSkippedItems& items);

#endif
