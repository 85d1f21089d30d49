#include "platform/desktop.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <gio/gio.h>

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

bool OpenWithDefaultApplication(const wxString& path)
{
    if (path.empty())
        return false;
    return wxLaunchDefaultApplication(path);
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
