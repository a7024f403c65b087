/*
 * Fills in the variables the user left unset and reports whether Wayland's integration was among
 * them.
 */
#include "app/platform/QtEnvironment.h"

#include "app/platform/WaylandDecorations.h"
#include "core/QtScaling.h"

#include <QtGlobal>

QtEnvironment PrepareEnvironmentForQt(const PlatformChoice& choice)
{
    LeaveScalingToTheLayout();
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The user's setting is tested first, which spares a needless probe of the compositor.
    if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") || !DecoratedWithoutBufferIntegration(choice))
        return {};
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    return { true };
}
