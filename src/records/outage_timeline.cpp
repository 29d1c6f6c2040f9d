#include "records/outage_timeline.h"

#include <algorithm>
#include <utility>

#include "records/record_time.h"

namespace vintalo {

namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// The length the spans cover, each moment counted once: outages recorded by two watches
// of the same line overlap.
std::int64_t coveredMs(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end());
    std::int64_t covered = 0;
    std::int64_t reached = 0;
    bool any = false;
    for (const auto& [start, end] : spans) {
        const std::int64_t from = any ? std::max(start, reached) : start;
        if (end > from) {
            covered += end - from;
        }
        reached = any ? std::max(reached, end) : end;
        any = true;
    }
    return covered;
}

// The part of the period an outage covers; start == end for one whose end is unknown.
struct Placed {
    Span span;
    bool inPeriod = false;
};

Placed place(const OutageRecord& outage, std::int64_t fromMs, std::int64_t toMs) {
    switch (outage.state) {
        case OutageState::Ended:
            return {{std::max(outage.startMs, fromMs), std::min(outage.endMs, toMs)},
                    outage.endMs >= fromMs && outage.startMs <= toMs};
        case OutageState::Ongoing:
            return {{std::max(outage.startMs, fromMs), toMs}, outage.startMs <= toMs};
        case OutageState::UnknownEnd:
            return {{outage.startMs, outage.startMs},
                    outage.startMs >= fromMs && outage.startMs <= toMs};
    }
    return {};
}

double fractionOf(const TimelineDay& day, std::int64_t ms) {
    const double length = static_cast<double>(day.endMs - day.startMs);
    const double at = static_cast<double>(std::clamp(ms, day.startMs, day.endMs) - day.startMs);
    return length > 0 ? at / length : 0;
}

std::vector<TimelineDay> daysOf(std::int64_t fromMs, std::int64_t toMs) {
    std::vector<TimelineDay> days;
    std::int64_t start = localDayStart(fromMs);
    do {
        TimelineDay day;
        day.startMs = start;
        day.endMs = nextLocalDayStart(start);
        day.date = localDate(start);
        day.periodFrom = fractionOf(day, fromMs);
        day.periodTo = fractionOf(day, toMs);
        days.push_back(std::move(day));
        start = days.back().endMs;
    } while (start < toMs);
    return days;
}

void count(OutageFigures& figures, const OutageRecord& outage) {
    ++figures.outages;
    if (outage.state == OutageState::Ended) {
        ++figures.ended;
        figures.endedMs += outage.durationMs();
    }
}

}  // namespace

std::optional<std::int64_t> OutageFigures::meanRecoverMs() const {
    if (ended == 0) {
        return std::nullopt;
    }
    return endedMs / static_cast<std::int64_t>(ended);
}

OutageCause outageCause(const OutageRecord& outage) {
    return causeFromWord(outage.cause).value_or(OutageCause::Unknown);
}

std::string_view causeColour(OutageCause cause) {
    // Told apart also by readers who do not see red and green apart.
    switch (cause) {
        case OutageCause::Link:
            return "#e69f00";
        case OutageCause::Gateway:
            return "#d55e00";
        case OutageCause::Dns:
            return "#0072b2";
        case OutageCause::Portal:
            return "#cc79a7";
        case OutageCause::Internet:
            return "#7a3db8";
        case OutageCause::Unknown:
            return "#5f6368";
    }
    return "#5f6368";
}

OutageTimeline buildOutageTimeline(const std::vector<OutageRecord>& outages, std::int64_t fromMs,
                                   std::int64_t toMs) {
    OutageTimeline timeline;
    timeline.fromMs = fromMs;
    timeline.toMs = std::max(fromMs, toMs);
    timeline.days = daysOf(timeline.fromMs, timeline.toMs);

    std::vector<Span> spans;
    std::vector<std::vector<Span>> causeSpans(std::size(kOutageCauses));
    std::vector<std::vector<Span>> stepSpans;
    std::vector<OutageFigures> causeFigures(std::size(kOutageCauses));
    for (const OutageRecord& outage : outages) {
        const Placed placed = place(outage, timeline.fromMs, timeline.toMs);
        if (!placed.inPeriod) {
            continue;
        }
        const std::size_t index = timeline.outages.size();
        timeline.outages.push_back(outage);
        const OutageCause cause = outageCause(outage);
        const auto causeIndex = static_cast<std::size_t>(cause);
        count(timeline.total, outage);
        count(causeFigures[causeIndex], outage);
        timeline.ongoing += outage.state == OutageState::Ongoing ? 1 : 0;
        timeline.endUnknown += outage.state == OutageState::UnknownEnd ? 1 : 0;
        spans.push_back(placed.span);
        causeSpans[causeIndex].push_back(placed.span);
        if (const std::string fixedBy = outage.fixedBy(); !fixedBy.empty()) {
            auto step =
                std::find_if(timeline.byStep.begin(), timeline.byStep.end(),
                             [&fixedBy](const StepFigures& s) { return s.step == fixedBy; });
            if (step == timeline.byStep.end()) {
                timeline.byStep.push_back({fixedBy, {}});
                stepSpans.emplace_back();
                step = timeline.byStep.end() - 1;
            }
            count(step->figures, outage);
            stepSpans[static_cast<std::size_t>(step - timeline.byStep.begin())].push_back(
                placed.span);
        }
        for (TimelineDay& day : timeline.days) {
            const bool endUnknown = outage.state == OutageState::UnknownEnd;
            const std::int64_t start = std::max(placed.span.first, day.startMs);
            const std::int64_t end = std::min(placed.span.second, day.endMs);
            // A moment (an unknown end) belongs to the day it falls in, not to the one before.
            if (endUnknown ? (placed.span.first < day.startMs || placed.span.first >= day.endMs)
                           : end <= start) {
                continue;
            }
            TimelineSegment segment;
            segment.outage = index;
            segment.cause = cause;
            segment.startMs = start;
            segment.endMs = end;
            segment.from = fractionOf(day, start);
            segment.to = fractionOf(day, end);
            segment.ongoing = outage.state == OutageState::Ongoing;
            segment.endUnknown = endUnknown;
            day.segments.push_back(segment);
        }
    }
    timeline.total.downMs = coveredMs(spans);
    for (const OutageCause cause : kOutageCauses) {
        const auto causeIndex = static_cast<std::size_t>(cause);
        if (causeFigures[causeIndex].outages > 0) {
            causeFigures[causeIndex].downMs = coveredMs(causeSpans[causeIndex]);
            timeline.byCause.push_back({cause, causeFigures[causeIndex]});
        }
    }
    for (std::size_t step = 0; step < timeline.byStep.size(); ++step) {
        timeline.byStep[step].figures.downMs = coveredMs(stepSpans[step]);
    }
    for (TimelineDay& day : timeline.days) {
        std::vector<Span> daySpans;
        for (const TimelineSegment& segment : day.segments) {
            daySpans.emplace_back(segment.startMs, segment.endMs);
        }
        day.downMs = coveredMs(daySpans);
    }
    return timeline;
}

std::int64_t lastDaysStart(std::int64_t nowMs, int days) {
    std::int64_t start = localDayStart(nowMs);
    for (int day = 1; day < days; ++day) {
        start = localDayStart(start - 1);
    }
    return start;
}

std::string availabilityText(const OutageTimeline& timeline) {
    const std::int64_t period = timeline.periodMs();
    if (period <= 0) {
        return "-";
    }
    const std::int64_t up = period - std::min(timeline.total.downMs, period);
    // In hundredths of a percent, rounded down; the product stays far below 2^63 for any
    // period the records can hold.
    const std::int64_t hundredths = up * 10000 / period;
    const std::int64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + "." + (fraction < 10 ? "0" : "") +
           std::to_string(fraction) + " %";
}

}  // namespace vintalo
