#include "app/platform/ModalOnCompositor.h"

#include "app/platform/WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if PICTUREDEMO_QT_WAYLAND_HANDLES_PRIVATE
// Qt 6.4 hands out its Wayland connection and a window's surface only
// through its platform's native interface (QtReleases.h).
#include <qpa/qplatformnativeinterface.h>
#endif

#include <chrono>

void ModalOnCompositor::Announce([[maybe_unused]] QWidget& dialog)
{
#if PICTUREDEMO_ANNOUNCES_MODALITY
    if (CurrentWindowSystem() != WindowSystem::Wayland)
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QWindow* window = dialog.windowHandle();
    if (!native || !window)
        return;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
    if (!display || !surface)
        return;
    if (!m_asked) {
        m_asked = true;
        // The compositor answers in a few milliseconds; one that does not
        // costs the dialog at most this, and is not asked again.
        if (std::optional<GtkShell> shell = GtkShell::Bind(display, std::chrono::milliseconds(500)))
            m_shell.emplace(std::move(*shell));
    }
    if (m_shell)
        m_shell->SetModal(surface);
#endif
}
