#include "app/platform/WaylandDecorations.h"

#include "app/platform/QtReleases.h"
#include "app/platform/WaylandWait.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <cstdint>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

void releaseProxy(wl_compositor* compositor) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(compositor)); }

using Display = WaylandOwned<wl_display, wl_display_disconnect>;
using Compositor = WaylandOwned<wl_compositor, releaseProxy>;
using Surface = WaylandOwned<wl_surface, wl_surface_destroy>;
using WmBase = WaylandOwned<xdg_wm_base, xdg_wm_base_destroy>;
using XdgSurface = WaylandOwned<xdg_surface, xdg_surface_destroy>;
using Toplevel = WaylandOwned<xdg_toplevel, xdg_toplevel_destroy>;
using DecorationManager = WaylandOwned<zxdg_decoration_manager_v1, zxdg_decoration_manager_v1_destroy>;
using Decoration = WaylandOwned<zxdg_toplevel_decoration_v1, zxdg_toplevel_decoration_v1_destroy>;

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

}

bool CompositorDecoratesWindows(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const Display display(wl_display_connect(nullptr));
    if (!display)
        return false;
    const std::optional<WaylandGlobals> globals = WaylandGlobals::List(display.get(), nullptr, deadline);
    if (!globals)
        return false;
    const Compositor compositor(globals->Bind<wl_compositor>(wl_compositor_interface));
    const WmBase wmBase(globals->Bind<xdg_wm_base>(xdg_wm_base_interface));
    const DecorationManager decorationManager(globals->Bind<zxdg_decoration_manager_v1>(zxdg_decoration_manager_v1_interface));
    if (!compositor || !wmBase || !decorationManager)
        return false;
    xdg_wm_base_add_listener(wmBase.get(), &wmBaseListener, nullptr);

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

bool DecoratedWithoutBufferIntegration([[maybe_unused]] const PlatformChoice& choice)
{
#if PICTUREDEMO_QT_DECORATIONS_NEED_BUFFER_INTEGRATION
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    // A window that will not be on Wayland needs nothing of it; nor is
    // libwayland asked where it cannot find the compositor, for it would only
    // complain on standard error.
    const QByteArray display = choice.environment.waylandDisplay.value_or(QByteArray());
    if (!choice.TriesWayland() || (!display.startsWith('/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")))
        return true;
    // A compositor answers in a few milliseconds. One that takes longer costs
    // only the start-up lead: Qt then decorates the window itself.
    return CompositorDecoratesWindows(std::chrono::seconds(2));
#else
    return true;
#endif
}
