/*
 * Moves paths to the Trash through GIO, or deletes them outright through POSIX calls, and runs a
 * batch of either over many paths. DeleteFiles walks the paths in order. For each path it asks the
 * progress callback, then the vet callback, skips paths already gone, and then calls MoveToTrash
 * or RemovePermanently. Each refusal or failure is added to the parallel leftInPlace and reasons
 * arrays. The single-path functions report failure text through an optional out-pointer.
 */
#include "platform/trash.h"

#include "platform/fileattributes.h"

#include <wx/filename.h>

#include <gio/gio.h>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

bool MoveToTrash(const wxString& path, wxString* errorText)
{
    GFile* file = g_file_new_for_path(path.fn_str());
    GError* error = nullptr;
    const bool ok = g_file_trash(file, nullptr, &error);
    if (!ok && errorText)
        *errorText = error ? wxString::FromUTF8(error->message) : wxString();
    if (error)
        g_error_free(error);
    g_object_unref(file);
    return ok;
}

bool CanMoveToTrash(const wxString& path)
{
    GFile* file = g_file_new_for_path(path.fn_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH,
                                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    // A failed query leaves info null, which counts as not trashable rather than as an error.
    const bool can = info && g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH);
    if (info)
        g_object_unref(info);
    g_object_unref(file);
    return can;
}

bool RemovePermanently(const wxString& path, wxString* errorText)
{
    struct stat st;
    // lstat does not follow symlinks, so a link to a folder is removed as a single file and its
    // target is left alone.
    const bool isDir = ::lstat(path.fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
    bool ok;
    int error = 0;
    if (isDir)
    {
        ok = wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
        // Rmdir reports only a bool and may leave errno at 0, so EIO is used to give
        // SystemErrorText a nonzero code.
        error = ok ? 0 : (errno ? errno : EIO);
    }
    else
    {
        ok = std::remove(path.fn_str()) == 0;
        error = errno;
    }
    if (!ok && errorText)
        *errorText = SystemErrorText(error);
    return ok;
}

DeleteOutcome DeleteFiles(const wxArrayString& paths, bool toTrash, const DeleteProgressCallback& progress,
                          const DeleteVetCallback& vet, const DeleteDoneCallback& done)
{
    DeleteOutcome outcome;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (progress && !progress(i, paths.size()))
        {
            outcome.cancelled = true;
            break;
        }
        wxString reason;
        if (vet && !vet(i, &reason))
        {
            outcome.leftInPlace.push_back(paths[i]);
            outcome.reasons.push_back(reason);
            continue;
        }
        struct stat st;
        // A path that is already missing is skipped: it is not listed as left in place, and the
        // done callback is not told about it.
        if (::lstat(paths[i].fn_str(), &st) != 0 && errno == ENOENT)
            continue;
        // reason may already hold text from vet, but both action functions write it again whenever
        // they fail.
        if (!(toTrash ? MoveToTrash(paths[i], &reason) : RemovePermanently(paths[i], &reason)))
        {
            outcome.leftInPlace.push_back(paths[i]);
            outcome.reasons.push_back(reason);
        }
        else if (done && !done(i))
        {
            outcome.stopped = true;
            break;
        }
    }
    return outcome;
}
