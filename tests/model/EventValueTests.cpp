/*
 * Checks how platform events become ODEvent values and the rules those values keep. fromPlatform
 * builds each value, taking its id from the event identifier and the occurrence date through
 * makeID, which parseID splits again; fromOccurrenceOf builds an occurrence from an already
 * converted sibling and must give what fromPlatform gives. Later tests cover alarm keys,
 * independent copies, equality and hashing, the store's enumerations and error texts, and the
 * people, declined and map-location accessors. Most cases start from sampleEvent and change one
 * member.
 */
#include "core/Clock.h"
#include "design/values/Theme.h"
#include "model/AccessStatus.h"
#include "model/CalendarStoreError.h"
#include "model/EditSpan.h"
#include "model/ODCalendar.h"
#include "model/ODEvent.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <limits>

namespace {

using model::ODEvent;
using platform::PlatformEvent;

// One occurrence lasting 1'700'001'800 − 1'700'000'000 = 1800 s, whose occurrence date equals its
// start, in a calendar with a set colour that the converted event reports as editable.
PlatformEvent sampleEvent() {
    PlatformEvent event;
    event.eventIdentifier = QStringLiteral("EV1");
    event.calendarItemIdentifier = QStringLiteral("ITEM1");
    event.title = QStringLiteral("Standup");
    event.startDate = core::Date(1'700'000'000);
    event.endDate = core::Date(1'700'001'800);
    event.occurrenceDate = event.startDate;
    event.calendar = platform::PlatformCalendar{QStringLiteral("cal-1"),
                                                QStringLiteral("Work"),
                                                core::Color::rgb(10, 20, 30),
                                                QStringLiteral("Office"),
                                                true,
                                                false};
    return event;
}

// The second occurrence is 86400 s, one day, after the first; both share the series identifier.
TEST(EventIds, OccurrencesOfOneSeriesShareTheIdentifierButNotTheId) {
    PlatformEvent first = sampleEvent();
    first.recurrenceRules.push_back(platform::PlatformRecurrenceRule{});
    PlatformEvent second = first;
    second.occurrenceDate = core::Date(1'700'086'400);
    second.startDate = second.occurrenceDate;

    const ODEvent a = ODEvent::fromPlatform(first);
    const ODEvent b = ODEvent::fromPlatform(second);
    EXPECT_EQ(a.eventIdentifier, b.eventIdentifier);
    EXPECT_NE(a.id, b.id);
    // The id is the identifier, a bar, and the occurrence date in whole seconds.
    EXPECT_EQ(a.id, QStringLiteral("EV1|1700000000"));
    EXPECT_EQ(b.id, QStringLiteral("EV1|1700086400"));
    // Any recurrence rule, even a default one, marks the event as recurring.
    EXPECT_TRUE(a.isRecurring);
}

// The id stays on the occurrence date, so an occurrence moved apart keeps the id it has in the
// series while start shows where it was moved.
TEST(EventIds, FollowTheOccurrenceDateNotTheDisplayedStart) {
    PlatformEvent moved = sampleEvent();
    moved.startDate = core::Date(1'700'003'600);  // a detached occurrence moved an hour later
    moved.isDetached = true;
    const ODEvent event = ODEvent::fromPlatform(moved);
    EXPECT_EQ(event.id, QStringLiteral("EV1|1700000000"));
    EXPECT_EQ(event.start, core::Date(1'700'003'600));
    EXPECT_TRUE(event.isDetached);
}

TEST(EventIds, TruncateTowardZeroAndSurviveDatesNoCalendarHolds) {
    // Fractions are cut toward zero: 90.75 gives 90, −0.5 gives 0 rather than −1, and −90.9 gives
    // −90.
    EXPECT_EQ(ODEvent::makeID(QStringLiteral("ABC"), core::Date(90.75)), QStringLiteral("ABC|90"));
    EXPECT_EQ(ODEvent::makeID(QStringLiteral("ABC"), core::Date(-0.5)), QStringLiteral("ABC|0"));
    EXPECT_EQ(ODEvent::makeID(QStringLiteral("ABC"), core::Date(-90.9)), QStringLiteral("ABC|-90"));
    // A value beyond 64-bit integers clamps to the largest, 2^63 − 1, and NaN becomes 0, so makeID
    // writes an id for any double.
    EXPECT_EQ(ODEvent::makeID(QStringLiteral("A"), core::Date(1e300)), QStringLiteral("A|9223372036854775807"));
    EXPECT_EQ(ODEvent::makeID(QStringLiteral("A"), core::Date(std::nan(""))), QStringLiteral("A|0"));
}

TEST(EventIds, AreSplitAtTheLastBar) {
    using Parsed = ODEvent::ParsedID;
    const QString withBar = QStringLiteral("team|sync@example.org");
    // The identifier itself holds a bar, so parseID must split at the last one; the seconds come
    // back whole, 1'700'000'000.9 read as 1'700'000'000.
    EXPECT_EQ(ODEvent::parseID(ODEvent::makeID(withBar, core::Date(1'700'000'000.9))),
              (Parsed{withBar, 1'700'000'000.0}));
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("plain")), (Parsed{QStringLiteral("plain"), std::nullopt}));
    // A part after the bar that is no number leaves only the identifier to look up.
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a|b|soon")), (Parsed{QStringLiteral("a|b"), std::nullopt}));
    // After the last bar the text must be a number as a whole: a leading space or nan is refused,
    // leaving the identifier before the bar and no seconds, while a sign and an exponent are read.
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a| 12")), (Parsed{QStringLiteral("a"), std::nullopt}));
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a|nan")), (Parsed{QStringLiteral("a"), std::nullopt}));
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a|-12")), (Parsed{QStringLiteral("a"), -12.0}));
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a|1.5e3")), (Parsed{QStringLiteral("a"), 1500.0}));
    // Empty pieces are dropped.
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("a|")), (Parsed{QStringLiteral("a"), std::nullopt}));
    // Once the empty piece before the bar is dropped, the lone 123 is taken as the identifier, not
    // as seconds.
    EXPECT_EQ(ODEvent::parseID(QStringLiteral("|123")), (Parsed{QStringLiteral("123"), std::nullopt}));
    // A number beyond any date stays a number, so that callers can refuse it.
    const auto huge = ODEvent::parseID(QStringLiteral("a|1e400")).seconds;
    ASSERT_TRUE(huge.has_value());
    // 1e400 overflows a double to infinity, and parseID returns it unchanged.
    EXPECT_TRUE(std::isinf(*huge));
}

TEST(EventConversion, FallsBackWhereThePlatformGivesNothing) {
    // The test clock fixes now, which a bare event with no dates takes as its start; its id then
    // uses now's whole seconds, 1650000000.
    core::ScopedTestClock clock(core::Date(1'650'000'000.4));
    PlatformEvent bare;
    bare.calendarItemIdentifier = QStringLiteral("ITEM9");
    const ODEvent event = ODEvent::fromPlatform(bare);
    // With no event identifier the calendar item identifier is used for both the identifier and
    // the id.
    EXPECT_EQ(event.eventIdentifier, QStringLiteral("ITEM9"));
    EXPECT_EQ(event.id, QStringLiteral("ITEM9|1650000000"));
    EXPECT_EQ(event.title, QStringLiteral("Untitled"));
    EXPECT_EQ(event.start, core::Date(1'650'000'000.4));
    EXPECT_EQ(event.end, event.start);
    EXPECT_TRUE(event.calendarID.isEmpty());
    EXPECT_TRUE(event.calendarTitle.isEmpty());
    // With no calendar the colour is the theme's sky colour and the event cannot be edited.
    EXPECT_EQ(event.color, design::Theme::sky());
    EXPECT_FALSE(event.canEdit);
    EXPECT_TRUE(event.attendees.empty());
    EXPECT_FALSE(event.organizer.has_value());
    EXPECT_EQ(event.recurrence, model::RecurrenceOption::none);

    PlatformEvent noEnd = sampleEvent();
    noEnd.endDate.reset();
    // A missing end makes the event end at its start.
    EXPECT_EQ(ODEvent::fromPlatform(noEnd).end, *noEnd.startDate);

    PlatformEvent colourless = sampleEvent();
    colourless.calendar->color.reset();
    EXPECT_EQ(ODEvent::fromPlatform(colourless).color, design::Theme::sky());
}

TEST(EventConversion, TitlesAndTextsAreKeptVerbatimUnlessEmpty) {
    PlatformEvent event = sampleEvent();
    event.title = QString();
    EXPECT_EQ(ODEvent::fromPlatform(event).title, QStringLiteral("Untitled"));
    event.title = QStringLiteral(" ");
    // Only an empty title is replaced by Untitled; a title of one space is kept as it is.
    EXPECT_EQ(ODEvent::fromPlatform(event).title, QStringLiteral(" "));

    event.location = QString();
    // A meeting link in the notes is found and its provider set, while the notes stay word for
    // word.
    event.notes = QStringLiteral("Join https://meet.google.com/abc-defg-hij");
    const ODEvent converted = ODEvent::fromPlatform(event);
    // An empty location converts to no location at all.
    EXPECT_FALSE(converted.location.has_value());
    ASSERT_TRUE(converted.meeting.has_value());
    EXPECT_EQ(converted.meeting->provider, model::MeetingProvider::googleMeet);
    EXPECT_EQ(converted.notes, event.notes);
}

TEST(EventConversion, CopiesCalendarAlarmsPeopleAndRule) {
    PlatformEvent event = sampleEvent();
    // One alarm at an offset and one at a fixed date; the fixed alarm's offset 0 is what
    // alarmOffsets lists for it.
    event.alarms = {{-900, std::nullopt}, {0, core::Date(1'699'999'000)}};
    // The last two members are a platform status number and the current-user flag; the attendee
    // with status 3 converts to declined below.
    platform::PlatformParticipant organizer{QStringLiteral("Ana"), QUrl(QStringLiteral("mailto:ana@example.org")), 2,
                                            false};
    event.organizer = organizer;
    event.attendees = {organizer, {std::nullopt, QUrl(QStringLiteral("mailto:bo@example.org")), 3, true}};
    platform::PlatformRecurrenceRule biweekly;
    biweekly.frequency = platform::PlatformRecurrenceRule::Frequency::Weekly;
    biweekly.interval = 2;
    event.recurrenceRules = {biweekly, platform::PlatformRecurrenceRule{}};
    event.timeZone = core::TimeZone::withIdentifier(QStringLiteral("America/New_York"));

    const ODEvent converted = ODEvent::fromPlatform(event);
    EXPECT_EQ(converted.calendarID, QStringLiteral("cal-1"));
    EXPECT_EQ(converted.calendarTitle, QStringLiteral("Work"));
    EXPECT_EQ(converted.color, core::Color::rgb(10, 20, 30));
    EXPECT_TRUE(converted.canEdit);
    EXPECT_EQ(converted.alarmOffsets, (std::vector<double>{-900, 0}));
    ASSERT_TRUE(converted.organizer.has_value());
    // The organizer value is marked as organizer; its copy in the attendee list is not.
    EXPECT_TRUE(converted.organizer->isOrganizer);
    // The organizer stays in the attendee list, unmarked there.
    ASSERT_EQ(converted.attendees.size(), 2u);
    EXPECT_FALSE(converted.attendees[0].isOrganizer);
    EXPECT_EQ(converted.attendees[0].name, QStringLiteral("Ana"));
    // An attendee with no name is named by the address after the mailto scheme.
    EXPECT_EQ(converted.attendees[1].name, QStringLiteral("bo@example.org"));
    EXPECT_EQ(converted.attendees[1].status, model::ParticipantStatus::declined);
    EXPECT_TRUE(converted.attendees[1].isCurrentUser);
    // A weekly rule with interval 2 becomes biweekly, even with a second, default rule present.
    EXPECT_EQ(converted.recurrence, model::RecurrenceOption::biweekly);
    EXPECT_EQ(converted.timeZone, event.timeZone);
}

// The window makes each occurrence of a series from the one before it: what it makes must be what converting the
// occurrence on its own gives, its alarms at its own moments, and an occurrence changed apart must be made anew.
TEST(EventConversion, AnOccurrenceMadeFromAnotherOfItsSeriesIsWhatConvertingItGives) {
    PlatformEvent first = sampleEvent();
    first.recurrenceRules.push_back(platform::PlatformRecurrenceRule{});
    first.location = QStringLiteral("Room 4");
    first.notes = QStringLiteral("Agenda\nJoin: https://meet.google.com/xkr-pqwe-mzt");
    // Three alarms, the last with its third member false; only two alarm moments result, one per
    // alarm with true.
    first.alarms = {{-900, std::nullopt, true}, {0, core::Date(1'699'990'000), true}, {-60, std::nullopt, false}};
    platform::PlatformParticipant organizer{QStringLiteral("Ana"), QUrl(QStringLiteral("mailto:ana@example.org")), 2,
                                            false};
    first.organizer = organizer;
    first.attendees = {organizer, {std::nullopt, QUrl(QStringLiteral("mailto:bo@example.org")), 1, true}};
    PlatformEvent second = first;
    // The second occurrence starts 604800 s, one week, after the first and also lasts 1800 s.
    second.occurrenceDate = core::Date(1'700'604'800);
    second.startDate = second.occurrenceDate;
    second.endDate = core::Date(1'700'606'600);
    const ODEvent sibling = ODEvent::fromPlatform(first);

    const std::optional<ODEvent> made = ODEvent::fromOccurrenceOf(second, first, sibling);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, ODEvent::fromPlatform(second));
    EXPECT_EQ(made->id, QStringLiteral("EV1|1700604800"));
    ASSERT_EQ(made->alarmMoments.size(), 2u);
    // The relative alarm follows the occurrence, 1'700'604'800 − 900 = 1'700'603'900, while the
    // fixed one stays at its own date.
    EXPECT_EQ(made->alarmMoments[0].at, core::Date(1'700'603'900));
    EXPECT_EQ(made->alarmMoments[1].at, core::Date(1'699'990'000));
    EXPECT_NE(made->alarmMoments[0].item, sibling.alarmMoments[0].item) << "each occurrence's alarms are its own";
    ASSERT_TRUE(made->meeting);
    // Equal constData means the notes share storage with the sibling's rather than being copied.
    EXPECT_EQ(made->notes->constData(), sibling.notes->constData()) << "the texts are the sibling's, not copies";

    PlatformEvent moved = second;  // changed apart only in its times: still made from the sibling
    moved.isDetached = true;
    moved.startDate = core::Date(1'700'608'400);
    // Moving the detached occurrence in time alone still lets it be built from the sibling, and
    // the result matches a full conversion.
    ASSERT_TRUE(ODEvent::fromOccurrenceOf(moved, first, sibling));
    EXPECT_EQ(*ODEvent::fromOccurrenceOf(moved, first, sibling), ODEvent::fromPlatform(moved));

    // A change to the notes, the title, an attendee's status or the alarms makes fromOccurrenceOf
    // return nothing, so the caller has to convert the occurrence in full.
    std::vector<PlatformEvent> changedApart(4, second);
    changedApart[0].notes = QStringLiteral("No link now");
    changedApart[1].title = QStringLiteral("Standup (moved room)");
    changedApart[2].attendees[1].participantStatus = 3;
    changedApart[3].alarms.pop_back();
    for (const PlatformEvent& changed : changedApart)
        EXPECT_FALSE(ODEvent::fromOccurrenceOf(changed, first, sibling));
}

// The alarms of an item are named by its UID's own bytes, wherever the item lives, and for an occurrence of a series
// by the start it has in the series too: a move to another calendar or a sync's new file name keeps the name, another
// item (a UID that differs only in bytes that are no UTF-8) or another occurrence has its own.
TEST(EventValues, AnItemsAlarmsAreNamedByItsUidsBytesWhereverItLives) {
    PlatformEvent base = sampleEvent();
    // Both alarms of one item share a single item key.
    base.alarms = {{-900, std::nullopt, true}, {-60, std::nullopt, true}};
    // The text identifier and the byte identifier differ; the key follows externalIdentifierBytes,
    // so two UIDs that read alike as text still get different keys.
    base.calendarItemExternalIdentifier = QStringLiteral("caf\uFFFD-1");
    base.externalIdentifierBytes = "caf\xE9-1";
    const ODEvent event = ODEvent::fromPlatform(base);
    ASSERT_EQ(event.alarmMoments.size(), 2u);
    EXPECT_EQ(event.alarmMoments[0].item, event.alarmMoments[1].item);
    const auto keyOf = [](const PlatformEvent& source) { return ODEvent::fromPlatform(source).alarmMoments[0].item; };
    struct Case {
        const char* what;
        std::function<void(PlatformEvent&)> change;
        bool same;
    };
    const Case cases[] = {
        {"in another calendar, another file",
         [](PlatformEvent& e) {
             // A new item identifier and calendar keep the key, since it depends on the UID bytes.
             e.eventIdentifier = e.calendarItemIdentifier = QStringLiteral("home/caf%E9-1");
             e.calendar->calendarIdentifier = QStringLiteral("home");
         },
         true},
        {"moved later, retitled",
         [](PlatformEvent& e) {
             // For an item with no series, moving and renaming it keeps the key; only occurrences
             // of a series add their start.
             e.startDate = *e.startDate + 3600;
             e.occurrenceDate = e.startDate;
             e.title = QStringLiteral("Renamed");
         },
         true},
        {"another UID alike as text", [](PlatformEvent& e) { e.externalIdentifierBytes = "caf\xE8-1"; }, false},
        {"an occurrence of a series",
         [](PlatformEvent& e) { e.recurrenceRules.push_back(platform::PlatformRecurrenceRule{}); }, false},
        {"an occurrence of a series of dates added", [](PlatformEvent& e) { e.repeats = true; }, false},
        {"without a UID",
         [](PlatformEvent& e) {
             // With neither UID bytes nor an external identifier the key differs from the base
             // item's.
             e.externalIdentifierBytes.clear();
             e.calendarItemExternalIdentifier.reset();
         },
         false},
    };
    for (const Case& c : cases) {
        PlatformEvent changed = base;
        c.change(changed);
        EXPECT_EQ(keyOf(changed) == keyOf(base), c.same) << c.what;
    }
    PlatformEvent series = base;
    series.recurrenceRules.push_back(platform::PlatformRecurrenceRule{});
    PlatformEvent nextWeek = series;
    // Occurrences 7 × 86400 = 604800 s apart are different occurrences and get different keys.
    nextWeek.occurrenceDate = *series.startDate + 7 * 86400;
    nextWeek.startDate = nextWeek.occurrenceDate;
    EXPECT_NE(keyOf(series), keyOf(nextWeek));
    PlatformEvent movedApart = nextWeek;
    movedApart.isDetached = true;
    movedApart.startDate = *movedApart.startDate + 3600;
    // The key follows the occurrence date, which moving the detached occurrence leaves unchanged.
    EXPECT_EQ(keyOf(movedApart), keyOf(nextWeek)) << "an occurrence moved apart is the same occurrence";
}

TEST(EventValues, ACopysOrganizerAndAlarmMomentsAreItsOwn) {
    PlatformEvent source = sampleEvent();
    source.organizer = platform::PlatformParticipant{QStringLiteral("Ana"), QUrl(QStringLiteral("mailto:a@x.org")), 2,
                                                     false};
    source.alarms = {{-900, std::nullopt, true}};
    const ODEvent original = ODEvent::fromPlatform(source);
    ODEvent copy = original;
    EXPECT_EQ(copy, original);
    // Changing the copy's organizer and alarm moments must leave the original's values as they
    // were.
    copy.organizer->name = QStringLiteral("Bo");
    copy.alarmMoments = {{core::Date(1), 1}};
    EXPECT_EQ(original.organizer->name, QStringLiteral("Ana"));
    ASSERT_EQ(original.alarmMoments.size(), 1u);
    // The −900 alarm falls 900 s before the start: 1'700'000'000 − 900.
    EXPECT_EQ(original.alarmMoments[0].at, core::Date(1'700'000'000 - 900));
    EXPECT_NE(copy, original);
    // Assigning from an event with no organizer and no alarms clears both in the copy; nothing of
    // its former value remains.
    copy = ODEvent::fromPlatform(sampleEvent());
    EXPECT_FALSE(copy.organizer);
    EXPECT_TRUE(copy.alarmMoments.empty());
}

TEST(EventValues, EqualityAndHashCoverEveryField) {
    const ODEvent base = ODEvent::fromPlatform(sampleEvent());
    QSet<ODEvent> set{base};
    // Finding a freshly converted equal value in the set shows that equal events hash alike.
    EXPECT_TRUE(set.contains(ODEvent::fromPlatform(sampleEvent())));

    // Each variant changes one field, and each must differ from base both by equality and by hash.
    std::vector<ODEvent> variants(6, base);
    variants[0].color = core::Color::rgb(10, 20, 31);
    variants[1].alarmOffsets = {-60};
    variants[2].location = QString();  // present but empty differs from absent
    variants[3].timeZone = core::TimeZone::utc();
    variants[4].meeting = model::MeetingLink{model::MeetingProvider::zoom, QUrl(QStringLiteral("https://zoom.us/j/1"))};
    variants[5].recurrence = model::RecurrenceOption::daily;
    for (const ODEvent& variant : variants) {
        EXPECT_NE(variant, base);
        EXPECT_NE(qHash(variant), qHash(base));
    }

    model::ODCalendar calendar{
        QStringLiteral("c"), QStringLiteral("Home"), design::Theme::sky(), QString(), true, false};
    model::ODCalendar subscribed = calendar;
    subscribed.isSubscribed = true;
    // isSubscribed alone changes a calendar's equality and hash.
    EXPECT_NE(calendar, subscribed);
    EXPECT_NE(qHash(calendar), qHash(subscribed));
}

TEST(StoreEnumerations, MapPlatformNumbersAndCarryTheirTexts) {
    using model::AccessStatus;
    EXPECT_EQ(model::accessStatusFromNumber(0), AccessStatus::notDetermined);
    EXPECT_EQ(model::accessStatusFromNumber(3), AccessStatus::fullAccess);
    EXPECT_EQ(model::accessStatusFromNumber(4), AccessStatus::writeOnly);
    EXPECT_EQ(model::accessStatusFromNumber(5), AccessStatus::denied);
    // A number outside the ones mapped, here −1, converts to denied.
    EXPECT_EQ(model::accessStatusFromNumber(-1), AccessStatus::denied);
    EXPECT_EQ(model::accessStatus(platform::AuthorizationStatus::Restricted), AccessStatus::restricted);

    EXPECT_EQ(model::toPlatformSpan(model::EditSpan::thisEvent), platform::Span::ThisEvent);
    EXPECT_EQ(model::toPlatformSpan(model::EditSpan::futureEvents), platform::Span::FutureEvents);

    using model::CalendarStoreError;
    EXPECT_EQ(CalendarStoreError::notAuthorized().errorDescription(),
              QStringLiteral("Orbitday doesn't have access to your calendars."));
    EXPECT_EQ(CalendarStoreError::notFound().errorDescription(), QStringLiteral("That event no longer exists."));
    EXPECT_EQ(CalendarStoreError::noWritableCalendar().errorDescription(),
              QStringLiteral("No calendar available that can be edited."));
    // Screens catch one base type for the store's errors and the platform's alike.
    try {
        throw CalendarStoreError::notFound();
    } catch (const platform::LocalizedError& error) {
        // CalendarStoreError can be caught as platform::LocalizedError, and what() returns its
        // description as a C string.
        EXPECT_STREQ(error.what(), "That event no longer exists.");
    }
}


// An attendee with a name and an optional e-mail; every other member keeps its default.
model::ODAttendee person(const QString& name, std::optional<QString> email = std::nullopt) {
    model::ODAttendee attendee;
    attendee.name = name;
    attendee.email = std::move(email);
    return attendee;
}

// Reduces people to their names, in order, so lists compare by name alone.
QStringList namesOf(const std::vector<model::ODAttendee>& people) {
    QStringList names;
    for (const model::ODAttendee& attendee : people) {
        names << attendee.name;
    }
    return names;
}

TEST(EventPeople, TheOrganizerComesFirstAndOnlyOnce) {
    ODEvent event;
    event.attendees = {person(QStringLiteral("Ana"), QStringLiteral("ana@x.org")),
                       person(QStringLiteral("Ben"), QStringLiteral("ben@x.org")),
                       person(QStringLiteral("Cleo (as attendee)"), QStringLiteral("cleo@x.org")),
                       person(QStringLiteral("Dev"))};
    EXPECT_EQ(namesOf(event.allPeople()), namesOf(event.attendees));  // no organizer: unchanged

    // The organizer's own value takes the front, not the attendee it matched.
    event.organizer = person(QStringLiteral("Cleo"), QStringLiteral("cleo@x.org"));
    EXPECT_EQ(namesOf(event.allPeople()),
              QStringList({QStringLiteral("Cleo"), QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Dev")}));

    // Not among the attendees: added in front.
    event.organizer = person(QStringLiteral("Eve"), QStringLiteral("eve@x.org"));
    EXPECT_EQ(namesOf(event.allPeople()).first(), u"Eve");
    // Four attendees plus the unmatched organizer make 5.
    EXPECT_EQ(event.allPeople().size(), 5u);

    // Already first: the list stands as it is.
    event.organizer = person(QStringLiteral("Ana the organizer"), QStringLiteral("ana@x.org"));
    // When the match is already first, the attendee's own entry stays, so the names are the
    // attendees' and not the organizer's.
    EXPECT_EQ(namesOf(event.allPeople()), namesOf(event.attendees));

    // Only an organizer.
    ODEvent alone;
    alone.organizer = person(QStringLiteral("Solo"));
    // With no attendees the list holds only the organizer.
    EXPECT_EQ(namesOf(alone.allPeople()), QStringList{QStringLiteral("Solo")});
}

TEST(EventPeople, PeopleAreMatchedByEmailElseByNameExactly) {
    ODEvent event;
    event.attendees = {person(QStringLiteral("Ana"), QStringLiteral("Ana@X.org")), person(QStringLiteral("Ben")),
                       person(QStringLiteral("Cleo"), QStringLiteral("cleo@x.org")), person(QStringLiteral("Ben"))};
    // Without e-mails the names meet; other duplicates among the attendees stay.
    event.organizer = person(QStringLiteral("Ben"));
    // Without e-mails the first attendee with the same name is taken out; the second one of that
    // name stays.
    EXPECT_EQ(namesOf(event.allPeople()), QStringList({QStringLiteral("Ben"), QStringLiteral("Ana"),
                                                       QStringLiteral("Cleo"), QStringLiteral("Ben")}));
    // An address differing only in letter case is someone else.
    event.organizer = person(QStringLiteral("Ana"), QStringLiteral("ana@x.org"));
    // E-mails are compared case-sensitively, so this organizer matches no one and is added: 4 + 1
    // = 5.
    EXPECT_EQ(event.allPeople().size(), 5u);
    // An attendee with an address is known by it, even to an organizer who has none.
    event.organizer = person(QStringLiteral("cleo@x.org"));
    // An organizer with no e-mail whose name equals an attendee's e-mail matches that attendee.
    EXPECT_EQ(namesOf(event.allPeople()), QStringList({QStringLiteral("cleo@x.org"), QStringLiteral("Ana"),
                                                       QStringLiteral("Ben"), QStringLiteral("Ben")}));
    event.organizer = person(QStringLiteral("Cleo"));
    // That attendee has an e-mail, so a matching name alone does not count, and the organizer is
    // added: 5 people.
    EXPECT_EQ(event.allPeople().size(), 5u);
}

TEST(EventDerived, OnlyTheFirstCurrentUserEntryDecidesWhetherTheEventIsDeclined) {
    auto attendee = [](bool isMe, model::ParticipantStatus status) {
        model::ODAttendee a;
        a.isCurrentUser = isMe;
        a.status = status;
        return a;
    };
    using model::ParticipantStatus;
    ODEvent event;
    EXPECT_FALSE(event.isDeclined());  // no attendees
    event.attendees = {attendee(false, ParticipantStatus::declined)};
    EXPECT_FALSE(event.isDeclined());  // someone else declined
    event.attendees.push_back(attendee(true, ParticipantStatus::declined));
    EXPECT_TRUE(event.isDeclined());
    // An accepted entry for the current user put in front now decides, even though a declined one
    // follows.
    event.attendees.insert(event.attendees.begin(), attendee(true, ParticipantStatus::accepted));
    EXPECT_FALSE(event.isDeclined());  // a later entry marked as the user is not looked at
}

TEST(EventDerived, MapLocationLeavesOutWebAndMeetingAddresses) {
    ODEvent event;
    EXPECT_EQ(event.mapLocation(), std::nullopt);
    for (const char* address : {"https://zoom.us/j/1", "Room 4 or zoommtg://zoom.us/join", "WWW.example.org",
                                "www.example.org/room"}) {
        event.location = QString::fromUtf8(address);
        EXPECT_EQ(event.mapLocation(), std::nullopt) << address;
    }
    // Places come back untouched, spaces included; an empty one stays empty, not absent.
    for (const char* place : {"  Room 4.12, 3rd floor ", "", "wwwroom", "http:/ not an address"}) {
        event.location = QString::fromUtf8(place);
        EXPECT_EQ(event.mapLocation(), QString::fromUtf8(place)) << place;
    }
}

}  // namespace
