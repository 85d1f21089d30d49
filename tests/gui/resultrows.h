#ifndef KESTRINE_TESTS_GUI_RESULTROWS_H
#define KESTRINE_TESTS_GUI_RESULTROWS_H

// Result rows for GUI tests: records and groups written into a CVmListView
// the way the matcher writes them (marks 0 / 1 / 2, size and digest cells on
// a group's first row only).

#include <cstdint>
#include <ctime>
#include <vector>

#include <wx/arrstr.h>

#include "view/vmlistview.h"
#include "wxext/artregistry.h"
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

// Appends one group; returns the index of its first row. The digest text
// fills the last column of the first row.
inline long AppendGroup(CVmListView* list, const std::vector<wxString>& paths, uint64_t size,
                        const wxString& digest = "0123456789abcdef0123456789abcdef")
{
    long first = -1;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        wxArrayString cells;
        cells.Add(paths[i]);
        cells.Add("2018-05-03 12:00");
        if (i == 0)
        {
            cells.Add(wxString::Format("%llu", static_cast<unsigned long long>(size)));
            for (int col = 3; col < list->GetColumnCount(); ++col)
                cells.Add(digest);
        }
        const int mark =
            i == 0 ? GROUP_MARK_FIRST : (i + 1 == paths.size() ? GROUP_MARK_LAST : GROUP_MARK_INNER);
        const long row = list->AppendRow(cells, mark, MakeRecord(paths[i], size));
        if (i == 0)
            first = row;
    }
    return first;
}

// Removes every row; the records go with them.
inline void DeleteAllRows(CVmListView* list)
{
    list->ClearRows();
}

} // namespace testutil

#endif
