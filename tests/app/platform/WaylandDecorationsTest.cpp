#include "app/platform/WaylandDecorations.h"
#include "tests/app/platform/WaylandServer.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <wayland-server.h>
#include <xdg-decoration-unstable-v1-server-protocol.h>
#include <xdg-shell-server-protocol.h>

#include <atomic>
#include <chrono>
#include <list>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

// What a compositor of the test's own does with a window's decorations.
enum class Decorations {
    NotOffered,  // no zxdg_decoration_manager_v1 in its registry
    ServerSide,  // offers it and draws them, as sway does
    ClientSide,  // offers it, and answers each request with the client's own
    Silent,      // offers it, and never sends the decoration's mode
    CloseOnCommit, // offers it, and breaks the client's connection at its first commit
};

class FakeCompositor;

// One window being set up: its xdg_surface, toplevel and decoration. Every
// resource of the window leads to it.
struct Window {
    FakeCompositor* compositor {};
    wl_resource* xdgSurface {};
    wl_resource* toplevel {};
    wl_resource* decoration {};
};

// A compositor, in a thread of its own, that knows just enough of xdg-shell
// and xdg-decoration to configure a toplevel as the probe asks it to.
class FakeCompositor {
public:
    // `answering` false: the socket accepts connections and nobody reads them.
    FakeCompositor(Decorations decorations, bool answering = true)
        : m_decorations(decorations)
    {
        m_socket = wl_display_add_socket_auto(m_server.Display());
        wl_global_create(m_server.Display(), &wl_compositor_interface, 1, this, bindCompositor);
        wl_global_create(m_server.Display(), &xdg_wm_base_interface, 1, this, bindWmBase);
        if (decorations != Decorations::NotOffered)
            wl_global_create(m_server.Display(), &zxdg_decoration_manager_v1_interface, 1, this, bindDecorationManager);
        if (answering)
            m_server.Serve();
    }

    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    const char* Socket() const { return m_socket; }
    // Whether a window asked for its decorations at all, and for which mode.
    std::optional<std::uint32_t> ModeAsked() const
    {
        const int mode = m_modeAsked;
        return mode < 0 ? std::nullopt : std::optional<std::uint32_t>(mode);
    }

private:
    static FakeCompositor& of(wl_resource* resource) { return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource)); }

    static void ignore(wl_client*, wl_resource*) { }
    static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    static Window& window(wl_resource* resource) { return *static_cast<Window*>(wl_resource_get_user_data(resource)); }

    static void createSurface(wl_client* client, wl_resource* resource, std::uint32_t id)
    {
        FakeCompositor& self = of(resource);
        self.m_windows.push_back(Window { &self });
        wl_resource* surface = wl_resource_create(client, &wl_surface_interface, 1, id);
        wl_resource_set_implementation(surface, &surfaceImplementation, &self.m_windows.back(), nullptr);
    }

    static void commit(wl_client*, wl_resource* surface)
    {
        Window& window = FakeCompositor::window(surface);
        FakeCompositor& self = *window.compositor;
        if (self.m_decorations == Decorations::CloseOnCommit) {
            // The client's connection ends once this request is handled.
            wl_resource_post_error(surface, 0, "the test's compositor ends this connection");
            return;
        }
        if (self.m_decorations == Decorations::Silent || !window.toplevel)
            return;
        if (window.decoration)
            zxdg_toplevel_decoration_v1_send_configure(window.decoration,
                self.m_decorations == Decorations::ServerSide ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                                              : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        wl_array states;
        wl_array_init(&states);
        xdg_toplevel_send_configure(window.toplevel, 0, 0, &states);
        wl_array_release(&states);
        xdg_surface_send_configure(window.xdgSurface, wl_display_next_serial(self.m_server.Display()));
    }

    static void getXdgSurface(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surface)
    {
        Window& window = FakeCompositor::window(surface);
        window.xdgSurface = wl_resource_create(client, &xdg_surface_interface, 1, id);
        wl_resource_set_implementation(window.xdgSurface, &xdgSurfaceImplementation, &window, nullptr);
    }

    static void getToplevel(wl_client* client, wl_resource* xdgSurface, std::uint32_t id)
    {
        Window& window = FakeCompositor::window(xdgSurface);
        window.toplevel = wl_resource_create(client, &xdg_toplevel_interface, 1, id);
        wl_resource_set_implementation(window.toplevel, &toplevelImplementation, &window, nullptr);
    }

    static void getDecoration(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* toplevel)
    {
        Window& window = FakeCompositor::window(toplevel);
        window.decoration = wl_resource_create(client, &zxdg_toplevel_decoration_v1_interface, 1, id);
        wl_resource_set_implementation(window.decoration, &decorationImplementation, &window, nullptr);
    }

    static void setMode(wl_client*, wl_resource* decoration, std::uint32_t mode)
    {
        window(decoration).compositor->m_modeAsked = static_cast<int>(mode);
    }

    static void bindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &compositorImplementation, data, nullptr);
    }

    static void bindWmBase(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* resource = wl_resource_create(client, &xdg_wm_base_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &wmBaseImplementation, data, nullptr);
    }

    static void bindDecorationManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* resource = wl_resource_create(client, &zxdg_decoration_manager_v1_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &decorationManagerImplementation, data, nullptr);
    }

    static const struct wl_compositor_interface compositorImplementation;
    static const struct wl_surface_interface surfaceImplementation;
    static const struct xdg_wm_base_interface wmBaseImplementation;
    static const struct xdg_surface_interface xdgSurfaceImplementation;
    static const struct xdg_toplevel_interface toplevelImplementation;
    static const struct zxdg_decoration_manager_v1_interface decorationManagerImplementation;
    static const struct zxdg_toplevel_decoration_v1_interface decorationImplementation;

    Decorations m_decorations;
    const char* m_socket {};
    std::list<Window> m_windows;
    std::atomic<int> m_modeAsked { -1 };
    WaylandServer m_server;
};

// Only what the probe asks for; any other request would find no handler.
template <typename Implementation>
Implementation handlers(void (*fill)(Implementation&))
{
    Implementation implementation {};
    fill(implementation);
    return implementation;
}

const struct wl_compositor_interface FakeCompositor::compositorImplementation
    = handlers<struct wl_compositor_interface>([](auto& i) { i.create_surface = createSurface; });
const struct wl_surface_interface FakeCompositor::surfaceImplementation = handlers<struct wl_surface_interface>([](auto& i) {
    i.destroy = destroy;
    i.commit = commit;
});
const struct xdg_wm_base_interface FakeCompositor::wmBaseImplementation = handlers<struct xdg_wm_base_interface>([](auto& i) {
    i.destroy = destroy;
    i.get_xdg_surface = getXdgSurface;
});
const struct xdg_surface_interface FakeCompositor::xdgSurfaceImplementation = handlers<struct xdg_surface_interface>([](auto& i) {
    i.destroy = destroy;
    i.get_toplevel = getToplevel;
});
const struct xdg_toplevel_interface FakeCompositor::toplevelImplementation
    = handlers<struct xdg_toplevel_interface>([](auto& i) { i.destroy = destroy; });
const struct zxdg_decoration_manager_v1_interface FakeCompositor::decorationManagerImplementation
    = handlers<struct zxdg_decoration_manager_v1_interface>([](auto& i) {
          i.destroy = destroy;
          i.get_toplevel_decoration = getDecoration;
      });
const struct zxdg_toplevel_decoration_v1_interface FakeCompositor::decorationImplementation
    = handlers<struct zxdg_toplevel_decoration_v1_interface>([](auto& i) {
          i.destroy = destroy;
          i.set_mode = setMode;
          i.unset_mode = ignore;
      });

// Points the probe at the test's compositors: a runtime directory of the
// test's own, and the environment as it was afterwards.
class Environment {
public:
    explicit Environment(const char* name)
        : m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_name(name)
    {
    }
    ~Environment()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
    const char* m_name;
};

class Probe : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qunsetenv("WAYLAND_SOCKET");
    }

    static bool ask(const FakeCompositor& compositor, std::chrono::milliseconds limit = 5s)
    {
        qputenv("WAYLAND_DISPLAY", compositor.Socket());
        return CompositorDecoratesWindows(limit);
    }

    Environment m_runtimeVariable { "XDG_RUNTIME_DIR" };
    Environment m_display { "WAYLAND_DISPLAY" };
    Environment m_socket { "WAYLAND_SOCKET" };
    QTemporaryDir m_runtime;
};

struct DecorationCase {
    const char* name;
    Decorations decorations;
    bool decorates;
};

void PrintTo(const DecorationCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeAnswer : public Probe, public testing::WithParamInterface<DecorationCase> { };

TEST_P(ProbeAnswer, DecidesWhoDecorates)
{
    const DecorationCase& c = GetParam();
    const FakeCompositor compositor(c.decorations);
    EXPECT_EQ(ask(compositor), c.decorates);
    if (c.decorations != Decorations::NotOffered) {
        EXPECT_EQ(compositor.ModeAsked(), std::optional<std::uint32_t>(ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE));
    }
}

INSTANTIATE_TEST_SUITE_P(, ProbeAnswer,
    testing::Values(DecorationCase { "NotOffered", Decorations::NotOffered, false },
        DecorationCase { "ServerSide", Decorations::ServerSide, true },
        // Offered, and then the mode asked for refused: the client decorates.
        DecorationCase { "ClientSide", Decorations::ClientSide, false },
        DecorationCase { "BrokenAtCommit", Decorations::CloseOnCommit, false }),
    [](const auto& info) { return std::string(info.param.name); });

// A compositor that takes the request and never says which mode: the probe
// gives up at its bound rather than wait for ever.
TEST_F(Probe, ModeNeverSentEndsAtTheBound)
{
    const FakeCompositor compositor(Decorations::Silent);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ask(compositor, 300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST_F(Probe, SilentSocketEndsAtTheBound)
{
    const FakeCompositor compositor(Decorations::ServerSide, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ask(compositor, 300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

// Where Qt will open no Wayland display there is nothing to lose: the
// program keeps Qt from loading EGL, and libwayland is not asked, for it
// would complain on standard error of a runtime directory it cannot find.
TEST_F(Probe, NothingAskedWithoutWayland)
{
    const Environment sessionType("XDG_SESSION_TYPE");
    const Environment platform("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_SESSION_TYPE");
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::internal::CaptureStderr();
    const bool decorated = DecoratedWithoutBufferIntegration(PlatformChoice::Predict());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(decorated);
}

TEST_F(Probe, NoCompositorDoesNotDecorate)
{
    qputenv("WAYLAND_DISPLAY", "wayland-no-such-display");
    EXPECT_FALSE(CompositorDecoratesWindows(5s));
}

}
