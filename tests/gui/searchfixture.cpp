/*
 * Helpers that let GUI tests drive whole searches through the main frame and read what comes out.
 * Two global event filters see every event in the process and react only to ones whose object is a
 * progress dialog: one clicks Cancel once on the dialog with a given title, the other logs each
 * dialog with its range. The file chooser answer polls GTK's toplevel windows from queued calls,
 * because the chooser runs its own modal loop. FrameTest owns one frame per test, and Search arms
 * a DialogDriver before sending the Search command so that the sheet is filled and closed from
 * inside its modal loop.
 */
#include "searchfixture.h"

#include <gtest/gtest.h>

#include "dialogs/searchsheet.h"

#include "frame/kestrine.h"
#include "view/vmlistview.h"
#include "wxext/progressdialogex.h"

#include <dlfcn.h>
#include <fstream>
#include <glib-object.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace searchtest
{

using modaltest::DialogDriver;

// Registers with the global filter list at once, so every event of the process passes through
// FilterEvent until the destructor removes it; the object must not outlive the scope that expects
// the cancel.
ProgressCanceller::ProgressCanceller(const wxString& title) : m_title(title)
{
    wxEvtHandler::AddFilter(this);
}

ProgressCanceller::~ProgressCanceller()
{
    wxEvtHandler::RemoveFilter(this);
}

// Acts on the first event of any kind whose object is a wxProgressDialogEx with the wanted title
// and an existing Cancel child, so at most one click is ever sent. Returning Event_Skip lets the
// triggering event be handled normally as well.
int ProgressCanceller::FilterEvent(wxEvent& event)
{
    if (m_cancelled)
        return Event_Skip;
    auto* dialog = dynamic_cast<wxProgressDialogEx*>(event.GetEventObject());
    if (!dialog || dialog->GetTitle() != m_title)
        return Event_Skip;
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    if (!cancel)
        return Event_Skip;
    // Set before the click is processed, so events raised while the dialog handles the click
    // return at the first check instead of sending a second click.
    m_cancelled = true;
    // The toolkit's own Cancel path: the button's click.
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
    return Event_Skip;
}

ProgressWatcher::ProgressWatcher()
{
    wxEvtHandler::AddFilter(this);
}

ProgressWatcher::~ProgressWatcher()
{
    wxEvtHandler::RemoveFilter(this);
}

// One entry per run of events from the same dialog: m_seen, titles and maxima grow together, so
// one index describes one dialog. A dialog seen again after another one is recorded a second time,
// and its range is read at its first event only.
int ProgressWatcher::FilterEvent(wxEvent& event)
{
    auto* dialog = dynamic_cast<wxProgressDialogEx*>(event.GetEventObject());
    if (!dialog)
        return Event_Skip;
    // Two dialogs made one after the other may share an address.
    if (!m_seen.empty() && m_seen.back() == dialog && titles.back() == dialog->GetTitle())
        return Event_Skip;
    m_seen.push_back(dialog);
    titles.push_back(dialog->GetTitle());
    maxima.push_back(dialog->GetRange());
    return Event_Skip;
}

namespace
{
template <class F> F GtkCall(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
} // namespace

// The State is shared with each queued call, so polling can go on and set answered even after this
// object is gone.
FileChooserAnswer::FileChooserAnswer(const wxString& path) : m_state(std::make_shared<State>())
{
    m_state->path = path;
    auto state = m_state;
    // Ten milliseconds apart, for up to a minute on a loaded machine.
    wxTheApp->CallAfter([state]() { TryAnswer(state, 6000); });
}

// Each call searches GTK's visible toplevels for a file chooser dialog, keeping the last one
// listed; when there is none it sleeps 10 ms inside the queued call and queues itself with one
// attempt fewer. At zero attempts, or when any of the five GTK entry points is missing, it stops
// without answering, so Answered stays false.
void FileChooserAnswer::TryAnswer(std::shared_ptr<State> state, int attemptsLeft)
{
    auto listToplevels = GtkCall<GList* (*)()>("gtk_window_list_toplevels");
    auto isVisible = GtkCall<gboolean (*)(void*)>("gtk_widget_get_visible");
    auto setFolder = GtkCall<gboolean (*)(void*, const char*)>("gtk_file_chooser_set_current_folder");
    auto setName = GtkCall<void (*)(void*, const char*)>("gtk_file_chooser_set_current_name");
    auto respond = GtkCall<void (*)(void*, int)>("gtk_dialog_response");
    if (!listToplevels || !isVisible || !setFolder || !setName || !respond)
        return;
    void* chooser = nullptr;
    GList* windows = listToplevels();
    for (GList* w = windows; w; w = w->next)
        if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkFileChooserDialog") == 0 && isVisible(w->data))
            chooser = w->data;
    g_list_free(windows);
    if (!chooser)
    {
        if (attemptsLeft > 0)
            wxTheApp->CallAfter(
                [state, attemptsLeft]()
                {
                    wxMilliSleep(10);
                    TryAnswer(state, attemptsLeft - 1);
                });
        return;
    }
    state->answered = true;
    const int kAccept = -3, kCancel = -6; // GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL
    if (state->path.empty())
    {
        respond(chooser, kCancel);
        return;
    }
    // The path is split for the chooser: "/tmp/out/list.txt" sets the folder "/tmp/out" and the
    // name "list.txt".
    const wxFileName name(state->path);
    setFolder(chooser, name.GetPath().utf8_str());
    setName(chooser, name.GetFullName().utf8_str());
    respond(chooser, kAccept);
}

// Without a child of that id the click goes to the dialog itself, with the dialog as event object,
// so its own handler for the id still runs; either way the handlers run synchronously.
void ClickButton(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button ? button : dialog);
    (button ? button : dialog)->GetEventHandler()->ProcessEvent(click);
}

// Each row gets empty text in column 0 and the path in the path column, in the order given;
// without a list control of that id nothing changes.
void SetSheetPaths(wxWindow* sheet, const wxArrayString& paths)
{
    auto* list = Control<wxListCtrl>(sheet, 10005);
    if (!list)
        return;
    list->DeleteAllItems();
    for (const wxString& path : paths)
    {
        const long row = list->InsertItem(list->GetItemCount(), wxString());
        list->SetItem(row, SearchSheet::kPathColumn, path);
    }
}

// Keeps the rows already there and appends after them, ticking each new row's box.
void SetSheetReferencePaths(wxWindow* sheet, const wxArrayString& paths)
{
    auto* list = Control<wxListCtrl>(sheet, 10005);
    if (!list)
        return;
    for (const wxString& path : paths)
    {
        const long row = list->InsertItem(list->GetItemCount(), wxString());
        list->SetItem(row, SearchSheet::kPathColumn, path);
        list->CheckItem(row, true);
    }
}

wxArrayString GetSheetPaths(wxWindow* sheet)
{
    wxArrayString paths;
    auto* list = Control<wxListCtrl>(sheet, 10005);
    if (list)
        for (long row = 0; row < list->GetItemCount(); ++row)
            paths.Add(list->GetItemText(row, SearchSheet::kPathColumn));
    return paths;
}

wxString Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    wxString text;
    for (unsigned int i = 0; i < length; ++i)
        text += wxString::Format("%02x", digest[i]);
    return text;
}

// Printed with %lx and no zero padding, so a CRC of 0x0000abcd gives "abcd", not "0000abcd".
wxString Crc32Hex(const std::string& bytes)
{
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    return wxString::Format("%lx", static_cast<unsigned long>(crc));
}

// Bytes are added as unsigned values, wrapping modulo 2^32, and printed unpadded: "AB" sums 65 +
// 66 = 131 and gives "83".
wxString ByteSumHex(const std::string& bytes)
{
    uint32_t sum = 0;
    for (unsigned char c : bytes)
        sum += c;
    return wxString::Format("%lx", static_cast<unsigned long>(sum));
}

// Times start at the fixed stamp 1600000000 and advance 90000 s (25 hours) per file in input
// order, so the second file gets 1600090000 and each file falls on a later day than the one
// before; access and creation times are left alone.
std::vector<wxString> WriteTree(const testutil::TempDir& temp, const wxString& root,
                                const std::vector<TreeFile>& files)
{
    std::vector<wxString> paths;
    time_t stamp = 1600000000;
    for (const auto& file : files)
    {
        const wxString path = temp.WriteFile(root + "/" + file.relative, file.bytes);
        const wxDateTime when(stamp);
        wxFileName(path).SetTimes(nullptr, &when, nullptr);
        stamp += 3600 * 25;
        paths.push_back(path);
    }
    return paths;
}

wxString DateCellOf(const wxString& path)
{
    return wxFileName(path).GetModificationTime().Format("%c");
}

std::vector<std::vector<wxString>> ListCells(const wxListCtrl* list)
{
    std::vector<std::vector<wxString>> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        std::vector<wxString> cells;
        for (int col = 0; col < list->GetColumnCount(); ++col)
            cells.push_back(list->GetItemText(row, col));
        rows.push_back(cells);
    }
    return rows;
}

std::vector<int> GroupMarks(const CVmListView* list)
{
    std::vector<int> marks;
    for (long row = 0; row < list->GetItemCount(); ++row)
        marks.push_back(list->GetGroupMark(row));
    return marks;
}

std::vector<wxString> ColumnHeadings(const wxListCtrl* list)
{
    std::vector<wxString> headings;
    for (int col = 0; col < list->GetColumnCount(); ++col)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(col, item);
        headings.push_back(item.GetText());
    }
    return headings;
}

void SendCommand(wxWindow* frame, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
}

// A failing ASSERT here returns only from this function or from the write lambda, and the caller
// goes on; a write fails when the applications folder under the data home does not exist, since
// ofstream creates no folders.
void MakeDefaultProgram(const wxString& program)
{
    wxString configHome, dataHome;
    ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &configHome) && wxGetEnv("XDG_DATA_HOME", &dataHome));
    const auto write = [](const wxString& path, const std::string& text)
    {
        std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.flush()) << path;
    };
    write(dataHome + "/applications/kestrine-test-open.desktop",
          "[Desktop Entry]\nType=Application\nName=Stand-in\nExec='" + program.ToStdString() +
              "' %F\nMimeType=text/plain;application/octet-stream;\n");
    write(configHome + "/mimeapps.list", "[Default Applications]\ntext/plain=kestrine-test-open.desktop\n"
                                         "application/octet-stream=kestrine-test-open.desktop\n");
}

void FrameTest::SetUp()
{
    testutil::GuiTest::SetUp();
    // Messages go to the test's output rather than into a modal log window.
    m_previousLog = wxLog::SetActiveTarget(new wxLogStderr);
    m_frame = new Kestrine(nullptr);
    m_frame->Show();
    testutil::WaitForShown(m_frame);
}

void FrameTest::TearDown()
{
    if (m_frame)
    {
        m_frame->ClearResults();
        testutil::DestroyNow(m_frame);
        m_frame = nullptr;
    }
    delete wxLog::SetActiveTarget(m_previousLog);
    testutil::GuiTest::TearDown();
}

// The driver is armed before the command is sent, because the sheet's modal loop starts inside
// SendCommand and the driver has to act from within it; PumpEvents then handles the events left
// queued.
bool FrameTest::Search(std::function<void(wxWindow*)> fill, int button)
{
    DialogDriver<wxDialog> driver(
        [&](wxDialog* sheet)
        {
            if (fill)
                fill(sheet);
            ClickButton(sheet, button);
        });
    SendCommand(m_frame, ID_SEARCH);
    testutil::PumpEvents();
    return driver.Acted();
}

bool FrameTest::SearchPaths(const wxArrayString& paths, int algorithm, int sortField)
{
    return Search(
        [&](wxWindow* sheet)
        {
            SetSheetPaths(sheet, paths);
            Control<wxChoice>(sheet, 10011)->SetSelection(algorithm);
            Control<wxChoice>(sheet, 10012)->SetSelection(sortField);
        });
}

CVmListView* FrameTest::List() const
{
    return m_frame->GetList();
}

wxString FrameTest::StatusText() const
{
    return m_frame->GetMainStatusBar()->GetStatusText(0);
}

void FrameTest::FocusList()
{
    List()->Focus(0);
    EXPECT_TRUE(testutil::FocusOn(List())) << "the list did not get the keyboard focus";
}

// The pointer goes 12 px in from the row's left edge at its vertical middle; Settle after the move
// and after the click gives the toolkit time to deliver each of them.
void ClickRowBox(wxListCtrl* list, long row)
{
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(wxPoint(rect.x + 12, rect.y + rect.height / 2)));
    testutil::Settle();
    mouse.MouseClick();
    testutil::Settle();
}

} // namespace searchtest
