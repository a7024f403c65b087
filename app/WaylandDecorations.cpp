#include "app/WaylandDecorations.h"

#include "app/WaylandOwned.h"
#include "app/WaylandWait.h"

#include <QByteArray>
#include <QVersionNumber>
#include <QtGlobal>

#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <cstdint>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

void releaseProxy(wl_compositor* compositor) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(compositor)); }

using Display = WaylandOwned<wl_display, wl_display_disconnect>;
using Registry = WaylandOwned<wl_registry, wl_registry_destroy>;
using Compositor = WaylandOwned<wl_compositor, releaseProxy>;
using Surface = WaylandOwned<wl_surface, wl_surface_destroy>;
using WmBase = WaylandOwned<xdg_wm_base, xdg_wm_base_destroy>;
using XdgSurface = WaylandOwned<xdg_surface, xdg_surface_destroy>;
using Toplevel = WaylandOwned<xdg_toplevel, xdg_toplevel_destroy>;
using DecorationManager = WaylandOwned<zxdg_decoration_manager_v1, zxdg_decoration_manager_v1_destroy>;
using Decoration = WaylandOwned<zxdg_toplevel_decoration_v1, zxdg_toplevel_decoration_v1_destroy>;

// What the registry offers, by global name (0: not offered).
struct Globals {
    std::uint32_t compositor {};
    std::uint32_t wmBase {};
    std::uint32_t decorationManager {};
};

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        globals.compositor = name;
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        globals.wmBase = name;
    else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
        globals.decorationManager = name;
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) { }

const wl_registry_listener registryListener { onGlobal, onGlobalRemoved };

// A compositor that pings and finds no answer may close the connection.
void onPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener wmBaseListener { onPing };

struct Answer {
    bool configured { false };
    std::uint32_t mode { 0 };
};

void onDecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode)
{
    static_cast<Answer*>(data)->mode = mode;
}

const zxdg_toplevel_decoration_v1_listener decorationListener { onDecorationConfigure };

// The compositor sends the decoration's mode before the configure that ends
// the surface's first round of state.
void onSurfaceConfigure(void* data, xdg_surface*, std::uint32_t) { static_cast<Answer*>(data)->configured = true; }

const xdg_surface_listener surfaceListener { onSurfaceConfigure };

void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) { }
void onToplevelClose(void*, xdg_toplevel*) { }

// Bound at version 1, a toplevel gets no events of later versions.
const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener listener {};
    listener.configure = onToplevelConfigure;
    listener.close = onToplevelClose;
    return listener;
}();

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, 1));
}

}

bool CompositorDecoratesWindows(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const Display display(wl_display_connect(nullptr));
    if (!display)
        return false;
    const Registry registry(wl_display_get_registry(display.get()));
    Globals globals;
    wl_registry_add_listener(registry.get(), &registryListener, &globals);
    if (!RoundTrip(display.get(), nullptr, deadline) || !globals.decorationManager || !globals.wmBase || !globals.compositor)
        return false;

    const Compositor compositor(bind<wl_compositor>(registry.get(), globals.compositor, wl_compositor_interface));
    const WmBase wmBase(bind<xdg_wm_base>(registry.get(), globals.wmBase, xdg_wm_base_interface));
    xdg_wm_base_add_listener(wmBase.get(), &wmBaseListener, nullptr);
    const DecorationManager decorationManager(
        bind<zxdg_decoration_manager_v1>(registry.get(), globals.decorationManager, zxdg_decoration_manager_v1_interface));

    Answer answer;
    const Surface surface(wl_compositor_create_surface(compositor.get()));
    const XdgSurface xdgSurface(xdg_wm_base_get_xdg_surface(wmBase.get(), surface.get()));
    xdg_surface_add_listener(xdgSurface.get(), &surfaceListener, &answer);
    const Toplevel toplevel(xdg_surface_get_toplevel(xdgSurface.get()));
    xdg_toplevel_add_listener(toplevel.get(), &toplevelListener, nullptr);
    const Decoration decoration(zxdg_decoration_manager_v1_get_toplevel_decoration(decorationManager.get(), toplevel.get()));
    zxdg_toplevel_decoration_v1_add_listener(decoration.get(), &decorationListener, &answer);
    zxdg_toplevel_decoration_v1_set_mode(decoration.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    // A commit without a buffer asks for the first configure; nothing maps.
    wl_surface_commit(surface.get());
    const bool answered = DispatchUntil(display.get(), nullptr, answer.configured, deadline);
    return answered && answer.mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

namespace {

// Whether Qt may open a Wayland display at all, and libwayland can find it:
// asked elsewhere, libwayland would only complain on standard error.
bool waylandInReach()
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    const bool mayOpen = !display.isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland"
        || qgetenv("QT_QPA_PLATFORM").toLower().contains("wayland");
    return mayOpen && (display.startsWith('/') || !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
}

}

bool DecoratedWithoutBufferIntegration()
{
    if (QVersionNumber::fromString(QLatin1String(qVersion())) >= QVersionNumber(6, 5))
        return true;
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    // A window that will not be on Wayland needs nothing of it.
    if (!waylandInReach())
        return true;
    // A compositor answers in a few milliseconds. One that takes longer costs
    // only the start-up lead: Qt then decorates the window itself.
    return CompositorDecoratesWindows(std::chrono::seconds(2));
}
