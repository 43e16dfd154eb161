#pragma once

#include "core/ClockTimer.h"
#include "core/Date.h"

#include <QObject>

#include <functional>
#include <optional>

namespace app {

// A press in another window took the keyboard from the popover: it may be the
// start of a drag onto the popover (a file out of a file manager), which needs
// the popover to stay where it is. While the press's button is down the closing
// waits for its release; a drag of an image or a file that reaches the popover
// keeps it open. Nothing tells an application when a button goes up in
// another's window, so the button is looked at a few times a second while the
// press lasts.
class OutsidePress : public QObject {
    Q_OBJECT

public:
    static constexpr double kLookEverySeconds = 0.05;
    // How long after a drag over the popover ended the news of the press that
    // began it may still come: Qt waits a moment for the keyboard to come back
    // to one of its windows before it says that it went, and a quick drag is
    // over by then.
    static constexpr double kLateNewsSeconds = 2.0;

    enum class Decision { close, wait, keep };

    // `buttonHeld` says whether a pointer button is down now, anywhere on the desktop.
    explicit OutsidePress(std::function<bool()> buttonHeld, QObject* parent = nullptr);

    // The popover lost the keyboard: close it now, wait for the release (closeDue
    // or keptOpen tells the end), or keep it, a drag having brought it something.
    Decision deactivated();
    // A drag holding an image or a file is over the popover.
    void dragOver();
    // That drag left the popover or was dropped on it.
    void dragEnded();
    // The popover has the keyboard again: a press that was waiting for its release is over. A drag
    // over the popover, or one just dropped on it, still counts: Qt may tell of the keyboard's coming
    // back (from the opening) only while that drag is under way, and the news of the press follows it.
    void keyboardBack();
    // The popover opened or closed anew: what came before counts no more.
    void forget();
    bool isHolding() const { return m_timer.isActive(); }

signals:
    // The button went up without a drag for the popover: it closes as it would have.
    void closeDue();
    // The button went up after a drag reached the popover, which stays open.
    void keptOpen();

private:
    bool hadDrag() const;
    void look();

    std::function<bool()> m_buttonHeld;
    core::ClockTimer m_timer;
    bool m_dragOver = false;
    std::optional<core::Date> m_dragEndedAt;
    bool m_dragArrived = false;
};

}  // namespace app
