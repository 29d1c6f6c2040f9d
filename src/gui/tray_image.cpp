#include "gui/tray_image.h"

#include <QGuiApplication>
#include <QScreen>

namespace vintalo {

QString trayImagePath(TrayImage image) {
    return image == TrayImage::Icon32b ? QStringLiteral(":/icons/icon32b.ico")
                                       : QStringLiteral(":/icons/vintalo16.ico");
}

int screenColorDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? bitsPerPixel(screen->depth()) : 0;
}

int bitsPerPixel(int depth) {
    for (const int bits : {1, 4, 8, 16}) {
        if (depth <= bits) {
            return bits;
        }
    }
    return 32;
}

TrayImage chooseTrayImage(int screenColorDepth) {
    return screenColorDepth == 32 ? TrayImage::Icon32b : TrayImage::DesignTime;
}

}  // namespace vintalo
