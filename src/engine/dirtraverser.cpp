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

// One folder of the walk: its listing and how far the loop has got in it.
// No path is kept per folder: the walk's one path grows and shrinks with the
// stack, so a level costs its listing and a few numbers, however deep.
struct CDirFileDataTraverser::Frame
{
    std::unique_ptr<CDirListing> listing;
    // The folder held open for opening its subfolders; null while a deep
    // walk has let it go (it is opened again through ".." on the way back).
    std::shared_ptr<const CDirHandle> handle;
    std::vector<bool> enter; // per entry: a subfolder the walk may enter
    size_t next = 0;         // the next entry to look at
    size_t bytesLen = 0;     // m_pathBytes of this folder (ending with "/")
    size_t dirLen = 0;       // m_curDir of this folder
    size_t relLen = 0;       // m_relDir of this folder
    bool reference = false;  // below a Keep folder
};

namespace
{
const int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Folders deeper than this are read by the walk's own thread: reading ahead
// needs each queued folder's whole path, which would make a deep chain cost
// the square of its depth.
const size_t kReadAheadDepth = 64;

// fd as a handle when it is still the folder the listing read; closes it
// otherwise.
std::shared_ptr<const CDirHandle> CheckedHandle(int fd, const CDirListing& listing)
{
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != listing.device || st.st_ino != listing.inode)
    {
        close(fd);
        return nullptr;
    }
    return std::make_shared<CDirHandle>(fd);
}
} // namespace

CDirFileDataTraverser::CDirFileDataTraverser(CFileDataArray& files, const wxString& fileMask,
                                             const CScanFilter& filter, bool recursive,
                                             CProgressSink* progress, bool* cancel)
    : m_recursive(recursive), m_filesSeen(0), m_dirCount(0), m_files(files), m_filter(filter),
      m_filterActive(filter.IsActive()), m_rules(ParseMaskRules(fileMask)), m_progress(progress),
      m_cancel(cancel), m_identity(CurrentIdentity()), m_deviceKinds(PseudoDevicesFromMountTable())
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
    // Only "/" separates folders here: a trailing backslash belongs to the
    // folder's name.
    if (m_startDir.Last() == '/')
        m_startDir.RemoveLast();
    m_curDir = m_startDir;
    m_relDir = "\\";
    m_pathBytes = FileNameToBytes(m_startDir + "/");
    // Helpers read the folders ahead only for a recursive scan: a single
    // folder is one listing anyway.
    const unsigned helpers = m_recursive ? CDirListingPrefetcher::DefaultHelpers() : 0;
    m_keepLimit = m_recursive ? HeldFolderLimit() : 0;
    // The walk itself always holds the folder it is in and its parent.
    m_frameLimit = std::max(m_keepLimit, 2u);
    m_firstHeld = 0;
    m_heldFrames = 0;
    if (helpers > 0)
        m_listings.reset(new CDirListingPrefetcher(m_recursive, helpers, m_keepLimit));
    const uint64_t count = Walk(StartsBelowReference(m_pathBytes));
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
                                      uint64_t dirDevice, wxString* name)
{
    *name = FileNameFromBytes(entry.name);
    if (!NameRoundTrips(entry.name.c_str(), *name))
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
    return true;
}

bool CDirFileDataTraverser::PushFolder(std::unique_ptr<CDirListing> listing, const CDirPlace& place,
                                       bool reference)
{
    const std::string dirPath = m_pathBytes.substr(0, m_pathBytes.size() - 1);
    const bool isStart = m_frames.empty();
    if (!listing->opened)
    {
        // The start folder is the only one whose trouble is not already
        // known from its parent's listing.
        CSkippedItem item = !isStart && listing->error == ENOENT
                                ? CSkippedItem::Vanished(dirPath, true)
                                : CSkippedItem::Failure(dirPath, listing->error, true);
        item.startPath = isStart;
        Skip(std::move(item));
        return false;
    }
    if (isStart && IsPseudoDevice(listing->device, m_pathBytes))
    {
        CSkippedItem item = CSkippedItem::OnPurpose(dirPath, _("kernel file system"), true);
        item.startPath = true;
        Skip(std::move(item));
        return false;
    }
    if (isStart)
        m_startDevice = listing->device;
    if (listing->error != 0)
        Skip(CSkippedItem::Failure(dirPath, listing->error, true)); // read in part
    for (const CDirListing::Failed& failed : listing->failed)
        Skip(failed.error == ENOENT
                 ? CSkippedItem::Vanished(m_pathBytes + failed.name, failed.isDir)
                 : CSkippedItem::Failure(m_pathBytes + failed.name, failed.error, failed.isDir));

    m_frames.emplace_back();
    Frame& frame = m_frames.back();
    frame.bytesLen = m_pathBytes.size();
    frame.dirLen = m_curDir.length();
    frame.relLen = m_relDir.length();
    frame.reference = reference;
    // The folder's own depth below the start folder is m_frames.size() - 1:
    // at the limit its subfolders are neither entered nor read ahead.
    const bool deeper = m_recursive && (m_maxDepth < 0 || m_frames.size() <= static_cast<size_t>(m_maxDepth));
    frame.enter.assign(deeper ? listing->entries.size() : 0, false);
    if (deeper)
    {
        frame.handle = std::move(listing->handle);
        if (!frame.handle)
        {
            // The listing did not keep the folder open (too many are): the
            // walk opens it again, checked to be the folder listed.
            const int fd = place.parent
                               ? openat(place.parent->fd(), place.name.c_str(), kDirFlags | O_NOFOLLOW)
                               : OpenLongPath(AT_FDCWD, m_pathBytes, kDirFlags);
            const int error = fd < 0 ? errno : ESTALE;
            frame.handle = CheckedHandle(fd, *listing);
            if (!frame.handle)
                Skip(CSkippedItem::Failure(dirPath, error, true));
        }
        // The subfolders the loop may enter, decided (and the others
        // reported) before any is entered. Near the top, the helpers read
        // them meanwhile, except the ones the rules exclude whole, which
        // are not read at all.
        const bool ahead = m_listings && frame.handle && m_frames.size() < kReadAheadDepth;
        std::vector<CDirPlace> places;
        for (size_t i = 0; frame.handle && i < listing->entries.size(); ++i)
        {
            const CDirListing::Entry& e = listing->entries[i];
            wxString name;
            if (!e.isDir || !WillEnter(e, m_pathBytes, listing->device, &name))
                continue;
            if (m_oneFileSystem && e.device != m_startDevice)
            {
                Skip(CSkippedItem::OnPurpose(m_pathBytes + e.name, _("another file system"), true));
                continue;
            }
            frame.enter[i] = true;
            if (ahead && !DirExcludedWhole(name, m_frames.size() == 1, m_rules))
            {
                places.emplace_back();
                places.back().parent = frame.handle;
                places.back().name = e.name;
                places.back().path = m_pathBytes + e.name + "/";
            }
        }
        if (!places.empty())
            m_listings->Enqueue(places);
    }
    frame.listing = std::move(listing);
    ++m_heldFrames;
    // Deep down, the folders far above let go of their handles: the walk
    // holds no more than it may, and opens them again on the way back.
    while (m_heldFrames > m_frameLimit && m_firstHeld + 1 < m_frames.size())
    {
        m_frames[m_firstHeld++].handle.reset();
        --m_heldFrames;
    }
    return true;
}

void CDirFileDataTraverser::PopFolder()
{
    std::shared_ptr<const CDirHandle> child = std::move(m_frames.back().handle);
    m_frames.pop_back();
    --m_heldFrames;
    if (m_frames.empty())
        return;
    Frame& parent = m_frames.back();
    m_pathBytes.resize(parent.bytesLen);
    m_curDir.Truncate(parent.dirLen);
    m_relDir.Truncate(parent.relLen);
    if (m_frames.size() - 1 >= m_firstHeld)
        return;
    // Opened again through "..", checked to be the folder listed: it may
    // have been moved meanwhile. Then by its path, checked the same way.
    m_firstHeld = m_frames.size() - 1;
    ++m_heldFrames;
    if (child)
        parent.handle = CheckedHandle(openat(child->fd(), "..", kDirFlags), *parent.listing);
    if (!parent.handle)
        parent.handle = CheckedHandle(OpenLongPath(AT_FDCWD, m_pathBytes, kDirFlags), *parent.listing);
    if (!parent.handle)
    {
        // Its remaining subfolders cannot be reached safely; its files are
        // known from the listing and still recorded.
        Skip(CSkippedItem::Failure(m_pathBytes.substr(0, m_pathBytes.size() - 1), ESTALE, true));
        std::fill(parent.enter.begin(), parent.enter.end(), false);
    }
}

uint64_t CDirFileDataTraverser::Walk(bool reference)
{
    uint64_t count = 0;
    CDirPlace start;
    start.path = m_pathBytes;
    std::unique_ptr<CDirListing> listing =
        m_listings ? m_listings->Take(start) : ReadDirListingAt(start, m_recursive, m_keepLimit);
    if (!PushFolder(std::move(listing), start, reference))
        return 0;
    while (!m_frames.empty())
    {
        if (m_cancel && *m_cancel)
            break;
        Frame& frame = m_frames.back();
        if (frame.next == frame.listing->entries.size())
        {
            PopFolder();
            continue;
        }
        const size_t index = frame.next++;
        const CDirListing::Entry& e = frame.listing->entries[index];
        if (e.isDir)
        {
            if (frame.enter.empty() || !frame.enter[index])
                continue;
            const wxString name = FileNameFromBytes(e.name);
            if (DirExcludedWhole(name, m_frames.size() == 1, m_rules))
                continue;
            ++m_dirCount;
            m_curDir << '/' << name;
            if (!ReportProgress())
                break;
            CDirPlace place;
            place.parent = frame.handle;
            place.name = e.name;
            m_pathBytes.append(e.name).push_back('/');
            // The rules separate folders with "\": a backslash inside a name
            // is shown to them as "/", which no rule can hold, so that a
            // folder named "a\b" is not taken for "b" inside "a".
            wxString ruleName = name;
            ruleName.Replace("\\", "/");
            m_relDir << ruleName << '\\';
            const bool sub = frame.reference || IsReferenceFolder(e.device, e.inode);
            std::unique_ptr<CDirListing> subListing;
            if (m_listings && m_frames.size() < kReadAheadDepth)
            {
                place.path = m_pathBytes;
                subListing = m_listings->Take(place);
            }
            else
                subListing = ReadDirListingAt(place, true, m_keepLimit);
            // frame may move as the stack grows: nothing below uses it.
            if (!PushFolder(std::move(subListing), place, sub))
            {
                m_pathBytes.resize(m_frames.back().bytesLen);
                m_curDir.Truncate(m_frames.back().dirLen);
                m_relDir.Truncate(m_frames.back().relLen);
            }
            continue;
        }
        const wxString name = FileNameFromBytes(e.name);
        if (!NameRoundTrips(e.name.c_str(), name))
        {
            Skip(CSkippedItem::Failure(m_pathBytes + e.name, EILSEQ, false));
            continue;
        }
        if (!AddFile(e, name, frame.reference))
            break;
        ++count;
    }
    // Cancelled: let go of every folder at once.
    m_frames.clear();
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

bool CDirFileDataTraverser::AddFile(const CDirListing::Entry& e, const wxString& name, bool reference)
{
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
        return false;

    // The rules test names without a dot with one appended.
    if (!FileMatchesRules(name.find('.') == wxString::npos ? name + '.' : name, m_relDir, m_rules))
        return true;
    CFileEntry entry;
    entry.attributes = DeriveAttributes(e.mode, e.owner, e.group, name, m_identity);
    entry.modTime = e.modTime;
    entry.changeTime = e.changeTime;
    entry.size = e.size;
    entry.device = e.device;
    entry.inode = e.inode;
    std::unique_ptr<CFileData> record(new CFileData(CFileData::FromBytes(), m_pathBytes + e.name, entry));
    if (m_filterActive && m_filter.IsExcluded(*record))
        return true;
    record->m_reference = reference;
    record->m_startDirLen = static_cast<int32_t>(m_startDir.length());
    record->m_lastSepPos = static_cast<int32_t>(m_curDir.length());
    m_files.Add(record.release());
    return true;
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
