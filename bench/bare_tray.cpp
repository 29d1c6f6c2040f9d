// The yardstick of the desktop program's idle memory: a QApplication with an icon in the
// notification area, its menu and a timer ticking as the program's does.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap image(32, 32);
    image.fill(Qt::darkGreen);
    QSystemTrayIcon icon{QIcon(image)};
    QMenu menu;
    menu.addAction(QStringLiteral("Run now"));
    menu.addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    icon.setContextMenu(&menu);
    icon.setToolTip(QStringLiteral("bare tray program"));
    icon.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(600);
    return app.exec();
}
