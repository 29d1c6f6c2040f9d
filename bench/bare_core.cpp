// The yardstick of the headless program's costs: a QCoreApplication that waits (with a
// timer ticking as the program's does) or, given "once", starts and ends.
#include <QCoreApplication>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::strcmp(argv[1], "once") == 0;
    QCoreApplication app(argc, argv);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(600);
    if (once) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
