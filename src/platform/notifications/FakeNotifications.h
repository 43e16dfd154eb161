#pragma once

#include "platform/notifications/Notifications.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace platform {

// Records every notice shown and keeps those still on screen; a test clicks or closes them.
class FakeNotifications : public Notifications {
    Q_OBJECT

public:
    using Notifications::Notifications;

    struct Shown {
        quint64 handle = 0;
        Notice notice;
        quint64 replacing = 0;
    };

    quint64 show(const Notice& notice, quint64 replacing = 0) override {
        const quint64 handle = replacing != 0 && onScreen.contains(replacing) ? replacing : ++m_last;
        shown.push_back({handle, notice, replacing});
        onScreen.insert(handle, notice);
        return handle;
    }
    void withdraw(quint64 handle) override {
        withdrawn.push_back(handle);
        if (onScreen.remove(handle))
            emit closed(handle);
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
    QStringList titles() const {
        QStringList result;
        for (const Shown& s : shown)
            result << s.notice.title;
        return result;
    }

    std::vector<Shown> shown;
    std::vector<quint64> withdrawn;
    QHash<quint64, Notice> onScreen;

private:
    quint64 m_last = 0;
};

}  // namespace platform
