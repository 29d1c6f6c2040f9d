#pragma once

#include <memory>
#include <string>

#include "common/run_log.h"

namespace spdlog {
class logger;
}

namespace vintalo {

// The run log of the program: every line with a local ISO-8601 time stamp to standard
// error (where a service's journal keeps it) and to `directory`/vintalo.log, readable by
// its owner only and rotated at about 1 MiB with three old files kept. A log that cannot
// be written never stops a run: the first failure is said once on standard error and
// the line still goes to standard error.
class FileRunLog final : public RunLog {
  public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kOldFiles = 3;

    explicit FileRunLog(const std::string& directory);
    ~FileRunLog() override;

    void write(const std::string& line) override;
    const std::string& filePath() const { return filePath_; }

  private:
    std::string filePath_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace vintalo
