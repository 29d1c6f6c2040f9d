/*
 * Keeps a script's schedule text in the ScheduleStore under its real path and mirrors it into an
 * autostart entry when one exists. forScript resolves the real path and chooses the autostart
 * target. startSchedule, keep and setAutostart then share the store, path, target and time format.
 */
#include "instance/schedule_keeper.h"

#include "log/run_log.h"
#include "process/script_location.h"
#include "records/store_contents.h"
#include "schedule/schedule.h"

namespace vintalo {

ScheduleKeeper::ScheduleKeeper(ScheduleStore& store, std::string realScriptPath,
                               AutostartTarget autostart, RegionalTimeFormat format)
    : store_(store),
      scriptPath_(std::move(realScriptPath)),
      autostart_(std::move(autostart)),
      format_(std::move(format)) {}

ScheduleKeeper ScheduleKeeper::forScript(ScheduleStore& store, const std::string& scriptPath,
                                         const RegionalTimeFormat& format) {
    const std::string real = realScriptPath(scriptPath);
    // Compares the script this program locates from its own executable's folder with the one
    // given. autostartTarget takes the result.
    const bool foundByItself = realScriptPath(locateScript(executableDirectory())) == real;
    return ScheduleKeeper(store, real, autostartTarget(executablePath(), real, foundByItself),
                          format);
}

std::optional<std::string> ScheduleKeeper::startSchedule(const std::optional<std::string>& given) {
    if (given) {
        // The given text is returned even when keep declines to store it.
        keep(*given);
        return given;
    }
    std::optional<std::string> kept = store_.load(scriptPath_);
    if (kept) {
        logEvent("no schedule given: the one kept for this script, \"" + *kept + "\"");
    }
    return kept;
}

void ScheduleKeeper::keep(const std::string& scheduleText) {
    // One-off "now" texts and texts judgeSchedule refuses never overwrite the kept schedule or the
    // autostart entry.
    if (!worthKeeping(parseSchedule(scheduleText, format_))) {
        return;
    }
    if (!store_.save(scriptPath_, scheduleText)) {
        logEvent("the schedule cannot be kept: " + store_.file() + " cannot be written");
    }
    // The entry is rewritten only when one already exists, and this still happens after a failed
    // store save.
    if (autostartOn()) {
        const std::string error = writeAutostart(autostart_, scheduleText, format_);
        logEvent(error.empty() ? "autostart follows the schedule: " + autostart_.file
                               : "autostart left as it was: " + error);
    }
}

bool ScheduleKeeper::autostartOn() const {
    return autostartWritten(autostart_);
}

std::string ScheduleKeeper::setAutostart(bool on, const std::string& scheduleText) {
    // Unlike keep, this writes whatever text it is given without testing worthKeeping.
    const std::string error =
        on ? writeAutostart(autostart_, scheduleText, format_) : removeAutostart(autostart_);
    if (error.empty()) {
        logEvent(std::string(on ? "autostart on: " : "autostart off: ") + autostart_.file);
    } else {
        logEvent("autostart: " + error);
    }
    return error;
}

}  // namespace vintalo
