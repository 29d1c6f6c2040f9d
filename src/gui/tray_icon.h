#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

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
    virtual Notifier& notifier() = 0;
};

// The program's presence while it waits: an icon in the notification area with the
// schedule as its tip, a double-click that opens the schedule dialog, and a menu on the
// right button. The icon is shown from construction to destruction.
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
    void chooseImage(bool xpOrLater, int screenColorDepth);

    // On every timer tick: the tip becomes "Vintalo: " and the schedule text. The
    // notification area is told only when the text changed.
    void refreshTip(const std::string& scheduleText);
    // The whole tip, of which the notification area shows the first 127 characters.
    const QString& tip() const { return tip_; }

    // Double-click and "Hora...": shows the schedule dialog modally unless it is shown
    // already or does not exist yet.
    void openScheduleDialog();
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
    void guardedCommand(void (TrayIcon::*command)());

    TrayHost& host_;
    QIcon image_;
    QString tip_;
    // Declared before the icon that shows it, so that it is destroyed after it.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<NotificationAreaWatch> watch_;
};

}  // namespace vintalo
