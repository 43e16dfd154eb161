/*
 * Exercises UpNextView, the agenda of the selected day, over a FakeEventStore in a
 * ScreenEnvironment whose clock the tests move. Free helpers read the view as a user sees it.
 * shown<T>() lists visible widgets of one type from top to bottom after flushing pending layouts,
 * rowTitles and buttonNamed build on it, and pixelsLike and onSurface count theme-colored pixels
 * in renders. The UpNextScreen fixture lets a test add events first and builds the view lazily in
 * view(), which reloads the store. The tests cover the minute tick and the highlight, the earlier
 * group and its fade, rows made over several event-loop turns, redraw counts, the empty and
 * no-calendar states, and a rendered busy day.
 */
#include "AnimationClock.h"
#include "EventLoop.h"
#include "PopoverTestSupport.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "design/widgets/JoinButton.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/Painting.h"
#include "model/Drafts.h"
#include "popover/AllDayPill.h"
#include "popover/EmptyStateView.h"
#include "popover/EventRowView.h"
#include "popover/UpNextView.h"

#include <QImage>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::EntityType;
using popover::EventRowView;
using popover::UpNextView;
using popovertest::local;

namespace {

// What the view shows now, in order, leaving out pieces on their way out.
template <class T>
QList<T*> shown(QWidget& root) {
    // Pending layout requests are delivered first so positions are current. Widgets hidden on
    // their way out fail isVisibleTo and are left out.
    QCoreApplication::sendPostedEvents(&root, QEvent::LayoutRequest);
    QList<T*> result;
    for (T* widget : root.findChildren<T*>())
        if (widget->isVisibleTo(&root))
            result << widget;
    // Sorting is by each widget's top edge in the root's coordinates, so the list follows the
    // on-screen order whatever the widget tree looks like.
    std::sort(result.begin(), result.end(), [&](T* a, T* b) {
        return a->mapTo(&root, QPoint()).y() < b->mapTo(&root, QPoint()).y();
    });
    return result;
}

QStringList rowTitles(QWidget& root) {
    QStringList titles;
    for (const EventRowView* row : shown<EventRowView>(root))
        titles << row->input().event.title;
    return titles;
}

// Returns the first visible button whose accessible name starts with the prefix, or nullptr when
// none does. A short prefix such as "Next:" thus tests for any such button.
QAbstractButton* buttonNamed(QWidget& root, const QString& prefix) {
    for (QAbstractButton* button : shown<QAbstractButton>(root))
        if (button->accessibleName().startsWith(prefix))
            return button;
    return nullptr;
}

// Tuesday 10 March 2026, noon, in Berlin.
class UpNextScreen : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The store is not reloaded here. view() does that, after each test has added its events.
    UpNextScreen() : ScreenEnvironment(local(2026, 3, 10, 12)) {
        work = ek.addCalendar(EntityType::Event, u"Work"_s, popovertest::kBlue);
        home = ek.addCalendar(EntityType::Event, u"Home"_s, popovertest::kGreen);
        appState.setSelectedDate(local(2026, 3, 10));
    }

    void SetUp() override { ASSERT_EQ(testsupport::missingFontFamilies(), QStringList()); }

    platform::PlatformEvent add(const QString& title, core::Date start, double minutes,
                                const platform::PlatformCalendar* calendar = nullptr) {
        // Without a calendar argument the event goes into the work calendar.
        return ek.addEvent(storetest::timedEvent(calendar ? *calendar : work, title, start, minutes));
    }
    // Adds the current user as an attendee with participant status 3. These are the events the
    // tests expect the highlight to skip.
    void addDeclined(const QString& title, core::Date start, double minutes) {
        auto e = storetest::timedEvent(work, title, start, minutes);
        platform::PlatformParticipant me;
        me.name = u"Me"_s;
        me.isCurrentUser = true;
        me.participantStatus = 3;
        e.attendees.push_back(me);
        ek.addEvent(e);
    }

    // The store is reloaded right before the view is built, so every event added earlier is read.
    // The height comes from heightForWidth at the fixed width of 364.
    UpNextView& view() {
        if (!m_view) {
            store.reload();
            m_view = std::make_unique<UpNextView>(store, appState, settings, workspace);
            m_view->resize(364, m_view->heightForWidth(364));
            m_view->show();
        }
        return *m_view;
    }
    // Yields "none" when nothing is highlighted, so a failed comparison still prints readably.
    QString highlighted() {
        const EventRowView* row = view().highlightedRow();
        return row ? row->input().event.title : u"none"_s;
    }

    // Renders the agenda on the popover's surface; kept for looking at when
    // ORBITDAY_SCREENSHOTS names a folder.
    QImage screenshot(const QString& name, bool dark) { return testsupport::renderOnSurface(view(), 364, dark, name); }

    platform::PlatformCalendar work;
    platform::PlatformCalendar home;

private:
    std::unique_ptr<UpNextView> m_view;
};

// A pixel counts when each of its red, green and blue channels is within 7 of the color; alpha is
// ignored.
int pixelsLike(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - color.red()) < 8 && std::abs(pixel.green() - color.green()) < 8 &&
                     std::abs(pixel.blue() - color.blue()) < 8;
        }
    return count;
}

// A translucent token as it shows on the popover's surface.
QColor onSurface(const design::DynamicColor& token, design::Appearance appearance) {
    const QColor top = design::toQColor(token.resolve(appearance));
    const QColor bottom = design::toQColor(design::Theme::surface().resolve(appearance));
    const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a * top.alphaF() + b * (1 - top.alphaF()))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

TEST_F(UpNextScreen, TheHighlightPassesOnAtTheMinuteAnEventEndsAndSkipsOneTheUserDeclined) {
    // Retro runs 11:30 to 12:05. The declined pitch runs 11:45 to 12:45 and is under way at noon.
    add(u"Retro"_s, local(2026, 3, 10, 11, 30), 35);
    addDeclined(u"Vendor pitch"_s, local(2026, 3, 10, 11, 45), 60);
    add(u"Planning"_s, local(2026, 3, 10, 13), 30);
    EXPECT_EQ(highlighted(), u"Retro"_s);
    EXPECT_EQ(rowTitles(view()), (QStringList{u"Retro"_s, u"Vendor pitch"_s, u"Planning"_s}));

    // At 12:04 Retro still holds the highlight. One minute on, it has ended and moves into the
    // earlier group, which the button now counts as one.
    clock.advance(4 * 60);
    EXPECT_EQ(highlighted(), u"Retro"_s) << "a minute before its end";
    clock.advance(60);
    // Retro is over; the pitch under way is declined, so Planning takes the highlight.
    EXPECT_EQ(view().now(), local(2026, 3, 10, 12, 5));
    EXPECT_EQ(highlighted(), u"Planning"_s);
    EXPECT_EQ(rowTitles(view()), (QStringList{u"Vendor pitch"_s, u"Planning"_s}));
    ASSERT_TRUE(buttonNamed(view(), u"Show 1 earlier events"_s));
}

TEST_F(UpNextScreen, ShownBetweenTwoMinutesTheAgendaStillTurnsOverOnTheNextOne) {
    // Retro ends at 12:01. The view is first shown at 12:00:30, and the next tick must come at the
    // minute boundary, 30 s later, rather than a full minute after it was shown.
    add(u"Retro"_s, local(2026, 3, 10, 11, 30), 31);
    add(u"Planning"_s, local(2026, 3, 10, 13), 30);
    clock.set(local(2026, 3, 10, 12).addingTimeInterval(30));
    EXPECT_EQ(highlighted(), u"Retro"_s);

    clock.advance(30);
    EXPECT_EQ(view().now(), local(2026, 3, 10, 12, 1));
    EXPECT_EQ(highlighted(), u"Planning"_s) << "Retro ended on the minute";
}

TEST_F(UpNextScreen, TheEarlierGroupStaysOpenAcrossMinutesButClosesForANewlySelectedDay) {
    // Gym and Standup are over by noon and fold into the earlier group. The Thursday event is on
    // another day and never shows here.
    add(u"Gym"_s, local(2026, 3, 10, 7), 60);
    add(u"Standup"_s, local(2026, 3, 10, 9, 30), 15);
    add(u"Planning"_s, local(2026, 3, 10, 14), 30);
    add(u"Thursday"_s, local(2026, 3, 12, 9), 30);
    EXPECT_EQ(rowTitles(view()), QStringList{u"Planning"_s});

    QAbstractButton* earlier = buttonNamed(view(), u"Show 2 earlier events"_s);
    ASSERT_TRUE(earlier);
    QTest::mouseClick(earlier, Qt::LeftButton);
    EXPECT_TRUE(view().showsEarlier());
    EXPECT_EQ(rowTitles(view()), (QStringList{u"Gym"_s, u"Standup"_s, u"Planning"_s}));
    EXPECT_TRUE(buttonNamed(view(), u"Hide 2 earlier events"_s));

    // Three minute ticks leave the opened group open.
    clock.advance(3 * 60);
    EXPECT_TRUE(view().showsEarlier()) << "the minute does not fold it";
    EXPECT_EQ(rowTitles(view()).size(), 3);
    // Today chosen again (Today, T, its own cell): the same day, no new one.
    appState.goToToday();
    appState.setSelectedDate(local(2026, 3, 10));
    EXPECT_TRUE(view().showsEarlier()) << "the same day selected again";

    // Another day folds the group, and coming back shows it folded.
    appState.setSelectedDate(local(2026, 3, 12));
    EXPECT_FALSE(view().showsEarlier());
    appState.setSelectedDate(local(2026, 3, 10));
    EXPECT_EQ(rowTitles(view()), QStringList{u"Planning"_s});
}

TEST_F(UpNextScreen, EarlierRowsFadeInUnlessTheUserAsksForReducedMotion) {
    add(u"Gym"_s, local(2026, 3, 10, 7), 60);
    // Opens the group, reads Gym's opacity, then closes the group again, so each call starts from
    // the same state. It gives -1 unless exactly one row shows.
    const auto gymOpacity = [&] {
        QTest::mouseClick(buttonNamed(view(), u"Show 1 earlier events"_s), Qt::LeftButton);
        const auto rows = shown<EventRowView>(view());
        const qreal opacity = rows.size() == 1 ? rows.front()->opacity() : -1;
        QTest::mouseClick(buttonNamed(view(), u"Hide 1 earlier events"_s), Qt::LeftButton);
        return opacity;
    };
    // With animation the row starts near transparent. With reduced motion it shows at once at its
    // dimmed 0.45.
    EXPECT_LT(gymOpacity(), 0.1);
    design::Theme::setAppearance({.reduceMotion = true});
    EXPECT_DOUBLE_EQ(gymOpacity(), 0.45);
    design::Theme::setAppearance({});
}

// A morning of bookings every ten minutes, more rows than one turn of the event loop makes: opened, the earlier
// group's rows come over several turns, and each fades in from nothing to its dimmed look, those made first too
// (a later turn must not cut their fade short).
TEST_F(UpNextScreen, EveryRowOfALongEarlierGroupFadesInWhicheverTurnMadeIt) {
    // Sixty-six five-minute bookings ten minutes apart from midnight are all over by noon, so all
    // of them sit in the earlier group.
    for (int i = 0; i < 66; ++i)
        add(u"Booking %1"_s.arg(i), local(2026, 3, 10).addingTimeInterval(i * 10 * 60.0), 5);
    add(u"Planning"_s, local(2026, 3, 10, 14), 30);
    // Drives animations by hand, so no fade advances until advance() is called.
    testsupport::AnimationClock animations;
    QTest::mouseClick(buttonNamed(view(), u"Show 66 earlier events"_s), Qt::LeftButton);
    const auto rows = [&] { return shown<EventRowView>(view()); };
    // The rows shown after the click must be fewer than all 67. The wait then allows up to 5000 ms
    // for the rest.
    const int firstTurn = static_cast<int>(rows().size());
    EXPECT_LT(firstTurn, 67) << "a long group comes over more than one turn";
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows().size() == 67; }, 5000));
    for (const EventRowView* row : rows()) {
        if (row->input().event.title != u"Planning"_s) {
            // Every earlier row, including those made on the first turn, must still be
            // transparent.
            EXPECT_LT(row->opacity(), 0.01) << row->input().event.title.toStdString() << " starts transparent";
        }
    }

    // After 400 ms every earlier row ends at 0.45 and Planning stays fully opaque.
    animations.advance(400);
    for (const EventRowView* row : rows())
        EXPECT_DOUBLE_EQ(row->opacity(), row->input().event.title == u"Planning"_s ? 1.0 : 0.45)
            << row->input().event.title.toStdString();
}

// A busy day's rows come over several turns: an event renamed, and the next minute, while they are still being made
// show in every row, those made before among them, and the day stays in its order.
TEST_F(UpNextScreen, WhatChangesWhileABusyDaysRowsAreMadeShowsInEveryRow) {
    std::vector<platform::PlatformEvent> added;
    QStringList titles;
    // Eighty bookings five minutes apart from 12:30. The titles are zero-padded to two digits so
    // the expected list reads in the same order.
    for (int i = 0; i < 80; ++i) {
        titles << u"Booking %1"_s.arg(i, 2, 10, QChar(u'0'));
        added.push_back(add(titles.back(), local(2026, 3, 10, 12, 30).addingTimeInterval(i * 5 * 60.0), 30));
    }
    const auto rows = [&] { return shown<EventRowView>(view()); };
    ASSERT_LT(rows().size(), 80) << "a busy day comes over more than one turn";

    // The fourth booking is renamed through ek, and the expected list follows, while the rows are
    // still being made.
    platform::PlatformEvent renamed = *ek.event(added[3].eventIdentifier);
    renamed.title = titles[3] = u"Renamed"_s;
    ek.saveEvent(renamed, platform::Span::ThisEvent, true);
    store.reload();
    QCoreApplication::processEvents();
    ASSERT_LT(rows().size(), 80);
    // A minute tick lands while rows are still being made. Once all 80 exist, each row, earlier
    // ones included, must carry the new name and the view's current minute.
    clock.advance(60);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows().size() == 80; }, 5000));
    EXPECT_EQ(rowTitles(view()), titles);
    EXPECT_EQ(view().now(), local(2026, 3, 10, 12, 1));
    for (const EventRowView* row : rows())
        EXPECT_EQ(row->input().now, view().now()) << row->input().event.title.toStdString();
}

// The popover closed, the agenda does nothing: no minute tick waits, nothing is redrawn, whatever the hour or the
// calendars do; opened again it shows the day as it is then, drawing once, and not at all when nothing changed.
TEST_F(UpNextScreen, HiddenTheAgendaWaitsForNoMinuteAndIsDrawnAgainOnlyWhenItShowsSomethingNew) {
    add(u"Retro"_s, local(2026, 3, 10, 11, 30), 35);
    add(u"Planning"_s, local(2026, 3, 10, 13), 30);
    EXPECT_EQ(highlighted(), u"Retro"_s);
    // The pending timers while shown, counting the minute tick.
    const int timersShown = clock.clock().pendingTimers();
    const int drawn = view().redraws();

    view().hide();
    // Hiding cancels exactly the minute tick.
    EXPECT_EQ(clock.clock().pendingTimers(), timersShown - 1) << "no minute tick while hidden";
    // While hidden, ten minutes pass and Lunch is added and read, yet the view neither redraws nor
    // moves its minute.
    clock.advance(10 * 60);
    add(u"Lunch"_s, local(2026, 3, 10, 12, 30), 30);
    store.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().redraws(), drawn) << "nothing hidden is redrawn";
    EXPECT_EQ(view().now(), local(2026, 3, 10, 12));

    // Showing again draws exactly once at 12:10. Retro ended at 12:05, so Lunch is next, and the
    // minute tick is pending again.
    view().show();
    EXPECT_EQ(view().redraws(), drawn + 1);
    EXPECT_EQ(view().now(), local(2026, 3, 10, 12, 10));
    EXPECT_EQ(highlighted(), u"Lunch"_s) << "Retro is over, Lunch comes next";
    EXPECT_EQ(rowTitles(view()), (QStringList{u"Lunch"_s, u"Planning"_s}));
    EXPECT_EQ(clock.clock().pendingTimers(), timersShown) << "shown, it waits for the next minute again";

    // Closed and opened within the minute with nothing changed meanwhile (the access announced again, as each
    // opening's reload does): not drawn.
    view().hide();
    clock.advance(20);
    emit store.eventAccessChanged();
    QCoreApplication::processEvents();
    view().show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().redraws(), drawn + 1);
    clock.advance(40);
    EXPECT_EQ(view().redraws(), drawn + 2) << "the next minute turns it over";
}

// One event of a day longer than a turn makes is saved renamed and moved: the rows of the others stay the very widgets
// they were, and the agenda shows what one drawn afresh shows, the event under its new name in its new place.
TEST_F(UpNextScreen, ASaveOfOneEventLeavesEveryOtherRowInPlaceAndShowsWhatAFreshAgendaShows) {
    // Forty five-minute bookings every ten minutes, from 12:10 to 18:40.
    for (int i = 0; i < 40; ++i)
        add(u"Booking %1"_s.arg(i), local(2026, 3, 10, 12).addingTimeInterval((i + 1) * 10 * 60.0), 5);
    const auto rows = [](UpNextView& agenda) { return shown<EventRowView>(agenda); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows(view()).size() == 40; }));
    // Keyed by event id, to compare widget identity after the save.
    QHash<QString, EventRowView*> before;
    for (EventRowView* row : rows(view()))
        before.insert(row->input().event.id, row);

    const model::ODEvent third = rows(view())[3]->input().event;
    model::EventDraft draft = model::EventDraft::fromEvent(third);
    draft.title = u"Moved booking"_s;
    // The 12:40 booking moves 205 minutes later, to 16:05. Twenty-three bookings start before that
    // once it has left its old place, so it lands at index 23.
    draft.start = third.start.addingTimeInterval(205 * 60.0);
    draft.end = third.end.addingTimeInterval(205 * 60.0);
    store.update(third.id, draft, model::EditSpan::thisEvent, model::EventDraft::fromEvent(third));
    QCoreApplication::processEvents();

    const QList<EventRowView*> after = rows(view());
    ASSERT_EQ(after.size(), 40);
    int kept = 0;
    // Each of the 39 unchanged rows must be the same widget as before.
    for (EventRowView* row : after) {
        if (row->input().event.title != u"Moved booking"_s) {
            EXPECT_EQ(before.value(row->input().event.id), row) << row->input().event.title.toStdString();
            ++kept;
        }
    }
    EXPECT_EQ(kept, 39);
    EXPECT_EQ(rowTitles(view()).indexOf(u"Moved booking"_s), 23);

    // A new agenda over the same store is the reference, and each row's input must match at the
    // same index.
    UpNextView fresh(store, appState, settings, workspace);
    fresh.resize(364, fresh.heightForWidth(364));
    fresh.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows(fresh).size() == 40; }));
    const QList<EventRowView*> freshRows = rows(fresh);
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i]->input(), freshRows[i]->input()) << i;
}

// A sync's read in the background announces the calendars as it starts and its events once they are read: the
// agenda is drawn once, when they are, unless the calendars themselves changed.
TEST_F(UpNextScreen, TheSameCalendarsAnnouncedAgainDrawNothingAndChangedOnesDrawTheAgendaOnce) {
    add(u"Planning"_s, local(2026, 3, 10, 13), 30);
    const int drawn = view().redraws();
    // Announcing unchanged calendars must not redraw.
    emit store.calendarsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().redraws(), drawn);

    // A new calendar read from ek draws once. Announcing the same set again does not draw.
    ek.addCalendar(EntityType::Event, u"Synced"_s, popovertest::kGreen);
    store.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().redraws(), drawn + 1);
    emit store.calendarsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().redraws(), drawn + 1);
}

TEST_F(UpNextScreen, AnEmptyDayOffersTheEventAtTheFollowingMidnightAndOpensIt) {
    // The only event starts at the midnight that ends the selected empty day, and it is offered as
    // next and opened by its id.
    const auto launch = add(u"Midnight launch"_s, local(2026, 3, 14), 30);
    appState.setSelectedDate(local(2026, 3, 13));
    const auto empty = shown<popover::EmptyStateView>(view());
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty.front()->title(), u"Nothing on"_s);
    QAbstractButton* next = buttonNamed(view(), u"Next: Midnight launch"_s);
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(appState.route().eventID(), model::ODEvent::fromPlatform(launch).id);

    // A day in the past offers nothing.
    appState.setSelectedDate(local(2026, 3, 9));
    EXPECT_FALSE(buttonNamed(view(), u"Next:"_s));
    EXPECT_EQ(shown<popover::EmptyStateView>(view()).size(), 1);
}

TEST_F(UpNextScreen, WithNoCalendarSwitchedOnTheAgendaAsksForSomeAndOpensTheirSettings) {
    QStringList calls;
    // Both callbacks append to one list, so the check below also pins their order.
    appState.onClosePopover = [&] { calls << u"close"_s; };
    appState.onOpenSettings = [&](std::optional<app::SettingsTab> tab) {
        calls << u"settings:"_s + (tab ? app::rawValue(*tab) : u"none"_s);
    };
    add(u"Planning"_s, local(2026, 3, 10, 14), 30);
    // An empty set of enabled calendars brings up the prompt and hides all rows. Clicking closes
    // the popover and then opens settings on the calendars tab.
    settings.setEnabledCalendarIDs(app::CalendarIDSet{});
    EXPECT_TRUE(view().showsNoCalendarsPrompt());
    EXPECT_TRUE(rowTitles(view()).isEmpty());
    QAbstractButton* choose = buttonNamed(view(), u"Choose calendars"_s);
    ASSERT_TRUE(choose);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{u"close"_s, u"settings:calendars"_s}));

    // Clearing the setting to nullopt removes the prompt and shows Planning again.
    settings.setEnabledCalendarIDs(std::nullopt);
    EXPECT_FALSE(view().showsNoCalendarsPrompt());
    EXPECT_EQ(rowTitles(view()), QStringList{u"Planning"_s});
}

TEST_F(UpNextScreen, ABusyDayShowsPillsRowsAndTomorrowAndItsMeetingJoinsTheDetectedLink) {
    // The trip covers three days, so it is a pill today and again in tomorrow's section.
    auto trip = storetest::allDayEvent(home, u"Lisbon trip"_s, local(2026, 3, 9));
    trip.endDate = *core::Calendar().dateBySettingTime(23, 59, 59, local(2026, 3, 11));
    ek.addEvent(trip);
    ek.addEvent(storetest::allDayEvent(home, u"Anna's birthday"_s, local(2026, 3, 10)));
    add(u"Gym"_s, local(2026, 3, 10, 7), 60, &home);
    add(u"Standup"_s, local(2026, 3, 10, 9, 30), 15);
    auto review = storetest::timedEvent(work, u"Design review"_s, local(2026, 3, 10, 11, 30), 60);
    review.location = u"Room 4.2, Main building"_s;
    review.notes = u"Agenda in the doc. Join: https://acme.zoom.us/j/5551234?pwd=xyz"_s;
    ek.addEvent(review);
    auto budget = storetest::timedEvent(work, u"Budget sync"_s, local(2026, 3, 10, 14), 60);
    budget.url = QUrl(u"https://meet.google.com/abc-defg-hij"_s);
    ek.addEvent(budget);
    add(u"Interview"_s, local(2026, 3, 10, 14, 30), 60);
    addDeclined(u"All-hands"_s, local(2026, 3, 10, 16), 60);
    add(u"Quarterly planning with the partner team on the 2027 roadmap"_s, local(2026, 3, 10, 17), 30);
    add(u"\U0001F389 Team drinks \U0001F37B"_s, local(2026, 3, 10, 18, 30), 90, &home);
    add(u"Flight to Berlin"_s, local(2026, 3, 11, 9), 120, &home);

    const auto pills = shown<popover::AllDayPill>(view());
    // The trip shows again in tomorrow's section, on its last day.
    ASSERT_EQ(pills.size(), 3);
    EXPECT_EQ(pills[0]->rangeText(), u"9 Mon \u2192 11 Wed \u00B7 day 2 of 3"_s);
    EXPECT_EQ(pills[0]->symbol(), u"airplane"_s);
    EXPECT_EQ(pills[2]->rangeText(), u"9 Mon \u2192 11 Wed \u00B7 day 3 of 3"_s);
    // Clicking the middle pill 30 px from its left edge opens that pill's event.
    QTest::mouseClick(pills[1], Qt::LeftButton, {}, QPoint(30, pills[1]->height() / 2));
    EXPECT_EQ(appState.route().eventID(), pills[1]->event().id);
    appState.setRoute(app::PopoverRoute::main());

    // The review runs 11:30 to 12:30, so at noon it is the running row. Its join button opens the
    // link found in its notes, and the route stays main.
    EXPECT_EQ(highlighted(), u"Design review"_s);
    EventRowView* running = view().highlightedRow();
    ASSERT_TRUE(running->joinButton());
    QTest::mouseClick(running->joinButton(), Qt::LeftButton);
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(u"https://acme.zoom.us/j/5551234?pwd=xyz"_s)});
    EXPECT_TRUE(appState.route().is(app::PopoverRoute::Kind::main));

    // Tomorrow follows today, with its own rows.
    EXPECT_EQ(view().sections().size(), 2u);
    EXPECT_EQ(rowTitles(view()).last(), u"Flight to Berlin"_s);

    for (const bool dark : {false, true}) {
        const QImage image = screenshot(u"agenda-busy"_s, dark);
        EXPECT_TRUE(testsupport::matchesReference(image, dark ? u"agenda-busy-dark"_s : u"agenda-busy-light"_s));
        const design::Appearance appearance{.isDark = dark};
        // The pixel counts are lower bounds that show the progress bar and the overlap tag were
        // drawn in their theme colors. The tag's translucent color is first blended over the
        // surface.
        EXPECT_GT(pixelsLike(image, design::toQColor(design::Theme::teal())), 60) << "the progress bar";
        EXPECT_GT(pixelsLike(image, onSurface(design::Theme::amberSoft(), appearance)), 100) << "the overlap tag";
    }
}

TEST_F(UpNextScreen, AnEmptyTodayLooksCalm) {
    // Today is empty and the only event is later in the week, so the next button offers it. The
    // amber pixel count is a lower bound that shows the tile was drawn.
    add(u"Friday drinks"_s, local(2026, 3, 13, 18), 90);
    ASSERT_TRUE(buttonNamed(view(), u"Next: Friday drinks"_s));
    for (const bool dark : {false, true}) {
        const QImage image = screenshot(u"agenda-empty"_s, dark);
        EXPECT_TRUE(testsupport::matchesReference(image, dark ? u"agenda-empty-dark"_s : u"agenda-empty-light"_s));
        EXPECT_GT(pixelsLike(image, design::toQColor(design::Theme::amber())), 400) << "the tile";
    }
}

}  // namespace
