#include "core/ClockTimer.h"

#include "core/Clock.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace core {

namespace {
// QTimer takes an int of milliseconds; a moment further away is waited for in
// steps of a day.
constexpr double kLongestWaitMs = 24.0 * 3600.0 * 1000.0;
}  // namespace

// One system timer for the timers of a thread that wait for one moment. Each would
// otherwise count its own milliseconds from the moment it was started, and they would
// wake the thread a millisecond or two apart.
class SharedWake final : public QObject {
public:
    static void join(ClockTimer& timer) {
        const double key = timer.m_moment.secondsSince1970();
        // A moment that is no number (none compares with it) waits alone.
        SharedWake* wake = nullptr;
        if (std::isfinite(key)) {
            SharedWake*& shared = wakes()[key];
            if (!shared)
                shared = make(timer.m_moment, true);
            wake = shared;
        } else {
            wake = make(timer.m_moment, false);
        }
        wake->m_members.push_back(&timer);
        timer.m_wake = wake;
    }

    static void leave(ClockTimer& timer) {
        SharedWake* wake = std::exchange(timer.m_wake, nullptr);
        std::erase(wake->m_members, &timer);
        if (wake->m_members.empty()) {
            wake->unlist();
            delete wake;
        }
    }

private:
    SharedWake() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &SharedWake::onTimeout);
    }

    // A wake that fired waits for a later moment rather than being deleted later: a timer
    // started again each second (a countdown) would otherwise wake the loop twice a second,
    // once for its moment and once more for the deletion. Two take turns for such a timer.
    static SharedWake* make(Date moment, bool listed) {
        SharedWake* wake = spare() ? spare().release() : new SharedWake;
        wake->m_moment = moment;
        wake->m_listed = listed;
        wake->arm();
        return wake;
    }

    static std::unique_ptr<SharedWake>& spare() {
        thread_local std::unique_ptr<SharedWake> idle;
        return idle;
    }

    // Keyed by the moment's seconds: the same computation of a moment gives the same double.
    static std::map<double, SharedWake*>& wakes() {
        thread_local std::map<double, SharedWake*> byMoment;
        return byMoment;
    }

    void unlist() {
        if (std::exchange(m_listed, false))
            wakes().erase(m_moment.secondsSince1970());
    }

    void arm() {
        const double remainingMs = (m_moment - Clock::current().now()) * 1000.0;
        const double wait = std::isfinite(remainingMs) ? std::clamp(std::ceil(remainingMs), 0.0, kLongestWaitMs)
                                                       : (remainingMs > 0 ? kLongestWaitMs : 0.0);
        m_timer.start(static_cast<int>(wait));
    }

    void onTimeout() {
        // The wall clock may still be a hair short of the moment (the monotonic clock the
        // timer counts on runs apart from it): a minute's listener must see the new minute.
        if (m_moment > Clock::current().now()) {
            arm();
            return;
        }
        // Out of the table first: a timer started again for this same moment from a
        // callback waits in a wake of its own, and fires at the next turn.
        unlist();
        std::vector<QPointer<ClockTimer>> due;
        due.reserve(m_members.size());
        for (ClockTimer* timer : m_members) {
            timer->m_wake = nullptr;
            due.emplace_back(timer);
        }
        m_members.clear();
        // A callback may stop, start again or delete a timer still to fire here.
        for (const QPointer<ClockTimer>& timer : due)
            if (timer && timer->m_active && !timer->m_wake && !timer->m_adoptedBy)
                timer->fire();
        // The spare only now: a callback could start a timer in it and another stop that timer,
        // which deletes a wake left with no timers, this one under its own call.
        if (!spare())
            spare().reset(this);
        else
            deleteLater();
    }

    QTimer m_timer;
    Date m_moment;
    bool m_listed = false;
    std::vector<ClockTimer*> m_members;
};

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::startAt(Date moment) {
    stop();
    m_moment = moment;
    m_active = true;
    const Clock& clock = Clock::current();
    if (clock.adopt(*this))
        m_adoptedBy = &clock;
    else
        SharedWake::join(*this);
}

void ClockTimer::stop() {
    m_active = false;
    if (m_wake)
        SharedWake::leave(*this);
    if (m_adoptedBy) {
        m_adoptedBy->release(*this);
        m_adoptedBy = nullptr;
    }
}

void ClockTimer::fire() {
    // Adopted timers were already let go by their clock.
    m_adoptedBy = nullptr;
    m_active = false;
    emit timeout();
}

ClockTimer* ClockTimer::singleShotAt(Date moment, QObject* context, std::function<void()> callback) {
    auto* timer = new ClockTimer(context);
    connect(timer, &ClockTimer::timeout, context, [timer, callback = std::move(callback)] {
        timer->deleteLater();
        callback();
    });
    timer->startAt(moment);
    return timer;
}

}  // namespace core
