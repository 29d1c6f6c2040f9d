#include "gui/tray_icon.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

#include "common/error_guard.h"
#include "gui/notification_area_watch.h"
#include "gui/schedule_dialog.h"
#include "gui/tray_hint.h"
#include "gui/tray_image.h"

namespace vintalo {

namespace {

// Off unless asked for, as in QT_LOGGING_RULES="vintalo.tray.info=true".
Q_LOGGING_CATEGORY(lcTray, "vintalo.tray", QtWarningMsg)

}  // namespace

TrayIcon::TrayIcon(TrayHost& host, std::function<bool()> notificationAreaAvailable)
    : host_(host), image_(trayImagePath(TrayImage::DesignTime)), menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    QAction* scheduleAction = menu_->addAction(tr("Hora..."));
    scheduleAction->setObjectName(QStringLiteral("scheduleAction"));
    QAction* historyAction = menu_->addAction(tr("Histórico..."));
    historyAction->setObjectName(QStringLiteral("historyAction"));
    menu_->addSeparator();
    runNowAction_ = menu_->addAction(tr("Vintalo agora"));
    runNowAction_->setObjectName(QStringLiteral("runNowAction"));
    menu_->addSeparator();
    QAction* closeAction = menu_->addAction(tr("Fechar"));
    closeAction->setObjectName(QStringLiteral("closeAction"));
    connect(scheduleAction, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::openScheduleDialog); });
    connect(historyAction, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::openHistory); });
    connect(runNowAction_, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::runNow); });
    connect(closeAction, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::closeProgram); });

    install();

    watch_ = std::make_unique<NotificationAreaWatch>(
        std::move(notificationAreaAvailable),
        StandInWindow::Commands{[this] { guardedCommand(&TrayIcon::openScheduleDialog); },
                                [this] { guardedCommand(&TrayIcon::runNow); },
                                [this] { guardedCommand(&TrayIcon::closeProgram); },
                                [this] { guardedCommand(&TrayIcon::openHistory); }});
    if (!watch_->areaPresent()) {
        qCInfo(lcTray) << "no notification area";
    }
    connect(watch_.get(), &NotificationAreaWatch::areaFound, this, [this] { areaFound(); });
    connect(watch_.get(), &NotificationAreaWatch::areaLost, this,
            [] { qCInfo(lcTray) << "notification area lost"; });
}

TrayIcon::~TrayIcon() = default;

std::function<bool()> TrayIcon::defaultNotificationAreaAvailable() {
    return [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

QIcon TrayIcon::shownImage() const {
    return badgedIcon(image_, badge_);
}

void TrayIcon::install() {
    icon_ = std::make_unique<QSystemTrayIcon>(shownImage());
    icon_->setToolTip(tipInNotificationArea(tip_));
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click does nothing; the right button opens the menu by itself.
                if (reason == QSystemTrayIcon::DoubleClick) {
                    guardedCommand(&TrayIcon::openScheduleDialog);
                }
            });
    icon_->show();
}

void TrayIcon::areaFound() {
    qCInfo(lcTray) << "notification area found";
    // Where the toolkit did not follow the new area by itself, a fresh icon reaches it.
    if (icon_->geometry().isEmpty()) {
        qCInfo(lcTray) << "icon made anew";
        install();
    }
}

void TrayIcon::chooseImage() {
    chooseImage(screenColorDepth());
}

void TrayIcon::chooseImage(int screenColorDepth) {
    if (chooseTrayImage(screenColorDepth) != TrayImage::Icon32b) {
        return;
    }
    qCInfo(lcTray) << "image: icon32b";
    image_ = QIcon(trayImagePath(TrayImage::Icon32b));
    icon_->setIcon(shownImage());
}

void TrayIcon::refreshTip(const TrayStatus& status) {
    QString hint = trayHint(status);
    if (hint == tip_) {
        return;
    }
    tip_ = std::move(hint);
    qCInfo(lcTray).noquote() << "tip:" << tipInOneLine(tip_);
    icon_->setToolTip(tipInNotificationArea(tip_));
    watch_->standIn().setStatus(tip_);
}

void TrayIcon::showRunState(bool running, bool lastFailed) {
    runNowAction_->setEnabled(!running);
    watch_->standIn().setRunNowEnabled(!running);
    const TrayBadge badge =
        running ? TrayBadge::Running : (lastFailed ? TrayBadge::Failed : TrayBadge::None);
    if (badge == badge_) {
        return;
    }
    badge_ = badge;
    qCInfo(lcTray) << "badge:" << badgeName(badge_);
    icon_->setIcon(shownImage());
}

void TrayIcon::openScheduleDialog() {
    ScheduleDialog* dialog = host_.scheduleDialog();
    if (dialog != nullptr && !dialog->isVisible()) {
        dialog->showModal();
    }
}

void TrayIcon::openHistory() {
    host_.openHistory();
}

void TrayIcon::runNow() {
    // A disabled item cannot be picked, but a queued click or the stand-in's key may come.
    if (!runNowAction_->isEnabled()) {
        return;
    }
    host_.runScript();
}

void TrayIcon::closeProgram() {
    host_.closeMainWindow();
}

void TrayIcon::guardedCommand(void (TrayIcon::*command)()) {
    guarded(host_.notifier(), [this, command] { (this->*command)(); });
}

}  // namespace vintalo
