#ifndef KESTRINE_TESTS_GUI_MODALUTIL_H
#define KESTRINE_TESTS_GUI_MODALUTIL_H

// Helpers for driving the program's dialogs in GUI tests: run a dialog
// modally for real while a callback acts on it, press its buttons, and turn
// toolkit assertions (including unmet wxTEST_DIALOG expectations) into test
// failures instead of message boxes that would block the run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/cshelp.h>
#include <wx/testing.h>

namespace modalutil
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
    wxTestingModalHook hook(__FILE__, __LINE__, "ExpectNoDialog");
    code();
    hook.CheckUnmetExpectations();
}

inline wxArrayString ListRows(const wxListCtrl* list)
{
    wxArrayString rows;
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows.Add(list->GetItemText(i));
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

} // namespace modalutil

#endif
