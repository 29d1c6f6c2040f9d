#pragma once

#include <QString>
#include <string>

namespace vintalo {

// The notification area takes at most this many characters of a tip.
inline constexpr int kTipLimit = 127;

// The tray icon's tip: "Vintalo: " and the whole schedule text, flag marks included.
QString trayHint(const std::string& scheduleText);

// What of a tip reaches the notification area: its first kTipLimit characters.
QString tipInNotificationArea(const QString& hint);

}  // namespace vintalo
