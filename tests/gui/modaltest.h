#ifndef KESTRINE_TESTS_GUI_MODALTEST_H
#define KESTRINE_TESTS_GUI_MODALTEST_H

// Everything the GUI tests need to meet the program's dialogs, in one place
// so that the testing hook below is always the one wx/testing.h is built
// with (include this before any other use of wx/testing.h):
//
//   wxTEST_DIALOG(job.Run(...), AnswerDialog<AllPromptDlg>(wxID_YES, &seen));
//   EXPECT_NO_MODAL(job.Run(...));
//   modaltest::RunModal(dlg, [&] { modaltest::Press(&dlg, wxID_OK); });
//   modaltest::DialogDriver<SearchSheet> driver([](SearchSheet* s) { ... });
//
// wxTEST_DIALOG failures are reported to GoogleTest, and an unexpected dialog
// is answered with Cancel instead of being shown (it would wait for a user
// who never comes). Toolkit assertions can be turned into test failures.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/cshelp.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>

class GtestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook
#include <wx/testing.h>

class GtestModalHook : public wxTestingModalHook
{
public:
    GtestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func), m_file(file), m_line(line)
    {
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        const int result = wxTestingModalHook::Enter(dialog);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void ReportFailure(const wxString& message) override
    {
        ADD_FAILURE_AT(m_file, m_line) << message.utf8_string();
    }

private:
    const char* m_file;
    int m_line;
};

// Runs code; any modal dialog it shows is a failure.
#define EXPECT_NO_MODAL(code)                                                                                \
    {                                                                                                        \
        GtestModalHook wx_hook(__FILE__, __LINE__, __func__);                                                \
        code;                                                                                                \
    }

// Answers one modal dialog of class T with a fixed result; before that it may
// look at (or act on) the dialog. The dialog was never shown: call
// InitDialog() in the action to see what its start-up does.
template <class T> class AnswerDialog : public wxExpectModalBase<T, AnswerDialog<T>>
{
public:
    using Action = std::function<void(T*)>;
    explicit AnswerDialog(int answer, Action action = Action())
        : m_answer(answer), m_action(std::move(action))
    {
    }

protected:
    int OnInvoked(T* dialog) const override
    {
        if (m_action)
            m_action(dialog);
        return m_answer;
    }

private:
    int m_answer;
    Action m_action;
};

namespace modaltest
{

inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_string() << ": "
                                          << cond.utf8_string() << " " << msg.utf8_string();
}

// Installs FailOnAssert for the life of the object.
class ScopedAssertHandler
{
public:
    ScopedAssertHandler() { m_previous = wxSetAssertHandler(&FailOnAssert); }
    ~ScopedAssertHandler() { wxSetAssertHandler(m_previous); }

private:
    wxAssertHandler_t m_previous = nullptr;
};

// A help provider that keeps windows' help texts and records the text of
// every window it is asked to show help for, instead of showing it.
class RecordingHelpProvider : public wxSimpleHelpProvider
{
public:
    bool ShowHelp(wxWindowBase* window) override
    {
        shown.push_back(GetHelp(window).utf8_string());
        return true;
    }
    std::vector<std::string> shown;
};

// Installs a RecordingHelpProvider for the life of the object.
class ScopedHelpProvider
{
public:
    ScopedHelpProvider() { m_previous = wxHelpProvider::Set(m_provider = new RecordingHelpProvider); }
    ~ScopedHelpProvider() { delete wxHelpProvider::Set(m_previous); }
    // The help texts shown so far, in order.
    const std::vector<std::string>& Shown() const { return m_provider->shown; }

private:
    RecordingHelpProvider* m_provider = nullptr;
    wxHelpProvider* m_previous = nullptr;
};

// Shows the dialog modally and runs `actions` once it is up (after its
// initialisation). The actions should end the dialog, normally with Press();
// a dialog left open is a failure and is closed with wxID_ABORT.
inline int RunModal(wxDialog& dialog, const std::function<void()>& actions)
{
    bool ran = false;
    dialog.CallAfter(
        [&]
        {
            ran = true;
            actions();
            if (dialog.IsModal())
            {
                ADD_FAILURE() << "the dialog was left open";
                dialog.EndModal(wxID_ABORT);
            }
        });
    const int result = dialog.ShowModal();
    EXPECT_TRUE(ran);
    return result;
}

// Presses the button with the identifier inside `window` as a click would.
inline void Press(wxWindow* window, wxWindowID id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// A wxTEST_DIALOG expectation for a dialog of type T that hands the (not
// shown) dialog to a callback; the callback's result is ShowModal()'s.
template <class T> class ExpectWith : public wxExpectModalBase<T, ExpectWith<T>>
{
public:
    explicit ExpectWith(std::function<int(T*)> onInvoked) : m_onInvoked(std::move(onInvoked)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_onInvoked(dialog); }

private:
    std::function<int(T*)> m_onInvoked;
};

// Runs `code` and fails when it shows any modal dialog (the dialog is not shown).
inline void ExpectNoDialog(const std::function<void()>& code)
{
    GtestModalHook hook(__FILE__, __LINE__, "ExpectNoDialog");
    code();
}

inline wxArrayString ListRows(const wxListCtrl* list, int column = 0)
{
    wxArrayString rows;
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows.Add(list->GetItemText(i, column));
    return rows;
}

inline std::vector<std::string> ToStrings(const wxArrayString& rows)
{
    std::vector<std::string> v;
    for (const wxString& r : rows)
        v.push_back(r.utf8_string());
    return v;
}

inline std::vector<long> SelectedRows(const wxListCtrl* list)
{
    std::vector<long> rows;
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(i);
    return rows;
}

inline void SelectRows(wxListCtrl* list, std::initializer_list<long> rows)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (long r : rows)
        list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Runs `act` on the next dialog of type T that initialises, from inside the
// dialog's modal loop (so the dialog is really shown, with its own handlers
// and validators). If the action leaves the dialog open, it is cancelled, so
// a failing test cannot hang.
template <class T> class DialogDriver : public wxEventFilter
{
public:
    explicit DialogDriver(std::function<void(T*)> act) : m_act(std::move(act))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~DialogDriver() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (m_seen || event.GetEventType() != wxEVT_INIT_DIALOG)
            return Event_Skip;
        T* dialog = dynamic_cast<T*>(event.GetEventObject());
        if (!dialog)
            return Event_Skip;
        m_seen = true;
        dialog->CallAfter(
            [this, dialog]()
            {
                m_act(dialog);
                m_acted = true;
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
        return Event_Skip;
    }

    bool Seen() const { return m_seen; }
    bool Acted() const { return m_acted; }

private:
    std::function<void(T*)> m_act;
    bool m_seen = false;
    bool m_acted = false;
};

} // namespace modaltest

#endif
