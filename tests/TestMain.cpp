#include "core/QtScaling.h"

#include "tests/Emulator.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// Started outside the suite's environment (by ctest from a desktop session,
// or by hand), a test program starts itself again inside it, so that the
// fonts, locale and Qt settings it sees are the suite's. Built for another
// machine, it runs there through its emulator again: the environment's
// script runs on the build machine, which cannot start this program itself.
//
// Built for Windows, the program cannot start the environment's script: ctest
// runs it through that script before Wine (tests/CMakeLists.txt), and Wine
// hands the environment on.
void enterTheSuitesEnvironment([[maybe_unused]] char** argv)
{
    if (std::getenv("PICTUREDEMO_HERMETIC"))
        return;
#if defined(_WIN32)
    std::fprintf(stderr, "%s: run through ctest, which sets the suite's environment\n", argv[0]);
    std::exit(1);
#else
    std::vector<char*> command { const_cast<char*>(PICTUREDEMO_HERMETIC_ENVIRONMENT) };
    for (const char* const* word = TestEmulator; *word; ++word)
        command.push_back(const_cast<char*>(*word));
    for (char** argument = argv; *argument; ++argument)
        command.push_back(*argument);
    command.push_back(nullptr);
    execv(command[0], command.data());
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], command[0], std::strerror(errno));
    std::exit(1);
#endif
}

}

int main(int argc, char** argv)
{
    enterTheSuitesEnvironment(argv);
    // Widget tests run without a display unless one is asked for; the window
    // scales its own layout. Qt for Windows has no offscreen platform without
    // freetype; its minimal one draws with the system's own fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#if defined(_WIN32)
        qputenv("QT_QPA_PLATFORM", "minimal");
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    }
    LeaveScalingToTheLayout();
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests before each run: that needs no application, and
    // whatever Qt says while starting one would land in CTest's own output.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
