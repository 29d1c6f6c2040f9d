#pragma once

#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log/run_log.h"
#include "log/stderr_sink.h"

namespace vintalo {

class RotatingLogFile;

// Now as the log stamps its lines: 2026-12-15T03:00:00.123+01:00.
std::string logTimestamp();

// The run log of the program: every line with a local ISO-8601 time stamp to standard
// error (where a service's journal keeps it) and to `directory`/vintalo.log, readable by
// its owner only and rotated at about 1 MiB with three old files kept (see
// RotatingLogFile for how the file is opened). A log that cannot be written never stops
// a run: a file that cannot be opened or written is said once on standard error, and
// standard error never blocks (see StderrSink).
class FileRunLog final : public RunLog {
  public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kOldFiles = 3;

    // `errorFd` is standard error; tests give a pipe of their own.
    explicit FileRunLog(const std::string& directory, int errorFd = STDERR_FILENO);
    ~FileRunLog() override;

    void write(const std::string& line) override;
    // From now on the lines reach standard error only when the hold ends (endTerminalHold);
    // the file has them at once. The hold lasts one start's claim on its script.
    void holdTerminalLines();
    // Ends the hold: the held lines go to standard error when `show`, else only the file
    // keeps them. Without a hold, nothing happens.
    void endTerminalHold(bool show) override;
    // Text that is no event of the run (Qt's own warnings): to standard error only, as it
    // is, through the same sink.
    void passOnToStandardError(std::string text) { stderr_.write(std::move(text)); }
    const std::string& filePath() const { return filePath_; }

  private:
    void sayFileFailureOnce(const std::string& why);

    std::string filePath_;
    std::mutex mutex_;
    StderrSink stderr_;
    std::unique_ptr<RotatingLogFile> file_;
    bool failureSaid_ = false;
    bool holding_ = false;
    std::vector<std::string> held_;
};

}  // namespace vintalo
