// The directory scan on Linux: every folder is opened relative to its parent
// and listed with fstatat, no symbolic link is followed, only regular files
// are recorded, and kernel file systems and Trash folders are passed over.
#include "engine/dirtraverser.h"

#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "engine/filenames.h"
#include "engine/formatting.h"
#include "engine/listingprefetch.h"
#include "engine/longpath.h"
#include "engine/pseudofs.h"
#include "engine/progress.h"

namespace
{
// Progress is reported every this many files (and at every directory), so a
// tree of small files is not slowed down by the progress display.
const uint64_t kFilesPerProgressReport = 50;

// Folders held open for opening their subfolders: no more than this, and no
// more than a quarter of the descriptors the process may still open. Deeper
// folders are opened by their path, piece by piece when it is long.
const unsigned kMaxHeldFolders = 256;

unsigned HeldFolderLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    rlim_t open = 0;
    if (DIR* fds = opendir("/proc/self/fd"))
    {
        while (const dirent* ent = readdir(fds))
            open += ent->d_name[0] != '.';
        closedir(fds);
    }
    const rlim_t room = limit.rlim_cur > open ? limit.rlim_cur - open : 0;
    return static_cast<unsigned>(std::min<rlim_t>(kMaxHeldFolders, room / 4));
}

// The user's own Trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) as device and inode; false when there is none.
bool HomeTrash(uint64_t* device, uint64_t* inode)
{
    std::string dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dataHome = std::string(home) + "/.local/share";
    else
        return false;
    struct stat st;
    if (stat((dataHome + "/Trash").c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

// A name whose text would not turn back into its bytes would have the
// commands act on another file; every name beyond ASCII is checked.
bool NameRoundTrips(const char* bytes, const wxString& name)
{
    for (const char* p = bytes; *p; ++p)
    {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return FileNameToBytes(name) == bytes;
    }
    return true;
}
} // namespace

CDirFileDataTraverser::CDirFileDataTraverser(CFileDataArray& files, const wxString& fileMask,
                                             const CScanFilter& filter, bool recursive,
                                             CProgressSink* progress, bool* cancel)
    : m_recursive(recursive), m_filesSeen(0), m_dirCount(0), m_files(files), m_filter(filter),
      m_filterActive(filter.IsActive()), m_rules(ParseMaskRules(fileMask)), m_progress(progress),
      m_cancel(cancel), m_entry(nullptr), m_entryBytes(nullptr), m_identity(CurrentIdentity()),
      m_deviceKinds(PseudoDevicesFromMountTable()), m_curDevice(0)
{
    InstallLosslessFileNameConversion();
    m_hasHomeTrash = HomeTrash(&m_homeTrashDevice, &m_homeTrashInode);
}

CDirFileDataTraverser::~CDirFileDataTraverser() = default;

bool CDirFileDataTraverser::IsPseudoDevice(uint64_t device, const std::string& bytePath)
{
    for (const auto& known : m_deviceKinds)
    {
        if (known.first == device)
            return known.second;
    }
    struct statfs fs;
    const bool pseudo =
        statfs(bytePath.c_str(), &fs) == 0 && IsPseudoFileSystemType(static_cast<unsigned long>(fs.f_type));
    m_deviceKinds.emplace_back(device, pseudo);
    return pseudo;
}

uint64_t CDirFileDataTraverser::TraverseDir(const wxString& startDir)
{
    if (startDir.empty())
        return 0;
    m_startDir = startDir;
    const wxUniChar last = m_startDir.Last();
    if (last == '/' || last == '\\')
        m_startDir.RemoveLast();
    m_curDir = m_startDir;
    m_relDirOf.clear(); // the same folder is another relative one in this walk
    // Helpers read the folders ahead only for a recursive scan: a single
    // folder is one listing anyway.
    const unsigned helpers = m_recursive ? CDirListingPrefetcher::DefaultHelpers() : 0;
    m_keepLimit = m_recursive ? HeldFolderLimit() : 0;
    if (helpers > 0)
        m_listings.reset(new CDirListingPrefetcher(m_recursive, helpers, m_keepLimit));
    CDirPlace place;
    place.path = FileNameToBytes(m_startDir + "/");
    const uint64_t count = Walk(m_startDir + "/", place, StartsBelowReference(place.path));
    m_listings.reset();
    return count;
}

void CDirFileDataTraverser::SetReferenceFolders(const std::vector<wxString>& paths)
{
    m_referenceFolders.clear();
    for (const wxString& path : paths)
    {
        struct stat st;
        if (stat(FileNameToBytes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            m_referenceFolders.emplace_back(st.st_dev, st.st_ino);
    }
}

bool CDirFileDataTraverser::IsReferenceFolder(uint64_t device, uint64_t inode) const
{
    for (const auto& folder : m_referenceFolders)
    {
        if (folder.first == device && folder.second == inode)
            return true;
    }
    return false;
}

bool CDirFileDataTraverser::StartsBelowReference(const std::string& path) const
{
    if (m_referenceFolders.empty())
        return false;
    // Up the real parent chain with "..", which no link or spelling of the
    // path can mislead, to the root (its own parent).
    int fd = OpenLongPath(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    bool below = false;
    while (fd >= 0 && !below && fstat(fd, &st) == 0)
    {
        below = IsReferenceFolder(st.st_dev, st.st_ino);
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat up;
        const bool top =
            parent < 0 || fstat(parent, &up) != 0 || (up.st_dev == st.st_dev && up.st_ino == st.st_ino);
        close(fd);
        fd = parent;
        if (top)
            break;
    }
    if (fd >= 0)
        close(fd);
    return below;
}

bool CDirFileDataTraverser::IsTrashFolder(const CDirListing::Entry& entry, const std::string& dirBytes) const
{
    if (m_hasHomeTrash && entry.inode == m_homeTrashInode && entry.device == m_homeTrashDevice)
        return true;
    // Anyone's Trash, not only this user's: a volume's ".Trash-UID" or
    // shared ".Trash", and a home's ".local/share/Trash". They are passed
    // over wherever they lie, not only at the top of a mount or a home: a
    // copy of a volume or a home holds trashed files just the same, and a
    // trashed copy met first would be kept while the live file was offered.
    static const std::string kTrashPrefix = ".Trash-";
    if (entry.name == ".Trash" || entry.name.compare(0, kTrashPrefix.size(), kTrashPrefix) == 0)
        return true;
    static const std::string kShare = ".local/share/";
    return entry.name == "Trash" && dirBytes.size() >= kShare.size() &&
           dirBytes.compare(dirBytes.size() - kShare.size(), kShare.size(), kShare) == 0 &&
           (dirBytes.size() == kShare.size() || dirBytes[dirBytes.size() - kShare.size() - 1] == '/');
}

void CDirFileDataTraverser::Skip(CSkippedItem item)
{
    m_skipped.push_back(std::move(item));
}

bool CDirFileDataTraverser::WillEnter(const CDirListing::Entry& entry, const std::string& dirBytes,
                                      uint64_t dirDevice, const wxString& directory, wxString* sub)
{
    const wxString name = FileNameFromBytes(entry.name);
    if (!NameRoundTrips(entry.name.c_str(), name))
    {
        Skip(CSkippedItem::Failure(dirBytes + entry.name, EILSEQ, true));
        return false;
    }
    if (entry.device != dirDevice && IsPseudoDevice(entry.device, dirBytes + entry.name))
    {
        Skip(CSkippedItem::OnPurpose(dirBytes + entry.name, _("kernel file system"), true));
        return false;
    }
    if (IsTrashFolder(entry, dirBytes))
    {
        Skip(CSkippedItem::OnPurpose(dirBytes + entry.name, _("Trash folder"), true));
        return false;
    }
    *sub = directory + name;
    return true;
}

uint64_t CDirFileDataTraverser::GetFileNames(const wxString& directory)
{
    CDirPlace place;
    place.path = FileNameToBytes(directory);
    return Walk(directory, place, StartsBelowReference(place.path));
}

uint64_t CDirFileDataTraverser::Walk(const wxString& directory, const CDirPlace& place, bool reference)
{
    const std::string& dirBytes = place.path;
    const std::unique_ptr<CDirListing> listing =
        m_listings ? m_listings->Take(place) : ReadDirListingAt(place, m_recursive, m_keepLimit);
    // The start folder is the only one whose trouble is not already known
    // from its parent's listing.
    const bool isStart = directory.length() == m_startDir.length() + 1;
    const std::string dirPath = dirBytes.substr(0, dirBytes.size() - 1);
    if (!listing->opened)
    {
        CSkippedItem item = !isStart && listing->error == ENOENT
                                ? CSkippedItem::Vanished(dirPath, true)
                                : CSkippedItem::Failure(dirPath, listing->error, true);
        item.startPath = isStart;
        Skip(std::move(item));
        return 0;
    }
    if (isStart && IsPseudoDevice(listing->device, dirBytes))
    {
        CSkippedItem item = CSkippedItem::OnPurpose(dirPath, _("kernel file system"), true);
        item.startPath = true;
        Skip(std::move(item));
        return 0;
    }
    if (listing->error != 0)
        Skip(CSkippedItem::Failure(dirPath, listing->error, true)); // read in part
    for (const CDirListing::Failed& failed : listing->failed)
        Skip(failed.error == ENOENT
                 ? CSkippedItem::Vanished(dirBytes + failed.name, failed.isDir)
                 : CSkippedItem::Failure(dirBytes + failed.name, failed.error, failed.isDir));
    const uint64_t device = listing->device;
    const wxString dirNoSep = directory.Left(directory.length() - 1);
    uint64_t count = 0;

    // The paths of the subfolders the loop may enter ("" for every other
    // entry). With helpers, those folders are queued to be read meanwhile,
    // except the ones the rules exclude whole, which are not read at all.
    // Each is opened relative to this folder while it is held open, so that
    // neither the length of the path nor the depth limits the walk.
    std::vector<wxString> subs(listing->entries.size());
    std::vector<CDirPlace> places;
    std::vector<size_t> placeOf(m_recursive ? subs.size() : 0);
    if (m_recursive)
    {
        std::vector<CDirPlace> ahead;
        for (size_t i = 0; i < subs.size(); ++i)
        {
            const CDirListing::Entry& e = listing->entries[i];
            if (!e.isDir || !WillEnter(e, dirBytes, device, directory, &subs[i]))
                continue;
            placeOf[i] = places.size();
            places.emplace_back();
            CDirPlace& sub = places.back();
            sub.parent = listing->handle;
            sub.name = e.name;
            sub.path = dirBytes + e.name + "/";
            if (m_listings && !DirExcludedWhole(subs[i], m_rules, m_startDir.length()))
                ahead.push_back(sub);
        }
        if (m_listings)
            m_listings->Enqueue(ahead);
    }

    for (size_t i = 0; i < subs.size(); ++i)
    {
        const CDirListing::Entry& e = listing->entries[i];
        if (e.isDir)
        {
            if (!subs[i].empty())
            {
                const wxDirTraverseResult result = OnDir(subs[i]);
                if (result == wxDIR_CONTINUE)
                {
                    count += Walk(subs[i] + "/", places[placeOf[i]],
                                  reference || IsReferenceFolder(e.device, e.inode));
                    m_curDir = dirNoSep;
                }
                else
                    wxASSERT_MSG(result == wxDIR_STOP || result == wxDIR_IGNORE,
                                 "unexpected OnDir() return value");
            }
        }
        else
        {
            const wxString name = FileNameFromBytes(e.name);
            if (NameRoundTrips(e.name.c_str(), name))
            {
                CFileEntry entry;
                entry.attributes = DeriveAttributes(e.mode, e.owner, e.group, name, m_identity);
                entry.modTime = e.modTime;
                entry.changeTime = e.changeTime;
                entry.size = e.size;
                entry.device = e.device;
                entry.inode = e.inode;
                const std::string pathBytes = dirBytes + e.name;
                m_entry = &entry;
                m_entryBytes = &pathBytes;
                m_entryReference = reference;
                const wxDirTraverseResult result = OnFile(directory + name);
                m_entry = nullptr;
                m_entryBytes = nullptr;
                if (result == wxDIR_STOP)
                    break;
                wxASSERT_MSG(result == wxDIR_CONTINUE, "unexpected OnFile() return value");
                ++count;
            }
            else
                Skip(CSkippedItem::Failure(dirBytes + e.name, EILSEQ, false));
        }

        if (m_cancel && *m_cancel)
            break;
    }
    return count;
}

bool CDirFileDataTraverser::ReportProgress()
{
    if (m_progress)
    {
        if (!m_progress->ProgressPulse(GetProgressText()))
        {
            if (m_cancel)
                *m_cancel = true;
            return false;
        }
        return true;
    }
    // Without a display the flag is set from outside (a signal handler, a
    // window's own loop); the engine never runs an event loop itself.
    return !(m_cancel && *m_cancel);
}

void CDirFileDataTraverser::UpdateRelativeDir()
{
    if (m_relDirOf == m_curDir && !m_relDir.empty())
        return;
    m_relDirOf = m_curDir;
    m_relDir = m_curDir.Mid(m_startDir.length());
    m_relDir.Replace("/", "\\");
    m_relDir += '\\';
}

wxDirTraverseResult CDirFileDataTraverser::OnFile(const wxString& path)
{
    if (m_cancel && *m_cancel)
        return wxDIR_STOP;

    ++m_filesSeen;
    bool report = false;
    if (m_dirCount == 0)
    {
        m_dirCount = 1;
        report = true;
    }
    else
        report = m_filesSeen % kFilesPerProgressReport == 0;
    if (report && !ReportProgress())
        return wxDIR_STOP;

    UpdateRelativeDir();
    const size_t lastSep = path.find_last_of('/');
    wxString name = lastSep == wxString::npos ? path : path.Mid(lastSep + 1);
    if (name.find('.') == wxString::npos)
        name += '.';
    if (!FileMatchesRules(name, m_relDir, m_rules))
        return wxDIR_CONTINUE;

    // The listing that calls this supplies the file's entry and path bytes.
    wxCHECK_MSG(m_entry && m_entryBytes, wxDIR_CONTINUE, "OnFile() outside a listing");
    CFileData* record = new CFileData(CFileData::FromBytes(), *m_entryBytes, *m_entry);
    if (m_filterActive && m_filter.IsExcluded(*record))
    {
        delete record;
        return wxDIR_CONTINUE;
    }
    record->m_reference = m_entryReference;
    record->m_startDirLen = static_cast<int32_t>(m_startDir.length());
    record->m_lastSepPos = lastSep == wxString::npos ? 0 : static_cast<int32_t>(lastSep);
    m_files.Add(record);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult CDirFileDataTraverser::OnDir(const wxString& path)
{
    if (!m_recursive || (m_cancel && *m_cancel))
        return wxDIR_STOP;
    if (DirExcludedWhole(path, m_rules, m_startDir.length()))
        return wxDIR_STOP;
    ++m_dirCount;
    m_curDir = path;
    if (!ReportProgress())
        return wxDIR_STOP;
    return wxDIR_CONTINUE;
}

wxDirTraverseResult CDirFileDataTraverser::OnOpenError(const wxString&)
{
    return wxDIR_IGNORE;
}

wxString CDirFileDataTraverser::GetProgressText() const
{
    wxString text = _("Found <NUMFILES> files in <NUMDIRS> directories");
    text.Replace("<NUMFILES>", FormatCount(m_files.GetCount()));
    text.Replace("<NUMDIRS>", FormatCount(m_dirCount));
    text += '\n';
    text += m_curDir;
    return text;
}
