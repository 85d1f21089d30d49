#include "wxext/windowsystem.h"

#include <wx/toplevel.h>

#include <dlfcn.h>

#include <glib-object.h>

namespace
{
// The toolkit's headers are not part of the build; its library is loaded
// already, so the few functions needed are looked up there.
template <class Function> Function ToolkitFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

struct MapWaiter
{
    wxTopLevelWindow* window;
    std::function<void()> action;
    bool done = false;
};

gboolean OnMapped(void* /*widget*/, void* /*event*/, gpointer data)
{
    auto* waiter = static_cast<MapWaiter*>(data);
    if (!waiter->done)
    {
        waiter->done = true;
        waiter->window->CallAfter(waiter->action);
    }
    return FALSE;
}

void DeleteWaiter(gpointer data, GClosure* /*closure*/)
{
    delete static_cast<MapWaiter*>(data);
}
} // namespace

bool SeparateFromModalDialogs(wxTopLevelWindow* window)
{
    if (!window || !window->GetHandle())
        return false;
    using NewGroup = void* (*)();
    using AddWindow = void (*)(void* group, void* window);
    static const auto newGroup = ToolkitFunction<NewGroup>("gtk_window_group_new");
    static const auto addWindow = ToolkitFunction<AddWindow>("gtk_window_group_add_window");
    if (!newGroup || !addWindow)
        return false;
    void* group = newGroup();
    addWindow(group, window->GetHandle());
    // The window holds the group from now on.
    g_object_unref(group);
    return true;
}

void CallWhenMapped(wxTopLevelWindow* window, std::function<void()> action)
{
    using IsMapped = gboolean (*)(void* widget);
    static const auto isMapped = ToolkitFunction<IsMapped>("gtk_widget_get_mapped");
    void* widget = window->GetHandle();
    if (!widget || !isMapped || isMapped(widget))
    {
        window->CallAfter(action);
        return;
    }
    auto* waiter = new MapWaiter{window, std::move(action)};
    // The handler lives as long as the window's widget, which frees it.
    g_signal_connect_data(widget, "map-event", G_CALLBACK(OnMapped), waiter, DeleteWaiter, G_CONNECT_AFTER);
}
