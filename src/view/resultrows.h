#ifndef KESTRINE_VIEW_RESULTROWS_H
#define KESTRINE_VIEW_RESULTROWS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/filedata.h"
#include "engine/matchoptions.h"

struct CMatchResult;

// The rows of the results list as plain data, which the list draws from
// (it holds no texts of its own): one row per group member, in list order.
// Each row owns its record; removing a row deletes it. A row's texts come
// from its record (path, date, and on a group's first row the size and
// digests of the match algorithm), unless the row was given texts of its own.
class CResultRows
{
public:
    CResultRows() = default;
    CResultRows(const CResultRows&) = delete;
    CResultRows& operator=(const CResultRows&) = delete;

    // Takes every record of the result, group by group; the result keeps
    // none. Rows are appended.
    void AppendGroups(CMatchResult& result, MatchAlgorithm matchAlgorithm);
    // A row with given texts (cells[i] in column i; missing ones are empty).
    void AppendRow(std::unique_ptr<CFileData> record, int mark, const wxArrayString& cells);

    size_t GetCount() const { return m_rows.size(); }
    CFileData* GetRecord(size_t row) const { return m_rows[row].record.get(); }
    int GetMark(size_t row) const { return m_rows[row].mark; }
    void SetMark(size_t row, int mark) { m_rows[row].mark = static_cast<unsigned char>(mark); }
    wxString GetCell(size_t row, int column) const;

    // Check boxes; the count of ticked rows is kept, never recounted.
    bool IsChecked(size_t row) const { return m_rows[row].checked; }
    // False when the box already had that state.
    bool SetChecked(size_t row, bool on);
    size_t GetCheckedCount() const { return m_checkedCount; }
    void UncheckAll();

    // Removes rows, given in ascending order, and deletes their records:
    // one pass over the rows, however many go.
    void RemoveRows(const std::vector<size_t>& rows);
    void Clear();

private:
    struct Row
    {
        std::unique_ptr<CFileData> record;
        std::unique_ptr<wxArrayString> cells; // own texts, or null: from the record
        unsigned char mark = 0;
        bool details = false; // shows size and digests (a group's first row when written)
        bool md5 = true;      // digest columns of the MD5 algorithm
        bool checked = false;
    };

    std::vector<Row> m_rows;
    size_t m_checkedCount = 0;
};

// The column widths that show every text of the rows whole: for each column
// the widest of its heading and its cells, by the measure of `measure`
// (pixels of a text). To stay fast on a large list, the cells are ranked by
// a sum of character widths (each character measured once) and only the
// widest few are measured whole, which also counts kerning and ligatures.
std::vector<int> WidestColumnTexts(const CResultRows& rows, const std::vector<wxString>& headings,
                                   const std::function<int(const wxString&)>& measure);

#endif
