#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "gui/stand_in_window.h"

class QTimer;

namespace vintalo {

// Keeps the program reachable whether or not the desktop has a notification area: looks
// for one every few seconds for as long as the program runs, and shows the stand-in window
// with the tray menu's commands whenever there is none, from start-up on or after the area
// went away.
class NotificationAreaWatch final : public QObject {
    Q_OBJECT

  public:
    static constexpr int kLookIntervalMs = 2000;

    // Takes the first look at once: without an area, the stand-in window is shown at once.
    NotificationAreaWatch(std::function<bool()> areaAvailable, StandInWindow::Commands commands);
    ~NotificationAreaWatch() override;

    // One look for the area; the watch's timer calls it. A change counts once it is seen
    // on two looks in a row, which leaves the toolkit time to place the icon by itself and
    // keeps a panel that restarts from flashing the window.
    void look();

    bool areaPresent() const { return present_; }
    StandInWindow& standIn() const { return *standIn_; }

  signals:
    // An area has come: the stand-in window is gone.
    void areaFound();
    // The area has gone: the stand-in window is back.
    void areaLost();

  private:
    std::function<bool()> areaAvailable_;
    std::unique_ptr<StandInWindow> standIn_;
    QTimer* timer_ = nullptr;
    bool present_ = false;
    bool changeSeenOnce_ = false;
};

}  // namespace vintalo
