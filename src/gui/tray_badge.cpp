#include "gui/tray_badge.h"

#include <QPainter>
#include <QPixmap>

namespace vintalo {

namespace {

void drawBadge(QPixmap& pixmap, TrayBadge badge) {
    const qreal side = pixmap.width() / pixmap.devicePixelRatio();
    // Half the icon's side: seen at 16 pixels, smaller would be a speck.
    const qreal diameter = side * 0.5;
    const QRectF dot(side - diameter, side - diameter, diameter, diameter);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, side / 16.0));
    painter.setBrush(badge == TrayBadge::Failed ? QColor(0xd0, 0x10, 0x10)
                                                : QColor(0x10, 0x60, 0xd0));
    painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    if (badge == TrayBadge::Failed) {
        // A bar across: the mark of something stopped, readable without colour.
        painter.setPen(QPen(Qt::white, diameter / 4.0, Qt::SolidLine, Qt::FlatCap));
        const qreal inset = diameter / 4.0;
        painter.drawLine(QPointF(dot.left() + inset, dot.center().y()),
                         QPointF(dot.right() - inset, dot.center().y()));
    }
}

}  // namespace

QIcon badgedIcon(const QIcon& base, TrayBadge badge) {
    if (badge == TrayBadge::None) {
        return base;
    }
    QIcon icon;
    QList<QSize> sizes = base.availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        if (!sizes.contains(size)) {
            sizes.append(size);
        }
    }
    for (const QSize size : sizes) {
        QPixmap pixmap = base.pixmap(size);
        if (pixmap.isNull()) {
            continue;
        }
        drawBadge(pixmap, badge);
        icon.addPixmap(pixmap);
    }
    return icon;
}

const char* badgeName(TrayBadge badge) {
    switch (badge) {
        case TrayBadge::None:
            return "none";
        case TrayBadge::Running:
            return "running";
        case TrayBadge::Failed:
            return "failed";
    }
    return "none";
}

}  // namespace vintalo
