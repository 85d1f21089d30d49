#include "engine/samefile.h"

#include "engine/duplicates.h"
#include "engine/filedata.h"

#include <cstring>
#include <unordered_map>

#include <sys/stat.h>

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
// Whether two records of one file are one directory entry reached twice: the
// same path, or the same name in the same folder reached by another path
// (through a link to a folder, a nested start path spelt differently, a bind
// mount). Only a difference that is certain makes two names.
bool SameEntry(const CFileData& a, const CFileData& b)
{
    const CPathBytes& pa = a.GetPathBytes();
    const CPathBytes& pb = b.GetPathBytes();
    if (pa.size() == pb.size() && std::memcmp(pa.data(), pb.data(), pa.size()) == 0)
        return true;
    const std::string sa = pa.str(), sb = pb.str();
    const size_t slashA = sa.rfind('/'), slashB = sb.rfind('/');
    if (slashA == std::string::npos || slashB == std::string::npos ||
        sa.compare(slashA, std::string::npos, sb, slashB, std::string::npos) != 0)
        return false; // another name: another entry
    struct stat da, db;
    const std::string folderA = slashA == 0 ? "/" : sa.substr(0, slashA);
    const std::string folderB = slashB == 0 ? "/" : sb.substr(0, slashB);
    if (stat(folderA.c_str(), &da) != 0 || stat(folderB.c_str(), &db) != 0)
        return true;
    return da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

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

size_t KeepOneRecordPerFile(CFileArray& files, COtherNames* otherNames)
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
            bool sameDevice = false;
            const auto byId = seen.emplace(FileId{record->m_device, record->m_inode}, record);
            if (!byId.second)
            {
                first = byId.first->second;
                sameDevice = first->m_device == record->m_device;
            }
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
                if (otherNames && sameDevice && !SameEntry(*first, *record))
                {
                    std::vector<std::unique_ptr<CFileData>>& names = (*otherNames)[first];
                    bool again = false;
                    for (const auto& name : names)
                        again = again || SameEntry(*name, *record);
                    if (!again)
                    {
                        names.emplace_back(record);
                        continue;
                    }
                }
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

void AddOtherNames(CMatchResult& result, COtherNames& otherNames, SortOrder order)
{
    if (otherNames.empty())
        return;
    for (CDuplicateGroup& group : result.groups)
    {
        std::vector<std::unique_ptr<CFileData>> members;
        members.reserve(group.members.size());
        bool added = false;
        for (std::unique_ptr<CFileData>& member : group.members)
        {
            const CFileData* file = member.get();
            members.push_back(std::move(member));
            const auto names = otherNames.find(file);
            if (names == otherNames.end())
                continue;
            for (std::unique_ptr<CFileData>& name : names->second)
            {
                // The same file: the same digests, and a reference by any name.
                name->m_reference = file->m_reference;
                name->m_crc32 = file->m_crc32;
                name->m_byteSum = file->m_byteSum;
                if (file->m_md5)
                    name->m_md5.reset(new CMd5Digest(*file->m_md5));
                members.push_back(std::move(name));
            }
            otherNames.erase(names);
            added = true;
        }
        group.members = std::move(members);
        if (added)
            OrderGroupMembers(group.members, order);
    }
}
