#include "app/platform/PlatformChoice.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An environment variable: not set, or set to a value (perhaps empty).
using Variable = std::optional<QByteArray>;
const Variable unset;

struct OrderCase {
    const char* name;
    DisplayEnvironment environment; // QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE
    const char* tried;              // as Qt tries them, joined by spaces
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlatformOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(PlatformOrder, FollowsQt)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(PlatformsToTry(c.environment, QStringLiteral("xcb")).join(QLatin1Char(' ')), QString::fromUtf8(c.tried));
}

INSTANTIATE_TEST_SUITE_P(, PlatformOrder,
    testing::Values(
        OrderCase { "Nothing", { unset, unset, unset, unset }, "xcb" },
        OrderCase { "X11", { unset, unset, ":0", unset }, "xcb" },
        OrderCase { "Wayland", { unset, "wayland-1", unset, unset }, "wayland xcb" },
        // Wayland comes first even where an X display is named beside it.
        OrderCase { "Both", { unset, "wayland-1", ":0", unset }, "wayland xcb" },
        OrderCase { "BothEmpty", { unset, "", "", unset }, "wayland xcb" },
        OrderCase { "WaylandSession", { unset, unset, ":0", "wayland" }, "wayland xcb" },
        OrderCase { "Forced", { "xcb", "wayland-1", ":0", unset }, "xcb" },
        OrderCase { "ForcedWithOptions", { "wayland:nodecoration;XCB", unset, unset, unset }, "wayland xcb" },
        OrderCase { "ForcedEmpty", { "", "wayland-1", unset, unset }, "wayland xcb" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformDefault, OtherThanX11ComesLast)
{
    const DisplayEnvironment environment { unset, "wayland-1", ":0", unset };
    EXPECT_EQ(PlatformsToTry(environment, QStringLiteral("wayland-egl")).join(QLatin1Char(' ')), QStringLiteral("wayland-egl xcb"));
    EXPECT_EQ(PlatformsToTry(environment, QStringLiteral("offscreen")).join(QLatin1Char(' ')), QStringLiteral("wayland xcb offscreen"));
}

// The one prediction of whether Qt may open Wayland, which decides whether
// the program may ask a compositor anything before Qt starts.
TEST(PlatformChoice, TriesWaylandWhereverQtWould)
{
    const auto tries = [](DisplayEnvironment environment) {
        return PlatformChoice { environment, PlatformsToTry(environment, QStringLiteral("xcb")) }.TriesWayland();
    };
    EXPECT_FALSE(tries({ unset, unset, ":0", unset }));
    EXPECT_TRUE(tries({ unset, "wayland-1", ":0", unset }));
    EXPECT_TRUE(tries({ unset, unset, unset, "wayland" }));
    EXPECT_TRUE(tries({ "xcb;wayland-egl", unset, ":0", unset }));
    EXPECT_FALSE(tries({ "xcb", "wayland-1", ":0", unset }));
}

}
