#include "gui/window_look.h"

#include <QBoxLayout>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace vintalo {

namespace {

// The character height the windows' sizes were first measured in.
constexpr double kMeasuredFontPixels = 11.0;

}  // namespace

void setDialogFace(QWidget& window, QBoxLayout& layout) {
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    // The window follows its layout's size hint and cannot be resized by the user: its
    // controls have nothing to gain from more room.
    layout.setSizeConstraint(QLayout::SetFixedSize);
    window.setLayout(&layout);
    // The layout takes its size when the window is first shown: measuring the texts loads
    // the fonts and the text shaper, megabytes a program that waits hidden for hours does
    // not need.
}

QFont scaledFont(const QFont& base, int pixelHeight) {
    QFont font = base;
    const double factor = pixelHeight / kMeasuredFontPixels;
    if (base.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(base.pixelSize() * factor + 0.5));
    } else {
        font.setPointSizeF(base.pointSizeF() * factor);
    }
    return font;
}

void centreOnFirstShow(QWidget& window) {
    static const char* const kCentred = "vintaloCentred";
    if (window.property(kCentred).toBool()) {
        return;
    }
    window.setProperty(kCentred, true);
    // Its size first, so that the centre is the centre of what will show.
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableVirtualGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace vintalo
