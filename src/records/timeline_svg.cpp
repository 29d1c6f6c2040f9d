/*
 * Builds an outage timeline as SVG text by joining strings. timelineSvg first works out the total
 * height from the number of days and legend rows. It then writes the root element and its title,
 * appends the hour axis, stacks one dayRow per day kRowHeight apart, and ends with the legend.
 * Every coordinate goes through number, so the output does not depend on the locale, and every
 * shown text passes through htmlText. Positions on a band are fractions of the day (from, to,
 * periodFrom, periodTo) times kBandWidth, offset by kBandX.
 */
#include "records/timeline_svg.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "records/html_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// The drawing's own units; the page scales it to its width.
constexpr double kWidth = 800;
// The band runs from 96 to 696, which leaves room at its left for the right-anchored date and 104
// units at its right for the down time.
constexpr double kBandX = 96;
constexpr double kBandWidth = 600;
constexpr double kAxisHeight = 20;
constexpr double kRowHeight = 18;
constexpr double kBandHeight = 12;
constexpr double kLegendRowHeight = 20;
constexpr double kLegendItemWidth = 180;
// A segment narrower than this is widened to it, so even a very short outage shows as a line.
constexpr double kLeastSegmentWidth = 1.5;

// A number with at most two decimals and a point, whatever the locale says.
std::string number(double value) {
    // Rounds to hundredths first, then splits that into whole and part. For 12.5: 1250 gives 12
    // and 50, so "12.50", and trimming makes it "12.5". For -0.25: -25 gives a whole of 0, because
    // integer division truncates toward zero, so the minus sign must be added by hand, giving
    // "-0.25".
    const long long hundredths = std::llround(value * 100);
    const long long whole = hundredths / 100;
    const long long part = (hundredths < 0 ? -hundredths : hundredths) % 100;
    std::string text = (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
    if (part != 0) {
        text += "." + std::string(part < 10 ? "0" : "") + std::to_string(part);
        // Only runs when part is nonzero, so it stops at a nonzero digit before reaching the
        // point: part 50 gives ".50" and then ".5", while part 5 gives ".05" unchanged.
        while (text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

// Leaves the tag open so callers can close it with "/>", add more attributes, or nest a title
// inside it.
std::string rect(double x, double y, double width, double height, std::string_view fill) {
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
           "\" height=\"" + number(height) + "\" fill=\"" + std::string(fill) + "\"";
}

std::string text(double x, double y, std::string_view anchor, const std::string& content) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" +
           std::string(anchor) + "\">" + htmlText(content) + "</text>\n";
}

std::string segmentTitle(const TimelineSegment& segment) {
    std::string title = localDateTime(segment.startMs);
    if (segment.endUnknown) {
        title += ", end unknown";
    } else {
        title += " to " + localDateTime(segment.endMs) + (segment.ongoing ? " (ongoing)" : "");
    }
    return title + ", cause: " + std::string(causeWord(segment.cause));
}

std::string axis() {
    std::string svg;
    for (int hour = 0; hour <= 24; hour += 3) {
        // A label every 3 hours gives 9 labels; hour 12 falls at 96 + 300 = 396. The two end
        // labels are anchored at start and end so they stay within the band's edges.
        const double x = kBandX + kBandWidth * hour / 24;
        const std::string_view anchor = hour == 0 ? "start" : (hour == 24 ? "end" : "middle");
        svg += text(x, kAxisHeight - 6, anchor, (hour < 10 ? "0" : "") + std::to_string(hour));
    }
    return svg;
}

std::string dayRow(const TimelineDay& day, double y) {
    std::string svg = "<g>\n";
    // The date is right-anchored 8 units left of the band, with its baseline 2 units above the
    // band's bottom.
    svg += text(kBandX - 8, y + kBandHeight - 2, "end", day.date);
    // Later SVG elements paint over earlier ones. So the whole band goes down in the outside
    // colour first, then the period's part over it, then the outages over both.
    svg += rect(kBandX, y, kBandWidth, kBandHeight, kOutsideColour) + "/>\n";
    if (day.periodTo > day.periodFrom) {
        svg += rect(kBandX + day.periodFrom * kBandWidth, y,
                    (day.periodTo - day.periodFrom) * kBandWidth, kBandHeight, kUpColour) +
               "/>\n";
    }
    for (const TimelineSegment& segment : day.segments) {
        const double x = kBandX + segment.from * kBandWidth;
        // The width is at least kLeastSegmentWidth but may end no more than kLeastSegmentWidth
        // past the band's right edge. Example: from 0.999 to 1.0 is 0.6 wide and becomes 1.5. With
        // x = 695.4 the cap is 696 - 695.4 + 1.5 = 2.1, so the width stays 1.5.
        const double width =
            std::min(std::max((segment.to - segment.from) * kBandWidth, kLeastSegmentWidth),
                     kBandX + kBandWidth - x + kLeastSegmentWidth);
        // Each outage is one unit taller than the band on both sides so it stands out. Its title
        // child becomes the tooltip, and the title is escaped inside htmlText.
        svg += rect(x, y - 1, width, kBandHeight + 2, causeColour(segment.cause)) + "><title>" +
               htmlText(segmentTitle(segment)) + "</title></rect>\n";
    }
    // The down-time column appears only for days that had down time.
    if (day.downMs > 0) {
        svg += text(kBandX + kBandWidth + 8, y + kBandHeight - 2, "start",
                    durationColumnText(day.downMs));
    }
    return svg + "</g>\n";
}

std::string legend(double y) {
    struct Item {
        std::string_view colour;
        std::string words;
    };
    std::vector<Item> items;
    for (const OutageCause cause : kOutageCauses) {
        items.push_back({causeColour(cause), "down: " + std::string(causeWord(cause))});
    }
    items.push_back({kUpColour, "up"});
    items.push_back({kOutsideColour, "outside the period"});
    std::string svg;
    // (800 - 96) / 180 is about 3.9, which truncates to 3 items per row.
    const int perRow = static_cast<int>((kWidth - kBandX) / kLegendItemWidth);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Item i sits at column i % 3 and row i / 3.
        const double x =
            kBandX + static_cast<double>(static_cast<int>(i) % perRow) * kLegendItemWidth;
        const double rowY =
            y + static_cast<double>(static_cast<int>(i) / perRow) * kLegendRowHeight;
        svg +=
            rect(x, rowY, 12, 12, items[i].colour) + " stroke=\"#9aa0a6\" stroke-width=\"0.5\"/>\n";
        svg += text(x + 18, rowY + 10, "start", items[i].words);
    }
    return svg;
}

}  // namespace

std::string timelineSvg(const OutageTimeline& timeline) {
    const double legendY =
        kAxisHeight + static_cast<double>(timeline.days.size()) * kRowHeight + 12;
    const int perRow = static_cast<int>((kWidth - kBandX) / kLegendItemWidth);
    // Rounds up the count of legend items (the causes plus "up" and "outside the period") divided
    // by perRow, so it must match what legend pushes. If there were 4 causes: 6 items give 2 rows.
    const int legendRows = (static_cast<int>(std::size(kOutageCauses)) + 2 + perRow - 1) / perRow;
    const double height = legendY + legendRows * kLegendRowHeight + 4;
    std::string svg =
        "<svg class=\"timeline\" viewBox=\"0 0 " + number(kWidth) + " " + number(height) +
        "\" role=\"img\" aria-labelledby=\"timeline-title\" font-family=\"sans-serif\" "
        "font-size=\"11\" fill=\"#202124\">\n"
        "<title id=\"timeline-title\">Outages from " +
        htmlText(localDateTime(timeline.fromMs)) + " to " + htmlText(localDateTime(timeline.toMs)) +
        ", one band a day</title>\n";
    svg += axis();
    double y = kAxisHeight;
    for (const TimelineDay& day : timeline.days) {
        // Centres the band in its row: (18 - 12) / 2 = 3 units down from the row's top.
        svg += dayRow(day, y + (kRowHeight - kBandHeight) / 2);
        y += kRowHeight;
    }
    svg += legend(legendY);
    return svg + "</svg>\n";
}

}  // namespace vintalo
