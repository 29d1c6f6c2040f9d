#include "gui/outage_timeline_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTabWidget>

#include "gui/history_window.h"
#include "records/fixed_zone.h"
#include "records/record_time.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;

constexpr std::int64_t kHourMs = 3600000;

QColor colourOf(std::string_view hex) {
    return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

// How many pixels of `image` inside `area` have exactly `colour`.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.valid(x, y) && image.pixelColor(x, y).rgb() == colour.rgb()) {
                ++count;
            }
        }
    }
    return count;
}

// The widget as the screen shows it, in its own (logical) pixels.
QImage grabbed(QWidget& widget) {
    const QPixmap pixmap = widget.grab();
    return pixmap.toImage().scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

OutageRecord outage(std::int64_t startMs, std::int64_t endMs, const char* cause) {
    OutageRecord record;
    record.id = cause;
    record.startMs = startMs;
    record.state = OutageState::Ended;
    record.endMs = endMs;
    record.cause = cause;
    return record;
}

// Drawn from the model the report draws: each outage in its cause's colour where the model
// puts it, the rest of the band in the colours of up and outside the period.
TEST(OutageTimelineViewTest, PaintsEachOutageInItsCausesColourWhereTheModelPutsIt) {
    test::FixedZone zone;
    const std::int64_t day = localDayStart(currentEpochMs()) - 2 * 24 * kHourMs;
    const OutageTimeline timeline =
        buildOutageTimeline({outage(day + 2 * kHourMs, day + 5 * kHourMs, "dns"),
                             outage(day + 23 * kHourMs, day + 26 * kHourMs, "gateway"),
                             outage(day + 30 * kHourMs, day + 30 * kHourMs + 20000, "")},
                            day + kHourMs, day + 36 * kHourMs);
    OutageTimelineView view;
    view.setTimeline(timeline);
    view.resize(600, view.heightForWidth(600));
    view.show();
    const QImage image = grabbed(view);
    ASSERT_EQ(timeline.days.size(), 2u);
    ASSERT_EQ(timeline.days[0].segments.size(), 2u);
    ASSERT_EQ(timeline.days[1].segments.size(), 2u) << "the gateway's outage across midnight";

    const QColor dns = colourOf(causeColour(OutageCause::Dns));
    const QColor gateway = colourOf(causeColour(OutageCause::Gateway));
    const QColor unknown = colourOf(causeColour(OutageCause::Unknown));
    const QRect dnsRect = view.segmentRect(0, 0).toAlignedRect();
    EXPECT_GT(pixelsOf(image, dnsRect, dns), dnsRect.width() * dnsRect.height() / 2);
    // Three hours of the band's width, to the pixel.
    EXPECT_NEAR(view.segmentRect(0, 0).width(), view.bandRect(0).width() / 8, 0.01);
    // Split at midnight: the end of the first band and the start of the second.
    EXPECT_GT(pixelsOf(image, view.segmentRect(0, 1).toAlignedRect(), gateway), 0);
    EXPECT_GT(pixelsOf(image, view.segmentRect(1, 0).toAlignedRect(), gateway), 0);
    EXPECT_EQ(view.segmentRect(1, 0).left(), view.bandRect(1).left());
    // Twenty seconds still show, in the colour of no recorded cause.
    EXPECT_GT(pixelsOf(image, view.segmentRect(1, 1).toAlignedRect(), unknown), 0);
    // Nowhere else: the dns colour only in its own place.
    EXPECT_EQ(pixelsOf(image, view.bandRect(1).toAlignedRect(), dns), 0);
    // The hours before the period and after its end are outside; the rest is up.
    const QRectF band = view.bandRect(0);
    EXPECT_EQ(image.pixelColor(QPointF(band.left() + 2, band.center().y()).toPoint()).rgb(),
              colourOf(kOutsideColour).rgb());
    EXPECT_EQ(image.pixelColor(QPointF(band.left() + band.width() / 2, band.center().y()).toPoint())
                  .rgb(),
              colourOf(kUpColour).rgb());
    // The legend has every cause's colour, the unknown one included.
    const QRect legend(0, static_cast<int>(view.bandRect(1).bottom()) + 2, view.width(),
                       view.height() - static_cast<int>(view.bandRect(1).bottom()) - 2);
    for (const OutageCause cause : kOutageCauses) {
        EXPECT_GT(pixelsOf(image, legend, colourOf(causeColour(cause))), 4) << causeWord(cause);
    }
}

TEST(OutageTimelineViewTest, TheLegendWrapsToANarrowWidth) {
    OutageTimelineView view;
    view.setTimeline(buildOutageTimeline({}, currentEpochMs() - kHourMs, currentEpochMs()));
    EXPECT_GT(view.heightForWidth(200), view.heightForWidth(2000));
    EXPECT_EQ(OutageTimelineView::causeName(OutageCause::Unknown), "desconhecida");
}

// The outages' tab draws the last days' outages above their list.
TEST(OutageTimelineViewTest, TheOutagesTabShowsTheTimeline) {
    const std::int64_t now = currentEpochMs();
    StoreRecords records;
    records.outages = {outage(now - 3 * kHourMs, now - kHourMs, "portal")};
    HistoryWindow window{
        [&records](std::string&) -> std::optional<StoreRecords> { return records; }};
    window.showHistory();
    child<QTabWidget>(window, "historyTabs")->setCurrentIndex(1);
    auto* view = child<OutageTimelineView>(window, "outageTimeline");
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->timeline().days.size(), 7u);
    EXPECT_EQ(view->timeline().total.outages, 1u);
    const QImage image = grabbed(*view);
    int drawn = 0;
    for (std::size_t day = 0; day < view->timeline().days.size(); ++day) {
        for (std::size_t segment = 0; segment < view->timeline().days[day].segments.size();
             ++segment) {
            drawn += pixelsOf(image, view->segmentRect(day, segment).toAlignedRect(),
                              colourOf(causeColour(OutageCause::Portal)));
        }
    }
    EXPECT_GT(drawn, 0);

    records.outages.clear();
    window.reload();
    EXPECT_FALSE(view->isVisible()) << "no outages: the words on watch mode instead";
}

}  // namespace
}  // namespace vintalo
