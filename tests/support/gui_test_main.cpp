#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "gui/translation.h"

namespace {

// The offscreen platform warns on every raise(); the windows raise themselves on purpose.
// It also lacks what a tray icon (the X11 tray's signal) and a message box (passing on
// size hints) look for, and says so each time one is made.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    for (const char* noise :
         {"does not support raise()", "systemTrayWindowChanged", "propagateSizeHints()"}) {
        if (message.contains(QLatin1String(noise))) {
            return;
        }
    }
    qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    ::testing::InitGoogleTest(&argc, argv);
    // Window tests need no screen; a real display can still be chosen from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program starts by default: the texts as written, with their plural forms.
    vintalo::installTranslation(QLocale(QLocale::Portuguese, QLocale::Portugal));
    return RUN_ALL_TESTS();
}
