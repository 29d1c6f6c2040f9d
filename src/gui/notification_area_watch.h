#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QMessageBox;
class QTimer;

namespace vintalo {

// Keeps the program reachable on a desktop that has no notification area yet: tells the
// user once how the program is reached meanwhile, offering the tray menu's commands, and
// looks for an area every few seconds until one appears.
class NotificationAreaWatch final : public QObject {
    Q_OBJECT

  public:
    struct Commands {
        std::function<void()> openScheduleDialog;
        std::function<void()> runNow;
        std::function<void()> closeProgram;
    };

    static constexpr int kLookIntervalMs = 2000;

    // Shows the notice without waiting for it, and starts looking.
    NotificationAreaWatch(std::function<bool()> areaAvailable, Commands commands);
    ~NotificationAreaWatch() override;

    // One look for the area; the watch's timer calls it.
    void look();

    bool watching() const;
    QMessageBox* notice() const { return notice_.get(); }

  signals:
    // An area has been seen on two looks in a row, which leaves the toolkit time to place
    // the icon there by itself. The notice is closed and the watch stops.
    void areaFound();

  private:
    std::function<bool()> areaAvailable_;
    Commands commands_;
    std::unique_ptr<QMessageBox> notice_;
    QTimer* timer_ = nullptr;
    bool seenOnce_ = false;
};

}  // namespace vintalo
