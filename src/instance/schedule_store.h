#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/schedule.h"

namespace vintalo {

// Whether a schedule text is one to keep: one the rule of every start takes
// (judgeSchedule), without a "now" mark (a one-off run, "now!" from cron say, is no
// schedule to start with next time).
bool worthKeeping(const Schedule& schedule);

// The notices kept for a script: each --notify word as it was given, and --notify-on's
// list as given (none: every event).
struct KeptNotices {
    std::vector<std::string> targets;
    std::optional<std::string> events;
    bool operator==(const KeptNotices& other) const {
        return targets == other.targets && events == other.events;
    }
};

// The schedule text kept for each script, so that a start without one uses the last one
// set: an INI file as QSettings writes it (see schedule_store_text.h) with a group per
// script, named after a hash of its real path, that holds the path and the text exactly
// as they were, and the notices kept for it ("notify": the targets one a line,
// "notify_on"), keys an older program reads past. The file is read only when it is a
// regular file (a FIFO is never waited on) and replaced as a whole (see replaceFile), 0600
// in a folder made 0700: a webhook's URL often is its secret (a token in its path).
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

    // The notices kept for the script; nothing when none are (or the file cannot be read:
    // the log says why, and so does `readError` when given).
    std::optional<KeptNotices> loadNotices(const std::string& realScriptPath,
                                           std::string* readError = nullptr) const;
    // Keeps `notices` for the script in place of what was kept; none removes them. False
    // when the file cannot be read or written (the log says why).
    bool saveNotices(const std::string& realScriptPath, const std::optional<KeptNotices>& notices);

    // Whether the file is there and someone else than its owner may read it, or it is
    // not the user's own.
    bool openToOthers() const;

    const std::string& file() const { return file_; }

  private:
    using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // The script's section with `changes` made, under the folder's lock.
    bool update(const std::string& realScriptPath, const Changes& changes);
    // The file's text; nothing when there is none or it cannot be read (the log says why).
    std::optional<std::string> read(std::string* readError) const;

    std::string file_;
};

}  // namespace vintalo
