/*
 * Serves the desktop notification interface on a private session-bus connection so a test can
 * watch and steer what a program shows. The constructor exports the object and then claims the
 * service name; the destructor gives both back and drops the connection. Notify records each call,
 * picks an id, and then answers with it, fails with an error, or keeps the D-Bus message in
 * m_unanswered until answerLate replies from it. onScreen holds each notice from Notify until
 * CloseNotification or dismiss removes it and emits NotificationClosed.
 */
#include "NotificationServer.h"

namespace testsupport {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnection = QStringLiteral("recording-notification-server");

// Why a notice closed, as NotificationClosed says it.
constexpr uint kDismissed = 2;
constexpr uint kClosedByCall = 3;

}  // namespace

NotificationServer::NotificationServer(QStringList capabilities)
    : m_capabilities(std::move(capabilities)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {
    m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    // registerService fails when another client on the bus already holds the name, and
    // registered() reports that.
    m_registered = m_bus.registerService(kService);
}

NotificationServer::~NotificationServer() {
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnection);
}

uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints,
                                int timeout) {
    // An id it does not know (gone meanwhile) replaces nothing: the notice comes as a new one.
    const uint id = replacesId != 0 && onScreen.contains(replacesId) ? replacesId : ++m_lastId;
    // Recorded before the error check, so a refused notice still shows in calls.
    calls.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout, id});
    // A summary listed in answeredLater overrides Answer::error, so one notice can hang while the
    // rest are refused.
    if (answer == Answer::error && !answeredLater.contains(summary)) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notices are off"));
        return 0;
    }
    onScreen.insert(id, calls.back());
    if (answer == Answer::later || answeredLater.contains(summary)) {
        setDelayedReply(true);
        // message() is the incoming call from QDBusContext, and the reply is built from it later
        // in answerLate.
        m_unanswered.emplace_back(message(), id);
    }
    return id;
}

void NotificationServer::CloseNotification(uint id) {
    closes.push_back(id);
    // An unknown or already closed id is still recorded in closes but emits nothing.
    if (onScreen.remove(id) > 0)
        emit NotificationClosed(id, kClosedByCall);
}

void NotificationServer::answerLate() {
    // std::exchange empties the list first, so a second call sends no reply twice.
    for (const auto& [message, id] : std::exchange(m_unanswered, {}))
        m_bus.send(message.createReply(id));
}

void NotificationServer::dismiss(uint id) {
    if (onScreen.remove(id) > 0)
        emit NotificationClosed(id, kDismissed);
}

}  // namespace testsupport
