#ifndef KESTRINE_FRAME_PROGRESSSINK_H
#define KESTRINE_FRAME_PROGRESSSINK_H

#include "engine/progress.h"
#include "wxext/progressdialogex.h"

// Lets the engine report to a progress dialog: the engine knows only its
// CProgressSink, the dialog only the toolkit. Both calls pass through the
// dialog's 500 ms gate like any other update.
class CProgressDialogSink : public CProgressSink
{
public:
    explicit CProgressDialogSink(wxProgressDialogEx& dialog) : m_dialog(dialog) {}

    bool ProgressUpdate(int value, const wxString& message) override
    {
        return m_dialog.Update(value, message);
    }
    bool ProgressPulse(const wxString& message) override { return m_dialog.Pulse(message); }
    bool ProgressPoll() override { return m_dialog.Poll(); }

private:
    wxProgressDialogEx& m_dialog;
};

#endif
