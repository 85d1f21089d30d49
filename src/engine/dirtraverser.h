#ifndef KESTRINE_ENGINE_DIRTRAVERSER_H
#define KESTRINE_ENGINE_DIRTRAVERSER_H

#include <wx/dir.h>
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
class CDirFileDataTraverser : public wxDirTraverser
{
public:
    CDirFileDataTraverser(CFileDataArray& files, const wxString& fileMask, const CScanFilter& filter,
                          bool recursive, CProgressSink* progress, bool* cancel);
    virtual ~CDirFileDataTraverser();

    virtual wxDirTraverseResult OnFile(const wxString& path) wxOVERRIDE;
    virtual wxDirTraverseResult OnDir(const wxString& path) wxOVERRIDE;
    virtual wxDirTraverseResult OnOpenError(const wxString& path) wxOVERRIDE;

    // The Keep folders: a record is a reference when one of them lies on
    // its folder chain (by device and inode, so a link, a bind mount or a
    // path that does not name it reaches it too), whichever walk found it.
    // Folders that cannot be examined are left out.
    void SetReferenceFolders(const std::vector<wxString>& paths);

    // Number of files met below the start directory.
    uint64_t TraverseDir(const wxString& startDir);
    // directory ends with a separator.
    uint64_t GetFileNames(const wxString& directory);
    wxString GetProgressText() const;

    uint64_t GetFilesSeen() const { return m_filesSeen; }
    uint64_t GetDirCount() const { return m_dirCount; }
    // The folders and files met but not searched, of every walk so far.
    const CSkippedItems& GetSkipped() const { return m_skipped; }
    CSkippedItems TakeSkipped() { return std::move(m_skipped); }

private:
    bool ReportProgress();
    bool IsPseudoDevice(uint64_t device, const std::string& bytePath);
    // A subfolder of a listing that the scan may enter: its name converts
    // back to the same bytes and it is not on a pseudo file system. sub
    // receives its path (and stays empty otherwise).
    bool WillEnter(const CDirListing::Entry& entry, const std::string& dirBytes, uint64_t dirDevice,
                   const wxString& directory, wxString* sub);
    void Skip(CSkippedItem item);
    bool IsTrashFolder(const CDirListing::Entry& entry, const std::string& dirBytes) const;
    bool IsReferenceFolder(uint64_t device, uint64_t inode) const;
    // True when the folder at path, or one above it, is a Keep folder.
    bool StartsBelowReference(const std::string& path) const;
    uint64_t Walk(const wxString& directory, const CDirPlace& place, bool reference);
    void UpdateRelativeDir();

    bool m_recursive;
    wxString m_curDir;
    wxString m_startDir;
    uint64_t m_filesSeen;
    uint64_t m_dirCount;
    CFileDataArray& m_files;
    CScanFilter m_filter;
    bool m_filterActive;
    CMaskRules m_rules;
    CProgressSink* m_progress;
    bool* m_cancel;
    const CFileEntry* m_entry;
    const std::string* m_entryBytes;                               // the path of m_entry as bytes
    bool m_entryReference = false;                                 // m_entry lies below a Keep folder
    std::vector<std::pair<uint64_t, uint64_t>> m_referenceFolders; // device, inode

    // Linux specifics: who runs the scan, which devices are pseudo file
    // systems, and the relative directory of m_curDir in rule form.
    CUserIdentity m_identity;
    std::vector<std::pair<uint64_t, bool>> m_deviceKinds;
    wxString m_relDir;
    wxString m_relDirOf;
    uint64_t m_curDevice;
    CSkippedItems m_skipped;
    unsigned m_keepLimit = 0; // folders the walk may hold open
    // Trash folders, passed over like kernel file systems.
    bool m_hasHomeTrash = false;
    uint64_t m_homeTrashDevice = 0;
    uint64_t m_homeTrashInode = 0;

    // Reads folders ahead during a recursive TraverseDir.
    std::unique_ptr<CDirListingPrefetcher> m_listings;
};

#endif
