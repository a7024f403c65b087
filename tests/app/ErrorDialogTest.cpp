/*
 * Checks how a failure becomes the text of the error dialog. WithFullStop decides from the last
 * character whether to close a message with a full stop. ErrorDialogText picks a message out of a
 * Failure and closes it the same way, or returns no value where nothing is to be shown.
 */
#include "app/ErrorDialog.h"
#include "core/Exceptions.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct FullStopCase {
    const char* name;
    const char* message;
    const char* shown;
};

class FullStop : public testing::TestWithParam<FullStopCase> { };

// The rule goes by character code: a slash (0x2F) lies just above the full stop (0x2E) and gets
// one, while a comma (0x2C) and a space (0x20) lie below it and do not.
TEST_P(FullStop, AddedAfterLastCharAboveIt)
{
    EXPECT_EQ(WithFullStop(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(, FullStop,
    testing::Values(
        FullStopCase { "Letter", "Resource JpgImage_1 not found", "Resource JpgImage_1 not found." },
        FullStopCase { "Digit", "JPEG error #53", "JPEG error #53." },
        FullStopCase { "Slash", "a/b/", "a/b/." },
        FullStopCase { "Colon", "reason:", "reason:." },
        FullStopCase { "Question", "why?", "why?." },
        FullStopCase { "NonAscii", "리소스", "리소스." },
        FullStopCase { "FullStop", "Done.", "Done." },
        FullStopCase { "Comma", "and,", "and," },
        FullStopCase { "Exclamation", "Stop!", "Stop!" },
        FullStopCase { "Parenthesis", "(see log)", "(see log)" },
        FullStopCase { "Space", "trailing ", "trailing " },
        FullStopCase { "Empty", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// Built from the inside out, each outer exception carrying the next one as its cause.
std::exception_ptr wrapped(const QString& outer, const QString& middle, const QString& inner)
{
    return std::make_exception_ptr(Exception(outer,
        std::make_exception_ptr(Exception(middle, std::make_exception_ptr(Exception(inner))))));
}

TEST(ErrorDialogText, ShowsTheInnermostNonEmptyMessageOfAChain)
{
    EXPECT_EQ(ErrorDialogText(Failure::Of(wrapped("outer", "middle", "inner"))), QStringLiteral("inner."));
    EXPECT_EQ(ErrorDialogText(Failure::Of(wrapped("outer", "middle", ""))), QStringLiteral("outer."));
}

TEST(ErrorDialogText, ShowsNothingForSilentOrForeignFailures)
{
    EXPECT_EQ(ErrorDialogText(Failure::Of(std::make_exception_ptr(EAbort(QStringLiteral("cancelled"))))), std::nullopt);
    EXPECT_EQ(ErrorDialogText(Failure::Of(std::make_exception_ptr(std::runtime_error("foreign")))), std::nullopt);
}

TEST(ErrorDialogText, ShowsAnEmptyMessageAsAnEmptyBox)
{
    // An optional without a value would not equal this QString, so an empty box is told apart from
    // no box.
    EXPECT_EQ(ErrorDialogText(Failure::Of(std::make_exception_ptr(EJPEG(QString())))), QString());
}

}
