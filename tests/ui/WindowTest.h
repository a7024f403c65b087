#pragma once

#include "app/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTest>

#include <memory>
#include <vector>

struct ShownError {
    QString caption;
    QString text;
};

// A fresh application object and main window per test, showing errors to a
// list instead of a modal box.
class WindowTest : public testing::Test {
protected:
    void Start(const ResourceSet& resources)
    {
        m_application = std::make_unique<TApplication>(resources, QStringLiteral("/usr/bin/PictureDemo"));
        Application = m_application.get();
        m_application->SetMainFormOnTaskBar(true);
        m_application->SetErrorPresenter([this](const QString& caption, const QString& text) {
            shown.push_back({ caption, text });
        });
        m_application->CreateForm(Form1);
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    }

    void TearDown() override
    {
        m_application.reset();
        Form1 = nullptr;
    }

    std::vector<ShownError> shown;

private:
    std::unique_ptr<TApplication> m_application;
};
