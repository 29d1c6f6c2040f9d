#include "gui/window_look.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vintalo {

QFont designFont(int pixelHeight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void setDialogFace(QDialog& dialog, int width, int height) {
    dialog.setFixedSize(width, height);
    dialog.setFont(designFont(11));
    dialog.setBackgroundRole(QPalette::Button);
    dialog.setAutoFillBackground(true);
}

void centreOnDesktop(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableVirtualGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace vintalo
