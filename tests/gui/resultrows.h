#ifndef KESTRINE_TESTS_GUI_RESULTROWS_H
#define KESTRINE_TESTS_GUI_RESULTROWS_H

// Result rows for GUI tests: groups of records handed to a CVmListView the
// way a search hands them over.

#include <cstdint>
#include <ctime>
#include <vector>

#include <wx/arrstr.h>

#include "view/vmlistview.h"
#include "wxext/artregistry.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"

namespace testutil
{

inline CFileData* MakeRecord(const wxString& path, uint64_t size, time_t modTime = 1525348800)
{
    CFileEntry entry;
    entry.size = size;
    entry.modTime.tv_sec = modTime;
    auto* record = new CFileData(path, entry);
    record->m_lastSepPos = path.Find('/', true);
    record->m_startDirLen = record->m_lastSepPos;
    return record;
}

// The MD5 digest of a 32-digit hexadecimal text.
inline void SetMd5Text(CFileData& record, const wxString& hex)
{
    record.m_md5.reset(new CMd5Digest());
    for (size_t i = 0; i < 16 && 2 * i + 1 < hex.length(); ++i)
    {
        unsigned long byte = 0;
        hex.Mid(2 * i, 2).ToULong(&byte, 16);
        (*record.m_md5)[i] = static_cast<unsigned char>(byte);
    }
}

// Appends one group of files of one size and digest; returns the index of
// its first row.
inline long AppendGroup(CVmListView* list, const std::vector<wxString>& paths, uint64_t size,
                        const wxString& digest = "0123456789abcdef0123456789abcdef")
{
    const long first = list->GetItemCount();
    CDuplicateGroup group;
    for (const wxString& path : paths)
    {
        group.members.emplace_back(MakeRecord(path, size));
        SetMd5Text(*group.members.back(), digest);
    }
    list->AppendGroup(std::move(group));
    return first;
}

// Appends rows given with their group marks: a group begins at each
// GROUP_MARK_FIRST (and at the first row). Each record is given as made.
inline void AppendMarkedRows(CVmListView* list, const std::vector<std::pair<CFileData*, int>>& rows)
{
    CDuplicateGroup group;
    for (const auto& row : rows)
    {
        if (row.second == GROUP_MARK_FIRST && !group.empty())
        {
            list->AppendGroup(std::move(group));
            group = CDuplicateGroup();
        }
        group.members.emplace_back(row.first);
    }
    if (!group.empty())
        list->AppendGroup(std::move(group));
}

// Removes every row; the records go with them.
inline void DeleteAllRows(CVmListView* list)
{
    list->ClearRows();
}

} // namespace testutil

#endif
