#pragma once

#include "app/platform/DisplayNames.h"

#include <QString>
#include <QStringList>

#include <vector>

// What Qt's plugin loader knows of the platforms Qt tries, in the order Qt
// tries them (PlatformsToTry): which of them are installed, which can be
// loaded, which Qt has loaded so far. Needs the library paths Qt will use,
// which exist before the QGuiApplication does.
//
// Part of the display guard, whose header (DisplayGuard.h) says what it
// serves and when it can go.
class PlatformPlugins {
public:
    explicit PlatformPlugins(QStringList platforms);

    // What each platform came to: called once Qt has given up on all of
    // them, so that each was tried.
    std::vector<PlatformAttempt> AttemptsMade() const;

    // The platform Qt is connecting on: the last of its list whose plugin
    // it has loaded (it loads each only when it comes to it); empty before
    // the first.
    QString BeingTried() const;

private:
    QStringList m_platforms;
};
