#ifndef KESTRINE_ENGINE_DIRTRAVERSER_H
#define KESTRINE_ENGINE_DIRTRAVERSER_H

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "engine/dirlisting.h"
#include "engine/filedata.h"
#include "engine/maskrules.h"
#include "engine/posixattributes.h"
#include "engine/scanfilter.h"
#include "engine/skippeditems.h"

class CDirListingPrefetcher;
class CProgressSink;

// Walks start directories into a file list, applying the rules of the mask
// text and the scan filter. Symbolic links are never followed, only regular
// files become records, and folders of pseudo file systems and Trash folders
// are not entered (a start path is searched wherever it lies). What it could
// not read or passed over is listed in GetSkipped.
//
// The walk is a loop over a stack of open folders, each subfolder opened
// relative to its parent: its depth is limited by memory only, and its cost
// grows with the number of folders, not with the square of the depth.
class CDirFileDataTraverser
{
public:
    CDirFileDataTraverser(CFileDataArray& files, const wxString& fileMask, const CScanFilter& filter,
                          bool recursive, CProgressSink* progress, bool* cancel);
    ~CDirFileDataTraverser();
    CDirFileDataTraverser(const CDirFileDataTraverser&) = delete;
    CDirFileDataTraverser& operator=(const CDirFileDataTraverser&) = delete;

    // The Keep folders: a record is a reference when one of them lies on
    // its folder chain (by device and inode, so a link, a bind mount or a
    // path that does not name it reaches it too), whichever walk found it.
    // Folders that cannot be examined are left out.
    void SetReferenceFolders(const std::vector<wxString>& paths);

    // How far below each start folder the walk goes: 0 records the start
    // folder's own files only, 1 those of its subfolders too, and so on;
    // negative (the default), no limit. Folders below the limit are not read.
    void SetMaxDepth(int depth) { m_maxDepth = depth; }
    // Whether each walk stays on the file system of its start folder: a
    // subfolder on another device (a mount point) is passed over and reported.
    void SetOneFileSystem(bool one) { m_oneFileSystem = one; }

    // Number of files met below the start directory.
    uint64_t TraverseDir(const wxString& startDir);
    wxString GetProgressText() const;

    uint64_t GetFilesSeen() const { return m_filesSeen; }
    uint64_t GetDirCount() const { return m_dirCount; }
    // The folders and files met but not searched, of every walk so far.
    const CSkippedItems& GetSkipped() const { return m_skipped; }
    CSkippedItems TakeSkipped() { return std::move(m_skipped); }

private:
    struct Frame;

    bool ReportProgress();
    bool IsPseudoDevice(uint64_t device, const std::string& bytePath);
    // A subfolder of a listing that the scan may enter: its name converts
    // back to the same bytes (name receives it), it is not on a pseudo file
    // system and it is no Trash folder. The others are reported.
    bool WillEnter(const CDirListing::Entry& entry, const std::string& dirBytes, uint64_t dirDevice,
                   wxString* name);
    void Skip(CSkippedItem item);
    bool IsTrashFolder(const CDirListing::Entry& entry, const std::string& dirBytes) const;
    bool IsReferenceFolder(uint64_t device, uint64_t inode) const;
    // True when the folder at path, or one above it, is a Keep folder.
    bool StartsBelowReference(const std::string& path) const;

    // The walk of the folder at m_pathBytes.
    uint64_t Walk(bool reference);
    // Enters the folder whose listing this is (read at place, which lies at
    // m_pathBytes, m_curDir and m_relDir); false, with the reason reported,
    // when it cannot be searched.
    bool PushFolder(std::unique_ptr<CDirListing> listing, const CDirPlace& place, bool reference);
    // Leaves the innermost folder for its parent.
    void PopFolder();
    // Records a file of the current folder when the rules and the filter let
    // it in; false when the scan was cancelled.
    bool AddFile(const CDirListing::Entry& entry, const wxString& name, bool reference);

    bool m_recursive;
    int m_maxDepth = -1;
    bool m_oneFileSystem = false;
    uint64_t m_startDevice = 0; // of the walk's start folder
    wxString m_startDir;
    uint64_t m_filesSeen;
    uint64_t m_dirCount;
    CFileDataArray& m_files;
    CScanFilter m_filter;
    bool m_filterActive;
    CMaskRules m_rules;
    CProgressSink* m_progress;
    bool* m_cancel;

    // Where the walk is, grown and shrunk as it enters and leaves folders:
    // the path as bytes (ending with "/"), as text (without the last "/"),
    // and relative to the start in rule form ("\" or "\sub\dir\").
    std::string m_pathBytes;
    wxString m_curDir;
    wxString m_relDir;
    std::vector<Frame> m_frames;
    size_t m_firstHeld = 0;  // the first frame that holds its folder open
    size_t m_heldFrames = 0; // frames that hold theirs
    size_t m_frameLimit = 2; // the most the walk holds at once

    // Linux specifics: who runs the scan and which devices are pseudo file
    // systems.
    CUserIdentity m_identity;
    std::vector<std::pair<uint64_t, bool>> m_deviceKinds;
    CSkippedItems m_skipped;
    unsigned m_keepLimit = 0; // folders the listings may hold open
    // Trash folders, passed over like kernel file systems.
    bool m_hasHomeTrash = false;
    uint64_t m_homeTrashDevice = 0;
    uint64_t m_homeTrashInode = 0;
    std::vector<std::pair<uint64_t, uint64_t>> m_referenceFolders; // device, inode

    // Reads folders ahead during a recursive TraverseDir.
    std::unique_ptr<CDirListingPrefetcher> m_listings;
};

#endif
