#include "gui/desktop_notices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace vintalo {

namespace {

Q_LOGGING_CATEGORY(lcNotices, "vintalo.tray", QtWarningMsg)

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A failure notice stays until the service's own time runs out.
constexpr int kServiceDefaultTimeout = -1;
constexpr int kBalloonMs = 15000;
constexpr int kCallTimeoutMs = 5000;

QDBusMessage notificationCall(const char* method) {
    return QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                          QLatin1String(kInterface), QLatin1String(method));
}

}  // namespace

DesktopNotices::DesktopNotices(std::function<QSystemTrayIcon*()> trayIcon)
    : trayIcon_(std::move(trayIcon)) {}

void DesktopNotices::notify(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showBalloon(title, body);
        return;
    }
    if (bodyMarkup_) {
        send(title, body);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(notificationCall("GetCapabilities"), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> reply = *call;
                if (reply.isError()) {
                    qCInfo(lcNotices).noquote()
                        << "no notification service:" << reply.error().message();
                    showBalloon(title, body);
                    return;
                }
                bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
                send(title, body);
            });
}

void DesktopNotices::send(const QString& title, const QString& body) {
    QDBusMessage call = notificationCall("Notify");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vintalo"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // A service that reads markup would take "<" or "&" in an error text for a tag.
    call << QStringLiteral("Vintalo") << 0u << QStringLiteral("vintalo") << title
         << (bodyMarkup_.value_or(false) ? body.toHtmlEscaped() : body) << QStringList() << hints
         << kServiceDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusPendingReply<uint> reply = *answer;
                if (reply.isError()) {
                    qCInfo(lcNotices).noquote()
                        << "notification refused:" << reply.error().message();
                    showBalloon(title, body);
                    return;
                }
                qCInfo(lcNotices).noquote() << "notice sent:" << title;
            });
}

void DesktopNotices::showBalloon(const QString& title, const QString& body) {
    QSystemTrayIcon* icon = trayIcon_ ? trayIcon_() : nullptr;
    if (icon == nullptr || !icon->isVisible()) {
        qCInfo(lcNotices).noquote() << "notice only in the log:" << title;
        return;
    }
    qCInfo(lcNotices).noquote() << "notice as a balloon:" << title;
    icon->showMessage(title, body, QSystemTrayIcon::Warning, kBalloonMs);
}

}  // namespace vintalo
