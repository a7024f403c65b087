#include "app/DisplayConnection.h"

#include "app/DisplayProblem.h"
#include "app/WaylandDecorations.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A message Qt gave while connecting, kept until it is known whether it
// belongs to an attempt that failed.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

enum class Stage {
    Connecting, // Qt tries its platforms in turn
    Opening,    // one has connected; no window of the program is up yet
    Open,       // a window has been on screen
};

struct Watch {
    std::mutex mutex;
    QtMessageHandler previous { nullptr };
    QString speaker;
    DisplayEnvironment environment;
    QStringList toTry;
    QStringList failed;
    QStringList missing;
    std::vector<HeldMessage> held;
    Stage stage { Stage::Connecting };
    QString platformInUse;
    bool quietBufferIntegration { false };
    QByteArray lostLine;
};

Watch* watch = nullptr;

// What the alarm writes, formatted beforehand: a signal handler may not
// format text.
std::array<char, 1024> alarmLine {};
std::atomic<std::size_t> alarmLength { 0 };

[[noreturn]] void endWith(const QByteArray& line)
{
    // Qt's own threads may be writing too; one write keeps the line whole.
    (void)!write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
    _exit(1);
}

QByteArray startupLine(const QString& what)
{
    return QStringLiteral("%1: cannot create the main window: %2\n").arg(watch->speaker, what).toLocal8Bit();
}

// The platform Qt is trying now: the first of its list not yet given up.
QString platformBeingTried()
{
    for (const QString& platform : watch->toTry) {
        if (!watch->failed.contains(platform) && !watch->missing.contains(platform))
            return platform;
    }
    return {};
}

void updateAlarmLine()
{
    const QString platform = platformBeingTried();
    const QString what = platform.isEmpty() ? QStringLiteral("no display answered") : FailedPlatform(platform, watch->environment);
    const QByteArray line = startupLine(QStringLiteral("%1: no answer within %2 s").arg(what).arg(DisplayConnection::connectionLimit));
    const std::size_t length = std::min(alarmLine.size(), static_cast<std::size_t>(line.size()));
    alarmLength = 0;
    std::memcpy(alarmLine.data(), line.constData(), length);
    alarmLength = length;
}

extern "C" void onConnectionAlarm(int)
{
    (void)!write(STDERR_FILENO, alarmLine.data(), alarmLength);
    _exit(1);
}

void setAlarmHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
}

// Qt's init_platform reports each platform it gives up on by name: one it
// found and could not start, one it found no plugin for.
bool notesPlatformGivenUp(const QString& text)
{
    static const QRegularExpression givenUp(QStringLiteral("^Could not (load|find) the Qt platform plugin \"([^\"]*)\""));
    const QRegularExpressionMatch match = givenUp.match(text);
    if (!match.hasMatch())
        return false;
    (match.captured(1) == QLatin1String("load") ? watch->failed : watch->missing) << match.captured(2).toLower();
    // What Qt said before belongs to that attempt.
    watch->held.clear();
    updateAlarmLine();
    return true;
}

// Qt's X11 and Wayland plugins report a broken connection in these words,
// then end the program.
bool reportsConnectionBroken(const QString& text)
{
    return text.startsWith(QLatin1String("The Wayland connection broke"))
        || text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))
        || text.startsWith(QLatin1String("The X11 connection broke"));
}

// The warnings Qt's Wayland plugin gives for the client buffer integration
// "none", which this program asks for itself.
bool isOwnBufferIntegrationWarning(const QMessageLogContext& context, const QString& text)
{
    return watch->quietBufferIntegration && context.category && std::strcmp(context.category, "qt.qpa.wayland") == 0
        && (text.startsWith(QLatin1String("Failed to load client buffer integration"))
            || text.startsWith(QLatin1String("Available client buffer integrations")));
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

// Keeps a message until the program's start has shown where it belongs.
void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    watch->held.push_back({ type, context.file, context.line, context.function, context.category, text });
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(watch->mutex);
    if (isOwnBufferIntegrationWarning(context, text))
        return;
    if (reportsConnectionBroken(text)) {
        if (watch->stage == Stage::Open)
            endWith(watch->lostLine);
        const QString platform = watch->stage == Stage::Connecting ? platformBeingTried() : watch->platformInUse;
        endWith(startupLine(QStringLiteral("%1: the connection broke").arg(FailedPlatform(platform, watch->environment))));
    }
    if (watch->stage == Stage::Connecting) {
        if (type == QtFatalMsg)
            endWith(startupLine(NoPlatformStarted(watch->environment, watch->failed, watch->missing)));
        if (!notesPlatformGivenUp(text))
            hold(type, context, text);
        return;
    }
    // A fatal message ends the program in Qt's handler: what came before it
    // goes out first.
    if (watch->stage == Stage::Opening && type != QtFatalMsg) {
        hold(type, context, text);
        return;
    }
    const QtMessageHandler previous = watch->previous;
    lock.unlock();
    releaseHeldMessages();
    previous(type, context, text);
}

void windowUp()
{
    {
        const std::lock_guard lock(watch->mutex);
        watch->stage = Stage::Open;
    }
    releaseHeldMessages();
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
            windowUp();
        }
        return false;
    }
};

// Only where the user has not chosen: "none" keeps Qt from loading EGL and
// GLX, and with them the drivers of a GPU the program never uses.
bool withoutOpenGL()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") || !DecoratedWithoutBufferIntegration())
        return false;
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    return true;
}

}

DisplayConnection::DisplayConnection(const QString& speaker)
{
    static Watch only;
    watch = &only;
    watch->speaker = speaker;
    watch->quietBufferIntegration = withoutOpenGL();
    watch->environment = DisplayEnvironment::Current();
    // Before a QGuiApplication exists, Qt names its default platform.
    watch->toTry = PlatformsToTry(watch->environment, QGuiApplication::platformName());
    updateAlarmLine();
    watch->previous = qInstallMessageHandler(onMessage);
    setAlarmHandler(onConnectionAlarm);
    alarm(connectionLimit);
}

DisplayConnection::~DisplayConnection()
{
    alarm(0);
    setAlarmHandler(SIG_DFL);
    // A program that ends before its window shows still says what Qt said.
    releaseHeldMessages();
    qInstallMessageHandler(watch->previous);
}

void DisplayConnection::Connected()
{
    alarm(0);
    setAlarmHandler(SIG_DFL);
    const QString platform = QGuiApplication::platformName();
    {
        const std::lock_guard lock(watch->mutex);
        watch->stage = Stage::Opening;
        watch->platformInUse = platform;
        watch->lostLine
            = QStringLiteral("%1: lost the connection to %2\n").arg(watch->speaker, ConnectedDisplay(platform, watch->environment)).toLocal8Bit();
    }
    // Owned by the application, which outlives the filter's only use.
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstExposure(application));
}

void DisplayConnection::Finish(int status)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    alarm(0);
    releaseHeldMessages();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check would otherwise run at exit, which this skips; all that
    // Qt still holds is reachable from here.
    __lsan_do_leak_check();
#endif
    _exit(status);
}
