#pragma once

#include <QCoreApplication>

namespace vintalo::test {

// The one application object of a test program whose code needs an event loop (socket
// notifiers, timers), made at first use.
inline QCoreApplication& coreApplication() {
    static int argc = 1;
    static char name[] = "vintalo_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() != nullptr
                                       ? QCoreApplication::instance()
                                       : new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace vintalo::test
