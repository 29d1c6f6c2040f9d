#pragma once

#include <string>
#include <vector>

#include "log/run_log.h"

namespace vintalo::test {

// Records the run log's events while it lives, and installs itself for that time.
class RecordingRunLog final : public RunLog {
  public:
    RecordingRunLog() { installRunLog(this); }
    ~RecordingRunLog() override { installRunLog(nullptr); }
    RecordingRunLog(const RecordingRunLog&) = delete;
    RecordingRunLog& operator=(const RecordingRunLog&) = delete;

    void write(const std::string& line) override { lines.push_back(line); }
    void endTerminalHold(bool show) override { holdEnds.push_back(show); }

    std::string all() const {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    std::vector<std::string> lines;
    // Each end of a hold on the terminal's lines: whether they were shown.
    std::vector<bool> holdEnds;
};

}  // namespace vintalo::test
