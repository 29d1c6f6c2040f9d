/*
 * Builds one self-contained HTML page from a ReportContents. The page holds the period and zone,
 * an optional note, headline figures, an SVG timeline, then tables by cause, by fixing step, of
 * outages and of runs. Recorded texts pass through htmlText before entering the markup; only
 * literals, numbers, the style, causeColour's value and timelineSvg's output go in unescaped. The
 * figures and outages come precomputed in the timeline, while the runs are filtered here with
 * runInPeriod.
 */
#include "records/report_page.h"

#include <initializer_list>

#include "records/history_printer.h"
#include "records/html_text.h"
#include "records/outage_printer.h"
#include "records/record_time.h"
#include "records/timeline_svg.h"

namespace vintalo {

namespace {

// The page's whole look. Long recorded texts (a path, an error, a URL) break anywhere, so
// that no table is wider than the window; the picture takes the page's width.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; color: #202124; line-height: 1.4; max-width: 64rem;
  margin: 1.5rem auto; padding: 0 1rem; }
h1 { font-size: 1.5rem; margin-bottom: 0.25rem; }
h2 { font-size: 1.15rem; margin-top: 2rem; }
.figures { display: flex; flex-wrap: wrap; gap: 0.75rem; padding: 0; list-style: none; }
.figures li { border: 1px solid #dadce0; border-radius: 6px; padding: 0.5rem 0.75rem;
  min-width: 8rem; }
.figures b { display: block; font-size: 1.3rem; }
.note { background: #fef7e0; padding: 0.5rem 0.75rem; border-radius: 6px; }
svg.timeline { display: block; width: 100%; height: auto; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; }
th, td { border-bottom: 1px solid #e0e0e0; padding: 0.25rem 0.4rem; text-align: left;
  vertical-align: top; overflow-wrap: anywhere; word-break: break-word; }
th { background: #f1f3f4; }
.swatch { display: inline-block; width: 0.8em; height: 0.8em; margin-right: 0.3em;
  border-radius: 2px; }
)";

using Row = std::vector<std::string>;

// A table whose cells are texts, each escaped here.
std::string table(const char* name, const Row& headers, const std::vector<Row>& rows) {
    // name goes into the class attribute unescaped, and every caller passes a literal; headers and
    // cells are escaped.
    std::string html = std::string("<table class=\"") + name + "\">\n<thead><tr>";
    for (const std::string& header : headers) {
        html += "<th>" + htmlText(header) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (const Row& row : rows) {
        html += "<tr>";
        for (const std::string& cell : row) {
            html += "<td>" + htmlText(cell) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

// Shows "-" when meanRecoverMs has no value.
std::string meanText(const OutageFigures& figures) {
    const std::optional<std::int64_t> mean = figures.meanRecoverMs();
    return mean ? durationColumnText(*mean) : "-";
}

// name is inserted raw; value and remark are escaped, and the <small> element appears only for a
// non-empty remark.
std::string figure(const char* name, const std::string& value, const std::string& remark = {}) {
    std::string html = std::string("<li><span>") + name + "</span><b>" + htmlText(value) + "</b>";
    if (!remark.empty()) {
        html += "<small>" + htmlText(remark) + "</small>";
    }
    return html + "</li>\n";
}

// With 2 ongoing and 1 of unknown end, the remark reads "2 ongoing, 1 of unknown end, not in the
// time down"; with neither, it is empty and figure adds nothing.
std::string figures(const OutageTimeline& timeline) {
    std::string remark;
    if (timeline.ongoing > 0) {
        remark = std::to_string(timeline.ongoing) + " ongoing";
    }
    if (timeline.endUnknown > 0) {
        remark += (remark.empty() ? "" : ", ") + std::to_string(timeline.endUnknown) +
                  " of unknown end, not in the time down";
    }
    return "<ul class=\"figures\">\n" + figure("Availability", availabilityText(timeline)) +
           figure("Outages", std::to_string(timeline.total.outages), remark) +
           figure("Time down", durationColumnText(timeline.total.downMs)) +
           figure("Mean time to recover", meanText(timeline.total)) + "</ul>\n";
}

// Built by hand rather than with table(), because table() escapes every cell and would escape the
// swatch span.
std::string causeTable(const OutageTimeline& timeline) {
    std::string html =
        "<table class=\"causes\">\n<thead><tr><th>Cause</th><th>Outages</th><th>Time "
        "down</th><th>Mean time to recover</th></tr></thead>\n<tbody>\n";
    for (const CauseFigures& cause : timeline.byCause) {
        // The colour goes into the style attribute raw from causeColour; the cause word and the
        // durations are escaped.
        html += "<tr><td><span class=\"swatch\" style=\"background: " +
                std::string(causeColour(cause.cause)) + "\"></span>" +
                htmlText(causeWord(cause.cause)) + "</td><td>" +
                std::to_string(cause.figures.outages) + "</td><td>" +
                htmlText(durationColumnText(cause.figures.downMs)) + "</td><td>" +
                htmlText(meanText(cause.figures)) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string stepTable(const OutageTimeline& timeline) {
    std::vector<Row> rows;
    for (const StepFigures& step : timeline.byStep) {
        rows.push_back({step.step, std::to_string(step.figures.outages),
                        durationColumnText(step.figures.downMs), meanText(step.figures)});
    }
    return table("steps", {"Fixed by", "Outages", "Time down", "Mean time to recover"}, rows);
}

// The separator goes only between parts, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// The order of these cells must match the header list in reportPage. An outage that has not ended
// shows its state word under End and "-" under Duration.
Row outageRow(const OutageRecord& outage) {
    const bool ended = outage.state == OutageState::Ended;
    std::vector<std::string> runs;
    for (const OutageRun& run : outage.runs) {
        runs.push_back(localTimeOfDay(run.startMs) +
                       (run.recovered ? " recovered" : " still down"));
    }
    std::vector<std::string> probes;
    for (const ProbeError& probe : outage.probeErrors) {
        // A probe without error text shows its name alone.
        probes.push_back(probe.error.empty() ? probe.probe : probe.probe + ": " + probe.error);
    }
    return {localDateTime(outage.startMs),
            ended ? localDateTime(outage.endMs) : std::string(outageStateWord(outage.state)),
            ended ? durationColumnText(outage.durationMs()) : "-",
            std::string(causeWord(outageCause(outage))),
            outage.fixedBy().empty() ? "-" : outage.fixedBy(),
            runs.empty() ? "none" : joined(runs, ", "),
            outage.recoveredByRun() ? "yes" : "no",
            joined(probes, "; ")};
}

// Appends Verification and Error after runColumns' cells, matching the last two headers of the
// runs table.
Row runRow(const RunRecord& run) {
    Row row = runColumns(run);
    row.push_back(run.verification);
    row.push_back(run.error);
    return row;
}

// isoLocalTime gives "?" when the zone fails, which is too short and yields "local";
// "2026-12-15T03:00:00.123+01:00" yields "UTC+01:00".
std::string zoneOf(std::int64_t ms) {
    // The offset at the end of isoLocalTime's text: "+01:00".
    const std::string iso = isoLocalTime(ms);
    return iso.size() > 6 ? "UTC" + iso.substr(iso.size() - 6) : "local";
}

}  // namespace

// A run counts when it began inside the period, or when it ended at or after fromMs and began no
// later than toMs. With fromMs 1000, a run from 500 to 1200 counts, while a still-open run that
// began at 500 does not.
bool runInPeriod(const RunRecord& run, const OutageTimeline& timeline) {
    const bool begun = run.startMs >= timeline.fromMs && run.startMs <= timeline.toMs;
    const bool endedIn = run.ended && run.endMs >= timeline.fromMs && run.startMs <= timeline.toMs;
    return begun || endedIn;
}

std::string reportPage(const ReportContents& contents) {
    const OutageTimeline& timeline = contents.timeline;
    const std::string from = localDateTime(timeline.fromMs);
    const std::string to = localDateTime(timeline.toMs);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Vintalo outage report, " +
        htmlText(from) + " to " + htmlText(to) + "</title>\n<style>" + kStyle +
        "</style>\n</head>\n<body>\n<h1>Outage report</h1>\n<p class=\"period\">From " +
        htmlText(from) + " to " + htmlText(to) + ", local time (" +
        htmlText(zoneOf(timeline.toMs)) + "). Written " +
        htmlText(localDateTime(contents.writtenMs)) + " by vintalo_router.</p>\n";
    if (!contents.note.empty()) {
        html += "<p class=\"note\">" + htmlText(contents.note) + "</p>\n";
    }
    html += figures(timeline);
    html += "<h2>Timeline</h2>\n" + timelineSvg(timeline);
    html += "<h2>By cause</h2>\n";
    html += timeline.byCause.empty() ? "<p>No outages in this period.</p>\n" : causeTable(timeline);
    // The whole step section, heading included, is left out when no outage records a fixing step.
    if (!timeline.byStep.empty()) {
        html += "<h2>By the step that fixed them</h2>\n" + stepTable(timeline);
    }
    html += "<h2>Outages</h2>\n";
    if (timeline.outages.empty()) {
        html += "<p>No outages in this period.</p>\n";
    } else {
        std::vector<Row> rows;
        for (const OutageRecord& outage : timeline.outages) {
            rows.push_back(outageRow(outage));
        }
        html += table(
            "outages",
            {"Start", "End", "Duration", "Cause", "Fixed by", "Runs", "Recovered", "Probes"}, rows);
    }
    html += "<h2>Runs</h2>\n";
    std::vector<Row> runs;
    // contents.runs holds every run that was read; only those in the period become rows.
    for (const RunRecord& run : contents.runs) {
        if (runInPeriod(run, timeline)) {
            runs.push_back(runRow(run));
        }
    }
    if (runs.empty()) {
        html += "<p>No runs in this period.</p>\n";
    } else {
        html += table("runs",
                      {"Started", "Trigger", "Outcome", "Line", "Duration", "Script",
                       "Verification", "Error"},
                      runs);
    }
    return html + "</body>\n</html>\n";
}

}  // namespace vintalo
