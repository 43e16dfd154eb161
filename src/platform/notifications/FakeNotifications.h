#pragma once

#include "platform/notifications/Notifications.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <vector>

namespace platform {

// Records every notice asked for and keeps those the service took and that are still on screen; a test clicks or
// closes them. The service answers on the next turn of the event loop, as the desktop's does: it takes the
// notice, refuses it, never answers (the test answers for it), or is not there until appear().
class FakeNotifications : public Notifications {
    Q_OBJECT

public:
    using Notifications::Notifications;

    enum class Service { takes, refuses, silent, absent };

    struct Shown {
        quint64 handle = 0;
        Notice notice;
        quint64 replacing = 0;
    };

    quint64 show(const Notice& notice, quint64 replacing = 0) override {
        const quint64 handle = ++m_last;
        shown.push_back({handle, notice, replacing});
        // One not answered yet is taken away, as the desktop's own would close it when its id comes.
        if (pending.contains(replacing))
            withdraw(replacing);
        if (service == Service::silent) {
            pending.insert(handle);
            m_replacing.insert(handle, replacing);
        } else {
            const bool takes = service == Service::takes;
            QMetaObject::invokeMethod(
                this, [this, handle, replacing, takes] { answer(handle, takes, replacing); }, Qt::QueuedConnection);
        }
        return handle;
    }
    void withdraw(quint64 handle) override {
        withdrawn.push_back(handle);
        if (onScreen.remove(handle))
            emit closed(handle);
    }

    // The wait for the service's answer to a notice it left unanswered ran out; the answer may still come.
    void late(quint64 handle) {
        if (pending.contains(handle))
            emit unanswered(handle);
    }
    // The service answers a notice it had left unanswered.
    void answer(quint64 handle, bool takes) {
        if (pending.remove(handle))
            answer(handle, takes, m_replacing.take(handle));
    }
    // A notification service comes on the desktop and takes what it is sent from now on.
    void appear() {
        service = Service::takes;
        emit serviceAppeared();
    }

    // The user clicks the notice (or one of its buttons): the desktop then takes it away.
    void click(quint64 handle, const QString& key = kDefaultAction) {
        emit actionInvoked(handle, key);
        if (onScreen.remove(handle))
            emit closed(handle);
    }
    void close(quint64 handle) {
        if (onScreen.remove(handle))
            emit closed(handle);
    }
    // The titles asked for, and those the service took and still shows.
    QStringList titles() const {
        QStringList result;
        for (const Shown& s : shown)
            result << s.notice.title;
        return result;
    }
    QStringList titlesOnScreen() const {
        QStringList result;
        for (const Shown& s : shown)
            if (onScreen.contains(s.handle))
                result << s.notice.title;
        return result;
    }

    Service service = Service::takes;
    std::vector<Shown> shown;
    std::vector<quint64> withdrawn;
    QHash<quint64, Notice> onScreen;
    // Those the service has not answered yet.
    QSet<quint64> pending;

private:
    void answer(quint64 handle, bool takes, quint64 replacing) {
        if (!takes) {
            emit failed(handle);
            return;
        }
        const auto it =
            std::find_if(shown.begin(), shown.end(), [handle](const Shown& s) { return s.handle == handle; });
        // Taken away before the service answered: closed as it arrives.
        if (std::find(withdrawn.begin(), withdrawn.end(), handle) == withdrawn.end())
            onScreen.insert(handle, it->notice);
        emit taken(handle);
        // The notice it replaced is gone.
        if (replacing != 0 && onScreen.remove(replacing))
            emit closed(replacing);
    }

    quint64 m_last = 0;
    QHash<quint64, quint64> m_replacing;
};

}  // namespace platform
