// A press elsewhere that may begin a drag onto the popover: the closing waits for
// the button, and a drag that reaches the popover, before or after the late news
// of the press, keeps it.

#include "shell/OutsidePress.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

namespace {

using Decision = app::OutsidePress::Decision;

class OutsidePressing : public ::testing::Test {
protected:
    OutsidePressing() {
        QObject::connect(&press, &app::OutsidePress::closeDue, [this] { ++closes; });
        QObject::connect(&press, &app::OutsidePress::keptOpen, [this] { ++keeps; });
    }

    // Lets the seconds pass in the steps the press looks at the button.
    void pass(double seconds) {
        for (double gone = 0; gone < seconds; gone += app::OutsidePress::kLookEverySeconds)
            clock.advance(app::OutsidePress::kLookEverySeconds);
    }
    void release() {
        held = false;
        pass(app::OutsidePress::kLookEverySeconds);
    }

    core::ScopedTestClock clock{core::Date(1773131400)};
    bool held = false;
    app::OutsidePress press{[this] { return held; }};
    int closes = 0;
    int keeps = 0;
};

TEST_F(OutsidePressing, APressWhoseButtonIsUpClosesAtOnceAndAHeldOneOnItsRelease) {
    EXPECT_EQ(press.deactivated(), Decision::close);
    pass(1);
    EXPECT_EQ(closes + keeps, 0) << "the caller closed at once: nothing more is said";

    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    pass(30);
    EXPECT_EQ(closes, 0) << "closed while the button was down";
    release();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(keeps, 0);
    EXPECT_FALSE(press.isHolding());
    pass(1);
    EXPECT_EQ(closes, 1) << "once";
}

TEST_F(OutsidePressing, ADragOfAFileOrImageOverThePopoverKeepsItWhicheverComesFirst) {
    // The drag comes over the popover while the button is down.
    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    press.dragOver();
    press.dragEnded();
    pass(2);
    release();
    EXPECT_EQ(keeps, 1);
    EXPECT_EQ(closes, 0);

    // Over the popover before the news of the press came: the drag is under way.
    press.forget();
    press.dragOver();
    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    release();
    EXPECT_EQ(keeps, 2);

    // Dropped, and the button up, before the news: the drop is shown.
    press.forget();
    press.dragOver();
    clock.advance(0.2);
    press.dragEnded();
    clock.advance(0.4);
    held = false;
    EXPECT_EQ(press.deactivated(), Decision::keep);
    EXPECT_EQ(closes, 0);
}

TEST_F(OutsidePressing, TheKeyboardsReturnToldDuringTheDragLeavesTheDragCountingOnceForTheNewsAfterIt) {
    // Qt tells of the keyboard the opening gave the popover only once the drag is over it.
    press.dragOver();
    press.keyboardBack();
    press.dragEnded();
    clock.advance(0.3);
    EXPECT_EQ(press.deactivated(), Decision::keep) << "the drop closed the popover it was shown in";

    clock.advance(0.5);
    EXPECT_EQ(press.deactivated(), Decision::close) << "a click elsewhere after the drop closes as ever";

    // The keyboard back while a press waited for its release: that press is over.
    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    press.keyboardBack();
    EXPECT_FALSE(press.isHolding());
    release();
    pass(1);
    EXPECT_EQ(closes + keeps, 0);
}

TEST_F(OutsidePressing, ADragThatEndedLongAgoOrWasForgottenCountsForNothing) {
    press.dragOver();
    press.dragEnded();
    clock.advance(app::OutsidePress::kLateNewsSeconds + 1);
    EXPECT_EQ(press.deactivated(), Decision::close) << "a click elsewhere later closes as ever";

    press.dragOver();
    press.forget();  // the popover closed and opened anew
    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    release();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(keeps, 0);

    // A press that is forgotten while its button is down says nothing at its release.
    held = true;
    ASSERT_EQ(press.deactivated(), Decision::wait);
    press.forget();
    EXPECT_FALSE(press.isHolding());
    release();
    pass(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(keeps, 0);
}

}  // namespace
