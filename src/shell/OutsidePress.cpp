/*
 * Decides whether a press in another window closes the popover. deactivated() closes at once,
 * keeps the popover open, or, while a button is down, polls the button every kLookEverySeconds.
 * Drag notices set the flags, and look() emits closeDue or keptOpen once the button is up.
 */
#include "shell/OutsidePress.h"

#include "core/Clock.h"

namespace app {

OutsidePress::OutsidePress(std::function<bool()> buttonHeld, QObject* parent)
    : QObject(parent), m_buttonHeld(std::move(buttonHeld)) {
    connect(&m_timer, &core::ClockTimer::timeout, this, &OutsidePress::look);
}

bool OutsidePress::hadDrag() const {
    // A drag that ended at 10.0 s still counts for a deactivation at 11.5 s, but not at 12.5 s.
    return m_dragOver || (m_dragEndedAt && core::Date::now() - *m_dragEndedAt <= kLateNewsSeconds);
}

OutsidePress::Decision OutsidePress::deactivated() {
    m_dragArrived = hadDrag();
    // A drop answers one piece of late news: a click elsewhere after it closes as ever.
    m_dragEndedAt.reset();
    if (m_buttonHeld && m_buttonHeld()) {
        m_timer.startAt(core::Date::now() + kLookEverySeconds);
        return Decision::wait;
    }
    m_timer.stop();
    return m_dragArrived ? Decision::keep : Decision::close;
}

void OutsidePress::dragOver() {
    m_dragOver = true;
    // Marked only while polling, so that look() keeps the popover open on release.
    if (isHolding())
        m_dragArrived = true;
}

void OutsidePress::dragEnded() {
    if (!m_dragOver)
        return;
    m_dragOver = false;
    m_dragEndedAt = core::Date::now();
}

void OutsidePress::keyboardBack() {
    m_timer.stop();
    m_dragArrived = false;
}

void OutsidePress::forget() {
    m_timer.stop();
    m_dragOver = false;
    m_dragEndedAt.reset();
    m_dragArrived = false;
}

void OutsidePress::look() {
    if (m_buttonHeld()) {
        m_timer.startAt(core::Date::now() + kLookEverySeconds);
        return;
    }
    const bool keep = m_dragArrived;
    forget();
    if (keep)
        emit keptOpen();
    else
        emit closeDue();
}

}  // namespace app
