#ifndef KESTRINE_PLATFORM_SHELLFILEOP_H
#define KESTRINE_PLATFORM_SHELLFILEOP_H

#include "platform/trash.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

// The desktop's own file operation service as the file operation jobs hand it
// a delete: the function code, the flag bits and the layout of the request
// keep the values the jobs store.
constexpr unsigned FO_DELETE = 3;

constexpr unsigned short FOF_SILENT = 0x0004;         // no progress window
constexpr unsigned short FOF_NOCONFIRMATION = 0x0010; // no "are you sure" question
constexpr unsigned short FOF_ALLOWUNDO = 0x0040;      // to the Trash rather than gone for good

struct ShellFileOpBlock
{
    unsigned function = 0;
    const wchar_t* from = nullptr; // every path closed by a NUL, the list by a second NUL
    const wchar_t* to = nullptr;
    unsigned short flags = 0;
    bool anyOperationsAborted = false;
    void* nameMappings = nullptr;
    const wchar_t* progressTitle = nullptr;
    // Asked just before each file (by its index in from): false leaves the
    // file in place, reported with the reason given. None: every file goes.
    std::function<bool(size_t index, wxString* reason)> vet;

    // What the user sees, given by the caller (this layer opens no window).
    // Asked before anything happens unless FOF_NOCONFIRMATION: true goes on.
    // Without it, nothing is deleted.
    std::function<bool(const wxArrayString& paths, bool toTrash)> confirm;
    // Told before each file unless FOF_SILENT; false cancels the rest.
    std::function<bool(size_t done, size_t count, const wxString& path)> progress;
    // Told of the files that stayed where they were, also with FOF_SILENT.
    std::function<void(const DeleteOutcome& outcome, bool toTrash)> reportLeftInPlace;
    // Told after each file is gone: false stops the run there.
    std::function<bool(size_t index)> done;
};

// The paths of a NUL-separated, double-NUL-terminated list.
wxArrayString SplitPathList(const wchar_t* list);

// Carries out the request (only FO_DELETE is offered). With FOF_ALLOWUNDO the
// files go to the Trash; one that cannot (a volume without a Trash) stays where
// it is and reportLeftInPlace is told which ones stayed, also with FOF_SILENT.
// Without FOF_NOCONFIRMATION confirm is asked first; a refusal (or no confirm
// at all) sets anyOperationsAborted and returns ECANCELED. Otherwise the result is 0 once
// the run went through, so that callers look at what is gone; a Cancel in the
// progress window also sets anyOperationsAborted. EINVAL for a request that
// names no file or another function.
int ShellFileOperation(ShellFileOpBlock* op);

#endif
