#pragma once

#include <optional>
#include <string>

#include "install/autostart.h"
#include "instance/schedule_store.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

// What a schedule set anywhere (the command line, a second start, the schedule dialog)
// leaves behind for one script: the text kept for the next start without one, and an
// autostart entry, where there is one, that follows it.
class ScheduleKeeper {
  public:
    ScheduleKeeper(ScheduleStore& store, std::string realScriptPath, AutostartTarget autostart,
                   RegionalTimeFormat format);
    // For the script at `scriptPath` as this program runs it: the autostart entry of the
    // script the program finds by itself, or one of its own.
    static ScheduleKeeper forScript(ScheduleStore& store, const std::string& scriptPath,
                                    const RegionalTimeFormat& format);

    // The schedule text a start runs with: the one it was given (kept when it is worth
    // keeping), or else the one kept; nothing when there is neither.
    std::optional<std::string> startSchedule(const std::optional<std::string>& given);
    // A new schedule text: kept when it is worth keeping, and then also written into the
    // autostart entry when there is one.
    void keep(const std::string& scheduleText);

    bool autostartOn() const;
    // On: the entry starts the program with `scheduleText` at login; off: it is removed.
    // Empty, or why it could not be done (in English, as --autostart says it).
    std::string setAutostart(bool on, const std::string& scheduleText);

    const std::string& scriptPath() const { return scriptPath_; }

  private:
    ScheduleStore& store_;
    std::string scriptPath_;
    AutostartTarget autostart_;
    RegionalTimeFormat format_;
};

}  // namespace vintalo
