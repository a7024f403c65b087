/*
 * Checks by a table of paths that the title is the part after the last slash, cut at its first
 * dot, with the first character kept and the rest in lower case.
 */
#include "app/ApplicationTitle.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

class ApplicationTitleFromPath : public testing::TestWithParam<TitleCase> { };

TEST_P(ApplicationTitleFromPath, NameToDotRestLowered)
{
    // Both sides go through UTF-8 so that the row with Ü compares as characters, not bytes.
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().title));
}

// A name that starts with a dot has nothing before it, hence the empty titles.
INSTANTIATE_TEST_SUITE_P(, ApplicationTitleFromPath,
    testing::Values(
        TitleCase { "/work/build/PictureDemo", "Picturedemo" },
        TitleCase { "/opt/PictureDemo.Setup.exe", "Picturedemo" },
        TitleCase { "/usr/bin/pictureDemo", "picturedemo" },
        TitleCase { "/dir.with.dots/App", "App" },
        TitleCase { "PICTUREDEMO", "Picturedemo" },
        TitleCase { "/usr/bin/ÜBERSICHT", "Übersicht" },
        TitleCase { "/usr/bin/.hidden", "" },
        TitleCase { "/usr/bin/x", "x" },
        TitleCase { "/usr/bin/Picture Demo.bin", "Picture demo" },
        TitleCase { "/usr/bin/2024", "2024" },
        TitleCase { "/usr/bin/..", "" }));

}
