#include "gui/notification_area_watch.h"

#include <QTimer>

namespace vintalo {

NotificationAreaWatch::NotificationAreaWatch(std::function<bool()> areaAvailable,
                                             StandInWindow::Commands commands)
    : areaAvailable_(std::move(areaAvailable)),
      standIn_(std::make_unique<StandInWindow>(std::move(commands))),
      present_(areaAvailable_()) {
    if (!present_) {
        standIn_->showStandIn();
    }
    timer_ = new QTimer(this);
    timer_->setInterval(kLookIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { look(); });
    timer_->start();
}

NotificationAreaWatch::~NotificationAreaWatch() = default;

void NotificationAreaWatch::look() {
    if (areaAvailable_() == present_) {
        changeSeenOnce_ = false;
        return;
    }
    if (!changeSeenOnce_) {
        changeSeenOnce_ = true;
        return;
    }
    changeSeenOnce_ = false;
    present_ = !present_;
    if (present_) {
        standIn_->hide();
        emit areaFound();
    } else {
        standIn_->showStandIn();
        emit areaLost();
    }
}

}  // namespace vintalo
