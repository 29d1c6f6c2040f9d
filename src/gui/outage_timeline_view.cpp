#include "gui/outage_timeline_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "gui/run_words.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

constexpr double kLeastSegmentWidth = 2;
constexpr double kGap = 6;

QColor colourOf(std::string_view hex) {
    return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

}  // namespace

OutageTimelineView::OutageTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("outageTimeline"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void OutageTimelineView::setTimeline(OutageTimeline timeline) {
    timeline_ = std::move(timeline);
    updateGeometry();
    update();
}

QString OutageTimelineView::causeName(OutageCause cause) {
    switch (cause) {
        case OutageCause::Link:
            return tr("ligação local");
        case OutageCause::Gateway:
            return tr("router");
        case OutageCause::Dns:
            return tr("DNS");
        case OutageCause::Portal:
            return tr("portal");
        case OutageCause::Internet:
            return tr("internet");
        case OutageCause::Unknown:
            return tr("desconhecida");
    }
    return tr("desconhecida");
}

OutageTimelineView::Layout OutageTimelineView::layoutFor(int width) const {
    const QFontMetricsF metrics(font());
    Layout layout;
    layout.dateWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00"));
    layout.downWidth = metrics.horizontalAdvance(durationWords(23 * 3600000 + 59 * 60000));
    layout.bandX = layout.dateWidth + kGap;
    layout.bandWidth = std::max(48.0, width - layout.bandX - kGap - layout.downWidth);
    layout.axisHeight = metrics.height() + 2;
    layout.rowHeight = metrics.height() + 4;
    layout.bandHeight = std::max(6.0, metrics.height() - 4);
    layout.legendTop =
        layout.axisHeight + layout.rowHeight * static_cast<double>(timeline_.days.size()) + kGap;

    std::vector<std::pair<QColor, QString>> entries;
    for (const OutageCause cause : kOutageCauses) {
        entries.emplace_back(colourOf(causeColour(cause)), causeName(cause));
    }
    entries.emplace_back(colourOf(kUpColour), tr("sem queda"));
    entries.emplace_back(colourOf(kOutsideColour), tr("fora do período"));
    const double swatch = std::max(6.0, metrics.height() - 6);
    double x = 0;
    double y = layout.legendTop;
    for (auto& [colour, words] : entries) {
        const double itemWidth = swatch + 4 + metrics.horizontalAdvance(words) + 2 * kGap;
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += layout.rowHeight;
        }
        const double middle = y + layout.rowHeight / 2;
        layout.legend.push_back({colour, words, QRectF(x, middle - swatch / 2, swatch, swatch),
                                 QPointF(x + swatch + 4, middle + metrics.ascent() / 2 - 1)});
        x += itemWidth;
    }
    layout.height = y + layout.rowHeight;
    return layout;
}

QRectF OutageTimelineView::bandRect(std::size_t day) const {
    const Layout layout = layoutFor(width());
    return {layout.bandX,
            layout.axisHeight + layout.rowHeight * static_cast<double>(day) +
                (layout.rowHeight - layout.bandHeight) / 2,
            layout.bandWidth, layout.bandHeight};
}

QRectF OutageTimelineView::segmentRect(std::size_t day, std::size_t segment) const {
    const QRectF band = bandRect(day);
    const TimelineSegment& part = timeline_.days.at(day).segments.at(segment);
    const double x = band.left() + part.from * band.width();
    const double width = std::max((part.to - part.from) * band.width(), kLeastSegmentWidth);
    return {x, band.top() - 1, std::min(width, band.right() + kLeastSegmentWidth - x),
            band.height() + 2};
}

QSize OutageTimelineView::sizeHint() const {
    const int width = 480;
    return {width, heightForWidth(width)};
}

QSize OutageTimelineView::minimumSizeHint() const {
    const Layout layout = layoutFor(0);
    return {static_cast<int>(layout.bandX + 48 + kGap + layout.downWidth + 1),
            heightForWidth(width())};
}

int OutageTimelineView::heightForWidth(int width) const {
    return static_cast<int>(layoutFor(width).height + 1);
}

QString OutageTimelineView::segmentText(const TimelineSegment& segment) const {
    const QString start = QString::fromStdString(localDateTime(segment.startMs));
    QString when;
    if (segment.endUnknown) {
        when = tr("%1, fim desconhecido").arg(start);
    } else if (segment.ongoing) {
        when = tr("%1 até agora (em curso)").arg(start);
    } else {
        when = tr("%1 a %2").arg(start, QString::fromStdString(localDateTime(segment.endMs)));
    }
    return tr("%1; causa: %2").arg(when, causeName(segment.cause));
}

void OutageTimelineView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Layout layout = layoutFor(width());
    const QColor textColour = palette().color(QPalette::WindowText);
    painter.setPen(textColour);
    for (int hour = 0; hour <= 24; hour += 6) {
        const double x = layout.bandX + layout.bandWidth * hour / 24;
        const QString label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        const double labelWidth = painter.fontMetrics().horizontalAdvance(label);
        const double left = hour == 0 ? x : (hour == 24 ? x - labelWidth : x - labelWidth / 2);
        painter.drawText(QPointF(left, painter.fontMetrics().ascent()), label);
    }
    for (std::size_t day = 0; day < timeline_.days.size(); ++day) {
        const TimelineDay& band = timeline_.days[day];
        const QRectF rect = bandRect(day);
        painter.setPen(textColour);
        const double baseline = rect.center().y() + painter.fontMetrics().ascent() / 2.0 - 1;
        painter.drawText(QPointF(0, baseline), QString::fromStdString(band.date));
        painter.fillRect(rect, colourOf(kOutsideColour));
        if (band.periodTo > band.periodFrom) {
            painter.fillRect(
                QRectF(rect.left() + band.periodFrom * rect.width(), rect.top(),
                       (band.periodTo - band.periodFrom) * rect.width(), rect.height()),
                colourOf(kUpColour));
        }
        for (std::size_t segment = 0; segment < band.segments.size(); ++segment) {
            painter.fillRect(segmentRect(day, segment),
                             colourOf(causeColour(band.segments[segment].cause)));
        }
        if (band.downMs > 0) {
            painter.setPen(textColour);
            painter.drawText(QPointF(rect.right() + kGap, baseline), durationWords(band.downMs));
        }
    }
    for (const LegendItem& item : layout.legend) {
        painter.fillRect(item.swatch, item.colour);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(item.swatch);
        painter.setPen(textColour);
        painter.drawText(item.textAt, item.words);
    }
}

bool OutageTimelineView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const QPointF at = static_cast<QHelpEvent*>(event)->pos();
    for (std::size_t day = 0; day < timeline_.days.size(); ++day) {
        for (std::size_t segment = 0; segment < timeline_.days[day].segments.size(); ++segment) {
            if (segmentRect(day, segment).adjusted(-1, 0, 1, 0).contains(at)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                                   segmentText(timeline_.days[day].segments[segment]), this);
                return true;
            }
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

}  // namespace vintalo
