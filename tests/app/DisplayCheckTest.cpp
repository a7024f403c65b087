/*
 * Runs DisplayProblem over pairs of platform and display name and compares its text: an empty
 * platform is treated like xcb, while wayland gives no problem even beside an X display that
 * cannot be opened.
 */
#include "app/DisplayCheck.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DisplayCase {
    const char* name;
    const char* platform;
    const char* display;
    const char* problem; // empty: none
};

class DisplayProblemFor : public testing::TestWithParam<DisplayCase> { };

TEST_P(DisplayProblemFor, NamesTheDisplayTried)
{
    const DisplayCase& c = GetParam();
    const auto problem = DisplayProblem(c.platform, c.display);
    // An absent problem becomes a null QString, which Qt compares equal to the empty text of the
    // rows that expect none.
    EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.problem));
}

// Display numbers far above any server's; no server listens there.
INSTANTIATE_TEST_SUITE_P(, DisplayProblemFor,
    testing::Values(
        DisplayCase { "Unset", "", "", "no X display is set (DISPLAY is empty)" },
        DisplayCase { "XcbUnset", "xcb", "", "no X display is set (DISPLAY is empty)" },
        DisplayCase { "Unreachable", "", ":64999", "cannot open the X display :64999" },
        DisplayCase { "Malformed", "", "no-such-host-or-number", "cannot open the X display no-such-host-or-number" },
        DisplayCase { "OtherPlatform", "offscreen", "", "" },
        DisplayCase { "Wayland", "wayland", ":64999", "" }),
    [](const auto& info) { return std::string(info.param.name); });

}
