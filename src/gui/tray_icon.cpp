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
    PopupMenu1 = menu_.get();
    Hora1 = PopupMenu1->addAction(QStringLiteral("Hora..."));
    N2 = PopupMenu1->addSeparator();
    Vintaloagora1 = PopupMenu1->addAction(QStringLiteral("Vintalo agora"));
    N1 = PopupMenu1->addSeparator();
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    connect(Hora1, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::CoolTrayIcon1DblClick); });
    connect(Vintaloagora1, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::Vintaloagora1Click); });
    connect(Fechar1, &QAction::triggered, this,
            [this] { guardedCommand(&TrayIcon::Fechar1Click); });

    install();

    if (!notificationAreaAvailable()) {
        qCInfo(lcTray) << "no notification area";
        watch_ = std::make_unique<NotificationAreaWatch>(
            std::move(notificationAreaAvailable),
            NotificationAreaWatch::Commands{
                [this] { guardedCommand(&TrayIcon::CoolTrayIcon1DblClick); },
                [this] { guardedCommand(&TrayIcon::Vintaloagora1Click); },
                [this] { guardedCommand(&TrayIcon::Fechar1Click); }});
        connect(watch_.get(), &NotificationAreaWatch::areaFound, this, [this] { areaFound(); });
    }
}

TrayIcon::~TrayIcon() = default;

std::function<bool()> TrayIcon::defaultNotificationAreaAvailable() {
    return [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

void TrayIcon::install() {
    icon_ = std::make_unique<QSystemTrayIcon>(image_);
    icon_->setToolTip(tipInNotificationArea(hint_));
    icon_->setContextMenu(PopupMenu1);
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click does nothing; the right button opens the menu by itself.
                if (reason == QSystemTrayIcon::DoubleClick) {
                    guardedCommand(&TrayIcon::CoolTrayIcon1DblClick);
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

void TrayIcon::ChooseTrayIcon() {
    ChooseTrayIcon(IsXpOrLater(), ScreenColorDepth());
}

void TrayIcon::ChooseTrayIcon(bool xpOrLater, int screenColorDepth) {
    if (chooseTrayImage(xpOrLater, screenColorDepth) != TrayImage::Icon32b) {
        return;
    }
    qCInfo(lcTray) << "image: icon32b";
    image_ = QIcon(trayImagePath(TrayImage::Icon32b));
    icon_->setIcon(image_);
}

void TrayIcon::RefreshTrayHint(const std::string& scheduleText) {
    QString hint = trayHint(scheduleText);
    if (hint == hint_) {
        return;
    }
    hint_ = std::move(hint);
    qCInfo(lcTray).noquote() << "tip:" << hint_;
    icon_->setToolTip(tipInNotificationArea(hint_));
}

void TrayIcon::CoolTrayIcon1DblClick() {
    TForm2* dialog = host_.scheduleDialog();
    if (dialog != nullptr && !dialog->isVisible()) {
        dialog->ShowModal();
    }
}

void TrayIcon::Vintaloagora1Click() {
    host_.runScript();
}

void TrayIcon::Fechar1Click() {
    host_.closeMainWindow();
}

void TrayIcon::guardedCommand(void (TrayIcon::*command)()) {
    guarded(host_.notifier(), [this, command] { (this->*command)(); });
}

}  // namespace vintalo
