#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outage_cause.h"
#include "records/store_contents.h"

namespace vintalo {

// What an outage is put down to, as the ledger names it; Unknown for an outage that names
// no cause, or one this program does not know.
OutageCause outageCause(const OutageRecord& outage);

// The colour an outage of `cause` is drawn in, "#rrggbb": the HTML report's picture and
// the history window's take it from here. Unknown is a neutral grey.
std::string_view causeColour(OutageCause cause);

// The colour of a day's hours inside the period with no outage, and of those outside it
// (before the period's start, after its end).
inline constexpr std::string_view kUpColour = "#cfe8d4";
inline constexpr std::string_view kOutsideColour = "#eeeeee";

// One outage's part of one day.
struct TimelineSegment {
    std::size_t outage = 0;  // its place in OutageTimeline::outages
    OutageCause cause = OutageCause::Unknown;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    // Where it lies in the day's band, as fractions of the day's length (0 to 1).
    double from = 0;
    double to = 0;
    // The outage had not ended by the period's end; its end is unknown (only its start
    // is drawn: from == to).
    bool ongoing = false;
    bool endUnknown = false;
};

// One local day, midnight to midnight.
struct TimelineDay {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;  // 23 or 25 hours after startMs on a day the clocks change
    std::string date;        // "2026-12-15"
    // The part of the day inside the period, as fractions of the day's length.
    double periodFrom = 0;
    double periodTo = 1;
    std::int64_t downMs = 0;  // the time down inside the period, overlaps counted once
    std::vector<TimelineSegment> segments;
};

// Outages counted together: how many, how long down inside the period (overlaps counted
// once), and the full lengths of those that ended, for the mean time to recover.
struct OutageFigures {
    std::size_t outages = 0;
    std::int64_t downMs = 0;
    std::size_t ended = 0;
    std::int64_t endedMs = 0;

    std::optional<std::int64_t> meanRecoverMs() const;
};

struct CauseFigures {
    OutageCause cause = OutageCause::Unknown;
    OutageFigures figures;
};

struct StepFigures {
    std::string step;
    OutageFigures figures;
};

// The outages of a period, cut into local days: what the report's picture and the
// history window's timeline draw, and the figures beside them. Computed once, drawn by
// each.
struct OutageTimeline {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    // The outages that fall in the period, oldest first: ended ones that overlap it,
    // ongoing ones begun by its end, ones of unknown end begun inside it.
    std::vector<OutageRecord> outages;
    std::vector<TimelineDay> days;  // from the day of fromMs to the day of toMs
    OutageFigures total;
    std::size_t ongoing = 0;
    std::size_t endUnknown = 0;         // counted, but no time down: nobody saw their end
    std::vector<CauseFigures> byCause;  // the causes with outages, in kOutageCauses order
    // The steps named as what fixed an outage, in the order first named; empty when no
    // outage names one.
    std::vector<StepFigures> byStep;

    std::int64_t periodMs() const { return toMs > fromMs ? toMs - fromMs : 0; }
};

// The timeline of `outages` (oldest first, as read) from `fromMs` to `toMs` (now): an
// ongoing outage lasts to `toMs`, each outage is cut at the period's ends and at each
// local midnight.
OutageTimeline buildOutageTimeline(const std::vector<OutageRecord>& outages, std::int64_t fromMs,
                                   std::int64_t toMs);

// The local midnight that begins the last `days` days up to `nowMs`, today included.
std::int64_t lastDaysStart(std::int64_t nowMs, int days);

// The share of the period the line was up: "99.87 %", rounded down to hundredths so that
// only a period without time down reads "100.00 %"; "-" for an empty period.
std::string availabilityText(const OutageTimeline& timeline);

}  // namespace vintalo
