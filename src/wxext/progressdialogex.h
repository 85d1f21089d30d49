#ifndef KESTRINE_WXEXT_PROGRESSDIALOGEX_H
#define KESTRINE_WXEXT_PROGRESSDIALOGEX_H

#include <wx/progdlg.h>
#include <wx/longlong.h>

class wxStaticText;

// The progress dialog of the scan, the matching and the file operations.
// - At most one Update/Pulse per 500 ms reaches the toolkit dialog; a call
//   inside that gate returns true and changes nothing.
// - Cancel takes effect when the mouse button goes down on it, so a busy
//   caller sees false from the next forwarded update.
// - The message keeps one width while the dialog runs; longer lines are
//   shortened in the middle, so the window and its Cancel button stay put.
// - Its position is remembered in the settings store under its title, as
//   "x,y", and restored when it lies on the virtual screen.
// The engine reports to it through CProgressDialogSink (frame/progresssink.h).
class wxProgressDialogEx : public wxGenericProgressDialog
{
public:
    wxProgressDialogEx(const wxString& title, const wxString& message, int maximum = 100,
                       wxWindow* parent = nullptr,
                       int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
    ~wxProgressDialogEx() override;

    bool Update(int value, const wxString& newmsg = wxEmptyString, bool* skip = nullptr) override;
    bool Pulse(const wxString& newmsg = wxEmptyString, bool* skip = nullptr) override;
    using wxGenericProgressDialog::Update; // the window's repaint Update()
    // Handles pending events (Cancel, repaints, moves) without the 500 ms
    // gate; false once Cancel was pressed. Long work calls it often so that
    // the window never freezes. The elapsed time goes on counting.
    bool Poll();

    const wxPoint& GetStoredPosition() const { return m_position; }
    const wxString& GetPositionKey() const { return m_positionKey; }

protected:
    // Milliseconds since the epoch; a seam for tests of the gate.
    virtual wxLongLong Now() const;

    void OnMove(wxMoveEvent& event);
    void OnCancelPress(wxMouseEvent& event);

    wxLongLong m_lastUpdate = 0;
    wxPoint m_position = wxDefaultPosition;
    wxString m_positionKey;
    // The text read for the key, and where the dialog was placed once made
    // (wxDefaultPosition until then).
    wxPoint m_storedPosition = wxDefaultPosition;
    wxPoint m_placedAt = wxDefaultPosition;

private:
    bool GateOpen();
    // Shows the time since the start in "Elapsed time:", which the toolkit
    // updates only with a value above 0: a first file that takes minutes
    // would show 0:00:00 all along.
    void ShowElapsed();
    void FixMessageWidth(const wxString& message);
    wxString FitMessage(const wxString& message) const;

    wxStaticText* m_message = nullptr;
    wxStaticText* m_elapsedValue = nullptr;
    unsigned long m_elapsedShown = 0;
    int m_messageWidth = 0;

    wxDECLARE_EVENT_TABLE();
};

// The 500 ms gate as a plain function: true when an update at `now` may pass
// after the last forwarded one at `last`.
bool ProgressGatePasses(wxLongLong now, wxLongLong last);

#endif
