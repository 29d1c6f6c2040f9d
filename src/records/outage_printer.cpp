#include "records/outage_printer.h"

#include "records/column_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

std::string runsText(const OutageRecord& outage, std::string (*time)(std::int64_t),
                     const char* separator) {
    std::string text;
    for (const OutageRun& run : outage.runs) {
        if (!text.empty()) {
            text += separator;
        }
        // "04:12 reiniciar still down": the step, when the run ran one.
        text += time(run.startMs) + (run.step.empty() ? "" : " " + run.step) +
                (run.recovered ? " recovered" : " still down");
        if (run.ended == "credentials-refused") {
            text += " (credentials refused)";
        }
    }
    return text;
}

std::string probesText(const OutageRecord& outage) {
    std::string text;
    for (const ProbeError& probe : outage.probeErrors) {
        if (!text.empty()) {
            text += "; ";
        }
        text += probe.probe;
        if (!probe.error.empty()) {
            text += ": " + probe.error;
        }
    }
    return text;
}

std::string endText(const OutageRecord& outage) {
    return outage.state == OutageState::Ended ? localDateTime(outage.endMs)
                                              : std::string(outageStateWord(outage.state));
}

}  // namespace

bool outageSince(const OutageRecord& outage, std::optional<std::int64_t> sinceMs) {
    return !sinceMs || outage.state != OutageState::Ended || outage.endMs >= *sinceMs;
}

std::string_view outageStateWord(OutageState state) {
    switch (state) {
        case OutageState::Ended:
            return "ended";
        case OutageState::Ongoing:
            return "ongoing";
        case OutageState::UnknownEnd:
            return "unknown end";
    }
    return "unknown end";
}

std::string outageLine(const OutageRecord& outage) {
    const std::string runs = runsText(outage, localTimeOfDay, ", ");
    const std::string probes = probesText(outage);
    std::string line =
        localDateTime(outage.startMs) + "  " + padColumn(endText(outage), 19) + "  " +
        padColumn(
            outage.state == OutageState::Ended ? durationColumnText(outage.durationMs()) : "-",
            11) +
        "  runs: " + (runs.empty() ? "none" : runs) +
        "  recovered: " + (outage.recoveredByRun() ? "yes" : "no");
    const std::string fixedBy = outage.fixedBy();
    if (!fixedBy.empty() && fixedBy != "run") {
        line += "  fixed by: " + fixedBy;
    }
    if (!outage.cause.empty()) {
        line += "  cause: " + outage.cause;
    }
    if (!probes.empty()) {
        line += "  probes: " + probes;
    }
    return withoutTrailingBlanks(line);
}

void printOutages(const std::vector<OutageRecord>& outages, std::optional<std::int64_t> sinceMs,
                  std::ostream& out) {
    bool any = false;
    for (const OutageRecord& outage : outages) {
        if (outageSince(outage, sinceMs)) {
            out << outageLine(outage) << '\n';
            any = true;
        }
    }
    if (!any) {
        out << "No outages recorded.\n";
    }
}

void printOutagesCsv(const std::vector<OutageRecord>& outages, std::optional<std::int64_t> sinceMs,
                     std::ostream& out) {
    // New columns go at the end, so that readers of the older ones keep working.
    out << "start,end,state,duration_s,runs,recovered,run_starts,probe_errors,cause,fixed_by\n";
    for (const OutageRecord& outage : outages) {
        if (!outageSince(outage, sinceMs)) {
            continue;
        }
        const bool ended = outage.state == OutageState::Ended;
        out << csvField(isoLocalTime(outage.startMs)) << ','
            << csvField(ended ? isoLocalTime(outage.endMs) : "") << ','
            << csvField(outageStateWord(outage.state)) << ','
            << (ended ? std::to_string(outage.durationMs() / 1000) : "") << ','
            << outage.runs.size() << ',' << (outage.recoveredByRun() ? "yes" : "no") << ','
            << csvField(runsText(outage, isoLocalTime, "; ")) << ',' << csvField(probesText(outage))
            << ',' << csvField(outage.cause.empty() ? "unknown" : outage.cause) << ','
            << csvField(outage.fixedBy()) << '\n';
    }
}

std::string csvField(std::string_view text) {
    std::string field;
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
        field = "'";
    }
    field.append(text);
    const bool quote = field.find_first_of(",\"\r\n") != std::string::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace vintalo
