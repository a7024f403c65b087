/*
 * Finds each platform's plugin file by its metadata, then asks the dynamic loader about that file.
 * Both public methods go through pluginFile, but AttemptsMade loads the libraries itself, while
 * BeingTried only looks at what the process already holds. After AttemptsMade, BeingTried can
 * therefore no longer tell Qt's loading from this class's own.
 */
#include "app/platform/PlatformPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <dlfcn.h>
#include <utility>

namespace {

// The plugin file of a platform, where Qt's loader looks: the directory
// QT_QPA_PLATFORM_PLUGIN_PATH names, then "platforms" in each library path.
QString pluginFile(const QString& platform)
{
    QStringList directories = QCoreApplication::libraryPaths();
    for (QString& directory : directories)
        directory += QLatin1String("/platforms");
    // Put in front after the loop above, so this directory is searched first and as it stands,
    // without "/platforms" added.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        directories.prepend(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
    for (const QString& directory : directories) {
        for (const QFileInfo& file : QDir(directory).entryInfoList(QDir::Files)) {
            // Reading the metadata does not load the plugin, which BeingTried relies on.
            const QJsonObject data = QPluginLoader(file.absoluteFilePath()).metaData();
            if (!data.value(QLatin1String("IID")).toString().contains(QLatin1String("QPlatformIntegrationFactoryInterface")))
                continue;
            for (const QJsonValue key : data.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray()) {
                if (key.toString().compare(platform, Qt::CaseInsensitive) == 0)
                    return file.absoluteFilePath();
            }
        }
    }
    return {};
}

}

PlatformPlugins::PlatformPlugins(QStringList platforms)
    : m_platforms(std::move(platforms))
{
}

std::vector<PlatformAttempt> PlatformPlugins::AttemptsMade() const
{
    std::vector<PlatformAttempt> attempts;
    for (const QString& platform : m_platforms) {
        const QString file = pluginFile(platform);
        // A library, not a plugin: a plugin loader that failed once answers
        // "Unknown error" from then on.
        QLibrary library(file);
        // Tested before load(), so that a platform without a file is told apart from one whose
        // library fails. A library that loads here leaves only the start itself to have failed.
        if (file.isEmpty())
            attempts.push_back({ platform, PlatformAttempt::Outcome::NotInstalled, {} });
        else if (!library.load())
            attempts.push_back({ platform, PlatformAttempt::Outcome::NotLoaded, library.errorString() });
        else
            attempts.push_back({ platform, PlatformAttempt::Outcome::NotStarted, {} });
    }
    return attempts;
}

QString PlatformPlugins::BeingTried() const
{
    // Walked from the back: with wayland and xcb both loaded, Qt has moved on to xcb.
    for (auto platform = m_platforms.crbegin(); platform != m_platforms.crend(); ++platform) {
        const QString file = pluginFile(*platform);
        // RTLD_NOLOAD yields a handle only for a library already in the process, so asking changes
        // no later answer.
        if (!file.isEmpty() && dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD))
            return *platform;
    }
    return {};
}
