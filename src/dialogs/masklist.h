// The file mask as an ordered list of rule rows: splitting the text into rows,
// joining rows back, reordering them and which buttons a selection allows.
// IncludeExcludeDlg keeps its rows in a list control and uses these to change them.
#ifndef KESTRINE_DIALOGS_MASKLIST_H
#define KESTRINE_DIALOGS_MASKLIST_H

#include <wx/arrstr.h>
#include <wx/string.h>

// One row per ";"-separated piece, empty pieces included ("a;;b" gives a, "", b),
// except that a single trailing ";" adds no row. An empty text gives no rows.
wxArrayString SplitMasksText(const wxString& text);

// The non-empty rows in order, separated by ";", with no ";" at the end.
wxString JoinMasksRows(const wxArrayString& rows);

enum class EMaskMove
{
    MakeFirst,
    MoveUp,
    MoveDown,
    MakeLast
};

// Moves row r (0-based) and returns the row to select afterwards, or -1 when
// no row is to be selected (Move Down on the last row keeps the order and
// selects nothing). Returns -2, leaving the rows alone, when the move does not
// apply: r out of range, or Make First / Move Up on row 0.
int ApplyMaskMove(wxArrayString& rows, int r, EMaskMove move);

// Enabled states of the list dialog's buttons for selected row r (-1: none)
// in a list of count rows. "Add" is always enabled and not listed.
struct CMaskButtonStates
{
    bool insert = false;
    bool edit = false;
    bool remove = false;
    bool removeAll = false;
    bool makeFirst = false;
    bool moveUp = false;
    bool moveDown = false;
    bool makeLast = false;

    bool operator==(const CMaskButtonStates& o) const
    {
        return insert == o.insert && edit == o.edit && remove == o.remove && removeAll == o.removeAll &&
               makeFirst == o.makeFirst && moveUp == o.moveUp && moveDown == o.moveDown &&
               makeLast == o.makeLast;
    }
};

CMaskButtonStates GetMaskButtonStates(int r, int count);

#endif
