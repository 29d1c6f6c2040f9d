#include "gui/tray_hint.h"

namespace vintalo {

QString trayHint(const std::string& scheduleText) {
    return QStringLiteral("Vintalo: ") + QString::fromStdString(scheduleText);
}

QString tipInNotificationArea(const QString& hint) {
    // Counted in characters, so that a character outside the basic plane (two UTF-16
    // units) is never split.
    qsizetype end = 0;
    for (int characters = 0; end < hint.size() && characters < kTipLimit; ++characters) {
        const bool pair = hint.at(end).isHighSurrogate() && end + 1 < hint.size() &&
                          hint.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return hint.left(end);
}

}  // namespace vintalo
