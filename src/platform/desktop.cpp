#include "platform/desktop.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <gio/gio.h>

#include "engine/filenames.h"

#include <memory>

namespace
{
const char* const kFileManagerName = "org.freedesktop.FileManager1";
const char* const kFileManagerPath = "/org/freedesktop/FileManager1";
const char* const kFileManagerInterface = "org.freedesktop.FileManager1";

// Long enough for a file manager that is started on demand by the bus; a
// file manager that answers later than this is treated as absent.
const int kCallTimeoutMs = 10000;

gboolean RunFallbackOnce(gpointer data)
{
    std::unique_ptr<DesktopFallback> fallback(static_cast<DesktopFallback*>(data));
    if (*fallback)
        (*fallback)();
    return G_SOURCE_REMOVE;
}

// The fallback always runs from the event loop so that a caller never sees
// it run inside its own call, whether the bus failed at once or later.
void PostFallback(DesktopFallback fallback)
{
    if (!fallback)
        return;
    g_idle_add(RunFallbackOnce, new DesktopFallback(std::move(fallback)));
}

void OnFileManagerReply(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<DesktopFallback> fallback(static_cast<DesktopFallback*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
    {
        g_variant_unref(reply);
        return;
    }
    // Any failure means the file manager did not do it: no such service,
    // activation failed, no such method, or no answer in time.
    g_error_free(error);
    if (*fallback)
        (*fallback)();
}
} // namespace

wxString PathToFileUri(const wxString& path)
{
    if (path.empty())
        return wxString();
    const wxCharBuffer native = path.fn_str();
    gchar* uri = g_filename_to_uri(native.data(), nullptr, nullptr);
    if (!uri)
        return wxString();
    wxString text = wxString::FromUTF8(uri);
    g_free(uri);
    return text;
}

wxString ContainingDirectory(const wxString& path)
{
    const wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (dir.empty() && path.StartsWith(wxFileName::GetPathSeparator()))
        return wxString(wxFileName::GetPathSeparator());
    return dir;
}

bool OpenWithDefaultApplication(const wxString& path, wxString* error)
{
    if (path.empty())
        return false;
    // Asked here rather than left to a helper program, which says nothing
    // when the file's type has no program.
    const std::string bytes = FileNameToBytes(path);
    GFile* file = g_file_new_for_path(bytes.c_str());
    GError* failure = nullptr;
    GAppInfo* app = g_file_query_default_handler(file, nullptr, &failure);
    bool opened = false;
    if (app)
    {
        GList files = {file, nullptr, nullptr};
        opened = g_app_info_launch(app, &files, nullptr, &failure);
        g_object_unref(app);
    }
    if (!opened && error)
    {
        wxString reason = failure ? wxString::FromUTF8(failure->message) : wxString();
        if (!app)
        {
            // The kind of file, in the words the desktop uses for it.
            wxString kind;
            if (GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                    G_FILE_QUERY_INFO_NONE, nullptr, nullptr))
            {
                if (const char* type = g_file_info_get_content_type(info))
                {
                    gchar* description = g_content_type_get_description(type);
                    kind = wxString::FromUTF8(description);
                    g_free(description);
                }
                g_object_unref(info);
            }
            reason =
                kind.empty()
                    ? _("No program is set up to open this kind of file.")
                    : wxString::Format(_("No program is set up to open files of the type \"%s\"."), kind);
        }
        *error = reason;
    }
    if (failure)
        g_error_free(failure);
    g_object_unref(file);
    return opened;
}

void CallFileManager(GDBusConnection* bus, const char* method, const wxString& path, DesktopFallback fallback)
{
    const wxString uri = PathToFileUri(path);
    GDBusConnection* connection = nullptr;
    if (bus)
        connection = static_cast<GDBusConnection*>(g_object_ref(bus));
    else
        connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (uri.empty() || !connection)
    {
        if (connection)
            g_object_unref(connection);
        PostFallback(std::move(fallback));
        return;
    }

    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", static_cast<const char*>(uri.utf8_str()));
    GVariant* parameters = g_variant_new("(ass)", &uris, "");

    g_dbus_connection_call(connection, kFileManagerName, kFileManagerPath, kFileManagerInterface, method,
                           parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           OnFileManagerReply, new DesktopFallback(std::move(fallback)));
    g_object_unref(connection);
}

void ShowInFileManager(const wxString& path)
{
    const wxString dir = ContainingDirectory(path);
    CallFileManager(nullptr, "ShowItems", path,
                    [dir]()
                    {
                        if (!dir.empty())
                            wxLaunchDefaultApplication(dir);
                    });
}

void ShowFileManagerProperties(const wxString& path, DesktopFallback fallback)
{
    CallFileManager(nullptr, "ShowItemProperties", path, std::move(fallback));
}
