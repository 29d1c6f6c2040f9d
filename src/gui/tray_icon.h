#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "gui/tray_badge.h"
#include "gui/tray_hint.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vintalo {

class Notifier;
class NotificationAreaWatch;
class ScheduleDialog;

// What the tray icon's commands act on.
class TrayHost {
  public:
    virtual ~TrayHost() = default;
    // The schedule dialog, or null while it does not exist yet.
    virtual ScheduleDialog* scheduleDialog() = 0;
    // Runs the script, as the countdown window's OK button does; returns when the run is over.
    virtual void runScript() = 0;
    // Closes the countdown window, which ends the program once it is the main window.
    virtual void closeMainWindow() = 0;
    // "Histórico...": the window of the run records.
    virtual void openHistory() {}
    virtual Notifier& notifier() = 0;
};

// The program's presence while it waits: an icon in the notification area with the
// program's state as its tip (the next due time, the last run, the schedule) and a mark
// while a run is under way or after one failed, a double-click that opens the schedule
// dialog, and a menu on the right button. The icon is shown from construction to
// destruction.
class TrayIcon final : public QObject {
    Q_OBJECT

  public:
    // `notificationAreaAvailable` is asked at construction and every few seconds afterwards;
    // while it says no, a window offers the menu's commands in the icon's stead.
    explicit TrayIcon(TrayHost& host, std::function<bool()> notificationAreaAvailable =
                                          defaultNotificationAreaAvailable());
    ~TrayIcon() override;

    static std::function<bool()> defaultNotificationAreaAvailable();

    // Once at start-up: takes the 32-bit image where the version test passes on a screen
    // of 32 bits a pixel, and hands it to the notification area.
    void chooseImage();
    void chooseImage(int screenColorDepth);

    // On every timer tick and after each run: the tip (trayHint), which the window
    // standing in for the icon shows too. The notification area is told only when the text
    // changed.
    void refreshTip(const TrayStatus& status);
    // The whole tip, of which the notification area shows the first 127 characters.
    const QString& tip() const { return tip_; }

    // While a run is under way the icon has a blue mark and "Vintalo agora" is disabled (a
    // request during a run would only queue another); after a failed run a red mark, until
    // a run gets through every line.
    void showRunState(bool running, bool lastFailed);
    TrayBadge badge() const { return badge_; }

    // Double-click and "Hora...": shows the schedule dialog modally unless it is shown
    // already or does not exist yet.
    void openScheduleDialog();
    // "Histórico...": the window of the run records.
    void openHistory();
    // "Vintalo agora": runs the script at once.
    void runNow();
    // "Fechar": closes the countdown window, which ends the program.
    void closeProgram();

    QSystemTrayIcon* systemTrayIcon() const { return icon_.get(); }
    // The watch that shows the stand-in window while there is no notification area.
    NotificationAreaWatch& notificationAreaWatch() const { return *watch_; }

  private:
    void install();
    void areaFound();
    QIcon shownImage() const;
    void guardedCommand(void (TrayIcon::*command)());

    TrayHost& host_;
    QIcon image_;
    QString tip_;
    TrayBadge badge_ = TrayBadge::None;
    QAction* runNowAction_ = nullptr;
    // Declared before the icon that shows it, so that it is destroyed after it.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<NotificationAreaWatch> watch_;
};

}  // namespace vintalo
