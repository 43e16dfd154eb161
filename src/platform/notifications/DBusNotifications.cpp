#include "platform/notifications/DBusNotifications.h"

#include "core/ClockTimer.h"
#include "core/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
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
    // A service that comes after the app (the desktop's notifier starts late, or crashed and came back) takes
    // what could not be shown; the notices of the one before went with it.
    auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        const QList<quint64> gone = m_idOf.keys();
        m_idOf.clear();
        m_handleOf.clear();
        for (const quint64 handle : gone)
            emit closed(handle);
        askCapabilities();
        emit serviceAppeared();
    });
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
        if (reply.isValid()) {
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
            m_sounds = reply.value().contains(QStringLiteral("sound"));
        }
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
        } else if (m_answerBounds.contains(replacing)) {
            withdraw(replacing);
        }
    }
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(
            this, [this, handle] { emit failed(handle); }, Qt::QueuedConnection);
        return handle;
    }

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
    else if (notice.silent && m_sounds)
        hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage message = call(QStringLiteral("Notify"));
    message << m_appName << replacesId << m_icon << notice.title
            << (m_bodyMarkup ? notice.body.toHtmlEscaped() : notice.body) << actions << hints << kNeverExpires;
    // A service that hangs keeps the call for the bus's own 25 seconds: the wait is told long before, so that the
    // alarms go on meanwhile. An id that comes after it still means the notice is up.
    m_answerBounds.insert(handle,
                          core::ClockTimer::singleShotAt(core::Date::now() + kAnswerBound, this, [this, handle] {
                              if (const auto it = m_answerBounds.find(handle); it != m_answerBounds.end())
                                  it.value() = nullptr;
                              if (!std::exchange(m_failureLogged, true))
                                  core::log(
                                      QStringLiteral("the notification service has not answered a notice "
                                                     "in time: its alarm counts as shown once it does"));
                              emit unanswered(handle);
                          }));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, handle](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        delete m_answerBounds.take(handle);
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isValid()) {
            m_withdrawnPending.remove(handle);
            reportFailure(reply.error().message());
            emit failed(handle);
            return;
        }
        m_failureLogged = false;
        const uint id = reply.value();
        if (m_withdrawnPending.remove(handle)) {
            close(id);
            emit taken(handle);
            return;
        }
        // Another of ours under that id was replaced by the service itself.
        if (const auto earlier = m_handleOf.constFind(id); earlier != m_handleOf.cend())
            m_idOf.remove(earlier.value());
        m_handleOf.insert(id, handle);
        m_idOf.insert(handle, id);
        while (m_idOf.size() > kMostFollowed)
            forget(*std::min_element(m_idOf.keyBegin(), m_idOf.keyEnd()));
        emit taken(handle);
    });
    return handle;
}

void DBusNotifications::close(uint id) {
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << id;
    m_bus.asyncCall(message);
}

void DBusNotifications::withdraw(quint64 handle) {
    if (m_answerBounds.contains(handle)) {
        m_withdrawnPending.insert(handle);
        return;
    }
    const auto it = m_idOf.constFind(handle);
    if (it != m_idOf.cend())
        close(it.value());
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
    core::log(QStringLiteral("notices cannot be shown (") + what +
              QStringLiteral("): alarms wait until a notification service takes them"));
}

}  // namespace platform
