// A Qt program with two faults of its own, made from inside the event loop as
// the program's handlers run: a read past the end of a block and a timer that
// is made and lost. Memcheck must report both through any suppression file
// fit for the program; one that also hides these sets aside the program's
// own faults along with the libraries'.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Not inlined, so that the report names them.
[[gnu::noinline]] int ReadPastTheEnd(int length)
{
    const auto block = std::make_unique<char[]>(length);
    volatile const char* bytes = block.get();
    return bytes[length];
}

[[gnu::noinline]] void LoseATimer()
{
    // No parent, and the pointer goes with the frame.
    auto* timer = new QTimer;
    timer->setInterval(1000);
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QTimer::singleShot(100, [&] {
        ReadPastTheEnd(16 + argc);
        LoseATimer();
        QApplication::quit();
    });
    return QApplication::exec();
}
