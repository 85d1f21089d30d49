#include "engine/samefile.h"

#include "engine/filedata.h"

#include <unordered_map>

namespace
{
struct FileId
{
    uint64_t device;
    uint64_t inode;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

struct FileIdHash
{
    size_t operator()(const FileId& id) const
    {
        return std::hash<uint64_t>()(id.inode) ^ (std::hash<uint64_t>()(id.device) * 0x9e3779b97f4a7c15ULL);
    }
};

// What stays the same when one file is reached through two mounts (a FUSE
// bind, a network loopback): they give it two device numbers, but the same
// inode number, size and times.
struct FileStamp
{
    uint64_t inode;
    uint64_t size;
    int64_t modTimeNs;
    int64_t changeTimeNs;
    bool operator==(const FileStamp& o) const
    {
        return inode == o.inode && size == o.size && modTimeNs == o.modTimeNs &&
               changeTimeNs == o.changeTimeNs;
    }
};

struct FileStampHash
{
    size_t operator()(const FileStamp& s) const
    {
        uint64_t h = s.inode;
        for (uint64_t part :
             {s.size, static_cast<uint64_t>(s.modTimeNs), static_cast<uint64_t>(s.changeTimeNs)})
            h = (h ^ part) * 0x9e3779b97f4a7c15ULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
} // namespace

wxString NormalizeStartPath(const wxString& path)
{
    wxString out;
    out.reserve(path.length());
    for (wxString::const_iterator it = path.begin(); it != path.end(); ++it)
    {
        if (*it == '/' && !out.empty() && out.Last() == '/')
            continue;
        out += *it;
    }
    if (out.length() > 1 && out.Last() == '/')
        out.RemoveLast();
    return out;
}

std::vector<wxString> NormalizeStartPaths(const std::vector<wxString>& paths)
{
    std::vector<wxString> out;
    for (const wxString& path : paths)
    {
        const wxString normal = NormalizeStartPath(path);
        bool seen = false;
        for (const wxString& earlier : out)
            seen = seen || earlier == normal;
        if (!seen)
            out.push_back(normal);
    }
    return out;
}

size_t KeepOneRecordPerFile(CFileArray& files)
{
    std::vector<CFileData*>& items = files.Items();
    // Each file's record that stays.
    std::unordered_map<FileId, CFileData*, FileIdHash> seen;
    std::unordered_map<FileStamp, CFileData*, FileStampHash> stamps;
    seen.reserve(items.size());
    stamps.reserve(items.size());
    size_t kept = 0;
    for (CFileData* record : items)
    {
        if (record->m_inode != 0)
        {
            CFileData* first = nullptr;
            const auto byId = seen.emplace(FileId{record->m_device, record->m_inode}, record);
            if (!byId.second)
                first = byId.first->second;
            else if (record->m_changeTimeNs != 0)
            {
                // Equal stamps on one device mean one inode, met above
                // already; on another device, the same file through another
                // mount. Later names of it there lead to the first record.
                // A record without a known change time proves nothing.
                const auto byStamp = stamps.emplace(
                    FileStamp{record->m_inode, record->m_size, record->m_modTimeNs, record->m_changeTimeNs},
                    record);
                if (!byStamp.second)
                    first = byId.first->second = byStamp.first->second;
            }
            if (first)
            {
                first->m_reference = first->m_reference || record->m_reference;
                delete record;
                continue;
            }
        }
        items[kept++] = record;
    }
    const size_t removed = items.size() - kept;
    items.resize(kept);
    return removed;
}
