#pragma once

#include <optional>
#include <string>

#include "schedule/schedule.h"

namespace vintalo {

// Whether a schedule text is one to keep: one the rule of every start takes
// (judgeSchedule), without a "now" mark (a one-off run, "now!" from cron say, is no
// schedule to start with next time).
bool worthKeeping(const Schedule& schedule);

// The schedule text kept for each script, so that a start without one uses the last one
// set: an INI file as QSettings writes it (see schedule_store_text.h) with a group per
// script, named after a hash of its real path, that holds the path and the text exactly
// as they were. The file is read only when it is a regular file (a FIFO is never waited
// on) and replaced as a whole (see replaceFile).
class ScheduleStore {
  public:
    // $XDG_CONFIG_HOME/vintalo/vintalo.conf (default ~/.config/vintalo/).
    static std::string defaultFile();

    explicit ScheduleStore(std::string file) : file_(std::move(file)) {}

    // Nothing when none is kept, or when the file cannot be read: the log says why, and
    // so does `readError` when given.
    std::optional<std::string> load(const std::string& realScriptPath,
                                    std::string* readError = nullptr) const;
    // False when the file cannot be read or written (the log says why).
    bool save(const std::string& realScriptPath, const std::string& scheduleText);

    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

}  // namespace vintalo
