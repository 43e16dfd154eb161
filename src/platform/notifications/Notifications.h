#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace platform {

// A notice as the desktop shows it beside the app's name and icon.
struct Notice {
    QString title;
    QString body;
    // Buttons beside the notice's own click, as (key, label); the click itself is the action "default".
    std::vector<std::pair<QString, QString>> actions;
    // The sound theme's name of the sound that comes with it; empty: none of ours.
    QString soundName;
    // No sound at all, not even the service's own for every notice (where it lets that be asked).
    bool silent = false;

    bool operator==(const Notice&) const = default;
};

// The desktop's notices: shown, replaced or taken away, and what the user did with them. Main thread only; no
// call waits for the desktop. Whether a notice was shown comes later, as taken() once the desktop has it or
// failed() when it has no notification service, refuses it or never answers; never from within show(). A desktop
// slower than the notices' bound to answer is told first (unanswered()): its answer may still come.
class Notifications : public QObject {
    Q_OBJECT

public:
    // The key of a click on the notice itself.
    static inline const QString kDefaultAction = QStringLiteral("default");

    using QObject::QObject;
    ~Notifications() override = default;

    // Shows the notice, in place of the one `replacing` names when it still shows (0: a new one; one not answered
    // yet is taken away). Returns the handle the signals name it by; never 0. Exactly one of taken() and failed()
    // follows, unanswered() perhaps before either.
    virtual quint64 show(const Notice& notice, quint64 replacing = 0) = 0;
    // Takes the notice away, if it still shows.
    virtual void withdraw(quint64 handle) = 0;

signals:
    // The desktop has the notice: it shows, or will once the user is back.
    void taken(quint64 handle);
    // The notice was not shown, and nothing more comes of it.
    void failed(quint64 handle);
    // The desktop has not answered within the notices' bound: it may still take the notice, late, or not.
    void unanswered(quint64 handle);
    // A notification service came on the desktop: what failed may be shown now.
    void serviceAppeared();
    // The user clicked the notice (kDefaultAction) or one of its buttons; the desktop takes it away then.
    void actionInvoked(quint64 handle, const QString& key);
    // The notice is gone: closed by the user, expired, taken away, or replaced.
    void closed(quint64 handle);
};

}  // namespace platform
