/*
 * Checks how a caught exception becomes what the program reports. Failure::Of sorts an
 * exception_ptr into a kind, a message and whether it is shown, looking through nested causes;
 * InOwnTerms first rewords running out of memory so that it names the picture's size. Both tables
 * hold functions that make the exception, which each test calls for itself.
 */
#include "core/Exceptions.h"
#include "core/Failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

struct FailureCase {
    const char* name;
    std::function<std::exception_ptr()> failure;
    Failure::Kind kind;
    const char* message;
    bool shown;
};

class FailureOf : public testing::TestWithParam<FailureCase> { };

TEST_P(FailureOf, Kind)
{
    const FailureCase& c = GetParam();
    const Failure failure = Failure::Of(c.failure());
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.message.toStdString(), c.message);
    EXPECT_EQ(failure.IsShown(), c.shown);
}

// Built from the inside out: an Exception holds an EJPEG as its cause, which holds another
// Exception. The middle type differs, so the walk to the innermost must pass through a derived
// class.
std::exception_ptr chain(const char* outer, const char* middle, const char* inner)
{
    return std::make_exception_ptr(Exception(QString::fromUtf8(outer),
        std::make_exception_ptr(EJPEG(QString::fromUtf8(middle), std::make_exception_ptr(Exception(QString::fromUtf8(inner)))))));
}

using Kind = Failure::Kind;

// The innermost message wins only if it is the program's own and not empty. With "outer", "middle"
// and "" the answer is "outer", not "middle", and a runtime_error at the end of a chain also
// leaves "outer". A runtime_error standing alone is Foreign: its text is kept but not shown. The
// int 42 has no text to read, hence "unknown failure".
INSTANTIATE_TEST_SUITE_P(, FailureOf,
    testing::Values(
        FailureCase { "Abort", [] { return std::make_exception_ptr(EAbort(QStringLiteral("stop"))); }, Kind::Silent, "stop", false },
        FailureCase { "Own", [] { return std::make_exception_ptr(EJPEG(QStringLiteral("JPEG error #53"))); }, Kind::Own,
            "JPEG error #53", true },
        FailureCase { "ChainTakesTheInnermost", [] { return chain("outer", "middle", "inner"); }, Kind::Own, "inner", true },
        FailureCase { "ChainWithAnEmptyInnermost", [] { return chain("outer", "middle", ""); }, Kind::Own, "outer", true },
        FailureCase { "ChainEndingInAForeignOne",
            [] { return std::make_exception_ptr(Exception(QStringLiteral("outer"), std::make_exception_ptr(std::runtime_error("x")))); },
            Kind::Own, "outer", true },
        FailureCase { "OutOfResources", [] { return std::make_exception_ptr(EOutOfResources::ForPicture(3, 4)); },
            Kind::OutOfMemory, "Not enough memory for a 3 × 4 picture", true },
        FailureCase { "BadAlloc", [] { return std::make_exception_ptr(std::bad_alloc()); }, Kind::OutOfMemory, "Out of memory", true },
        FailureCase { "Foreign", [] { return std::make_exception_ptr(std::runtime_error("library")); }, Kind::Foreign, "library",
            false },
        FailureCase { "NotAnException", [] { return std::make_exception_ptr(42); }, Kind::Foreign, "unknown failure", false }),
    [](const auto& info) { return std::string(info.param.name); });

struct OwnTermsCase {
    const char* name;
    std::function<std::exception_ptr()> failure;
    int width;
    int height;
    const char* message;
};

class OwnTerms : public testing::TestWithParam<OwnTermsCase> { };

TEST_P(OwnTerms, NameThePictureMemoryRanOutFor)
{
    const OwnTermsCase& c = GetParam();
    const std::exception_ptr original = c.failure();
    const std::exception_ptr own = InOwnTerms(original, c.width, c.height);
    // Only the message is compared here; toStdString gives UTF-8, as the × in the expected text
    // needs.
    EXPECT_EQ(Failure::Of(own).message.toStdString(), c.message);
}

// A bad_alloc with 8000 and 6000 names that size, while 0 and 0 mean the size is not known and
// leave the plain message. The EJPEG keeps its text although a size is given.
INSTANTIATE_TEST_SUITE_P(, OwnTerms,
    testing::Values(
        OwnTermsCase { "SizeKnown", [] { return std::make_exception_ptr(std::bad_alloc()); }, 8000, 6000,
            "Not enough memory for a 8000 × 6000 picture" },
        OwnTermsCase { "SizeUnknown", [] { return std::make_exception_ptr(std::bad_alloc()); }, 0, 0, "Out of memory" },
        OwnTermsCase { "OthersAsTheyAre", [] { return std::make_exception_ptr(EJPEG(QStringLiteral("JPEG error #42"))); }, 8000,
            6000, "JPEG error #42" }),
    [](const auto& info) { return std::string(info.param.name); });

}
