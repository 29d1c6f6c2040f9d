#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

#include "records/outage_timeline.h"

namespace vintalo {

// The outage timeline drawn with Qt, from the same OutageTimeline the HTML report draws
// as SVG (timelineSvg): an hour scale, one band a day with its date at the left and its
// time down at the right, the period's hours light green and those outside it grey, each
// outage to scale in its cause's colour (at least a thin line), and the legend of the
// causes below, its entries wrapped to the widget's width. Hovering over an outage tells
// its start, end and cause.
class OutageTimelineView final : public QWidget {
    Q_OBJECT

  public:
    explicit OutageTimelineView(QWidget* parent = nullptr);

    void setTimeline(OutageTimeline timeline);
    const OutageTimeline& timeline() const { return timeline_; }

    // The band of the day at `day`, and of a segment of it, where they are drawn.
    QRectF bandRect(std::size_t day) const;
    QRectF segmentRect(std::size_t day, std::size_t segment) const;

    // The words a cause goes by in the legend and the tooltips: "ligação local", "router",
    // "DNS", "portal", "internet", "desconhecida".
    static QString causeName(OutageCause cause);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct LegendItem {
        QColor colour;
        QString words;
        QRectF swatch;
        QPointF textAt;
    };
    struct Layout {
        double dateWidth = 0;
        double downWidth = 0;
        double bandX = 0;
        double bandWidth = 0;
        double axisHeight = 0;
        double rowHeight = 0;
        double bandHeight = 0;
        double legendTop = 0;
        std::vector<LegendItem> legend;
        double height = 0;
    };
    Layout layoutFor(int width) const;
    QString segmentText(const TimelineSegment& segment) const;

    OutageTimeline timeline_;
};

}  // namespace vintalo
