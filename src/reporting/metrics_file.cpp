/*
 * Keeps counts of runs, outages and down time in memory and writes them to one file in the
 * Prometheus text exposition format. The constructor calls restore and then write. restore reads
 * the file's earlier sample lines back into the maps and fields, and write puts the restored
 * values out at once. Each run or outage event updates the fields and rewrites the whole file with
 * replaceFile; credentials and budget events change nothing and write nothing. readSample parses
 * the shapes of line that text writes.
 */
#include "reporting/metrics_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "files/file_replacement.h"
#include "log/run_log.h"

namespace vintalo {

namespace {

constexpr const char* kLineUp = "vintalo_line_up";
constexpr const char* kOutages = "vintalo_outages_total";
constexpr const char* kRuns = "vintalo_runs_total";
constexpr const char* kDownSeconds = "vintalo_down_seconds_total";
constexpr const char* kLastRunTime = "vintalo_last_run_timestamp_seconds";
constexpr const char* kLastRunOutcome = "vintalo_last_run_outcome";
// The cause of an outage that was not classified.
constexpr const char* kUnknownCause = "unknown";

// A number as the format writes it; whole numbers without a fraction.
std::string number(double value) {
    // For 3 this gives "3". For 2.5, "%.3f" gives "2.500" and trimming leaves "2.5".
    if (std::isnan(value)) {
        return "NaN";
    }
    char text[64];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        // Milliseconds are the finest any value here holds.
        std::snprintf(text, sizeof text, "%.3f", value);
        std::string trimmed = text;
        while (trimmed.back() == '0') {
            trimmed.pop_back();
        }
        return trimmed;
    }
    return text;
}

// One sample line as restore reads it: the name, its labels and the value.
struct Sample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0;
};

// Reads a sample line this program wrote; nothing for any line it cannot read.
std::optional<Sample> readSample(const std::string& line) {
    Sample sample;
    std::size_t at = 0;
    // The name runs up to the first '{' or space. A line with neither, or one that starts with
    // either, is rejected.
    while (at < line.size() && line[at] != '{' && line[at] != ' ') {
        sample.name += line[at++];
    }
    if (sample.name.empty() || at == line.size()) {
        return std::nullopt;
    }
    if (line[at] == '{') {
        ++at;
        while (at < line.size() && line[at] != '}') {
            const std::size_t equals = line.find("=\"", at);
            if (equals == std::string::npos) {
                return std::nullopt;
            }
            const std::string name = line.substr(at, equals - at);
            std::string value;
            at = equals + 2;
            for (; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '\\' && at + 1 < line.size()) {
                    ++at;
                    value += line[at] == 'n' ? '\n' : line[at];
                } else {
                    value += line[at];
                }
            }
            // A label value with no closing quote rejects the line.
            if (at == line.size()) {
                return std::nullopt;
            }
            ++at;
            // A comma after a pair is optional and is skipped if present.
            if (at < line.size() && line[at] == ',') {
                ++at;
            }
            // If a name appears twice, its later value wins.
            sample.labels[name] = value;
        }
        if (at == line.size()) {
            return std::nullopt;
        }
        ++at;
    }
    // Exactly one space must separate the name or labels from the value. The rest must parse
    // completely as a finite, non-negative number. So NaN and negative values are never restored,
    // and a counter never resumes below 0. Example: the value text "12.5" gives 12.5.
    if (at >= line.size() || line[at] != ' ') {
        return std::nullopt;
    }
    const std::string valueText = line.substr(at + 1);
    char* end = nullptr;
    sample.value = std::strtod(valueText.c_str(), &end);
    if (end == valueText.c_str() || *end != '\0' || !std::isfinite(sample.value) ||
        sample.value < 0) {
        return std::nullopt;
    }
    return sample;
}

// Writes the HELP and TYPE lines that precede each family's samples.
void family(std::ostringstream& out, const char* name, const char* type, const char* help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

std::string exposedLabelValue(const std::string& value) {
    std::string out;
    // Each character is handled once, so an inserted backslash is never escaped again: a"b becomes
    // a\"b, and a\b becomes a\\b.
    for (const char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

MetricsFile::MetricsFile(std::string path, std::string scriptPath)
    : path_(std::move(path)), scriptPath_(std::move(scriptPath)) {
    // restore must come before write; otherwise the first write would replace the earlier counts
    // with zeros.
    restore();
    write();
}

// A missing or unreadable file yields no lines, so every value keeps its default. The script label
// is not read back, and lineUp_ is not restored, so it starts true.
void MetricsFile::restore() {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::optional<Sample> sample = readSample(line);
        if (!sample) {
            continue;
        }
        const auto label = [&](const char* name) {
            const auto found = sample->labels.find(name);
            return found != sample->labels.end() ? found->second : std::string();
        };
        // If a key appears more than once, the later line wins.
        if (sample->name == kOutages) {
            outagesByCause_[label("cause")] = sample->value;
        } else if (sample->name == kRuns) {
            runsByTriggerOutcome_[{label("trigger"), label("outcome")}] = sample->value;
        } else if (sample->name == kDownSeconds) {
            downSeconds_ = sample->value;
        } else if (sample->name == kLastRunTime) {
            lastRunSeconds_ = sample->value;
        } else if (sample->name == kLastRunOutcome && sample->value == 1) {
            lastRunOutcome_ = label("outcome");
        }
    }
}

void MetricsFile::runEvent(const RunEvent& event) {
    switch (event.kind) {
        case RunEventKind::RunSucceeded:
        case RunEventKind::RunFailed:
            // Keyed by (trigger, outcome): a new pair starts at 0 and becomes 1.
            runsByTriggerOutcome_[{event.trigger, event.outcome}] += 1;
            // Milliseconds to seconds: 1700000000500 becomes 1700000000.5.
            lastRunSeconds_ = static_cast<double>(event.endMs) / 1000.0;
            lastRunOutcome_ = event.outcome;
            break;
        case RunEventKind::OutageBegan:
            lineUp_ = false;
            // An outage with no cause is counted under "unknown".
            outagesByCause_[event.cause.empty() ? kUnknownCause : event.cause] += 1;
            break;
        case RunEventKind::OutageEnded:
            lineUp_ = true;
            // Only ended outages add down time: 90500 ms adds 90.5.
            downSeconds_ += static_cast<double>(event.durationMs) / 1000.0;
            break;
        case RunEventKind::CredentialsRefused:
        case RunEventKind::BudgetExhausted:
            // Returning here, rather than breaking, skips the write, since nothing changed.
            return;
    }
    write();
}

std::string MetricsFile::text() const {
    const std::string script = "script=\"" + exposedLabelValue(scriptPath_) + "\"";
    std::ostringstream out;
    family(out, kLineUp, "gauge",
           "Whether the line is up: 0 while watch mode counts an outage open.");
    out << kLineUp << '{' << script << "} " << (lineUp_ ? 1 : 0) << '\n';
    family(out, kOutages, "counter", "Outages confirmed by watch mode, by cause.");
    for (const auto& [cause, count] : outagesByCause_) {
        out << kOutages << '{' << script << ",cause=\"" << exposedLabelValue(cause) << "\"} "
            << number(count) << '\n';
    }
    family(out, kRuns, "counter", "Runs of the script, by trigger and outcome.");
    for (const auto& [key, count] : runsByTriggerOutcome_) {
        out << kRuns << '{' << script << ",trigger=\"" << exposedLabelValue(key.first)
            << "\",outcome=\"" << exposedLabelValue(key.second) << "\"} " << number(count) << '\n';
    }
    family(out, kDownSeconds, "counter", "Seconds the line was down, in outages that ended.");
    out << kDownSeconds << '{' << script << "} " << number(downSeconds_) << '\n';
    // The last-run families appear only once a run has been seen or restored.
    if (lastRunSeconds_) {
        family(out, kLastRunTime, "gauge", "When the last run ended, in seconds since the epoch.");
        out << kLastRunTime << '{' << script << "} " << number(*lastRunSeconds_) << '\n';
    }
    if (!lastRunOutcome_.empty()) {
        family(out, kLastRunOutcome, "gauge", "The outcome of the last run, as its label.");
        out << kLastRunOutcome << '{' << script << ",outcome=\""
            << exposedLabelValue(lastRunOutcome_) << "\"} 1\n";
    }
    return out.str();
}

bool MetricsFile::write() {
    try {
        // On success failing_ is cleared, so the next failure logs again. During a run of failures
        // only the first one logs.
        replaceFile(path_, text(), 0644);
        failing_ = false;
        return true;
    } catch (const FileWriteError& error) {
        if (!failing_) {
            logEvent(std::string("the metrics file cannot be written: ") + error.what());
        }
        failing_ = true;
        return false;
    }
}

}  // namespace vintalo
