#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSystemTrayIcon;

namespace vintalo {

// A notice on the desktop that never waits for the user: a run at 03:00 leaves no box on
// the screen, only a notification that goes by itself.
class NoticeSender {
  public:
    virtual ~NoticeSender() = default;
    virtual void notify(const QString& title, const QString& body) = 0;
};

// Desktop notifications (org.freedesktop.Notifications on the session bus), sent without
// waiting for the answer; where no notification service answers, the tray icon's own
// message (a balloon by the icon) instead. The sender writes each notice to the run log, in
// the log's words.
class DesktopNotices final : public QObject, public NoticeSender {
  public:
    // `trayIcon` gives the icon for the balloon, or null while there is none.
    explicit DesktopNotices(std::function<QSystemTrayIcon*()> trayIcon);

    void notify(const QString& title, const QString& body) override;

  private:
    void send(const QString& title, const QString& body);
    void showBalloon(const QString& title, const QString& body);

    std::function<QSystemTrayIcon*()> trayIcon_;
    // Whether the service shows markup in the body (asked once): the body is then escaped.
    std::optional<bool> bodyMarkup_;
};

}  // namespace vintalo
