#include "app/TApplication.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The window scales its own layout from the screen's resolution; Qt must
    // not scale pixels again behind its back.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The program takes no arguments: Qt sees none of them either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApplication(qtArgc, argv);

    TApplication application(ResourceSet::Executable(), QCoreApplication::applicationFilePath());
    Application = &application;
    application.Initialize();
    application.SetMainFormOnTaskBar(true);
    try {
        application.CreateForm(Form1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot create the main window: %s\n", qPrintable(application.Title()), e.what());
        return 1;
    }
    application.Run();
    return 0;
}
