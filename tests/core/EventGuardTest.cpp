#include "core/EventGuard.h"

#include "core/Exceptions.h"
#include "core/ProgramName.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// What the program's one line on standard error says for `text`.
std::string programLine(const char* text)
{
    return SpeakerName(ExecutablePath()).toStdString() + ": " + text + "\n";
}

class EventGuardTest : public testing::Test {
protected:
    void TearDown() override { SetExceptionSink(nullptr); }

    // What reaches standard error while a guarded handler throws `failure`.
    static std::string reported(const std::exception_ptr& failure)
    {
        testing::internal::CaptureStderr();
        GuardEvent([&] { std::rethrow_exception(failure); });
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(EventGuardTest, HandsTheFailureToTheSink)
{
    std::exception_ptr seen;
    SetExceptionSink([&](std::exception_ptr failure) { seen = failure; });
    const auto failure = std::make_exception_ptr(EResNotFound(QStringLiteral("Resource X not found")));
    EXPECT_EQ(reported(failure), "");
    EXPECT_EQ(seen, failure);
}

// Before the application object exists, or after it has gone, the failure
// is said in the same line as every other the program writes.
TEST_F(EventGuardTest, WithoutASinkSaysItInTheProgramsLine)
{
    EXPECT_EQ(reported(std::make_exception_ptr(EResNotFound(QStringLiteral("Resource X not found")))),
        programLine("Resource X not found"));
}

TEST_F(EventGuardTest, ASinkThatFailsHasItsOwnFailureSaid)
{
    SetExceptionSink([](std::exception_ptr) { throw std::runtime_error("no dialog"); });
    EXPECT_EQ(reported(std::make_exception_ptr(EResNotFound(QStringLiteral("Resource X not found")))),
        programLine("no dialog"));
}

}
