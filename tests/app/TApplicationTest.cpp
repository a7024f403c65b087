#include "app/TApplication.h"
#include "app/EndSignals.h"
#include "resources/IconResource.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <string>

namespace {

struct TaskBarCase {
    const char* name;
    bool onTaskBar;
    Qt::WindowType type;
};

class TaskBarEntry : public testing::TestWithParam<TaskBarCase> { };

// Task bars list ordinary top-level windows and leave tool windows out.
TEST_P(TaskBarEntry, FollowsTheFlagSetBeforeCreation)
{
    TApplication application(ResourceSet::Executable(), QStringLiteral("/usr/bin/PictureDemo"));
    application.SetMainFormOnTaskBar(GetParam().onTaskBar);
    TForm1* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(, TaskBarEntry,
    testing::Values(
        TaskBarCase { "Set", true, Qt::Window },
        TaskBarCase { "Clear", false, Qt::Tool }),
    [](const auto& info) { return std::string(info.param.name); });

// The window shows the icon linked into the executable, pixel for pixel: not
// the desktop's default, nor any other.
TEST(MainWindowIcon, IsTheEmbeddedOne)
{
    const QImage embedded = LoadGroupIcon(ResourceSet::Executable(), "MAINICON").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(embedded.isNull());
    TApplication application(ResourceSet::Executable(), QStringLiteral("/usr/bin/PictureDemo"));
    TForm1* form = nullptr;
    application.CreateForm(form);
    ASSERT_NE(form, nullptr);

    const QImage shown = form->windowIcon().pixmap(embedded.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), embedded.size());
    EXPECT_TRUE(shown == embedded) << "the window's icon differs from the embedded one";
}

// The main window of a run that was told to end before its loop started.
class Termination : public testing::Test {
protected:
    void SetUp() override
    {
        m_application.SetMainFormOnTaskBar(true);
        m_application.CreateForm(m_form);
    }

    TApplication m_application { ResourceSet::Executable(), QStringLiteral("/usr/bin/PictureDemo") };
    TForm1* m_form { nullptr };
};

TEST_F(Termination, BeforeTheLoopShowsNothingAndRunsNoLoop)
{
    m_application.Terminate();
    bool loopRan = false;
    // Goes with the test, so that a loop of a later test cannot run it.
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] { loopRan = true; });
    probe.start(0);
    m_application.Run();
    EXPECT_TRUE(m_application.Terminated());
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_FALSE(loopRan);
}

TEST_F(Termination, InTheLoopEndsIt)
{
    EXPECT_FALSE(m_application.Terminated());
    QTimer::singleShot(0, [&] { m_application.Terminate(); });
    m_application.Run();
    EXPECT_TRUE(m_application.Terminated());
}

// The signals stay caught for the rest of the test program, as they do for
// the rest of the real one.
TEST_F(Termination, BySignalEndsTheLoopWithTheSameRelease)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows asks a program to end through its windows (WM_ENDSESSION), which ends the process: "
                    "the window checks end a session under Wine";
#endif
    static const EndSignals endSignals = EndSignals::Catch();
    m_application.Initialize(endSignals);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    m_application.Run();
    EXPECT_TRUE(m_application.Terminated());
    EXPECT_TRUE(endSignals.Requested());
}

class Throwing : public TForm1 {
protected:
    void Loaded() override { throw 42; }
};

TEST(CreateForm, ClearsTheReferenceWhateverIsThrown)
{
    TApplication application(ResourceSet::Executable(), QStringLiteral("/usr/bin/PictureDemo"));
    Throwing* form = nullptr;
    EXPECT_THROW(application.CreateForm(form), int);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(application.MainForm(), nullptr);
}

}
