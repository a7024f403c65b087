#include "app/platform/GtkShell.h"
#include "tests/app/platform/WaylandServer.h"

#include <gtest/gtest.h>
#include <gtk-shell-server-protocol.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A compositor of the test's own, in a thread of its own, on one end of a
// socket pair: surfaces, and gtk_shell1 where it offers it, at the version
// it offers. It speaks as mutter does: the shell's capabilities as it is
// bound, a surface's states as its gtk_surface1 is made.
class FakeCompositor {
public:
    // `shellVersion` 0: no gtk_shell1. `answering` false: nobody reads.
    explicit FakeCompositor(int shellVersion, bool answering = true)
    {
        int ends[2] { -1, -1 };
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        m_clientEnd = ends[1];
        // The server's: it goes with the server.
        wl_client_create(m_server.Display(), ends[0]);
        wl_global_create(m_server.Display(), &wl_compositor_interface, 1, this, bindCompositor);
        // Its own description of the shell says which version it offers at
        // most: mutter 43's is version 5.
        m_shellInterface.version = shellVersion;
        if (shellVersion > 0)
            wl_global_create(m_server.Display(), &m_shellInterface, shellVersion, this, bindShell);
        if (answering)
            m_server.Serve();
    }

    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // The client's end, which wl_display_connect_to_fd takes over.
    int ClientEnd() const { return m_clientEnd; }

    // What the compositor heard, in order: "bind VERSION",
    // "get_gtk_surface SURFACE", "set_modal SURFACE" (the wl_surface's id).
    std::vector<std::string> Heard() const
    {
        const std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    // A gtk_surface1 leads to its compositor and its wl_surface.
    struct GtkSurface {
        FakeCompositor* compositor;
        wl_resource* surface;
    };

    static FakeCompositor& of(wl_resource* resource) { return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource)); }

    void hear(std::string what)
    {
        const std::lock_guard lock(m_mutex);
        m_heard.push_back(std::move(what));
    }

    static void createSurface(wl_client* client, wl_resource*, std::uint32_t id)
    {
        wl_resource* surface = wl_resource_create(client, &wl_surface_interface, 1, id);
        wl_resource_set_implementation(surface, &surfaceImplementation, nullptr, nullptr);
    }

    static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    static void getGtkSurface(wl_client* client, wl_resource* shell, std::uint32_t id, wl_resource* surface)
    {
        FakeCompositor& self = of(shell);
        self.hear("get_gtk_surface " + std::to_string(wl_resource_get_id(surface)));
        self.m_gtkSurfaces.push_back(GtkSurface { &self, surface });
        wl_resource* gtkSurface = wl_resource_create(client, &gtk_surface1_interface, wl_resource_get_version(shell), id);
        wl_resource_set_implementation(gtkSurface, &gtkSurfaceImplementation, &self.m_gtkSurfaces.back(), nullptr);
        // mutter tells a new gtk_surface1 its window's states: tiled (1) here.
        wl_array states;
        wl_array_init(&states);
        *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) = 1;
        gtk_surface1_send_configure(gtkSurface, &states);
        wl_array_release(&states);
    }

    static void setModal(wl_client*, wl_resource* gtkSurface)
    {
        const auto& link = *static_cast<GtkSurface*>(wl_resource_get_user_data(gtkSurface));
        link.compositor->hear("set_modal " + std::to_string(wl_resource_get_id(link.surface)));
    }

    static void setDbusProperties(wl_client*, wl_resource*, const char*, const char*, const char*, const char*, const char*, const char*) { }

    static void bindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &compositorImplementation, data, nullptr);
    }

    static void bindShell(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        auto& self = *static_cast<FakeCompositor*>(data);
        self.hear("bind " + std::to_string(version));
        wl_resource* resource = wl_resource_create(client, &self.m_shellInterface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &shellImplementation, data, nullptr);
        gtk_shell1_send_capabilities(resource, 0);
    }

    static const struct wl_compositor_interface compositorImplementation;
    static const struct wl_surface_interface surfaceImplementation;
    static const struct gtk_shell1_interface shellImplementation;
    static const struct gtk_surface1_interface gtkSurfaceImplementation;

    wl_interface m_shellInterface { gtk_shell1_interface };
    int m_clientEnd { -1 };
    std::list<GtkSurface> m_gtkSurfaces;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heard;
    WaylandServer m_server;
};

const struct wl_compositor_interface FakeCompositor::compositorImplementation = [] {
    struct wl_compositor_interface implementation {};
    implementation.create_surface = createSurface;
    return implementation;
}();
const struct wl_surface_interface FakeCompositor::surfaceImplementation = [] {
    struct wl_surface_interface implementation {};
    implementation.destroy = destroy;
    return implementation;
}();
const struct gtk_shell1_interface FakeCompositor::shellImplementation { getGtkSurface };
const struct gtk_surface1_interface FakeCompositor::gtkSurfaceImplementation { setDbusProperties, setModal };

// The client's side: a connection to the test's compositor, and one surface
// on it, as Qt's would be.
class Client {
public:
    explicit Client(const FakeCompositor& compositor)
        : m_display(wl_display_connect_to_fd(compositor.ClientEnd()))
    {
        const WaylandOwned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(m_display.get()));
        wl_registry_add_listener(registry.get(), &registryListener, &m_compositor);
        wl_display_roundtrip(m_display.get());
        if (m_compositor)
            m_surface.reset(wl_compositor_create_surface(m_compositor.get()));
    }

    wl_display* Display() const { return m_display.get(); }
    wl_surface* Surface() const { return m_surface.get(); }
    std::string SurfaceId() const { return std::to_string(wl_proxy_get_id(reinterpret_cast<wl_proxy*>(m_surface.get()))); }

private:
    static void releaseCompositor(wl_compositor* compositor) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(compositor)); }
    using Compositor = WaylandOwned<wl_compositor, releaseCompositor>;

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
    {
        if (std::string(interface) == wl_compositor_interface.name)
            static_cast<Compositor*>(data)->reset(
                static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1)));
    }
    static void onGlobalRemoved(void*, wl_registry*, std::uint32_t) { }
    static constexpr wl_registry_listener registryListener { onGlobal, onGlobalRemoved };

    WaylandOwned<wl_display, wl_display_disconnect> m_display;
    Compositor m_compositor;
    WaylandOwned<wl_surface, wl_surface_destroy> m_surface;
};

struct ShellCase {
    const char* name;
    int offeredVersion; // 0: not offered
};

void PrintTo(const ShellCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShellOffered : public testing::TestWithParam<ShellCase> { };

// Bound at version 1 whatever the compositor offers: events of later
// versions would break the connection. The surface is made modal, and the
// compositor's events to the shell and the surface, read by the
// connection's default queue as Qt's thread reads them, leave it whole.
TEST_P(ShellOffered, BindsVersionOneMakesModal)
{
    const FakeCompositor compositor(GetParam().offeredVersion);
    const Client client(compositor);
    ASSERT_NE(client.Surface(), nullptr);

    std::optional<GtkShell> shell = GtkShell::Bind(client.Display(), 5s);
    ASSERT_TRUE(shell.has_value());
    shell->SetModal(client.Surface());
    shell->SetModal(client.Surface());
    ASSERT_GE(wl_display_roundtrip(client.Display()), 0);
    shell.reset();
    ASSERT_GE(wl_display_roundtrip(client.Display()), 0);

    EXPECT_EQ(wl_display_get_error(client.Display()), 0);
    const std::string surface = client.SurfaceId();
    EXPECT_EQ(compositor.Heard(),
        (std::vector<std::string> { "bind 1", "get_gtk_surface " + surface, "set_modal " + surface,
            "get_gtk_surface " + surface, "set_modal " + surface }));
}

INSTANTIATE_TEST_SUITE_P(, ShellOffered,
    testing::Values(ShellCase { "AtVersionOne", 1 },
        // mutter 43 offers version 5.
        ShellCase { "AtVersionFive", 5 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GtkShell, NothingWhereNotOffered)
{
    const FakeCompositor compositor(0);
    const Client client(compositor);
    EXPECT_FALSE(GtkShell::Bind(client.Display(), 5s).has_value());
    EXPECT_GE(wl_display_roundtrip(client.Display()), 0);
    EXPECT_TRUE(compositor.Heard().empty());
}

// A compositor that never answers costs the bound, and no more.
TEST(GtkShell, SilentCompositorEndsAtTheBound)
{
    const FakeCompositor compositor(1, false);
    const WaylandOwned<wl_display, wl_display_disconnect> display(wl_display_connect_to_fd(compositor.ClientEnd()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GtkShell::Bind(display.get(), 300ms).has_value());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
}

}
