#ifndef KESTRINE_TESTS_GUI_MODALEXPECT_H
#define KESTRINE_TESTS_GUI_MODALEXPECT_H

// wxTEST_DIALOG with failures reported to GoogleTest, and an unexpected
// dialog answered with Cancel instead of being shown (it would wait for a
// user who never comes). Include this before any other use of wx/testing.h.
//
//   wxTEST_DIALOG(job.Run(...), AnswerDialog<AllPromptDlg>(wxID_YES, &seen));
//   EXPECT_NO_MODAL(job.Run(...));

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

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

#endif
