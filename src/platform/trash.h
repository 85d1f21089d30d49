#ifndef KESTRINE_PLATFORM_TRASH_H
#define KESTRINE_PLATFORM_TRASH_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>

// Moves a file or folder to the Trash of the freedesktop.org Trash
// specification through GIO (the home Trash, or the Trash folder of another
// mounted volume). Never removes anything instead: a volume without a Trash
// makes it fail. On failure *errorText gets the reason.
bool MoveToTrash(const wxString& path, wxString* errorText);

// Whether MoveToTrash could take path: its volume has a Trash the user may
// use (or one can be made there).
bool CanMoveToTrash(const wxString& path);

// Removes a file, or a folder with everything in it, for good.
bool RemovePermanently(const wxString& path, wxString* errorText);

struct DeleteOutcome
{
    wxArrayString leftInPlace; // paths that are still there
    wxArrayString reasons;     // why, parallel to leftInPlace
    bool cancelled = false;    // the progress callback asked to stop
    bool stopped = false;      // the done callback asked to stop
};

// Called before each path with the number done so far; false stops the run.
using DeleteProgressCallback = std::function<bool(size_t done, size_t count)>;

// Asked just before a path is acted on: false leaves it in place, with the reason.
using DeleteVetCallback = std::function<bool(size_t index, wxString* reason)>;

// Told after a path is gone (by its index): false stops the run at once.
using DeleteDoneCallback = std::function<bool(size_t index)>;

// Trashes (toTrash) or removes every path in order. A path that no longer
// exists counts as done, unless vet (when given) refuses it first.
DeleteOutcome DeleteFiles(const wxArrayString& paths, bool toTrash, const DeleteProgressCallback& progress,
                          const DeleteVetCallback& vet = DeleteVetCallback(),
                          const DeleteDoneCallback& done = DeleteDoneCallback());

#endif
