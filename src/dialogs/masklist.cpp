/*
 * Helpers for the list dialog's rows: splitting the mask text at ';', joining rows, moving one row
 * and deciding which buttons a selection allows.
 */
#include "dialogs/masklist.h"

wxArrayString SplitMasksText(const wxString& text)
{
    wxArrayString rows;
    size_t start = 0;
    // Example: "a;" gives one row, because the loop ends once start reaches the length.
    while (start < text.length())
    {
        const size_t sep = text.find(wxS(';'), start);
        if (sep == wxString::npos)
        {
            rows.Add(text.substr(start));
            break;
        }
        rows.Add(text.substr(start, sep - start));
        start = sep + 1;
    }
    return rows;
}

wxString JoinMasksRows(const wxArrayString& rows)
{
    wxString text;
    for (const wxString& row : rows)
    {
        if (row.empty())
            continue;
        if (!text.empty())
            text += wxS(';');
        text += row;
    }
    return text;
}

int ApplyMaskMove(wxArrayString& rows, int r, EMaskMove move)
{
    const int count = static_cast<int>(rows.size());
    if (r < 0 || r >= count)
        return -2;
    // A copy, because RemoveAt removes the element it came from.
    const wxString row = rows[r];
    switch (move)
    {
    case EMaskMove::MakeFirst:
        if (r == 0)
            return -2;
        rows.RemoveAt(r);
        rows.Insert(row, 0);
        return 0;
    case EMaskMove::MoveUp:
        if (r == 0)
            return -2;
        rows.RemoveAt(r);
        rows.Insert(row, r - 1);
        return r - 1;
    case EMaskMove::MoveDown:
        if (r + 1 >= count)
            return -1; // already last: the order stays and nothing is selected
        rows.RemoveAt(r);
        rows.Insert(row, r + 1);
        return r + 1;
    case EMaskMove::MakeLast:
        // On the last row this removes the row and adds it back, so the order stays the same and
        // the row is selected.
        rows.RemoveAt(r);
        rows.Add(row);
        return count - 1;
    }
    return -2;
}

CMaskButtonStates GetMaskButtonStates(int r, int count)
{
    CMaskButtonStates s;
    const bool valid = r >= 0 && r < count;
    s.insert = s.edit = s.remove = valid;
    s.removeAll = count > 0;
    // Example: r = 0 of 3 disables Make First and Move Up; r = -1 leaves only Remove All enabled,
    // when count is above zero.
    s.makeFirst = s.moveUp = valid && r > 0;
    s.moveDown = s.makeLast = valid && r + 1 < count;
    return s;
}
