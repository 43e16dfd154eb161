#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace testsupport {

// A desktop's notification service (org.freedesktop.Notifications), served on a bus connection of its own on the
// test's session bus. It records what it is asked, keeps what is on screen as a desktop does (Notify without an id to
// replace puts a notice up, with one replaces it; CloseNotification or the user takes it down), and says what the
// user did, as any program on the bus may, ids of other programs' notices among them.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        // The id it answered, or would have.
        uint id = 0;
    };

    explicit NotificationServer(QStringList capabilities = {QStringLiteral("body"), QStringLiteral("actions"),
                                                            QStringLiteral("body-markup")});
    ~NotificationServer() override;

    bool registered() const { return m_registered; }

    // How it answers a notice: with its id, with an error, or not yet (it hangs, and may answer later). A notice it
    // has not answered yet shows all the same.
    enum class Answer { id, error, later };
    Answer answer = Answer::id;
    // Summaries of notices it answers later, whatever `answer` says.
    QStringList answeredLater;
    // What it left unanswered, answered now.
    void answerLate();
    bool hasUnanswered() const { return !m_unanswered.empty(); }

    // The user closes the notice (reason 2, dismissed).
    void dismiss(uint id);

    std::vector<Call> calls;
    std::vector<uint> closes;
    // On screen now, by id.
    QMap<uint, Call> onScreen;

public slots:
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    void CloseNotification(uint id);

signals:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    QStringList m_capabilities;
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_lastId = 40;
    std::vector<std::pair<QDBusMessage, uint>> m_unanswered;
};

}  // namespace testsupport
