#include "app/platform/DisplayGuard.h"

#include "app/platform/BufferIntegrationWarnings.h"
#include "app/platform/DisplayConnection.h"
#include "app/platform/DisplayNames.h"
#include "app/platform/PlatformPlugins.h"
#include "app/platform/QtNoise.h"
#include "app/platform/QtReleases.h"
#include "app/platform/WaylandTeardown.h"
#include "core/FailureLine.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// A message Qt gave before the first window was up, kept until it is known
// whether the start succeeds.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

enum class Stage {
    Connecting, // Qt creates its platform
    Opening,    // it has; no window of the program is exposed yet
    Open,       // a window has been on screen
};

struct GuardState {
    std::mutex mutex;
    QtMessageHandler previous { nullptr };
    QLoggingCategory::CategoryFilter previousFilter { nullptr };
    std::atomic<bool> plainWarningsOff { false };
    DisplayEnvironment environment;
    PlatformPlugins plugins { {} };
    std::vector<HeldMessage> held;
    Stage stage { Stage::Connecting };
    QString platformInUse;
    DisplayConnection connection;
};

GuardState* watch = nullptr;

[[noreturn]] void endWith(const QByteArray& line)
{
    WriteLine(line);
    _exit(1);
}

QByteArray startupLine(const QString& what)
{
    return FailureLine(NoMainWindow(what));
}

// Whether a warning is Qt's plugin announcing that its connection has
// failed, which it follows by ending the process: the connection itself is
// asked. On Qt 6.4, whose Wayland connection is not known to the guard
// (DisplayConnection asks Qt's public interfaces only), Qt's sentence, the
// one it has for that, is the only sign.
bool announcesFailedConnection(QtMsgType type, [[maybe_unused]] const QString& text)
{
    if (type != QtWarningMsg)
        return false;
    if (watch->connection.Known())
        return watch->connection.Failed();
#if PICTUREDEMO_QT_WAYLAND_HANDLES_PRIVATE
    return text.startsWith(QLatin1String("The Wayland connection"));
#else
    return false;
#endif
}

bool isPlainMessage(const QMessageLogContext& context)
{
    return !context.category || std::strcmp(context.category, "default") == 0;
}

// Those warnings come in Qt's default category, which logging rules may
// switch off ("*=false"): the guard keeps seeing its warnings, and passes on
// none of them then.
void keepPlainWarnings(QLoggingCategory* category)
{
    if (watch->previousFilter)
        watch->previousFilter(category);
    if (std::strcmp(category->categoryName(), "default") == 0) {
        watch->plainWarningsOff = !category->isWarningEnabled();
        category->setEnabled(QtWarningMsg, true);
    }
}

// Passes on what Qt said while the program started, in Qt's order.
void releaseHeldMessages()
{
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(watch->mutex);
        held.swap(watch->held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
            message.category.isEmpty() ? nullptr : message.category.constData());
        watch->previous(message.type, context, message.text);
    }
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(watch->mutex);
    if (type == QtFatalMsg && watch->stage == Stage::Connecting)
        endWith(startupLine(NoPlatformStarted(watch->environment, watch->plugins.AttemptsMade())));
    if (announcesFailedConnection(type, text)) {
        const QString display = ConnectedDisplay(watch->platformInUse, watch->environment);
        if (watch->stage == Stage::Open)
            endWith(FailureLine(QStringLiteral("lost the connection to %1").arg(display)));
        const QString platform = watch->stage == Stage::Connecting ? watch->plugins.BeingTried() : watch->platformInUse;
        endWith(startupLine(QStringLiteral("%1: the connection broke").arg(FailedPlatform(platform, watch->environment))));
    }
    if ((type == QtWarningMsg && isPlainMessage(context) && watch->plainWarningsOff) || IsQtNoise(type, context, text)
        || IsBufferIntegrationWarning(type, context))
        return;
    // A fatal message ends the program in Qt's handler: what came before it
    // goes out first.
    if (watch->stage != Stage::Open && type != QtFatalMsg) {
        watch->held.push_back({ type, context.file, context.line, context.function, context.category, text });
        return;
    }
    const QtMessageHandler previous = watch->previous;
    lock.unlock();
    releaseHeldMessages();
    previous(type, context, text);
}

// Ends the program's start at the first window the display shows: on
// Wayland, the first one the compositor has configured and lets draw.
class FirstExposure final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            {
                const std::lock_guard lock(watch->mutex);
                watch->stage = Stage::Open;
            }
            releaseHeldMessages();
        }
        return false;
    }
};

}

DisplayGuard DisplayGuard::Watch(const PlatformChoice& choice, const QtEnvironment& environment)
{
    return DisplayGuard(choice, environment);
}

DisplayGuard::DisplayGuard(const PlatformChoice& choice, const QtEnvironment& environment)
    : m_ownBufferIntegration(environment.bufferIntegrationOff)
{
    static GuardState only;
    watch = &only;
    watch->environment = choice.environment;
    watch->plugins = PlatformPlugins(choice.platforms);
    watch->previous = qInstallMessageHandler(onMessage);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGPIPE, &ignored, nullptr);
    // Installing a filter runs it at once, before installFilter returns the
    // one it replaces: that one is asked for first (installing none puts
    // Qt's default in place meanwhile).
    watch->previousFilter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter(keepPlainWarnings);
    m_bound = std::jthread([](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        if (never.wait_for(lock, stop, std::chrono::seconds(connectionLimit), [] { return false; }) || stop.stop_requested())
            return;
        const QString platform = watch->plugins.BeingTried();
        const QString what = platform.isEmpty() ? QStringLiteral("no display answered") : FailedPlatform(platform, watch->environment);
        endWith(startupLine(QStringLiteral("%1: no answer within %2 s").arg(what).arg(connectionLimit)));
    });
}

DisplayGuard::~DisplayGuard()
{
    // A program that ends before its window shows still says what Qt said.
    releaseHeldMessages();
    QLoggingCategory::installFilter(watch->previousFilter);
    qInstallMessageHandler(watch->previous);
}

void DisplayGuard::Connected()
{
    m_bound.request_stop();
    m_bound.join();
    const QString platform = QGuiApplication::platformName();
    const DisplayConnection connection = DisplayConnection::OfApplication();
    {
        const std::lock_guard lock(watch->mutex);
        watch->stage = Stage::Opening;
        watch->platformInUse = platform;
        watch->connection = connection;
    }
    LoadBufferIntegrationNow(m_ownBufferIntegration);
    // Owned by the application, which outlives the filter's only use.
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstExposure(application));
}

void DisplayGuard::Finish(int status)
{
    releaseHeldMessages();
    EndBeforeQtsWaylandTeardown(status);
}
