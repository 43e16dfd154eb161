#include "platform/notifications/DBusNotifications.h"

#include "core/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A notice of a calendar stays until the user has seen it: it is of no use once it has gone unseen.
constexpr int kNeverExpires = 0;
constexpr uchar kNormalUrgency = 1;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

DBusNotifications::DBusNotifications(QDBusConnection bus, QString appName, QString icon, QString desktopEntry,
                                     QObject* parent)
    : Notifications(parent),
      m_bus(std::move(bus)),
      m_appName(std::move(appName)),
      m_icon(std::move(icon)),
      m_desktopEntry(std::move(desktopEntry)) {
    if (!m_bus.isConnected()) {
        reportFailure(QStringLiteral("no session bus"));
        return;
    }
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    askCapabilities();
}

DBusNotifications::~DBusNotifications() = default;

void DBusNotifications::askCapabilities() {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // A service that cannot say keeps the careful default.
        if (reply.isValid())
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    });
}

quint64 DBusNotifications::show(const Notice& notice, quint64 replacing) {
    const quint64 handle = ++m_lastHandle;
    uint replacesId = 0;
    if (replacing != 0) {
        if (const auto it = m_idOf.constFind(replacing); it != m_idOf.cend()) {
            replacesId = it.value();
            // The notice it replaces is gone with it: its id now belongs to the new handle once the service answers.
            m_handleOf.remove(replacesId);
            m_idOf.erase(it);
        } else if (m_pending.contains(replacing)) {
            withdraw(replacing);
        }
    }
    if (!m_bus.isConnected())
        return handle;

    // Without a default action a click on the notice only closes it.
    QStringList actions;
    if (std::none_of(notice.actions.begin(), notice.actions.end(),
                     [](const auto& action) { return action.first == kDefaultAction; }))
        actions << kDefaultAction << QStringLiteral("Open");
    for (const auto& [key, label] : notice.actions)
        actions << key << label;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency));
    if (!notice.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"), notice.soundName);

    QDBusMessage message = call(QStringLiteral("Notify"));
    message << m_appName << replacesId << m_icon << notice.title
            << (m_bodyMarkup ? notice.body.toHtmlEscaped() : notice.body) << actions << hints << kNeverExpires;
    m_pending.insert(handle);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, handle](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_pending.remove(handle);
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isValid()) {
            reportFailure(reply.error().name() + QStringLiteral(": ") + reply.error().message());
            emit closed(handle);
            return;
        }
        const uint id = reply.value();
        if (m_withdrawnPending.remove(handle)) {
            QDBusMessage close = call(QStringLiteral("CloseNotification"));
            close << id;
            m_bus.asyncCall(close);
            return;
        }
        // Another of ours under that id was replaced by the service itself.
        if (const auto earlier = m_handleOf.constFind(id); earlier != m_handleOf.cend())
            m_idOf.remove(earlier.value());
        m_handleOf.insert(id, handle);
        m_idOf.insert(handle, id);
        while (m_idOf.size() > kMostFollowed)
            forget(*std::min_element(m_idOf.keyBegin(), m_idOf.keyEnd()));
    });
    return handle;
}

void DBusNotifications::withdraw(quint64 handle) {
    if (m_pending.contains(handle)) {
        m_withdrawnPending.insert(handle);
        return;
    }
    const auto it = m_idOf.constFind(handle);
    if (it == m_idOf.cend())
        return;
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    close << it.value();
    m_bus.asyncCall(close);
}

void DBusNotifications::forget(quint64 handle) {
    if (const auto it = m_idOf.constFind(handle); it != m_idOf.cend()) {
        m_handleOf.remove(it.value());
        m_idOf.erase(it);
    }
}

void DBusNotifications::onActionInvoked(uint id, const QString& key) {
    // Ids of other programs' notices arrive here too.
    const auto it = m_handleOf.constFind(id);
    if (it != m_handleOf.cend())
        emit actionInvoked(it.value(), key);
}

void DBusNotifications::onNotificationClosed(uint id, uint /*reason*/) {
    const auto it = m_handleOf.constFind(id);
    if (it == m_handleOf.cend())
        return;
    const quint64 handle = it.value();
    forget(handle);
    emit closed(handle);
}

void DBusNotifications::reportFailure(const QString& what) {
    if (m_failureLogged)
        return;
    m_failureLogged = true;
    core::log(QStringLiteral("notices cannot be shown (") + what + QStringLiteral("): alarms are not shown"));
}

}  // namespace platform
