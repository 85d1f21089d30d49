// The desktop services against a private session bus with a stand-in file
// manager, so the exact D-Bus call and the fallbacks are checked without a
// desktop.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The second field holds the expected result of whichever function a table tests, so the directory
// table below stores plain paths in it, not URIs.
struct UriCase
{
    const char* path;
    const char* uri;
};

TEST(DesktopPaths, FileUriEscapesWhatAUriCannotHold)
{
    const UriCase cases[] = {
        {"/tmp/a.txt", "file:///tmp/a.txt"},
        {"/tmp/a b.txt", "file:///tmp/a%20b.txt"},
        {"/x/#hash%percent?.txt", "file:///x/%23hash%25percent%3F.txt"},
        {"/x/quote\"and,comma", "file:///x/quote%22and,comma"},
        {"relative/a.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathToFileUri(c.path), c.uri) << c.path;
}

// A file directly under the root gives "/" rather than an empty string.
TEST(DesktopPaths, ContainingDirectoryKeepsRootAndDropsTrailingSeparator)
{
    const UriCase cases[] = {
        {"/home/u/docs/a.txt", "/home/u/docs"},
        {"/a.txt", "/"},
        {"/dir with space/x", "/dir with space"},
        {"/a/b/c/d.tar.gz", "/a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainingDirectory(c.path), c.uri) << c.path;
}

// A stand-in for the desktop's file manager on its own connection: it
// records every call, and declines the methods it is told not to know.
class FakeFileManager
{
public:
    // One record per call that the fake answered with success; declined calls leave no record.
    struct Call
    {
        std::string method;
        std::vector<std::string> uris;
        std::string startupId;
    };

    // The fake connects to the given bus address as its own client, registers an object with three
    // methods that each take an array of strings and a string, and then claims the file manager
    // name. Because the object is registered before the name is claimed, any caller that sees the
    // name already finds the object at its path.
    FakeFileManager(const char* address, std::vector<std::string> unknownMethods)
        : m_unknown(std::move(unknownMethods))
    {
        m_connection = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        static const char* xml = "<node><interface name='org.freedesktop.FileManager1'>"
                                 "<method name='ShowFolders'><arg type='as' direction='in'/>"
                                 "<arg type='s' direction='in'/></method>"
                                 "<method name='ShowItems'><arg type='as' direction='in'/>"
                                 "<arg type='s' direction='in'/></method>"
                                 "<method name='ShowItemProperties'><arg type='as' direction='in'/>"
                                 "<arg type='s' direction='in'/></method>"
                                 "</interface></node>";
        m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
        // Only a method handler is given, with no property handlers. The instance is passed as
        // user data so the static OnCall can reach its own record and its list of declined
        // methods.
        static const GDBusInterfaceVTable vtable = {&FakeFileManager::OnCall, nullptr, nullptr, {}};
        m_registration =
            g_dbus_connection_register_object(m_connection, "/org/freedesktop/FileManager1",
                                              m_info->interfaces[0], &vtable, this, nullptr, nullptr);
        // Only the arrival of a reply is checked here; the number that RequestName returns is not
        // inspected.
        GVariant* reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        // Tests assert this before relying on the fake, since a failure to connect, register or
        // claim the name would otherwise show up as missing calls.
        m_ok = m_connection && m_registration && reply;
        if (reply)
            g_variant_unref(reply);
    }

    // The object is unregistered while the connection is still open, and the node info is released
    // last because the registration used one of its interfaces.
    ~FakeFileManager()
    {
        if (m_registration)
            g_dbus_connection_unregister_object(m_connection, m_registration);
        if (m_connection)
        {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        g_dbus_node_info_unref(m_info);
    }

    bool ok() const { return m_ok; }
    const std::vector<Call>& calls() const { return m_calls; }

private:
    // A declined method is answered with the standard UnknownMethod error and returns before
    // anything is recorded. This is how the missing-method test sees both a fallback and an empty
    // call list.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeFileManager*>(data);
        for (const auto& name : self->m_unknown)
        {
            if (name == method)
            {
                g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.UnknownMethod", "not here");
                return;
            }
        }
        Call call;
        call.method = method;
        GVariantIter* iter = nullptr;
        const gchar* startup = nullptr;
        // With "&s" the startup string is borrowed from the parameters, so it is copied into the
        // record before the handler returns.
        g_variant_get(parameters, "(as&s)", &iter, &startup);
        const gchar* uri = nullptr;
        while (g_variant_iter_loop(iter, "&s", &uri))
            call.uris.push_back(uri);
        g_variant_iter_free(iter);
        call.startupId = startup;
        self->m_calls.push_back(call);
        // A null value gives an empty reply, which the caller receives as success.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    std::vector<std::string> m_unknown;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    guint m_registration = 0;
    bool m_ok = false;
    std::vector<Call> m_calls;
};

class DesktopBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The private bus sets the session address of the process; keep the
        // real one to put back.
        const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        m_hadAddress = previous != nullptr;
        if (previous)
            m_previousAddress = previous;
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        m_address = g_test_dbus_get_bus_address(m_bus);
        // This client connection is separate from the fake's own connection, so calls travel
        // through the bus daemon and reach the fake by name, as they would on a real desktop.
        m_client = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        ASSERT_NE(m_client, nullptr);
    }

    void TearDown() override
    {
        if (m_client)
        {
            g_dbus_connection_close_sync(m_client, nullptr, nullptr);
            g_object_unref(m_client);
        }
        g_test_dbus_down(m_bus);
        g_object_unref(m_bus);
        if (m_hadAddress)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress.c_str(), 1);
    }

    // Runs the default main context until pred holds or the time is up.
    template <typename Pred> bool SpinUntil(Pred pred, int ms = 5000)
    {
        // The predicate is tested before the deadline, so a condition that already holds returns
        // true at once, even with a zero wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The iteration is non-blocking, so the loop keeps returning to check the deadline;
            // the 1 ms sleep keeps it from spinning at full speed.
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        return true;
    }

    // Lets pending replies arrive, for checks that something did NOT happen.
    void Settle(int ms = 300)
    {
        // The predicate never holds, so this always runs the full period and its false result is
        // ignored.
        SpinUntil([] { return false; }, ms);
    }

    GTestDBus* m_bus = nullptr;
    GDBusConnection* m_client = nullptr;
    std::string m_address;
    bool m_hadAddress = false;
    std::string m_previousAddress;
};

// Recording the call count before each method lets each pass wait for its own call, not for one
// left over from the previous pass.
TEST_F(DesktopBusTest, FileManagerGetsTheFileUriAndNoFallbackRuns)
{
    FakeFileManager manager(m_address.c_str(), {});
    ASSERT_TRUE(manager.ok());
    for (const char* method : {"ShowItems", "ShowItemProperties"})
    {
        int fallbacks = 0;
        const size_t before = manager.calls().size();
        CallFileManager(m_client, method, "/tmp/dup dir/a\"b.txt", [&] { ++fallbacks; });
        ASSERT_TRUE(SpinUntil([&] { return manager.calls().size() == before + 1; })) << method;
        // The wait gives a late fallback time to run, so the count of zero below means something.
        Settle();
        const auto& call = manager.calls().back();
        EXPECT_EQ(call.method, method);
        EXPECT_EQ(call.uris, std::vector<std::string>{"file:///tmp/dup%20dir/a%22b.txt"});
        EXPECT_EQ(call.startupId, "");
        EXPECT_EQ(fallbacks, 0) << method;
    }
}

// No process owns the file manager name on the private bus, so the call fails and the fallback
// must run exactly once, and only after the main context runs.
TEST_F(DesktopBusTest, FallbackRunsLaterWhenNoFileManagerAnswers)
{
    int fallbacks = 0;
    CallFileManager(m_client, "ShowItemProperties", "/tmp/a.txt", [&] { ++fallbacks; });
    // Never from inside the call itself: callers may still be setting up.
    EXPECT_EQ(fallbacks, 0);
    ASSERT_TRUE(SpinUntil([&] { return fallbacks > 0; }));
    Settle();
    EXPECT_EQ(fallbacks, 1);
}

// The fake declines the method, so the error reply has to trigger the fallback; the empty call
// list shows that the decline left no record.
TEST_F(DesktopBusTest, FallbackRunsWhenTheFileManagerLacksTheMethod)
{
    FakeFileManager manager(m_address.c_str(), {"ShowItemProperties"});
    ASSERT_TRUE(manager.ok());
    int fallbacks = 0;
    CallFileManager(m_client, "ShowItemProperties", "/tmp/a.txt", [&] { ++fallbacks; });
    ASSERT_TRUE(SpinUntil([&] { return fallbacks > 0; }));
    Settle();
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(manager.calls().empty());
}

// A relative path has no file URI, yet the fallback is still delayed until the main context runs,
// and the fake never sees a call.
TEST_F(DesktopBusTest, RelativePathFallsBackWithoutCallingTheBus)
{
    FakeFileManager manager(m_address.c_str(), {});
    ASSERT_TRUE(manager.ok());
    int fallbacks = 0;
    CallFileManager(m_client, "ShowItems", "not/absolute.txt", [&] { ++fallbacks; });
    EXPECT_EQ(fallbacks, 0);
    ASSERT_TRUE(SpinUntil([&] { return fallbacks > 0; }));
    Settle();
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(manager.calls().empty());
}
} // namespace
