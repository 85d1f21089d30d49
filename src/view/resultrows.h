#ifndef KESTRINE_VIEW_RESULTROWS_H
#define KESTRINE_VIEW_RESULTROWS_H

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/duplicates.h"
#include "engine/matchoptions.h"
#include "view/groupmark.h"

// The search result the results list shows: its groups, which own their
// records, and one row per member in group order. A row's mark (first,
// inner, last) and its texts follow from its place in its group: the path
// and date on every row, the size and digests of the match algorithm on a
// group's first row. A list shows the rows of one search: the algorithm is
// the last one appended.
class CResultRows
{
public:
    // Where a row's record lives.
    struct Position
    {
        size_t group;
        size_t member;
    };

    CResultRows() = default;
    CResultRows(const CResultRows&) = delete;
    CResultRows& operator=(const CResultRows&) = delete;

    // Takes every group of the result; the result keeps none. Rows are
    // appended.
    void AppendGroups(CMatchResult& result, MatchAlgorithm matchAlgorithm);
    // One group; a group of fewer than two members is no group and is
    // dropped.
    void AppendGroup(CDuplicateGroup group);

    size_t GetCount() const { return m_rows.size(); }
    size_t GetGroupCount() const { return m_groups.size(); }
    const std::vector<CDuplicateGroup>& GetGroups() const { return m_groups; }
    MatchAlgorithm GetAlgorithm() const { return m_algorithm; }

    Position GetPosition(size_t row) const { return {m_rows[row].group, m_rows[row].member}; }
    const CDuplicateGroup& GetGroup(size_t row) const { return m_groups[m_rows[row].group]; }
    const CFileData& GetRecord(size_t row) const { return *GetGroup(row)[m_rows[row].member]; }
    GroupMark GetMark(size_t row) const;
    wxString GetCell(size_t row, int column) const;

    // Check boxes; the count of ticked rows is kept, never recounted.
    bool IsChecked(size_t row) const { return m_rows[row].checked; }
    // False when the box already had that state.
    bool SetChecked(size_t row, bool on);
    size_t GetCheckedCount() const { return m_checkedCount; }
    void UncheckAll();

    // Takes the files of the given rows (ascending, before any removal) out
    // of their groups, and every group left with a single member out of the
    // result: one pass over the rows, however many go. Returns every row
    // that went (ascending, before removal): the given ones and the last
    // rows of their groups.
    std::vector<size_t> RemoveFiles(const std::vector<size_t>& rows);
    void Clear();

private:
    struct Row
    {
        uint32_t group;
        uint32_t member;
        bool checked;
    };

    std::vector<CDuplicateGroup> m_groups;
    std::vector<Row> m_rows;
    size_t m_checkedCount = 0;
    MatchAlgorithm m_algorithm = MATCH_MD5;
};

// The column widths that show every text of the rows whole: for each column
// the widest of its heading and its cells, by the measure of `measure`
// (pixels of a text). To stay fast on a large list, the cells are ranked by
// a sum of character widths (each character measured once) and only the
// widest few are measured whole, which also counts kerning and ligatures.
std::vector<int> WidestColumnTexts(const CResultRows& rows, const std::vector<wxString>& headings,
                                   const std::function<int(const wxString&)>& measure);

#endif
