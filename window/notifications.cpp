/*
 * Sends desktop notifications over the session bus without waiting for the answer. The reply's
 * number is kept in Last and goes out with the next call, which is how a new notification replaces
 * the previous one. A missing bus and an error reply both end in Failed, which signals only the
 * first of them.
 */
#include "notifications.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

const char* const NotificationAppName = "HU Pelvanto";
const char* const DesktopEntryName = "hu.pelvanto.Pelvanto";

TNotifications::TNotifications(QString icon, QObject* parent) : QObject(parent), Icon(std::move(icon)) {}

void TNotifications::Show(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Failed(bus.lastError().message());
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(DesktopEntryName));
    // The order and types must match the service's Notify method. Last is the number to replace: 0
    // asks for a new notification, while 7 would replace number 7.
    call << QString::fromLatin1(NotificationAppName) << Last << Icon << summary << body << QStringList() << hints
         << qint32(-1); // the service's own display time
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        // The watcher is still emitting its signal here, so it may only be deleted later.
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            Failed(reply.error().message());
            return;
        }
        Last = reply.value();
        emit Shown(Last);
    });
}

void TNotifications::Failed(const QString& reason) {
    if (Reported) return;
    Reported = true;
    emit Unavailable(reason);
}
