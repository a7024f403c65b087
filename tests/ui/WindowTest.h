#pragma once

#include "core/EventGuard.h"
#include "core/Failure.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTest>

#include <memory>
#include <vector>

// Why the window's designed geometry cannot be asked of it here, or nullptr
// where it can: it is the geometry in the suite's own fonts
// (tests/fontconfig), and the layout is scaled by its font's measured height.
// Built for Windows, the font is the system's, under Wine Wine's own; the
// window checks on the wine server check the scaling against that font.
inline constexpr const char* WhyNotTheSuitesFonts =
#if defined(_WIN32)
    "the window's font is Windows's own, not the suite's, and scales the layout by its own height";
#else
    nullptr;
#endif

// A fresh main window per test, made as the application makes it: Form1
// refers to it from before its layout is read until it is destroyed, as the
// test ends. The failures that reach the event guard and would be shown are
// kept, as they say it, in `reported`, instead of going to a dialog.
class WindowTest : public testing::Test {
protected:
    void Start(const ResourceSet& resources)
    {
        Build(resources);
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // The window made, its layout read, not yet shown.
    void Build(const ResourceSet& resources)
    {
        SetExceptionSink([this](std::exception_ptr failure) {
            const Failure reportedFailure = Failure::Of(failure);
            if (reportedFailure.IsShown())
                reported.push_back(reportedFailure.message);
        });
        m_form = std::make_unique<TForm1>();
        Form1 = m_form.get();
        m_form->CreateFromLayout(resources, ScreenMetrics::Primary());
    }

    void TearDown() override
    {
        m_form.reset();
        SetExceptionSink({});
    }

    std::vector<QString> reported;

private:
    std::unique_ptr<TForm1> m_form;
};
