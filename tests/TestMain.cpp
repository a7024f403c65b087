#include "core/QtScaling.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // Widget tests run without a display unless one is asked for; the window
    // scales its own layout.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LeaveScalingToTheLayout();
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests before each run: that needs no application, and
    // whatever Qt says while starting one would land in CTest's own output.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
