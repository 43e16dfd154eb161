#pragma once

#include "platform/notifications/Notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

namespace core {
class ClockTimer;
}

namespace platform {

// The desktop's notification service (org.freedesktop.Notifications) on the session bus. Every call is
// asynchronous: a notice is taken when the service answers with its id, however late, and one taken away before that
// is closed as it arrives. Without a service, or with one that answers an error or none at all, the notice failed;
// one not answered within kAnswerBound is told unanswered (the first failure or delay of a run of them is logged). A
// service that takes the name later is announced, and the notices of the one before are gone with it.
class DBusNotifications : public Notifications {
    Q_OBJECT

public:
    // `desktopEntry` names the app's launcher entry, from which the desktop takes its name and icon; `icon` is
    // the icon's name in the theme.
    DBusNotifications(QDBusConnection bus, QString appName, QString icon, QString desktopEntry,
                      QObject* parent = nullptr);
    ~DBusNotifications() override;

    quint64 show(const Notice& notice, quint64 replacing = 0) override;
    void withdraw(quint64 handle) override;

    // Notices shown or being shown: at most this many are followed, the oldest let go first.
    static constexpr int kMostFollowed = 64;
    // How long the service has to answer a notice, in seconds.
    static constexpr double kAnswerBound = 10;

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onNotificationClosed(uint id, uint reason);

private:
    void askCapabilities();
    void reportFailure(const QString& what);
    void forget(quint64 handle);
    void close(uint id);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_icon;
    QString m_desktopEntry;
    // Whether the service reads the body as markup, which it then must be escaped for. Until it says, it is
    // taken to: an escaped text shown plain is still readable, a plain one read as markup may not be.
    bool m_bodyMarkup = true;
    // Whether it plays sounds of its own, which a silent notice asks it not to.
    bool m_sounds = false;
    bool m_failureLogged = false;
    quint64 m_lastHandle = 0;
    // Our handles by the service's ids, and back; a handle waiting for its id is in neither.
    QHash<uint, quint64> m_handleOf;
    QHash<quint64, uint> m_idOf;
    // Taken away before the service gave their id.
    QSet<quint64> m_withdrawnPending;
    // The notices that have no answer yet, each with the wait for it (null once kAnswerBound has passed).
    QHash<quint64, core::ClockTimer*> m_answerBounds;
};

}  // namespace platform
