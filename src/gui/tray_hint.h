#pragma once

#include <QString>
#include <ctime>
#include <optional>
#include <string>

#include "records/store_contents.h"

namespace vintalo {

// The notification area takes at most this many characters of a tip.
inline constexpr int kTipLimit = 127;

// What the program shows of itself at a glance: in the tray icon's tip, and in the window
// that stands in for the icon.
struct TrayStatus {
    std::string scheduleText;
    // The next moment an entry comes due; empty when none can be read.
    std::optional<std::time_t> nextDue = std::nullopt;
    bool running = false;
    // The script's last run, from this session or the run records.
    std::optional<RunRecord> lastRun = std::nullopt;
    // Watching a connection that is down: when ("HH:MM") the next run may come.
    std::optional<std::string> nextWatchAttempt = std::nullopt;
    // Watching, the last run's credentials were refused: no watch run comes until the
    // script changes or a run is asked for.
    bool watchCredentialsRefused = false;
    // The step of the run under way, for a script with steps.
    std::string step = {};
};

// Two lines, the state first so that the tip's limit cuts only a long schedule:
//   Vintalo — próxima: 07:45 — última: 03:00 falhou na linha 2 (conectar)
//   Horário: 03:00;07:45
// with "a executar" while a run is under way and "próxima: nenhuma" when no entry can be
// read; the schedule text whole, flag marks included.
QString trayHint(const TrayStatus& status);

// The tip in one line, for the log: the line break as " | ".
QString tipInOneLine(const QString& hint);

// What of a tip reaches the notification area: its first kTipLimit characters.
QString tipInNotificationArea(const QString& hint);

}  // namespace vintalo
