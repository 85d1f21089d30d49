/*
 * Keeps the results view's flat row list in step with the duplicate groups that own the file
 * records. Each row stores its group index, its member index and its tick state. A group's rows
 * are consecutive, so a row's mark and which of its cells hold text depend only on its position in
 * the group. RemoveFiles rebuilds the groups and rows together in one pass and keeps the ticked
 * count right without recounting. WidestColumnTexts reads cells through GetCell to size the
 * columns.
 */
#include "view/resultrows.h"

#include <algorithm>
#include <unordered_map>

#include "engine/filenames.h"
#include "engine/formatting.h"
#include "view/groupmark.h"

void CResultRows::AppendGroups(CMatchResult& result, MatchAlgorithm matchAlgorithm)
{
    // This is overwritten on every append, so the digest columns of all rows follow the algorithm
    // of the latest call.
    m_algorithm = matchAlgorithm;
    size_t total = 0;
    for (const CDuplicateGroup& group : result.groups)
        total += group.size();
    // Reserving both vectors up front saves repeated reallocation as the groups are pushed one by
    // one.
    m_rows.reserve(m_rows.size() + total);
    m_groups.reserve(m_groups.size() + result.groups.size());
    for (CDuplicateGroup& group : result.groups)
        AppendGroup(std::move(group));
    // The moved-from groups are hollow, so they are cleared to leave the caller's result empty.
    result.groups.clear();
}

void CResultRows::AppendGroup(CDuplicateGroup group)
{
    // No rows are made for a dropped group, so every stored group has at least two rows.
    if (group.size() < 2)
        return;
    // The new group's index is the size of m_groups before the push, which is the index its rows
    // must refer to.
    const uint32_t index = static_cast<uint32_t>(m_groups.size());
    for (size_t i = 0; i < group.size(); ++i)
        m_rows.push_back({index, static_cast<uint32_t>(i), false});
    m_groups.push_back(std::move(group));
}

GroupMark CResultRows::GetMark(size_t row) const
{
    const Row& r = m_rows[row];
    if (r.member == 0)
        return GROUP_MARK_FIRST;
    // In a group of 3, member 2 is last because 2 + 1 == 3, and member 1 is inner.
    return r.member + 1 == m_groups[r.group].size() ? GROUP_MARK_LAST : GROUP_MARK_INNER;
}

wxString CResultRows::GetCell(size_t index, int column) const
{
    const CFileData& record = GetRecord(index);
    switch (column)
    {
    case 0:
        // Undecodable bytes shown, and told from text that looks like their
        // escapes; commands take the record's own path.
        return FileNameDisplayText(record.GetFullPath());
    case 1:
        return FormatDateColumn(record.m_modTime);
    default:
        break;
    }
    // Size and digests on a group's first row only.
    if (m_rows[index].member != 0)
        return wxString();
    if (column == 2)
        return FormatCount(record.m_size);
    // With MD5 only column 3 holds text, the digest, and only when the record has one. Otherwise
    // column 3 shows the CRC32 and column 4 the byte sum.
    if (m_algorithm == MATCH_MD5)
        return column == 3 && record.m_md5 ? FormatMd5Text(record.m_md5->data()) : wxString();
    if (column == 3)
        return FormatHex32(record.m_crc32);
    if (column == 4)
        return FormatHex32(record.m_byteSum);
    return wxString();
}

bool CResultRows::SetChecked(size_t row, bool on)
{
    // An unchanged state returns early, so m_checkedCount moves only on a real change.
    if (m_rows[row].checked == on)
        return false;
    m_rows[row].checked = on;
    if (on)
        ++m_checkedCount;
    else
        --m_checkedCount;
    return true;
}

void CResultRows::UncheckAll()
{
    for (Row& row : m_rows)
        row.checked = false;
    m_checkedCount = 0;
}

std::vector<size_t> CResultRows::RemoveFiles(const std::vector<size_t>& rows)
{
    std::vector<size_t> removed;
    if (rows.empty())
        return removed;
    // goes is indexed by row numbers from before removal, so every given row must be below the
    // current row count.
    std::vector<char> goes(m_rows.size(), 0);
    for (size_t row : rows)
        goes[row] = 1;

    std::vector<CDuplicateGroup> groups;
    groups.reserve(m_groups.size());
    std::vector<Row> kept;
    kept.reserve(m_rows.size());
    size_t first = 0; // the group's first row; a group's rows are consecutive
    for (CDuplicateGroup& group : m_groups)
    {
        const size_t n = group.size();
        size_t staying = 0;
        for (size_t i = 0; i < n; ++i)
            staying += goes[first + i] ? 0 : 1;
        // A group of one is no group: its last member goes too.
        const bool groupStays = staying >= 2;
        // Only a group that survives but loses members is rebuilt. An untouched group keeps its
        // vector as it is.
        if (groupStays && staying != n)
        {
            std::vector<std::unique_ptr<CFileData>> members;
            members.reserve(staying);
            for (size_t i = 0; i < n; ++i)
            {
                if (!goes[first + i])
                    members.push_back(std::move(group.members[i]));
            }
            group.members.swap(members); // the others' records go here
        }
        // index is the group's place among the survivors, so groups after a dropped one shift
        // down.
        const uint32_t index = static_cast<uint32_t>(groups.size());
        uint32_t member = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const Row& row = m_rows[first + i];
            if (groupStays && !goes[first + i])
            {
                kept.push_back({index, member++, row.checked});
                continue;
            }
            // Removed rows are pushed in ascending order because groups and members are walked in
            // row order. For example, with a group of 3 at rows 5 to 7 and rows 5 and 6 given,
            // only one member would stay, so 5, 6 and 7 all go.
            removed.push_back(first + i);
            // A ticked row that goes is taken off the count here; kept rows carry their tick over.
            if (row.checked)
                --m_checkedCount;
        }
        if (groupStays)
            groups.push_back(std::move(group));
        first += n;
    }
    // The swaps at the end leave the old state intact until the new vectors are complete.
    m_groups.swap(groups);
    m_rows.swap(kept);
    return removed;
}

void CResultRows::Clear()
{
    m_rows.clear();
    m_groups.clear();
    m_checkedCount = 0;
}

std::vector<int> WidestColumnTexts(const CResultRows& rows, const std::vector<wxString>& headings,
                                   const std::function<int(const wxString&)>& measure)
{
    // Only the texts of the widest estimates are measured whole.
    const size_t kMeasured = 16;
    typedef std::pair<long, size_t> Candidate; // estimate, row
    std::unordered_map<wxChar, int> charWidths;
    // Each distinct character is measured once and cached across all columns, so a cell's estimate
    // costs one lookup per character.
    auto estimate = [&](const wxString& text)
    {
        long sum = 0;
        for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        {
            const wxChar c = *it;
            auto found = charWidths.find(c);
            if (found == charWidths.end())
                found = charWidths.emplace(c, measure(wxString(c))).first;
            sum += found->second;
        }
        return sum;
    };
    std::vector<int> widths;
    for (size_t col = 0; col < headings.size(); ++col)
    {
        // A min-heap of the widest estimates so far.
        std::vector<Candidate> best;
        // std::greater keeps the smallest estimate at the heap's front, which is the one evicted
        // when a wider cell comes.
        const auto cmp = std::greater<Candidate>();
        for (size_t row = 0; row < rows.GetCount(); ++row)
        {
            const wxString text = rows.GetCell(row, static_cast<int>(col));
            // Empty cells, such as the size on a group's non-first rows, never take a heap slot.
            if (text.empty())
                continue;
            const Candidate c(estimate(text), row);
            if (best.size() < kMeasured)
            {
                best.push_back(c);
                std::push_heap(best.begin(), best.end(), cmp);
            }
            else if (c.first > best.front().first)
            {
                // pop_heap moves the smallest candidate to the back, where the new one replaces it
                // before the heap is rebuilt.
                std::pop_heap(best.begin(), best.end(), cmp);
                best.back() = c;
                std::push_heap(best.begin(), best.end(), cmp);
            }
        }
        // The heading sets the floor, so a column of short or empty cells still shows its title
        // whole.
        int width = measure(headings[col]);
        for (const Candidate& c : best)
            width = std::max(width, measure(rows.GetCell(c.second, static_cast<int>(col))));
        widths.push_back(width);
    }
    return widths;
}
