/*
 * Checks how environment variables turn into an order of platforms, and how a failed start is put
 * into words. PlatformsToTry gets the environment and a default platform; NoPlatformStarted gets
 * an environment with the platforms that failed and those missing, and ConnectedDisplay names the
 * display behind a given platform. The rows keep unset and empty variables apart, because the two
 * can lead to different results.
 */
#include "app/DisplayProblem.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An environment variable: not set, or set to a value (perhaps empty).
using Variable = std::optional<QByteArray>;
// Not the same as an empty value: WAYLAND_DISPLAY set to "" still puts wayland in the list, while
// an unset one does so only if the session type says wayland.
const Variable unset;

struct OrderCase {
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char* name;
    DisplayEnvironment environment; // QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE
    const char* tried;              // as Qt tries them, joined by spaces
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase; without it a failure would print the struct's raw bytes.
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

// A non-empty QT_QPA_PLATFORM overrides the other variables: "wayland:nodecoration;XCB" is split
// at the semicolon, loses the option after the colon and is put in lower case, giving "wayland
// xcb". An empty one counts as unset.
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
    // A default that is itself a Wayland platform takes the place of wayland at the front, and xcb
    // follows because DISPLAY is set.
    EXPECT_EQ(PlatformsToTry(environment, QStringLiteral("wayland-egl")).join(QLatin1Char(' ')), QStringLiteral("wayland-egl xcb"));
    EXPECT_EQ(PlatformsToTry(environment, QStringLiteral("offscreen")).join(QLatin1Char(' ')), QStringLiteral("wayland xcb offscreen"));
}

struct ProblemCase {
    const char* name;
    DisplayEnvironment environment;
    // Platforms that were tried and did not start, in the order in which the message names them;
    // `missing` holds those with no plugin installed.
    QStringList failed;
    QStringList missing;
    const char* problem;
};

void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoPlatform : public testing::TestWithParam<ProblemCase> { };

TEST_P(NoPlatform, NamesWhatWasTried)
{
    const ProblemCase& c = GetParam();
    EXPECT_EQ(NoPlatformStarted(c.environment, c.failed, c.missing), QString::fromUtf8(c.problem));
}

// With both display variables unset or empty and no Wayland session, one sentence covers both
// platforms; otherwise the failures are named one by one, joined by semicolons. Forcing xcb keeps
// a filled WAYLAND_DISPLAY out of the message.
INSTANTIATE_TEST_SUITE_P(, NoPlatform,
    testing::Values(
        ProblemCase { "NoneSet", { unset, unset, unset, unset }, { "xcb" }, {},
            "no display: neither WAYLAND_DISPLAY nor DISPLAY is set" },
        ProblemCase { "BothEmpty", { unset, "", "", unset }, { "wayland", "xcb" }, {},
            "no display: neither WAYLAND_DISPLAY nor DISPLAY is set" },
        ProblemCase { "DeadX", { unset, unset, ":64999", unset }, { "xcb" }, {}, "cannot open the X display :64999" },
        ProblemCase { "DeadWayland", { unset, "wayland-9", unset, unset }, { "wayland" }, {},
            "cannot open the Wayland display wayland-9" },
        ProblemCase { "BothDead", { unset, "wayland-9", ":64999", unset }, { "wayland", "xcb" }, {},
            "cannot open the Wayland display wayland-9; cannot open the X display :64999" },
        ProblemCase { "WaylandEmptyXDead", { unset, "", ":64999", unset }, { "wayland", "xcb" }, {},
            "no Wayland display is set (WAYLAND_DISPLAY is empty); cannot open the X display :64999" },
        // libwayland's own default, in a session that says it is Wayland.
        ProblemCase { "WaylandSession", { unset, unset, unset, "wayland" }, { "wayland", "xcb" }, {},
            "cannot open the Wayland display wayland-0; no X display is set" },
        ProblemCase { "ForcedX11", { "xcb", "wayland-1", unset, unset }, { "xcb" }, {}, "no X display is set" },
        ProblemCase { "ForcedX11Empty", { "xcb", "wayland-1", "", unset }, { "xcb" }, {},
            "no X display is set (DISPLAY is empty)" },
        ProblemCase { "NotInstalled", { "foo", unset, unset, unset }, {}, { "foo" },
            "no Qt platform plugin \"foo\" is installed" },
        ProblemCase { "OtherPlatform", { "eglfs", unset, unset, unset }, { "eglfs" }, {},
            "cannot start Qt's platform \"eglfs\"" },
        ProblemCase { "NothingReported", { "xcb", unset, ":0", unset }, {}, {},
            "no Qt platform plugin could be started" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectedDisplay, NamesTheDisplayInUse)
{
    const DisplayEnvironment environment { unset, "wayland-1", ":5", unset };
    // Both displays are filled in, so the platform name alone decides which is named; wayland-egl
    // counts as Wayland.
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("wayland"), environment), QStringLiteral("the Wayland display wayland-1"));
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("wayland-egl"), environment), QStringLiteral("the Wayland display wayland-1"));
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("xcb"), environment), QStringLiteral("the X display :5"));
}

}
