#ifndef KESTRINE_TESTS_GUI_SEARCHFIXTURE_H
#define KESTRINE_TESTS_GUI_SEARCHFIXTURE_H

// Helpers for the tests that drive whole searches through the main frame:
// acting on a modal dialog from inside its own modal loop, cancelling a
// progress dialog, a main frame with a tree of known duplicates, and the
// digests of the tree's contents computed independently of the program.

#include "modaltest.h"
#include "testutil.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/log.h>

class Kestrine;
class CVmListView;

namespace searchtest
{

// Presses Cancel of the progress dialog with the given title as soon as it
// appears, before its first update.
class ProgressCanceller : public wxEventFilter
{
public:
    explicit ProgressCanceller(const wxString& title);
    ~ProgressCanceller() override;
    int FilterEvent(wxEvent& event) override;
    bool Cancelled() const { return m_cancelled; }

private:
    wxString m_title;
    bool m_cancelled = false;
};

// Records the titles of the progress dialogs that took part in a search
// (received events while working) and the maximum each was created with.
class ProgressWatcher : public wxEventFilter
{
public:
    ProgressWatcher();
    ~ProgressWatcher() override;
    int FilterEvent(wxEvent& event) override;
    std::vector<wxString> titles;
    std::vector<int> maxima;

private:
    std::vector<wxWindow*> m_seen;
};

// Answers the next native file chooser from inside its modal loop: types
// the path into it and accepts it, or cancels it when path is empty. The
// real GTK dialog is used, since its path cannot be set from outside.
class FileChooserAnswer
{
public:
    explicit FileChooserAnswer(const wxString& path);
    bool Answered() const { return m_state->answered; }

private:
    struct State
    {
        wxString path;
        bool answered = false;
    };
    // Looks for the chooser again from the event loop until it shows.
    static void TryAnswer(std::shared_ptr<State> state, int attemptsLeft);

    std::shared_ptr<State> m_state;
};

// Presses a button of a dialog the way a click does.
void ClickButton(wxWindow* dialog, int id);

// A child control by identifier, of the given type (null if absent).
template <class T> T* Control(wxWindow* parent, int id)
{
    return dynamic_cast<T*>(parent->FindWindow(id));
}

// Replaces the rows of the search sheet's start-path list.
void SetSheetPaths(wxWindow* sheet, const wxArrayString& paths);
// Appends rows of reference folders (their "Keep" boxes ticked).
void SetSheetReferencePaths(wxWindow* sheet, const wxArrayString& paths);
wxArrayString GetSheetPaths(wxWindow* sheet);

// Content digests, computed here with zlib and libcrypto directly.
wxString Md5Hex(const std::string& bytes);
wxString Crc32Hex(const std::string& bytes);
wxString ByteSumHex(const std::string& bytes);

// One file of a test tree: where, what, and when it was modified.
struct TreeFile
{
    wxString relative;
    std::string bytes;
};

// Writes the files below root, each with its own fixed modification time
// (so the date column is known), and returns their full paths.
std::vector<wxString> WriteTree(const testutil::TempDir& temp, const wxString& root,
                                const std::vector<TreeFile>& files);
// The date column text of a file as the list shows it.
wxString DateCellOf(const wxString& path);

// The texts of every cell of the list, row by row.
std::vector<std::vector<wxString>> ListCells(const wxListCtrl* list);
std::vector<int> GroupMarks(const CVmListView* list);
std::vector<wxString> ColumnHeadings(const wxListCtrl* list);

// Clicks the check box of a row in column 0 with the mouse, as a user does.
void ClickRowBox(wxListCtrl* list, long row);

// Sends the Search command to the frame, as the menu does.
void SendCommand(wxWindow* frame, int id);

// Makes a program the desktop's default for text and unknown files, in the
// test process's own desktop folders, so that Open starts it and nothing of
// this machine's. Fails the test where those folders are not set.
void MakeDefaultProgram(const wxString& program);

// A main frame on the private settings store, with search options set.
class FrameTest : public testutil::GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One whole search: opens the sheet, lets `fill` edit it, presses the
    // given button. Returns false when the sheet never appeared.
    bool Search(std::function<void(wxWindow*)> fill, int button = wxID_OK);
    // A search of the given start paths with the given algorithm.
    bool SearchPaths(const wxArrayString& paths, int algorithm, int sortField = 0);

    CVmListView* List() const;
    wxString StatusText() const;
    // Raises the frame and puts the keyboard focus on the list's first row.
    void FocusList();

    Kestrine* m_frame = nullptr;
    wxLog* m_previousLog = nullptr;
};

} // namespace searchtest

#endif
