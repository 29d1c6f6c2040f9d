#pragma once

#include <string>

#include "records/outage_timeline.h"

namespace vintalo {

// The timeline as an inline SVG element for an HTML page (well-formed XML, no outside
// resource, no script): one band a day, the date at its left and its time down at its
// right, the hours of the period light green and those outside it grey, each outage drawn
// to scale in its cause's colour (at least a thin line, however short), with a tooltip
// (an SVG title) that gives its start, end and cause; an hour scale above and the legend
// of the causes below. It scales to the width of the page.
std::string timelineSvg(const OutageTimeline& timeline);

}  // namespace vintalo
