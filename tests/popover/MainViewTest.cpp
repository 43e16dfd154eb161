#include "PopoverTestSupport.h"
#include "EventLoop.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "design/widgets/CappedHeightView.h"
#include "popover/PopoverFooterView.h"
#include "popover/PopoverMainView.h"
#include "popover/RemindersSectionView.h"
#include "popover/UpNextView.h"
#include "popover/EventRowView.h"
#include "state/Updater.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using app::PopoverRoute;
using platform::EntityType;
using popover::PopoverMainView;
using popovertest::local;

namespace {

// Tuesday 10 March 2026 at noon, in a window of the popover's width.
class MainScreen : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    MainScreen() : ScreenEnvironment(local(2026, 3, 10, 12)) {
        settings.setFirstWeekday(app::FirstWeekday::monday);
        work = ek.addCalendar(EntityType::Event, u"Work"_s, popovertest::kBlue);
        list = ek.addCalendar(EntityType::Reminder, u"Inbox"_s);
        appState.setSelectedDate(local(2026, 3, 10));
        appState.setDisplayedMonth(local(2026, 3, 10));
    }

    void SetUp() override { ASSERT_EQ(testsupport::missingFontFamilies(), QStringList()); }

    void addEvent(const QString& title, core::Date start, double minutes = 45) {
        ek.addEvent(storetest::timedEvent(work, title, start, minutes));
    }
    void addReminder(const QString& title, int day) {
        ek.addReminder(storetest::reminder(list, title, core::DateComponents{.year = 2026, .month = 3, .day = day}));
    }
    void load() {
        store.reload();
        QCoreApplication::processEvents();
    }
    PopoverMainView& view() {
        if (!m_window) {
            m_window = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(m_window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            m_view = new PopoverMainView(environment, app::Updater::shared(), m_window.get());
            m_view->setQuit([this] { ++quits; });
            layout->addWidget(m_view, 0, Qt::AlignTop);
            m_window->resize(364, 900);
            m_window->show();
            settle();
        }
        return *m_view;
    }
    QWidget& window() { return *m_window; }
    // Queued measurements run and the view takes the height it wants.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        m_view->resize(364, m_view->heightForWidth(364));
        QCoreApplication::processEvents();
    }
    int height() { return view().heightForWidth(364); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window().focusWidget() ? window().focusWidget() : &window(), static_cast<Qt::Key>(key),
                        modifiers);
    }
    void screenshot(const QString& name) {
        for (const bool dark : {false, true}) {
            settle();
            EXPECT_TRUE(testsupport::rendersAsReference(view(), 364, dark, name));
        }
    }

    platform::PlatformCalendar work;
    platform::PlatformCalendar list;
    int quits = 0;

private:
    std::unique_ptr<QWidget> m_window;
    PopoverMainView* m_view = nullptr;
};

TEST_F(MainScreen, ADayThatFitsShowsEverythingAndOnlyTheAgendaScrollsBeyondTheCap) {
    addEvent(u"Standup"_s, local(2026, 3, 10, 14));
    addEvent(u"Design review"_s, local(2026, 3, 10, 16));
    addReminder(u"Water the plants"_s, 10);
    load();
    design::CappedHeightView& column = view().column();
    const int natural = column.naturalHeight(364);
    EXPECT_EQ(height(), natural);
    EXPECT_FALSE(column.isScrolling());
    screenshot(u"main-short"_s);

    // One pixel of room to spare: everything shows; one too few: the cap holds and the agenda scrolls.
    appState.setPopoverMaxHeight(natural + 1);
    settle();
    EXPECT_EQ(height(), natural);
    EXPECT_FALSE(column.scrollBar()->isVisible());
    appState.setPopoverMaxHeight(natural - 1);
    settle();
    EXPECT_EQ(height(), natural - 1);
    EXPECT_TRUE(column.isScrolling());
    EXPECT_TRUE(column.scrollBar()->isVisible());

    // The header and the footer keep their heights; the agenda gives up what is missing.
    appState.setPopoverMaxHeight(400);
    settle();
    EXPECT_EQ(height(), 400);
    const int top = design::wantedHeight(*column.top(), 364);
    const int bottom = design::wantedHeight(*column.bottom(), 364);
    EXPECT_EQ(column.top()->height(), top);
    EXPECT_EQ(column.bottom()->height(), bottom);
    EXPECT_EQ(column.bottom()->geometry().bottom(), 399);
    EXPECT_EQ(column.scrollArea()->height(), 400 - top - bottom);
    EXPECT_GT(column.scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(MainScreen, ABusyDayReachesTheCapAndScrolls) {
    for (int hour = 8; hour < 20; ++hour)
        addEvent(u"Meeting at %1"_s.arg(hour), local(2026, 3, 10, hour, 15), 40);
    for (int day = 6; day <= 10; ++day)
        addReminder(u"Reminder due on the %1th"_s.arg(day), day);
    load();
    EXPECT_EQ(height(), 680);
    design::CappedHeightView& column = view().column();
    EXPECT_TRUE(column.isScrolling());
    screenshot(u"main-overflowing"_s);

    // Scrolled to its end the middle shows the reminders; the header and the footer stay put.
    const QRect header = column.top()->geometry();
    const QRect footer = column.bottom()->geometry();
    column.scrollBar()->setValue(column.scrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(column.top()->geometry(), header);
    EXPECT_EQ(column.bottom()->geometry(), footer);
    ASSERT_NE(view().reminders(), nullptr);
    const QWidget* last = view().reminders()->rows().back();
    const QRect shown(last->mapTo(column.scrollArea()->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(column.scrollArea()->viewport()->rect().contains(shown)) << "the last reminder row is in view";
    screenshot(u"main-overflowing-scrolled"_s);
}

TEST_F(MainScreen, WithRemindersSwitchedOffTheAgendaEndsTheMiddle) {
    addReminder(u"Water the plants"_s, 10);
    load();
    ASSERT_NE(view().reminders(), nullptr);
    const int withReminders = height();
    const int section = view().reminders()->height();
    EXPECT_GT(section, 0);

    settings.setShowReminders(false);
    settle();
    EXPECT_EQ(view().reminders(), nullptr);
    EXPECT_EQ(height(), withReminders - section);

    // Shown again, it starts anew.
    settings.setShowReminders(true);
    settle();
    ASSERT_NE(view().reminders(), nullptr);
    EXPECT_FALSE(view().reminders()->isExpanded());
    EXPECT_EQ(height(), withReminders);
}

TEST_F(MainScreen, AReminderRevealedOpensTheListOnlyWhenItIsAmongThoseItHides) {
    for (int i = 1; i <= 4; ++i)
        addReminder(u"Bill %1"_s.arg(i), 10);
    load();
    ASSERT_NE(view().reminders(), nullptr);
    const QList<QString> ids = [&] {
        QList<QString> result;
        for (const model::ODReminder& reminder : store.reminders())
            result << reminder.id;
        return result;
    }();
    appState.revealReminder(ids.front());
    appState.revealReminder(u"not a reminder"_s);
    settle();
    EXPECT_FALSE(view().reminders()->isExpanded());
    appState.revealReminder(ids.back());
    settle();
    EXPECT_TRUE(view().reminders()->isExpanded());
    EXPECT_EQ(view().reminders()->rows().size(), 4u);
}

// A click on a reminder's notice on a busy day: the reminder, under the day's many rows and among those the list
// hides, shows once the popover has opened, wherever the agenda was scrolled to and while its rows are still being
// made; until the user scrolls.
TEST_F(MainScreen, AReminderRevealedOnABusyDayIsScrolledIntoViewAndKeptThereUntilTheUserScrolls) {
    for (int i = 0; i < 40; ++i)
        addEvent(u"Booking %1"_s.arg(i, 2, 10, QChar(u'0')), local(2026, 3, 10, 13).addingTimeInterval(i * 15 * 60.0),
                 15);
    for (int i = 1; i <= 4; ++i)
        addReminder(u"Bill %1"_s.arg(i), 10);
    load();
    design::CappedHeightView& column = view().column();
    QScrollBar& scrolling = *column.scrollArea()->verticalScrollBar();
    auto* agenda = view().findChild<popover::UpNextView*>();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return agenda->findChildren<popover::EventRowView*>().size() >= 40; }, 5000));
    settle();
    scrolling.setValue(scrolling.maximum() / 3);
    // Shown again, the agenda makes its rows anew, a turn's share at a time.
    window().hide();
    agenda->letGoOfPieces();
    window().show();
    const QString last = store.reminders().back().id;
    appState.revealReminder(last);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return agenda->findChildren<popover::EventRowView*>().size() >= 40; }, 5000));
    settle();
    ASSERT_NE(view().reminders(), nullptr);
    const QWidget* row = view().reminders()->rowOf(last);
    ASSERT_NE(row, nullptr);
    const auto inView = [&] {
        const QRect shown(row->mapTo(column.scrollArea()->viewport(), QPoint(0, 0)), row->size());
        return column.scrollArea()->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(inView()) << "the reminder revealed is in view";
    screenshot(u"main-reminder-revealed"_s);

    // Scrolled by the user, it stays where the user left it, whatever comes into the day.
    scrolling.triggerAction(QAbstractSlider::SliderToMinimum);
    addEvent(u"Late booking"_s, local(2026, 3, 10, 23, 30), 15);
    load();
    settle();
    EXPECT_EQ(scrolling.value(), 0);
}

// Tab from the agenda's first row on: every row of a day longer than the screen, each followed by its own place
// link, in the order the day shows them, the whole agenda as one stretch of the Tab order between the month and
// what follows it, also once an event has been added in the middle of the day.
TEST_F(MainScreen, TabWalksABusyDaysRowsInTheirOrderAndLeavesTheAgendaOnce) {
    for (int i = 0; i < 60; ++i) {
        auto event = storetest::timedEvent(work, u"Booking %1"_s.arg(i, 2, 10, QChar(u'0')),
                                           local(2026, 3, 10, 12, 30).addingTimeInterval(i * 10 * 60.0), 30);
        if (i % 7 == 0)
            event.location = u"Room %1"_s.arg(i);
        ek.addEvent(event);
    }
    addReminder(u"Water the plants"_s, 10);
    load();
    view();
    auto* agenda = view().findChild<popover::UpNextView*>();
    ASSERT_TRUE(agenda);
    const auto allRowsMade = [&] { return agenda->findChildren<popover::EventRowView*>().size() >= 60; };
    ASSERT_TRUE(testsupport::waitUntil(allRowsMade, 5000));
    settle();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    const auto expectOneStretchInOrder = [&](int rows) {
        // The order a reader of the screen expects: rows top to bottom, a row's place after the row.
        QList<popover::EventRowView*> ordered = agenda->findChildren<popover::EventRowView*>();
        ordered.removeIf([](const QWidget* row) { return !row->isVisible(); });
        std::sort(ordered.begin(), ordered.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        ASSERT_EQ(ordered.size(), rows);
        QStringList expected;
        for (popover::EventRowView* row : ordered) {
            expected << row->accessibleName();
            if (QAbstractButton* link = row->locationLink())
                expected << link->accessibleName();
        }
        ordered.front()->setFocus(Qt::TabFocusReason);
        QStringList walked;
        QWidget* focus = QApplication::focusWidget();
        // Round the whole window once: the agenda must be met as one stretch.
        int stretches = 0;
        bool inAgenda = false;
        for (int step = 0; step < 400; ++step) {
            const bool inside = focus && agenda->isAncestorOf(focus);
            if (inside && !inAgenda)
                ++stretches;
            inAgenda = inside;
            if (inside && stretches == 1)
                walked << focus->accessibleName();
            press(Qt::Key_Tab);
            focus = QApplication::focusWidget();
            if (focus == ordered.front())
                break;
        }
        EXPECT_EQ(focus, ordered.front()) << "Tab comes round to the first row";
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(stretches, 1) << "the agenda is one stretch of the Tab order";
    };
    expectOneStretchInOrder(60);

    auto late = storetest::timedEvent(work, u"Booking 20b"_s, local(2026, 3, 10, 15, 55), 30);
    late.location = u"Annex"_s;
    ek.addEvent(late);
    load();
    ASSERT_TRUE(testsupport::waitUntil([&] { return agenda->findChildren<popover::EventRowView*>().size() >= 61; }, 5000));
    settle();
    expectOneStretchInOrder(61);

    // Its rows let go of while the screen is hidden, their Tab order goes with them; shown again, the rows made anew
    // are linked as the first ones were.
    view().hide();
    ASSERT_TRUE(agenda->letGoOfPieces());
    view().show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return agenda->findChildren<popover::EventRowView*>().size() >= 61; }, 5000));
    settle();
    expectOneStretchInOrder(61);
}

TEST_F(MainScreen, KeysReachTheHandlerOnlyWhileTheScreenShowsAndNeverATextField) {
    view();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(view().isMonitoringKeys());

    // Shown, hidden and shown again: one monitor, so one press moves one day.
    view().hide();
    EXPECT_FALSE(view().isMonitoringKeys());
    view().show();
    view().hide();
    view().show();
    QCoreApplication::processEvents();
    press(Qt::Key_Right);
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 11));

    auto* field = new QLineEdit(&window());
    field->show();
    field->setFocus();
    press(Qt::Key_A);
    EXPECT_EQ(field->text(), u"a"_s);
    press(Qt::Key_Right);
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 11));
    delete field;

    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    press(Qt::Key_A);
    EXPECT_EQ(appState.route(), PopoverRoute::quickCreate());
    EXPECT_EQ(appState.quickCreateText(), u"a"_s);

    // The screen has gone (another route shows): nothing more reaches the handler.
    view().hide();
    QCoreApplication::processEvents();
    appState.setRoute(PopoverRoute::main());
    press(Qt::Key_Right);
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 11));
}

}  // namespace
