#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "session/run_events.h"

namespace vintalo {

// --metrics-file PATH: the Prometheus text exposition format, written after each run and
// each change of an outage. The file is replaced as a whole (a new file renamed over it),
// so a reader such as node_exporter's textfile collector never sees half of it.
//
// The counters live in the file itself: at the start the program reads the values its
// own earlier file holds and goes on from them, so they survive a restart without a
// second file. A file removed by hand starts them at 0 again, which a Prometheus server
// reads as a counter reset. One metrics file is for one program (one script).
class MetricsFile final : public RunEvents {
  public:
    MetricsFile(std::string path, std::string scriptPath);

    void runEvent(const RunEvent& event) override;
    void probeRoundJudged(bool) override {}

    // The text the file is written with.
    std::string text() const;
    // Writes the file now; false (and a log line, once until a write succeeds) when it
    // cannot be written.
    bool write();

  private:
    void restore();

    std::string path_;
    std::string scriptPath_;
    bool lineUp_ = true;
    std::map<std::string, double> outagesByCause_;
    std::map<std::pair<std::string, std::string>, double> runsByTriggerOutcome_;
    double downSeconds_ = 0;
    std::optional<double> lastRunSeconds_;
    std::string lastRunOutcome_;
    bool failing_ = false;
};

// `value` as a label value of the text format: backslash, double quote and line feed
// escaped.
std::string exposedLabelValue(const std::string& value);

}  // namespace vintalo
