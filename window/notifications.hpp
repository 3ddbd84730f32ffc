// Desktop notifications through the freedesktop notification service on the session bus.
// The bus is not touched until the first notification, so a start that shows none costs
// no connection.
#pragma once

#include <QObject>
#include <QString>

class TNotifications : public QObject {
    Q_OBJECT
public:
    // icon: a name of the icon theme, or a file:// address of an image.
    explicit TNotifications(QString icon = QStringLiteral("hu.pelvanto.Pelvanto"), QObject* parent = nullptr);

    // Shows a notification in place of the last one shown, so they never pile up. Does
    // not wait for the service; without one nothing is shown.
    void Show(const QString& summary, const QString& body);
    // The service's number of the notification shown last; 0 before the first.
    uint LastId() const { return Last; }

signals:
    // Sending found no session bus or no notification service: once a run, whatever follows.
    void Unavailable(const QString& reason);
    // The service took the notification and gave it this number.
    void Shown(uint id);

private:
    void Failed(const QString& reason);
    QString Icon;
    uint Last = 0;
    bool Reported = false;
};

// What the program sends as its name in each notification.
extern const char* const NotificationAppName;
// The desktop entry the notifications belong to, sent as the hint "desktop-entry".
extern const char* const DesktopEntryName;
