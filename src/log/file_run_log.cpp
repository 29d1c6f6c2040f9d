#include "log/file_run_log.h"

#include <cstdio>
#include <ctime>

#include "log/log_file.h"
#include "log/log_line.h"

namespace vintalo {

std::string logTimestamp() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    char seconds[32];
    std::strftime(seconds, sizeof seconds, "%Y-%m-%dT%H:%M:%S", &parts);
    const long offsetMinutes = parts.tm_gmtoff / 60;
    const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, ".%03ld%c%02ld:%02ld", now.tv_nsec / 1000000,
                  offsetMinutes < 0 ? '-' : '+', absolute / 60 % 100, absolute % 60);
    return std::string(seconds) + fraction;
}

FileRunLog::FileRunLog(const std::string& directory, int errorFd)
    : filePath_(directory + "/vintalo.log"), stderr_(errorFd, [](std::uint64_t count) {
          return logTimestamp() + " " + std::to_string(count) +
                 " lines of the log were dropped here: standard error took nothing for a "
                 "while\n";
      }) {
    try {
        file_ =
            std::make_unique<RotatingLogFile>(directory, "vintalo.log", kMaxFileBytes, kOldFiles);
    } catch (const LogFileError& e) {
        sayFileFailureOnce(e.what());
    }
}

FileRunLog::~FileRunLog() {
    // A hold that nothing ended (a start that ended before its claim) loses no line.
    endTerminalHold(true);
}

void FileRunLog::holdTerminalLines() {
    const std::lock_guard<std::mutex> hold(mutex_);
    holding_ = true;
}

void FileRunLog::endTerminalHold(bool show) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (!holding_) {
        return;
    }
    holding_ = false;
    if (show) {
        for (std::string& line : held_) {
            stderr_.write(std::move(line));
        }
    }
    held_.clear();
}

void FileRunLog::sayFileFailureOnce(const std::string& why) {
    if (failureSaid_) {
        return;
    }
    failureSaid_ = true;
    stderr_.write("vintalo_router: the log file " + escapeControlBytes(filePath_) +
                  " cannot be written (" + escapeControlBytes(why) +
                  "); the log goes to standard error only\n");
}

void FileRunLog::write(const std::string& line) {
    std::string stamped = logTimestamp() + " " + line + "\n";
    const std::lock_guard<std::mutex> hold(mutex_);
    if (file_) {
        try {
            file_->write(stamped);
        } catch (const LogFileError& e) {
            sayFileFailureOnce(e.what());
        }
    }
    if (holding_) {
        held_.push_back(std::move(stamped));
    } else {
        stderr_.write(std::move(stamped));
    }
}

}  // namespace vintalo
