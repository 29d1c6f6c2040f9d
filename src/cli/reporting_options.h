#pragma once

#include <string>

#include "reporting/run_reporting.h"

namespace vintalo {

// Reads the reporting option `arg` (--notify, --notify-on, --heartbeat, --metrics-file)
// with its value `value` (null at the end of the line) into `settings`; false when `arg`
// is none of them. A value that cannot be used sets `error`.
bool readReportingOption(const std::string& arg, const std::string* value,
                         ReportingSettings& settings, bool& eventsGiven, std::string& error);

}  // namespace vintalo
