/*
 * Checks that platform names map to window systems: both "wayland" and "wayland-egl" count as
 * Wayland, and "offscreen" falls to Other.
 */
#include "app/platform/WindowSystem.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSystem, FollowsThePluginsName)
{
    EXPECT_EQ(WindowSystemOf(QStringLiteral("wayland")), WindowSystem::Wayland);
    EXPECT_EQ(WindowSystemOf(QStringLiteral("wayland-egl")), WindowSystem::Wayland);
    EXPECT_EQ(WindowSystemOf(QStringLiteral("xcb")), WindowSystem::X11);
    EXPECT_EQ(WindowSystemOf(QStringLiteral("offscreen")), WindowSystem::Other);
}

}
