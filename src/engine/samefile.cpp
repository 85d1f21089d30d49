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
    seen.reserve(items.size());
    size_t kept = 0;
    for (CFileData* record : items)
    {
        if (record->m_inode != 0)
        {
            const auto inserted = seen.emplace(FileId{record->m_device, record->m_inode}, record);
            if (!inserted.second)
            {
                inserted.first->second->m_reference =
                    inserted.first->second->m_reference || record->m_reference;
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
