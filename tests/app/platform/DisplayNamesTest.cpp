/*
 * Checks the wording for a start that found no usable platform and for the display in use. A row
 * pairs an environment with a list of attempts, each made of a platform name, an outcome and the
 * loader's reason. The outcome selects the kind of sentence, and the environment supplies the
 * display names. Attempts that loaded but did not start come from notStarted or are written out
 * beside others in the row.
 */
#include "app/platform/DisplayNames.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An environment variable: not set, or set to a value (perhaps empty).
using Variable = std::optional<QByteArray>;
// Unset and empty differ in the message too: an unset DISPLAY gives "no X display is set", and an
// empty one adds "(DISPLAY is empty)".
const Variable unset;

using Outcome = PlatformAttempt::Outcome;

struct ProblemCase {
    const char* name;
    DisplayEnvironment environment;
    // In the order tried, which is also the order of the sentences: wayland failing ahead of xcb
    // is named first. An empty list gives a general sentence that names no platform.
    std::vector<PlatformAttempt> attempts;
    const char* problem;
};

// Attempts whose plugins loaded and could not open their displays.
std::vector<PlatformAttempt> notStarted(std::initializer_list<const char*> platforms)
{
    std::vector<PlatformAttempt> attempts;
    // The reason stays empty, since for these attempts the message is made from the platform's
    // name and the environment.
    for (const char* platform : platforms)
        attempts.push_back({ QString::fromUtf8(platform), Outcome::NotStarted, {} });
    return attempts;
}

// Lets GoogleTest name the row in a failure instead of dumping the struct's bytes.
void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoPlatform : public testing::TestWithParam<ProblemCase> { };

TEST_P(NoPlatform, NamesWhatWasTried)
{
    const ProblemCase& c = GetParam();
    EXPECT_EQ(NoPlatformStarted(c.environment, c.attempts), QString::fromUtf8(c.problem));
}

// A plugin that cannot be loaded is reported with the loader's text, even where its display is
// set: in WaylandDeadXNotLoadable the Wayland half names wayland-9, while the xcb half says "file
// too short" and leaves :0 out.
INSTANTIATE_TEST_SUITE_P(, NoPlatform,
    testing::Values(
        ProblemCase { "NoneSet", { unset, unset, unset, unset }, notStarted({ "xcb" }),
            "no display: neither WAYLAND_DISPLAY nor DISPLAY is set" },
        ProblemCase { "BothEmpty", { unset, "", "", unset }, notStarted({ "wayland", "xcb" }),
            "no display: neither WAYLAND_DISPLAY nor DISPLAY is set" },
        ProblemCase { "DeadX", { unset, unset, ":64999", unset }, notStarted({ "xcb" }), "cannot open the X display :64999" },
        ProblemCase { "DeadWayland", { unset, "wayland-9", unset, unset }, notStarted({ "wayland" }),
            "cannot open the Wayland display wayland-9" },
        ProblemCase { "BothDead", { unset, "wayland-9", ":64999", unset }, notStarted({ "wayland", "xcb" }),
            "cannot open the Wayland display wayland-9; cannot open the X display :64999" },
        ProblemCase { "WaylandEmptyXDead", { unset, "", ":64999", unset }, notStarted({ "wayland", "xcb" }),
            "no Wayland display is set (WAYLAND_DISPLAY is empty); cannot open the X display :64999" },
        // libwayland's own default, in a session that says it is Wayland.
        ProblemCase { "WaylandSession", { unset, unset, unset, "wayland" }, notStarted({ "wayland", "xcb" }),
            "cannot open the Wayland display wayland-0; no X display is set" },
        ProblemCase { "ForcedX11", { "xcb", "wayland-1", unset, unset }, notStarted({ "xcb" }), "no X display is set" },
        ProblemCase { "ForcedX11Empty", { "xcb", "wayland-1", "", unset }, notStarted({ "xcb" }),
            "no X display is set (DISPLAY is empty)" },
        ProblemCase { "NotInstalled", { "foo", unset, unset, unset }, { { "foo", Outcome::NotInstalled, {} } },
            "no Qt platform plugin \"foo\" is installed" },
        // The loader's own reason, as Qt 6.5 and later meet it without
        // libxcb-cursor.
        ProblemCase { "NotLoadable", { "xcb", unset, ":0", unset },
            { { "xcb", Outcome::NotLoaded, "Cannot load library libqxcb.so: (libxcb-cursor.so.0: cannot open shared object file)" } },
            "Qt's platform plugin \"xcb\" cannot be loaded: Cannot load library libqxcb.so: (libxcb-cursor.so.0: cannot open shared object file)" },
        ProblemCase { "WaylandDeadXNotLoadable", { unset, "wayland-9", ":0", unset },
            { { "wayland", Outcome::NotStarted, {} }, { "xcb", Outcome::NotLoaded, "file too short" } },
            "cannot open the Wayland display wayland-9; Qt's platform plugin \"xcb\" cannot be loaded: file too short" },
        ProblemCase { "OtherPlatform", { "eglfs", unset, unset, unset }, notStarted({ "eglfs" }),
            "cannot start Qt's platform \"eglfs\"" },
        ProblemCase { "NothingReported", { "xcb", unset, ":0", unset }, {},
            "no Qt platform plugin could be started" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectedDisplay, NamesTheDisplayInUse)
{
    // Both displays are filled in, so the result depends on the platform name alone: :5 must not
    // appear for wayland-egl.
    const DisplayEnvironment environment { unset, "wayland-1", ":5", unset };
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("wayland"), environment), QStringLiteral("the Wayland display wayland-1"));
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("wayland-egl"), environment), QStringLiteral("the Wayland display wayland-1"));
    EXPECT_EQ(ConnectedDisplay(QStringLiteral("xcb"), environment), QStringLiteral("the X display :5"));
}

}
