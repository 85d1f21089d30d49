#ifndef KESTRINE_CLI_CLIPROGRESS_H
#define KESTRINE_CLI_CLIPROGRESS_H

#include "engine/progress.h"

#include <chrono>
#include <csignal>
#include <cstdio>

// The progress display of kestrine-cli: one line on standard error, rewritten in
// place, shown only while that stream is a terminal, at most ten times a second.
// It also carries the user's interrupt: after Ctrl+C every update answers
// false, which the engine takes as Cancel.
class CCliProgress : public CProgressSink
{
public:
    // out is the stream to draw on (stderr in the program); show false keeps
    // it silent. width is the line's room in columns.
    CCliProgress(FILE* out, bool show, int width = 80);
    ~CCliProgress() override;

    // The number of steps of the next ProgressUpdate phase (the matching).
    void SetMaximum(int maximum) { m_maximum = maximum; }

    bool ProgressUpdate(int value, const wxString& message) override;
    bool ProgressPulse(const wxString& message) override;

    // Erases the line, so that whatever is printed next starts clean.
    void Clear();

    // Installs the handler of Ctrl+C (SIGINT), SIGTERM and SIGHUP; a second
    // one ends the program at once.
    static void InstallInterruptHandler();
    static bool Interrupted() { return s_interrupted != 0; }
    // The signal that interrupted the search, 0 when none did.
    static int InterruptSignal() { return s_interrupted; }

    // The line drawn for a scan message ("Found ... directories" and, on its
    // second line, the folder being listed) or a matching step, cut to width
    // columns. Plain functions of their inputs, so they are tested alone.
    static wxString ScanLine(const wxString& message, int width);
    static wxString MatchLine(int value, int maximum, const wxString& message, int width);

private:
    bool Due();
    void Draw(const wxString& line);

    FILE* m_out;
    bool m_show;
    int m_width;
    int m_maximum = 0;
    bool m_drawn = false;
    wxString m_lastMatchMessage;
    std::chrono::steady_clock::time_point m_last;

    static void OnInterrupt(int);
    static volatile std::sig_atomic_t s_interrupted;
};

#endif
