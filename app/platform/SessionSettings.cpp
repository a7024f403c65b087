#include "app/platform/SessionSettings.h"

#include "core/FailureLine.h"
#include "core/ProgramName.h"

#include <QFile>
#include <QScreen>
#include <QStringList>
#include <QStyleFactory>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The environment as the session handed it over, less what was set aside.
std::vector<std::string>& sessionEnvironment()
{
    static std::vector<std::string> environment;
    return environment;
}

// Names the setting a start again replaced, and how many starts it took:
// "NAME=VALUE COUNT".
constexpr const char* fittedMarker = "PICTUREDEMO_FITTED";
// Each start again comes nearer; a window still too large after these many
// is shown as it is.
constexpr int fittingStarts = 4;

QString setting(const char* name)
{
    return QStringLiteral("%1=%2").arg(QLatin1String(name), qEnvironmentVariable(name));
}

void setAsideScaleOfNoSize()
{
    bool number = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
    // Qt itself ignores what is not a number.
    if (!number || (std::isfinite(factor) && factor > 0))
        return;
    SayFailure(QStringLiteral("%1 set aside for 1: a scale must be a number above 0").arg(setting("QT_SCALE_FACTOR")));
    qunsetenv("QT_SCALE_FACTOR");
}

// Where fontconfig would fail to read `file` as XML (an empty file, one cut
// short, one of another kind), the reader's line of the first fault. A
// configuration that is XML and asks for what fontconfig does not know is
// fontconfig's to warn about; its own parse, with its includes, would take
// about 5 ms of every start (fontconfig 2.14), this one a few microseconds.
std::optional<qint64> notWellFormedAt(const QByteArray& file)
{
    QFile configuration(QString::fromLocal8Bit(file));
    if (!configuration.open(QIODevice::ReadOnly))
        return std::nullopt; // what cannot be opened was refused above
    QXmlStreamReader reader(&configuration);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return std::nullopt;
    return reader.lineNumber();
}

void setAsideUnreadableFontConfiguration()
{
    const QByteArray file = qgetenv("FONTCONFIG_FILE");
    // A relative name is looked up in fontconfig's own folder, by fontconfig.
    if (!file.startsWith('/'))
        return;
    QString why;
    if (access(file.constData(), R_OK) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (const std::optional<qint64> line = notWellFormedAt(file))
        why = QStringLiteral("fontconfig cannot load it, not well-formed XML at line %1").arg(*line);
    else
        return;
    SayFailure(QStringLiteral("%1 set aside for the system's font configuration: %2").arg(setting("FONTCONFIG_FILE"), why));
    qunsetenv("FONTCONFIG_FILE");
}

// A style Qt cannot find it ignores, with two lines of its own: the session's
// request (often a desktop theme's leftover) is set aside in one. Qt matches
// style names without regard to case; its loader lists the installed styles
// before its application exists.
void setAsideMissingStyle()
{
    const QString style = qEnvironmentVariable("QT_STYLE_OVERRIDE");
    if (style.isEmpty())
        return;
    const QStringList installed = QStyleFactory::keys();
    if (installed.contains(style, Qt::CaseInsensitive))
        return;
    SayFailure(QStringLiteral("%1 set aside for the default style: no such style is installed (installed: %2)")
                   .arg(setting("QT_STYLE_OVERRIDE"), installed.join(QStringLiteral(", "))));
    qunsetenv("QT_STYLE_OVERRIDE");
}

// Asked of setlocale, as Qt will ask it, and not of newlocale, which with
// LOCPATH set lost 55 bytes to LeakSanitizer here (glibc 2.36). Every program
// starts in the C locale, and this is before anything else sets one.
bool installed(const QByteArray& locale)
{
    const bool found = std::setlocale(LC_ALL, locale.constData()) != nullptr;
    std::setlocale(LC_ALL, "C");
    return found;
}

void setAsideMissingLocales()
{
    static constexpr std::array names { "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
        "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
        "LANG" };
    for (const char* name : names) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        if (installed(value))
            continue;
        SayFailure(QStringLiteral("%1 set aside for C.UTF-8: no such locale is installed").arg(setting(name)));
        qputenv(name, "C.UTF-8");
    }
}

struct Replacement {
    const char* name;
    QString value;
};

// The setting of the session's that makes the window `ratio` times too
// large, and its value a start again takes instead; none where the session
// set neither.
std::optional<Replacement> nearestThatFits(double ratio)
{
    bool number = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
    if (number && factor > 0)
        return Replacement { "QT_SCALE_FACTOR", QString::number(std::max(std::floor(factor * ratio * 100) / 100, 0.01)) };
    const int dotsPerInch = qEnvironmentVariableIntValue("QT_FONT_DPI", &number);
    if (number && dotsPerInch > 0)
        // The font's height grows in whole pixels, not in proportion: a
        // little under the ratio comes in one start more often than not.
        return Replacement { "QT_FONT_DPI", QString::number(std::max(static_cast<int>(dotsPerInch * ratio * 0.97), 1)) };
    return std::nullopt;
}

// Replaces this process with the program started afresh in `environment`;
// returns only where that cannot be done, and this start goes on.
void startAgain(const std::vector<std::string>& environment)
{
    // Nothing of this start's may reach the next: its display connection,
    // its pipes.
    if (DIR* descriptors = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(descriptors)) {
            const int descriptor = std::atoi(entry->d_name);
            if (descriptor > STDERR_FILENO && descriptor != dirfd(descriptors))
                fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
        closedir(descriptors);
    }
    std::vector<char*> variables;
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    const QByteArray name = ExecutablePath().toLocal8Bit();
    char* const arguments[] { const_cast<char*>(name.constData()), nullptr };
    execve("/proc/self/exe", arguments, variables.data());
}

}

void SessionSettings::SetAsideUnusable()
{
    setAsideScaleOfNoSize();
    setAsideUnreadableFontConfiguration();
    setAsideMissingLocales();
    setAsideMissingStyle();
    std::vector<std::string>& environment = sessionEnvironment();
    environment.clear();
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
}

void SessionSettings::FitToScreen(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QSize available = screen->availableGeometry().size();
    const QSize size = window.size();
    // Set by an earlier start that did not fit: the session's setting, and
    // how many starts it has taken.
    const QString fitted = qEnvironmentVariable(fittedMarker);
    const QString original = fitted.section(QLatin1Char(' '), 0, 0);
    const int starts = fitted.section(QLatin1Char(' '), 1, 1).toInt();
    const bool fits = size.width() <= available.width() && size.height() <= available.height();
    if (fits || starts >= fittingStarts) {
        if (!fitted.isEmpty()) {
            const QByteArray name = original.section(QLatin1Char('='), 0, 0).toLocal8Bit();
            SayFailure(
                QStringLiteral("%1 set aside for %2: the window would not fit on the screen")
                    .arg(original, qEnvironmentVariable(name.constData())));
        }
        return;
    }
    const double ratio = std::min(static_cast<double>(available.width()) / size.width(),
        static_cast<double>(available.height()) / size.height());
    const std::optional<Replacement> replacement = nearestThatFits(ratio);
    if (!replacement)
        return;
    const std::string replaced = std::string(replacement->name) + "=";
    const std::string marker = std::string(fittedMarker) + "=";
    std::vector<std::string> environment;
    for (const std::string& variable : sessionEnvironment()) {
        if (!variable.starts_with(replaced) && !variable.starts_with(marker))
            environment.push_back(variable);
    }
    environment.push_back(replaced + replacement->value.toStdString());
    const QString session = fitted.isEmpty() ? setting(replacement->name) : original;
    environment.push_back(marker + QStringLiteral("%1 %2").arg(session).arg(starts + 1).toStdString());
    startAgain(environment);
}
