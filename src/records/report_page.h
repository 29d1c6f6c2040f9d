#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/outage_timeline.h"
#include "records/store_contents.h"

namespace vintalo {

struct ReportContents {
    OutageTimeline timeline;
    std::vector<RunRecord> runs;  // every run read, oldest first; the page keeps its period's
    std::int64_t writtenMs = 0;
    // Said at the top of the page when not empty: only the end of the records was read.
    std::string note;
};

// The runs that fall in the period: begun in it, or ended in it.
bool runInPeriod(const RunRecord& run, const OutageTimeline& timeline);

// The report as one HTML page that needs nothing else (its style and its picture inline,
// no script, no link to anything) and is also well-formed XML, in English as the command
// line is: the period, the availability, the number and time down of the outages, the mean
// time to recover, the timeline (timelineSvg), the outages by cause and by the step that
// fixed them (where the records name steps), and the tables of the period's outages and
// runs, oldest first. Every recorded text is escaped (htmlText).
std::string reportPage(const ReportContents& contents);

}  // namespace vintalo
