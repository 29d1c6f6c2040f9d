#pragma once

#include <ostream>
#include <string>

namespace vintalo {

class ScheduleStore;

// Lists the notices kept for the script, as --status and --check show them (nothing when
// none are kept): "notices:" with the events, then each target with its secret parts masked
// (maskedNoticeTarget). Returns a warning when the file that holds them is open to others, else
// nothing.
std::string listKeptNotices(std::ostream& out, const ScheduleStore& store,
                            const std::string& realScriptPath);

}  // namespace vintalo
