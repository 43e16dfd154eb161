/*
 * Checks the quick-create screen model by driving it as the user would and reading back its draft,
 * cards, day preview, conflicts and the events the fake store commits. Each test builds a model
 * through open(), which calls appear() and then setText(), so the model is live and subscribed
 * before the line is parsed. The clock, the fake event store, the app state and the settings come
 * from the shared screen environment, and the fixture's two calendars are registered there before
 * any test runs. Tests that add events call store.reload() so the model sees them. Tests that
 * depend on the screen being live call disappear() or destroy the model explicitly.
 */
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "design/values/Theme.h"
#include "platform/eventstore/EventStoreError.h"
#include "quickadd/QuickCreateModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using model::EventDraft;
using platform::EntityType;
using quickadd::NLParser;
using quickadd::QuickCreateModel;
using storetest::local;
using Card = QuickCreateModel::Card;

namespace {

// Tuesday 10 March 2026, 14:20 in Berlin.
class QuickCreate : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The fake clock is pinned before any member initialiser runs, so every default start below is
    // reckoned from 14:20 on that Tuesday.
    QuickCreate() : ScreenEnvironment(local(2026, 3, 10, 14, 20)) {}

    // The model only reads its route and the store's calendars, so the route is set to quick
    // create first and the store is reloaded to pick up the two calendars the member initialisers
    // added to the fake store.
    void SetUp() override {
        // Starting on this route lets the tests that expect the screen to stay open compare
        // against it, and lets the tests that expect an add to leave compare against main.
        appState.setRoute(app::PopoverRoute::quickCreate());
        store.reload();
    }

    // appear() runs before setText(), so any text handed over through the app state is replaced by
    // the given line. An empty default still goes through setText.
    std::unique_ptr<QuickCreateModel> open(const QString& text = {}) {
        auto created = std::make_unique<QuickCreateModel>(store, appState, settings);
        created->appear();
        created->setText(text);
        return created;
    }

    // The fake store only records the event; the reload makes the model's store see it and tell
    // the model, as a real change would.
    void addEvent(platform::PlatformEvent event) {
        ek.addEvent(std::move(event));
        store.reload();
    }

    // Reduces events or preview rows to their titles in order, so a whole ordering can be compared
    // in one assertion.
    static QStringList titles(const std::vector<model::ODEvent>& events) {
        QStringList result;
        for (const model::ODEvent& e : events)
            result << e.title;
        return result;
    }
    static QStringList titles(const std::vector<QuickCreateModel::PreviewItem>& items) {
        QStringList result;
        for (const auto& item : items)
            result << item.title;
        return result;
    }

    // Base classes are built before members, so ek already exists here. The distinct colours let
    // tests tell which calendar's colour a row or dot carries.
    platform::PlatformCalendar personal = ek.addCalendar(EntityType::Event, u"Personal"_s, core::Color::rgb(0, 160, 0));
    platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s, core::Color::rgb(0, 0, 200));
};

// --- The draft ------------------------------------------------------------------------------------

TEST_F(QuickCreate, AnEmptyLineIsAnUntitledHourFromTheNextWholeHourInTheDefaultCalendar) {
    // With no calendar in the settings, the store's own default is the one the draft should fall
    // back to.
    ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
    const auto quick = open();
    const EventDraft& draft = quick->draft();
    EXPECT_EQ(draft.title, u""_s);
    // At 14:20 the next whole hour is 15:00, and an untitled draft lasts one hour, to 16:00.
    EXPECT_EQ(draft.start, local(2026, 3, 10, 15));
    EXPECT_EQ(draft.end, local(2026, 3, 10, 16));
    EXPECT_FALSE(draft.isAllDay);
    EXPECT_EQ(draft.calendarID, work.calendarIdentifier);

    // The parser finds a date and a time and leaves no title words, yet the draft gets a fallback
    // title.
    quick->setText(u"tomorrow 9:30"_s);
    EXPECT_EQ(quick->draft().title, u"New event"_s) << "a line of only a date and a time still names the event";
    EXPECT_EQ(quick->draft().start, local(2026, 3, 11, 9, 30));
}

TEST_F(QuickCreate, TheDefaultStartMovesOnWithTheClockWhileTheScreenShows) {
    // 14:59:30: the next whole hour is 15:00, which is only thirty seconds away.
    clock.set(local(2026, 3, 10, 14, 59) + 30);
    const auto quick = open(u"Lunch"_s);
    ASSERT_EQ(quick->draft().start, local(2026, 3, 10, 15));
    // Ninety seconds later it is 15:01:00, so 15:00 has passed and the default start must roll
    // forward to 16:00 on its own.
    clock.advance(90);
    EXPECT_EQ(quick->draft().start, local(2026, 3, 10, 16)) << "15:00 is under way by now";
    EXPECT_EQ(quick->draft().end, local(2026, 3, 10, 17));
    // The saved event must carry the rolled-forward start, not the one computed when the screen
    // opened.
    quick->add();
    ASSERT_EQ(ek.committedEvents().size(), 1u);
    EXPECT_EQ(ek.committedEvents()[0].startDate, local(2026, 3, 10, 16));

    // Gone from the screen, it waits for no minute.
    const auto hidden = open(u"Tea"_s);
    // Once hidden, the model must stop following the clock. An hour later its start is still the
    // 16:00 it had when it was hidden.
    hidden->disappear();
    clock.advance(3600);
    EXPECT_EQ(hidden->draft().start, local(2026, 3, 10, 16));
}

TEST_F(QuickCreate, TheCalendarComesFromTheCardThenTheLineThenTheSettingThenTheStore) {
    ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
    settings.setDefaultCalendarID(personal.calendarIdentifier);
    // The line names no calendar, so the settings' Personal beats the store's Work default.
    const auto quick = open(u"Trip 12 nov all day"_s);
    EXPECT_EQ(quick->draft().calendarID, personal.calendarIdentifier);

    // An ID no calendar has is skipped rather than used, and the store's default takes over.
    settings.setDefaultCalendarID(u"deleted long ago"_s);
    EXPECT_EQ(quick->draft().calendarID, work.calendarIdentifier) << "an unusable setting falls to the store's default";

    quick->setText(u"Trip 12 nov all day /personal"_s);
    EXPECT_EQ(quick->draft().calendarID, personal.calendarIdentifier);
    // An override from the card beats the /personal written in the line.
    quick->setCalendarOverride(work.calendarIdentifier);
    EXPECT_EQ(quick->draft().calendarID, work.calendarIdentifier);
    // Editing the line must not clear the card's override.
    quick->setText(u"Trip 13 nov /personal"_s);
    EXPECT_EQ(quick->draft().calendarID, work.calendarIdentifier) << "the card's choice outlives a change of the line";
}

TEST_F(QuickCreate, ACardChangesOnlyItsOwnPartOfTheDraft) {
    const auto quick = open(u"Standup tomorrow 9:30 for 15m"_s);
    // Only the clock part of the time override is used. Its 1 January date is ignored, and the
    // 15-minute length from the line is kept.
    quick->setTimeOverride(local(2026, 1, 1, 14, 0));
    EXPECT_EQ(quick->draft().start, local(2026, 3, 11, 14));
    EXPECT_EQ(quick->draft().end, local(2026, 3, 11, 14, 15));

    quick->setTimeOverride(std::nullopt);
    // Likewise only the day of the date override is used: the 18:45 is dropped and the line's 9:30
    // remains.
    quick->setDateOverride(local(2026, 4, 2, 18, 45));
    EXPECT_EQ(quick->draft().start, local(2026, 4, 2, 9, 30));
    EXPECT_EQ(quick->draft().end, local(2026, 4, 2, 9, 45));

    quick->setText(u"Dentist fri 2-3pm at Smile Clinic"_s);
    quick->setDateOverride(std::nullopt);
    // The line typed 2-3pm, so moving the start to 16:30 keeps the one-hour span and the end moves
    // to 17:30.
    quick->setTimeOverride(local(2026, 3, 10, 16, 30));
    EXPECT_EQ(quick->draft().start, local(2026, 3, 13, 16, 30));
    EXPECT_EQ(quick->draft().end, local(2026, 3, 13, 17, 30)) << "a typed range keeps its length";
    EXPECT_EQ(quick->draft().location, u"Smile Clinic"_s);
}

TEST_F(QuickCreate, AnAllDayLineMovesWholeAndBecomesTimedOnlyWhenATimeOrLengthIsPicked) {
    const auto quick = open(u"Trip 12 nov all day"_s);
    // The date override moves an all-day draft to the whole new day. Its start is midnight and its
    // end is one second before the next midnight.
    quick->setDateOverride(local(2026, 12, 3, 15));
    EXPECT_TRUE(quick->draft().isAllDay);
    EXPECT_EQ(quick->draft().start, local(2026, 12, 3));
    EXPECT_EQ(quick->draft().end, local(2026, 12, 4) - 1);

    // dayCount counts days from start to the inclusive end: 3 to 5 December, ending one second
    // before the 6th, is 3 days.
    EXPECT_EQ(QuickCreateModel::dayCount(quick->draft()), u"1 day"_s);
    EXPECT_EQ(QuickCreateModel::dayCount(EventDraft(u"Trip"_s, local(2026, 12, 3), local(2026, 12, 6) - 1, true)),
              u"3 days"_s);
    // Picking a length turns the all-day line into a timed one. Since no time was given, it starts
    // at 9:00 and runs 45 minutes.
    quick->setDurationOverride(45 * 60);
    EXPECT_FALSE(quick->draft().isAllDay);
    EXPECT_EQ(quick->draft().start, local(2026, 12, 3, 9));
    EXPECT_EQ(quick->draft().end, local(2026, 12, 3, 9, 45));

    quick->setAllDayOverride(true);
    EXPECT_TRUE(quick->draft().isAllDay) << "the switch set by hand wins over the picked length";

    // Clearing both overrides returns to the all-day line, but with the switch forced off, so it
    // becomes timed: 9:00 to 10:00.
    quick->setAllDayOverride(false);
    quick->setDurationOverride(std::nullopt);
    EXPECT_EQ(quick->draft().start, local(2026, 12, 3, 9)) << "switched off, an all-day line starts at nine";
    EXPECT_EQ(quick->draft().end, local(2026, 12, 3, 10));
}

TEST_F(QuickCreate, TheRecognisedPartsOfTheLineAreColouredByKind) {
    const auto quick = open(u"Dentist fri 2-3pm at Smile Clinic /work"_s);
    std::vector<std::pair<QString, core::Color>> coloured;
    // Each highlight is a range into the line's text. The text it covers is cut out so words can
    // be compared with colours.
    for (const auto& highlight : quick->highlights())
        coloured.emplace_back(quick->text().mid(highlight.range.location, highlight.range.length), highlight.color);
    // Order matters here: highlights come in the order they appear in the line, one colour per
    // kind of token.
    const std::vector<std::pair<QString, core::Color>> expected{{u"fri"_s, design::Theme::sky()},
                                                                {u"2-3pm"_s, design::Theme::flame()},
                                                                {u"Smile Clinic"_s, design::Theme::teal()},
                                                                {u"/work"_s, design::Theme::amber()}};
    EXPECT_EQ(coloured, expected);

    // A line of only whitespace yields no tokens, so nothing is coloured.
    quick->setText(u" \t"_s);
    EXPECT_TRUE(quick->highlights().empty());
    EXPECT_TRUE(quick->tokenKinds().empty());
}

// --- The day ----------------------------------------------------------------------------------------

TEST_F(QuickCreate, TheDayIsFetchedOncePerDayAndAgainAfterEveryReload) {
    // These are added out of time order on purpose, so the assertion below checks the sorting.
    addEvent(storetest::allDayEvent(work, u"Holiday"_s, local(2026, 3, 11)));
    addEvent(storetest::timedEvent(work, u"Late"_s, local(2026, 3, 11, 17)));
    addEvent(storetest::timedEvent(work, u"Early"_s, local(2026, 3, 11, 8)));
    const auto quick = open(u"Lunch tomorrow 1pm"_s);
    // All-day events come first, then timed ones by start: Early at 8:00 before Late at 17:00.
    EXPECT_EQ(titles(quick->dayEvents()), (QStringList{u"Holiday"_s, u"Early"_s, u"Late"_s}));
    EXPECT_EQ(quick->loadedDay(), local(2026, 3, 11));

    // Counting this signal shows whether the day was fetched again.
    QSignalSpy fetched(quick.get(), &QuickCreateModel::dayEventsChanged);
    quick->setText(u"Lunch tomorrow 2pm"_s);
    // Changing only the hour keeps the same day, so no fetch and no signal.
    EXPECT_EQ(fetched.count(), 0) << "another hour of the same day";

    // The event is added without addEvent(), so the spy sees only the single refetch the reload
    // causes.
    ek.addEvent(storetest::timedEvent(personal, u"Call"_s, local(2026, 3, 11, 12)));
    store.reload();
    EXPECT_EQ(fetched.count(), 1);
    EXPECT_EQ(titles(quick->dayEvents()), (QStringList{u"Holiday"_s, u"Early"_s, u"Call"_s, u"Late"_s}));

    // No reload follows, yet the event appears below, so a day outside the loaded window is read
    // from the event store when it is asked for.
    ek.addEvent(storetest::timedEvent(personal, u"Far away"_s, local(2027, 2, 3, 10)));
    quick->setText(u"Lunch 3 feb 2027 1pm"_s);
    EXPECT_EQ(titles(quick->dayEvents()), QStringList{u"Far away"_s}) << "a day outside the loaded window";
}

TEST_F(QuickCreate, OnlyTimedEventsThatStrictlyOverlapATimedDraftConflict) {
    addEvent(storetest::allDayEvent(work, u"Holiday"_s, local(2026, 3, 11)));
    addEvent(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 10)));
    addEvent(storetest::timedEvent(work, u"Sync"_s, local(2026, 3, 11, 11), 15));
    // The draft runs 10:30 to 11:30. It overlaps Review and the 11:00 to 11:15 Sync. The all-day
    // Holiday never counts.
    const auto quick = open(u"Focus tomorrow 10:30 for 1h"_s);
    EXPECT_EQ(titles(quick->conflicts()), (QStringList{u"Review"_s, u"Sync"_s}));
    // 11:15 to 12:15 touches Sync's end only, and an exact touch is not an overlap.
    quick->setText(u"Focus tomorrow 11:15 for 1h"_s);
    EXPECT_TRUE(quick->conflicts().empty()) << "starting as another ends is no clash";
    quick->setText(u"Focus tomorrow 9:00 for 1h"_s);
    EXPECT_TRUE(quick->conflicts().empty()) << "ending as another starts is no clash";
    // An all-day draft has no conflicts at all, even with the all-day Holiday on the same day.
    quick->setText(u"Focus tomorrow all day"_s);
    EXPECT_TRUE(quick->conflicts().empty());
}

TEST_F(QuickCreate, ThePreviewWindowFollowsTheNewRowAndTheRevealedOne) {
    using V = std::vector<int>;
    // The arguments are row count, the new row's index, an optional revealed row and the window
    // size. With four rows and a window of five, every row shows.
    EXPECT_EQ(QuickCreateModel::previewIndices(4, 2, std::nullopt, 5), (V{0, 1, 2, 3}));
    EXPECT_EQ(QuickCreateModel::previewIndices(8, 0, std::nullopt, 5), (V{0, 1, 2, 3, 4}));
    // Row 4 of 8 sits in the middle: two rows before it and two after give 2 to 6.
    EXPECT_EQ(QuickCreateModel::previewIndices(8, 4, std::nullopt, 5), (V{2, 3, 4, 5, 6}));
    // Near the end the window is clamped to the last five rows instead of running past them.
    EXPECT_EQ(QuickCreateModel::previewIndices(8, 7, std::nullopt, 5), (V{3, 4, 5, 6, 7}));
    // Revealing row 0 gives it the first slot, and the other four slots stay around row 4: 3 to 6.
    EXPECT_EQ(QuickCreateModel::previewIndices(8, 4, 0, 5), (V{0, 3, 4, 5, 6}));
    EXPECT_EQ(QuickCreateModel::previewIndices(10, 4, std::nullopt, 5), (V{2, 3, 4, 5, 6}));
    EXPECT_EQ(QuickCreateModel::previewIndices(10, 9, std::nullopt, 5), (V{5, 6, 7, 8, 9}));
    // Index 42 is out of range, so it is ignored and the plain window is returned.
    EXPECT_EQ(QuickCreateModel::previewIndices(10, 9, 42, 5), (V{5, 6, 7, 8, 9})) << "no such row";
    EXPECT_TRUE(QuickCreateModel::previewIndices(0, 0, std::nullopt, 5).empty());
}

TEST_F(QuickCreate, TheNewRowGoesAfterEverythingThatStartsWithItOrBefore) {
    const auto quick = open(u"tomorrow 10:00"_s);
    // An ID no calendar has leaves the new row with no calendar colour, so it falls back to amber.
    quick->setCalendarOverride(u"gone"_s);
    QuickCreateModel::Preview preview = quick->preview();
    ASSERT_EQ(preview.rows.size(), 1u);
    EXPECT_EQ(preview.rows[0].title, u"New event"_s);
    EXPECT_EQ(preview.rows[0].color, design::Theme::amber()) << "no calendar of the store: the amber of a new thing";
    // The closing line speaks to an empty day when the new row is the only one.
    EXPECT_EQ(preview.closingLine, u"Nothing else that day. Free as a bird."_s);

    addEvent(storetest::allDayEvent(work, u"Holiday"_s, local(2026, 3, 11)));
    addEvent(storetest::timedEvent(work, u"Same start"_s, local(2026, 3, 11, 10)));
    quick->setCalendarOverride(std::nullopt);
    // The new row starts at 10:00 like Same start, so it goes after it. The all-day Holiday still
    // leads.
    quick->setText(u"Focus tomorrow 10:00 /personal"_s);
    preview = quick->preview();
    EXPECT_EQ(titles(preview.rows), (QStringList{u"Holiday"_s, u"Same start"_s, u"Focus"_s}));
    // Only the timed row the draft clashes with is marked as overlapping.
    EXPECT_TRUE(preview.rows[1].overlaps);
    EXPECT_FALSE(preview.rows[0].overlaps);
    EXPECT_EQ(preview.rows[2].color, personal.color);
    EXPECT_EQ(preview.closingLine, u"Then nothing else. Go outside."_s);

    addEvent(storetest::timedEvent(work, u"Later"_s, local(2026, 3, 11, 16)));
    // Once something follows the new row, there is no closing line.
    EXPECT_EQ(quick->preview().closingLine, std::nullopt);

    quick->setText(u"Trip tomorrow all day"_s);
    // An all-day draft goes after the existing all-day rows and before every timed one.
    EXPECT_EQ(titles(quick->preview().rows), (QStringList{u"Holiday"_s, u"Trip"_s, u"Same start"_s, u"Later"_s}));
}

TEST_F(QuickCreate, ShowBringsAHiddenConflictIntoViewForAMomentAndOnlyWhileTheScreenLives) {
    // Nine 30-minute meetings from 7:00 to 15:30 push the early Marathon far above the new row.
    for (int hour = 7; hour <= 15; ++hour)
        ek.addEvent(storetest::timedEvent(work, u"Meeting %1"_s.arg(hour), local(2026, 3, 11, hour), 30));
    // Marathon runs from 6:00 to 18:00, so it is the only event a 16:15 start clashes with. Sorted
    // first, it falls outside the five-row window.
    ek.addEvent(storetest::timedEvent(work, u"Marathon"_s, local(2026, 3, 11, 6), 12 * 60));
    store.reload();
    auto quick = open(u"Talk tomorrow 16:15"_s);
    ASSERT_EQ(titles(quick->conflicts()), QStringList{u"Marathon"_s});
    EXPECT_FALSE(titles(quick->preview().rows).contains(u"Marathon"_s));

    // Flashing an unknown ID must change nothing. The next call is the one that counts.
    quick->flash(u"nothing"_s);
    quick->flash(quick->conflicts().front().id);
    // Marathon takes the first slot and the new row stays among the five.
    const QStringList revealed = titles(quick->preview().rows);
    EXPECT_EQ(revealed.first(), u"Marathon"_s);
    EXPECT_EQ(revealed.size(), 5);
    EXPECT_TRUE(revealed.contains(u"Talk"_s));

    // At 1.3 seconds the flash is still on and at 1.5 seconds it is gone, so it lasts somewhere in
    // between.
    clock.advance(1.3);
    EXPECT_TRUE(quick->flashID());
    clock.advance(0.2);
    EXPECT_FALSE(quick->flashID());
    EXPECT_FALSE(titles(quick->preview().rows).contains(u"Marathon"_s));

    // Starting a flash and then destroying the model: advancing the clock past its end must not
    // reach the destroyed model.
    quick->flash(quick->conflicts().front().id);
    quick.reset();
    clock.advance(2);  // the timer went with the screen
}

// --- The cards ------------------------------------------------------------------------------------

TEST_F(QuickCreate, ACardIsActiveWhenTheLineOrTheUserGaveItsValue) {
    const auto quick = open(u"Standup tomorrow 9:30 for 15m"_s);
    // The fields are value, active and an optional dot colour. The date came from the line, so the
    // card is active.
    EXPECT_EQ(quick->face(Card::date), (QuickCreateModel::CardFace{u"Wed, Mar 11"_s, true, std::nullopt}));
    // The time is shown with a narrow no-break space before AM.
    EXPECT_EQ(quick->face(Card::time).value, u"9:30\u202fAM"_s);
    EXPECT_TRUE(quick->face(Card::time).active);
    EXPECT_EQ(quick->face(Card::duration), (QuickCreateModel::CardFace{u"15m"_s, true, std::nullopt}));
    // The calendar came from the settings, not the line or the card, so its card is not active.
    EXPECT_FALSE(quick->calendarFace().active);
    EXPECT_EQ(quick->calendarFace().value, u"Personal"_s);
    EXPECT_EQ(quick->calendarFace().dot, personal.color);

    quick->setText(u"Trip 12 nov all day /personal"_s);
    // An all-day line fills the time card. The duration card shows the derived day count but stays
    // inactive, since nothing gave a length.
    EXPECT_EQ(quick->face(Card::time), (QuickCreateModel::CardFace{u"All day"_s, true, std::nullopt}));
    EXPECT_EQ(quick->face(Card::duration), (QuickCreateModel::CardFace{u"1 day"_s, false, std::nullopt}));
    EXPECT_TRUE(quick->calendarFace().active);

    quick->setText(u"Lunch"_s);
    EXPECT_FALSE(quick->face(Card::date).active);
    quick->chooseDay(local(2026, 3, 20));
    EXPECT_TRUE(quick->face(Card::date).active) << "a day picked by hand";
    quick->setAllDayOverride(true);
    EXPECT_FALSE(quick->face(Card::time).active) << "the all-day switch alone makes no card active";

    // With an unknown calendar the card shows Default and is active, since the user set it.
    quick->setCalendarOverride(u"gone"_s);
    EXPECT_EQ(quick->calendarFace(), (QuickCreateModel::CardFace{u"Default"_s, true, std::nullopt}));
    for (const auto& choice : quick->calendarChoices())
        EXPECT_FALSE(choice.checked) << "no calendar of the store is checked";
}

TEST_F(QuickCreate, ATapOpensACardAndASecondClosesItAndADismissalOfAnotherLeavesItOpen) {
    const auto quick = open(u"Lunch"_s);
    // Opening one card replaces whichever was open before.
    quick->toggleCard(Card::date);
    EXPECT_EQ(quick->openCard(), Card::date);
    quick->toggleCard(Card::time);
    EXPECT_EQ(quick->openCard(), Card::time);
    // A dismissal from a card that is no longer open leaves the current card alone.
    quick->cardDismissed(Card::date);
    EXPECT_EQ(quick->openCard(), Card::time) << "the date pop-over went because the time card opened";
    quick->toggleCard(Card::time);
    EXPECT_EQ(quick->openCard(), std::nullopt);
}

TEST_F(QuickCreate, TheTimeCardsChoicesAndTheQuickHours) {
    const auto quick = open(u"Trip 12 nov all day"_s);
    // With no time in the line, switching all day off gives 9:00 on the line's day.
    quick->setAllDay(false);
    EXPECT_EQ(quick->draft().start, local(2026, 11, 12, 9)) << "switched off with no time: nine";
    quick->setAllDay(true);
    // Only the chosen time's clock part is used, and choosing it also ends all day.
    quick->chooseTime(local(2026, 1, 1, 16, 45));
    EXPECT_FALSE(quick->draft().isAllDay) << "the time field ends all day";
    EXPECT_EQ(quick->draft().start, local(2026, 11, 12, 16, 45));
    // Switching all day on and off again keeps the chosen 16:45 rather than going back to nine.
    quick->setAllDay(true);
    quick->setAllDay(false);
    EXPECT_EQ(quick->draft().start, local(2026, 11, 12, 16, 45)) << "a chosen time is kept";

    quick->setOpenCard(Card::time);
    // Five quick hours on the draft's day, from 9:00 through 18:00. The middle one is 13:00.
    const std::vector<core::Date> hours = quick->quickHours();
    ASSERT_EQ(hours.size(), 5u);
    EXPECT_EQ(hours.front(), local(2026, 11, 12, 9));
    EXPECT_EQ(hours.back(), local(2026, 11, 12, 18));
    // Choosing a quick hour sets the start and closes the card.
    quick->chooseQuickHour(hours[2]);
    EXPECT_EQ(quick->draft().start, local(2026, 11, 12, 13));
    EXPECT_EQ(quick->openCard(), std::nullopt);
}

TEST_F(QuickCreate, TheListMarksTheDraftsWholeMinutesAndALengthEndsAllDay) {
    const auto quick = open(u"Review tomorrow 10:00 for 90m"_s);
    EXPECT_EQ(quick->selectedDurationMinutes(), 90);
    quick->setText(u"Review tomorrow 10:00 for 50m"_s);
    // 50 minutes is returned as is, even though the list has no such row to mark.
    EXPECT_EQ(quick->selectedDurationMinutes(), 50) << "a length of no row: the list marks none";
    quick->setText(u"Trip 12 nov all day"_s);
    // An all-day draft has no length in minutes.
    EXPECT_EQ(quick->selectedDurationMinutes(), std::nullopt);

    quick->setOpenCard(Card::duration);
    // The list gives minutes, and the override is stored in seconds: 120 becomes 7200. Choosing it
    // also forces all day off and closes the card.
    quick->chooseDuration(120);
    EXPECT_EQ(quick->durationOverride(), 7200);
    EXPECT_EQ(quick->allDayOverride(), false);
    EXPECT_EQ(quick->openCard(), std::nullopt);
    // With no time in the line, the length starts from nine: 9:00 to 11:00.
    EXPECT_EQ(quick->draft().start, local(2026, 11, 12, 9));
    EXPECT_EQ(quick->draft().end, local(2026, 11, 12, 11));
}

// --- Ways out -------------------------------------------------------------------------------------

TEST_F(QuickCreate, AddSavesTheDraftAndOpensTheMainScreenOnItsDay) {
    settings.setDefaultCalendarID(personal.calendarIdentifier);
    // Fri from Tuesday 10 March is the 13th, and 2-3pm gives the hour.
    const auto quick = open(u"Dentist fri 2-3pm at Smile Clinic"_s);
    quick->add();
    const std::vector<platform::PlatformEvent> saved = ek.committedEvents();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, u"Dentist"_s);
    EXPECT_EQ(saved[0].startDate, local(2026, 3, 13, 14));
    EXPECT_EQ(saved[0].endDate, local(2026, 3, 13, 15));
    EXPECT_EQ(saved[0].location, u"Smile Clinic"_s);
    ASSERT_TRUE(saved[0].calendar);
    EXPECT_EQ(saved[0].calendar->calendarIdentifier, personal.calendarIdentifier);
    // The main screen opens with the saved day selected and its month shown, and the save adds one
    // undo step.
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 13));
    EXPECT_EQ(appState.displayedMonth(), local(2026, 3, 13, 14));
    EXPECT_EQ(appState.route(), app::PopoverRoute::main());
    EXPECT_EQ(store.undoStack().size(), 1u);
}

TEST_F(QuickCreate, AFailedAddShowsTheStoresWordsAndKeepsEverything) {
    const auto quick = open(u"Dentist fri 2pm"_s);
    quick->setDurationOverride(1800);
    // Only the next save fails, with a message of its own.
    ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                platform::EventStoreError(platform::EventStoreError::Code::WriteFailed, u"The disk is full."_s));
    quick->add();
    // The store's message is shown as it stands, and the line, the overrides and the route are all
    // left as they were.
    EXPECT_EQ(quick->errorText(), u"The disk is full."_s);
    EXPECT_EQ(quick->text(), u"Dentist fri 2pm"_s);
    EXPECT_EQ(quick->durationOverride(), 1800);
    EXPECT_EQ(appState.route(), app::PopoverRoute::quickCreate());
    EXPECT_TRUE(ek.committedEvents().empty());

    // With every calendar read-only, the add is refused before any save, with its own message.
    ek.setCalendarAllowsModifications(personal.calendarIdentifier, false);
    ek.setCalendarAllowsModifications(work.calendarIdentifier, false);
    store.reload();
    const auto another = open(u"Dentist fri 2pm"_s);
    another->add();
    EXPECT_EQ(another->errorText(), u"No calendar available that can be edited."_s);
}

// The calendar's folder was made read-only: the save fails, the store learns it, and its default moves on to another
// calendar. The event does not follow it there unasked, whether the line named the calendar or the setting did.
TEST_F(QuickCreate, AfterAFailedAddTheCalendarStaysAndTheNextReturnGoesThereOrSaysWhyNot) {
    settings.setDefaultCalendarID(personal.calendarIdentifier);
    // The same story is run twice: once with the calendar from the settings and once from a /pers
    // in the line, which the card shows as Personal.
    for (const QString& line : {u"Dentist fri 2pm"_s, u"Dentist fri 2pm /pers"_s}) {
        SCOPED_TRACE(line.toStdString());
        // Each round starts writable again, since the previous round left the calendar read-only
        // and then restored it.
        ek.setCalendarAllowsModifications(personal.calendarIdentifier, true);
        store.reload();
        const auto quick = open(line);
        const QuickCreateModel::CardFace shown = quick->calendarFace();
        const EventDraft drafted = quick->draft();
        const QStringList previewed = titles(quick->preview().rows);
        ASSERT_EQ(shown.value, u"Personal"_s);
        // The commit count before this round, since the first round's save stays in the fake
        // store.
        const size_t saved = ek.committedEvents().size();
        ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                    platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
        quick->add();
        // The store now learns the calendar is read-only, which moves its default to another
        // calendar.
        ek.setCalendarAllowsModifications(personal.calendarIdentifier, false);
        store.reload();
        EXPECT_EQ(quick->errorText(), u"The calendar data could not be written."_s);
        // The calendar card, the draft and the preview must read exactly as before the failure.
        EXPECT_EQ(quick->calendarFace(), shown);
        EXPECT_EQ(quick->draft(), drafted) << "the line reads as it did";
        EXPECT_EQ(titles(quick->preview().rows), previewed);

        // A second Return must not move the event to the store's new default. It stays with
        // Personal and reports why it cannot save.
        quick->add();
        EXPECT_EQ(ek.committedEvents().size(), saved) << "never into another calendar";
        EXPECT_EQ(quick->errorText(), u"This calendar cannot be changed."_s);

        ek.setCalendarAllowsModifications(personal.calendarIdentifier, true);
        store.reload();
        // Once Personal is writable again, the same model saves into it.
        quick->add();
        ASSERT_EQ(ek.committedEvents().size(), saved + 1);
        EXPECT_EQ(ek.committedEvents().back().calendar->calendarIdentifier, personal.calendarIdentifier);
        EXPECT_EQ(ek.committedEvents().back().title, u"Dentist"_s);
    }

    // The user may still choose another: on the card, or in the line.
    ek.setCalendarAllowsModifications(personal.calendarIdentifier, true);
    store.reload();
    const auto quick = open(u"Dentist fri 2pm"_s);
    ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
    quick->add();
    ek.setCalendarAllowsModifications(personal.calendarIdentifier, false);
    store.reload();
    // A calendar named in the line is still honoured after the failure.
    quick->setText(u"Dentist fri 2pm /work"_s);
    EXPECT_EQ(quick->draft().calendarID, work.calendarIdentifier);
    quick->setText(u"Dentist fri 2pm"_s);
    // So is one picked on the card, and that add does go through.
    quick->setCalendarOverride(work.calendarIdentifier);
    quick->add();
    EXPECT_EQ(ek.committedEvents().back().calendar->calendarIdentifier, work.calendarIdentifier);
}

TEST_F(QuickCreate, ALineOfOnlySpacesOrLineBreaksAddsNothing) {
    const auto quick = open();
    // The blanks include a line separator, a no-break space and an ideographic space, and all of
    // them count as blank.
    for (const QString& blank : {u""_s, u"  \t "_s, u"\n"_s, u"\r\n\n"_s, u"\u2028"_s, u"\u00a0\u3000"_s}) {
        quick->setText(blank);
        EXPECT_TRUE(quick->isBlank()) << blank.toStdString();
        EXPECT_EQ(quick->draft().title, u""_s);
        // Adding a blank line must neither save nor leave the screen.
        quick->add();
    }
    EXPECT_TRUE(ek.committedEvents().empty());
    EXPECT_EQ(appState.route(), app::PopoverRoute::quickCreate());
    // One visible character after a line break is enough to make the line count.
    quick->setText(u"\nx"_s);
    EXPECT_FALSE(quick->isBlank());
}

TEST_F(QuickCreate, MoreDetailsHandsTheDraftWithItsPlaceToTheEditor) {
    auto quick = open(u"Dentist fri 2-3pm at Smile Clinic"_s);
    quick->setCalendarOverride(work.calendarIdentifier);
    // moreDetails hands the draft to the app state and routes to the editor at its start, without
    // saving anything.
    quick->moreDetails();
    ASSERT_TRUE(appState.pendingDraft());
    EXPECT_EQ(appState.pendingDraft()->title, u"Dentist"_s);
    EXPECT_EQ(appState.pendingDraft()->location, u"Smile Clinic"_s);
    EXPECT_EQ(appState.pendingDraft()->calendarID, work.calendarIdentifier);
    EXPECT_EQ(appState.route(), app::PopoverRoute::eventCreate(local(2026, 3, 13, 14)));
    EXPECT_TRUE(ek.committedEvents().empty());

    // Even a blank line is handed on, with an empty title and the default 15:00 start.
    quick = open(u"\n"_s);
    quick->moreDetails();
    EXPECT_EQ(appState.pendingDraft()->title, u""_s);
    EXPECT_EQ(appState.pendingDraft()->start, local(2026, 3, 10, 15));
}

// --- Lifecycle ------------------------------------------------------------------------------------

TEST_F(QuickCreate, TheHandedOverTextIsTakenOnceAndEscapeClosesOnlyAnOpenCard) {
    // Text handed over through the app state before appear() is taken by it and then cleared, so
    // it is not used twice.
    appState.setQuickCreateText(u"D"_s);
    QuickCreateModel quick(store, appState, settings);
    quick.appear();
    EXPECT_EQ(quick.text(), u"D"_s);
    EXPECT_FALSE(appState.quickCreateText());

    quick.setOpenCard(Card::time);
    // With a card open, the model takes Escape and closes the card.
    EXPECT_TRUE(appState.offerEscape());
    EXPECT_FALSE(quick.openCard());
    // With no card open, the model declines, so Escape falls through to the popover.
    EXPECT_FALSE(appState.offerEscape()) << "the next Escape is the popover's";

    quick.disappear();
    // Disappearing removes the model's Escape handler from the app state.
    EXPECT_FALSE(appState.hasEscapeHandler());
}

}  // namespace
