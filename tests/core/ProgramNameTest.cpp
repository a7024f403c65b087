/*
 * Checks the two names drawn from the program's path: the title, and the name that opens its lines
 * on standard error. One table feeds both tests, and the two names differ only where the title
 * comes out empty.
 */
#include "core/ProgramName.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* path;
    const char* title;
    const char* speaker; // on standard error
};

class ProgramNameFromPath : public testing::TestWithParam<NameCase> { };

TEST_P(ProgramNameFromPath, TitleIsNameToDotRestLowered)
{
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().title));
}

// A title of nothing would start the line with ": ".
TEST_P(ProgramNameFromPath, SpeakerIsTitleElseFileName)
{
    EXPECT_EQ(SpeakerName(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().speaker));
}

// "PictureDemo.Setup.exe" is cut at its first dot, and all after the first letter is lowered:
// "Picturedemo". The first letter stays as it was. ".hidden" has nothing before its dot, so the
// speaker is the whole file name.
INSTANTIATE_TEST_SUITE_P(, ProgramNameFromPath,
    testing::Values(
        NameCase { "/work/build/PictureDemo", "Picturedemo", "Picturedemo" },
        NameCase { "/opt/PictureDemo.Setup.exe", "Picturedemo", "Picturedemo" },
        NameCase { "/usr/bin/pictureDemo", "picturedemo", "picturedemo" },
        NameCase { "/dir.with.dots/App", "App", "App" },
        NameCase { "PICTUREDEMO", "Picturedemo", "Picturedemo" },
        NameCase { "/usr/bin/ÜBERSICHT", "Übersicht", "Übersicht" },
        NameCase { "/usr/bin/.hidden", "", ".hidden" },
        NameCase { "/usr/bin/x", "x", "x" },
        NameCase { "/usr/bin/Picture Demo.bin", "Picture demo", "Picture demo" },
        NameCase { "/usr/bin/2024", "2024", "2024" },
        NameCase { "/usr/bin/..", "", ".." }));

}
