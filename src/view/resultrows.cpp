#include "view/resultrows.h"

#include <algorithm>
#include <unordered_map>

#include "engine/duplicates.h"
#include "engine/filenames.h"
#include "engine/formatting.h"
#include "view/groupmark.h"

void CResultRows::AppendGroups(CMatchResult& result, MatchAlgorithm matchAlgorithm)
{
    size_t total = 0;
    for (const auto& group : result.groups)
        total += group.size();
    m_rows.reserve(m_rows.size() + total);
    const bool md5 = matchAlgorithm != MATCH_CRC32;
    for (auto& group : result.groups)
    {
        for (size_t i = 0; i < group.size(); ++i)
        {
            Row row;
            row.record.reset(group[i]);
            group[i] = nullptr;
            row.mark = static_cast<unsigned char>(
                i == 0 ? GROUP_MARK_FIRST : (i + 1 == group.size() ? GROUP_MARK_LAST : GROUP_MARK_INNER));
            row.details = i == 0;
            row.md5 = md5;
            m_rows.push_back(std::move(row));
        }
    }
    result.groups.clear();
}

void CResultRows::AppendRow(std::unique_ptr<CFileData> record, int mark, const wxArrayString& cells)
{
    Row row;
    row.record = std::move(record);
    row.cells.reset(new wxArrayString(cells));
    row.mark = static_cast<unsigned char>(mark);
    m_rows.push_back(std::move(row));
}

wxString CResultRows::GetCell(size_t index, int column) const
{
    const Row& row = m_rows[index];
    if (row.cells)
        return column >= 0 && static_cast<size_t>(column) < row.cells->size() ? (*row.cells)[column]
                                                                              : wxString();
    const CFileData& record = *row.record;
    switch (column)
    {
    case 0:
        // Undecodable bytes shown; commands take the record's own path.
        return record.IsAsciiPath() ? record.GetFullPath() : FileNameDisplayText(record.GetFullPath());
    case 1:
        return FormatDateColumn(record.m_modTime);
    default:
        break;
    }
    if (!row.details)
        return wxString();
    if (column == 2)
        return FormatCount(record.m_size);
    if (row.md5)
        return column == 3 && record.m_md5 ? FormatMd5Text(record.m_md5->data()) : wxString();
    if (column == 3)
        return FormatHex32(record.m_crc32);
    if (column == 4)
        return FormatHex32(record.m_byteSum);
    return wxString();
}

bool CResultRows::SetChecked(size_t row, bool on)
{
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

void CResultRows::RemoveRows(const std::vector<size_t>& rows)
{
    size_t kept = 0;
    size_t next = 0; // position in rows
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        if (next < rows.size() && rows[next] == i)
        {
            ++next;
            if (m_rows[i].checked)
                --m_checkedCount;
            m_rows[i].record.reset();
            continue;
        }
        if (kept != i)
            m_rows[kept] = std::move(m_rows[i]);
        ++kept;
    }
    m_rows.resize(kept);
}

void CResultRows::Clear()
{
    m_rows.clear();
    m_checkedCount = 0;
}

std::vector<int> WidestColumnTexts(const CResultRows& rows, const std::vector<wxString>& headings,
                                   const std::function<int(const wxString&)>& measure)
{
    // Only the texts of the widest estimates are measured whole.
    const size_t kMeasured = 16;
    typedef std::pair<long, size_t> Candidate; // estimate, row
    std::unordered_map<wxChar, int> charWidths;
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
        const auto cmp = std::greater<Candidate>();
        for (size_t row = 0; row < rows.GetCount(); ++row)
        {
            const wxString text = rows.GetCell(row, static_cast<int>(col));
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
                std::pop_heap(best.begin(), best.end(), cmp);
                best.back() = c;
                std::push_heap(best.begin(), best.end(), cmp);
            }
        }
        int width = measure(headings[col]);
        for (const Candidate& c : best)
            width = std::max(width, measure(rows.GetCell(c.second, static_cast<int>(col))));
        widths.push_back(width);
    }
    return widths;
}
