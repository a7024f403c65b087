/*
 * Brackets one OpenGL query with an atomic flag, by which a message filter can tell the warnings
 * raised meanwhile from the rest.
 */
#include "app/platform/BufferIntegrationWarnings.h"

#include "app/platform/WindowSystem.h"

#include <QOpenGLContext>

#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> loading { false };

}

void LoadBufferIntegrationNow(bool chosenByTheProgram)
{
    if (!chosenByTheProgram || CurrentWindowSystem() != WindowSystem::Wayland)
        return;
    loading = true;
    // Qt's first question about OpenGL loads the integration.
    QOpenGLContext::supportsThreadedOpenGL();
    loading = false;
}

bool IsBufferIntegrationWarning(QtMsgType type, const QMessageLogContext& context)
{
    // The category is tested for null first, as strcmp needs a string.
    return loading && type == QtWarningMsg && context.category
        && std::strcmp(context.category, "qt.qpa.wayland") == 0;
}
