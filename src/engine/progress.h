#ifndef KESTRINE_ENGINE_PROGRESS_H
#define KESTRINE_ENGINE_PROGRESS_H

#include <wx/string.h>

// What the scan and the matcher need of a progress display. The GUI adapts
// its progress dialog to it (CProgressDialogSink), the command-line front end
// implements it; the engine stays free of window headers.
class CProgressSink
{
public:
    virtual ~CProgressSink() = default;

    // Both return false when the user asked to cancel. An empty message
    // leaves the shown text as it is.
    virtual bool ProgressUpdate(int value, const wxString& message) = 0;
    virtual bool ProgressPulse(const wxString& message) = 0;
    // Called at least every 100 ms while one long step runs (a large file's
    // digest): lets the display handle its events without redrawing. False
    // when the user asked to cancel; the step then stops between chunks.
    virtual bool ProgressPoll() { return true; }
};

#endif
