/*
 * Drives VdirEventStore over folders written with TempVdir and checks what it reports: the
 * calendars and lists a folder layout gives, the June occurrences of known series, identifiers and
 * lookups, access rules, damaged or oversized files, alarms, and how `components` files are
 * written or kept as folders gain and lose items. Most tests use VdirEventStoreTest, whose SetUp
 * runs writeFixture before each test; the VdirSyncedFolders and VdirEventStoreAccess tests lay out
 * their own folders. Files changed behind a store's back are made visible to it through reloadNow,
 * reloadFiles or a new store before the test reads again.
 */
#include "VdirFixture.h"

#include <QThreadPool>

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vdirtest;
using platform::AuthorizationStatus;
using platform::EntityType;
using platform::PlatformEvent;
using platform::PlatformReminder;
using platform::vdir::VdirEventStore;

namespace {

// A weekly series on Mondays and Wednesdays at 09:30 Berlin time from 3 June. Its UNTIL of 07:30Z
// on 19 June is 09:30 in Berlin summer time, so 19 June is the last occurrence. EXDATE drops 5
// June and the second component moves 10 June to 11 June at 15:00, so June shows 3, 11 (moved),
// 12, 17 and 19. The event lasts fifteen minutes; one alarm fires ten minutes before its start,
// the other five minutes after its end.
const QStringList kStandup{
    QStringLiteral("BEGIN:VEVENT"),
    QStringLiteral("UID:standup@example.com"),
    QStringLiteral("SUMMARY:Standup"),
    QStringLiteral("LOCATION:Room 1"),
    QStringLiteral("DESCRIPTION:Daily sync"),
    QStringLiteral("URL:https://example.com/standup"),
    QStringLiteral("DTSTART;TZID=Europe/Berlin:20240603T093000"),
    QStringLiteral("DTEND;TZID=Europe/Berlin:20240603T094500"),
    QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20240619T073000Z"),
    QStringLiteral("EXDATE;TZID=Europe/Berlin:20240605T093000"),
    QStringLiteral("ORGANIZER;CN=Boss:mailto:boss@example.com"),
    QStringLiteral("ATTENDEE;CN=Me;PARTSTAT=ACCEPTED:MAILTO:Me@Example.com"),
    QStringLiteral("ATTENDEE;PARTSTAT=DECLINED:mailto:other@example.com"),
    QStringLiteral("ATTENDEE;CN=Maybe;PARTSTAT=TENTATIVE:mailto:maybe@example.com"),
    QStringLiteral("BEGIN:VALARM"),
    QStringLiteral("ACTION:DISPLAY"),
    QStringLiteral("TRIGGER:-PT10M"),
    QStringLiteral("END:VALARM"),
    QStringLiteral("BEGIN:VALARM"),
    QStringLiteral("ACTION:DISPLAY"),
    QStringLiteral("TRIGGER;RELATED=END:PT5M"),
    QStringLiteral("END:VALARM"),
    QStringLiteral("END:VEVENT"),
    QStringLiteral("BEGIN:VEVENT"),
    QStringLiteral("UID:standup@example.com"),
    QStringLiteral("SUMMARY:Standup (moved)"),
    QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20240610T093000"),
    QStringLiteral("DTSTART;TZID=Europe/Berlin:20240611T150000"),
    QStringLiteral("DTEND;TZID=Europe/Berlin:20240611T153000"),
    QStringLiteral("END:VEVENT"),
};

// Lays out three collections: `personal`, a calendar with name, colour and owner; `tasks`, which
// holds only to-dos; and `acme`, an account folder with its own name and owner that holds the
// `team` calendar.
void writeFixture(const TempVdir& vdir) {
    vdir.write(QStringLiteral("personal/displayname"), "Personal\n");
    vdir.write(QStringLiteral("personal/color"), "#FF8000\n");
    vdir.write(QStringLiteral("personal/owner"), "mailto:me@example.com\n");
    vdir.writeIcs(QStringLiteral("personal/standup.ics"), kStandup);
    // An all-day event from 6 June up to 8 June, DTEND being exclusive: two days, whose end the
    // occurrence test expects at 23:59:59 on 7 June.
    vdir.writeIcs(QStringLiteral("personal/holiday.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:holiday"), QStringLiteral("SUMMARY:Holiday"),
                   QStringLiteral("DTSTART;VALUE=DATE:20240606"), QStringLiteral("DTEND;VALUE=DATE:20240608"),
                   QStringLiteral("END:VEVENT")});
    // The UID holds a bar and the SUMMARY is empty. 09:00 in Tokyo is 00:00 UTC, which is why the
    // occurrence list expects it at utc(2024, 6, 7, 0); DURATION gives its one-hour length in
    // place of DTEND.
    vdir.writeIcs(QStringLiteral("personal/tokyo.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:tokyo|call"), QStringLiteral("SUMMARY:"),
                   QStringLiteral("DTSTART;TZID=Asia/Tokyo:20240607T090000"), QStringLiteral("DURATION:PT1H"),
                   QStringLiteral("END:VEVENT")});
    // Files that are not `.ics` items (a text file, a `.ics.tmp` draft, a README) lie beside the
    // items; the June list expects nothing from them.
    vdir.write(QStringLiteral("personal/notes.txt"), "not an item");
    vdir.write(QStringLiteral("personal/draft.ics.tmp"), "BEGIN:VCALENDAR");
    vdir.write(QStringLiteral("personal/README"), "BEGIN:VCALENDAR");

    // Neither file ends with a line break, and the colour is the word "None", which
    // CalendarsAndListsFromTheLayout expects to read as no colour.
    vdir.write(QStringLiteral("tasks/displayname"), "Tasks");
    vdir.write(QStringLiteral("tasks/color"), "None");
    // Five to-dos: a date-only due with priority 1, a timed due, a completed one, a cancelled one
    // and one with only a UID. IncompleteRemindersArriveLaterOnTheCallingThread expects three
    // back: all but the COMPLETED and CANCELLED ones.
    vdir.writeIcs(
        QStringLiteral("tasks/a.ics"),
        {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:todo-date"), QStringLiteral("SUMMARY:Pay rent"),
         QStringLiteral("DUE;VALUE=DATE:20240610"), QStringLiteral("PRIORITY:1"), QStringLiteral("END:VTODO")});
    vdir.writeIcs(
        QStringLiteral("tasks/b.ics"),
        {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:todo-time"), QStringLiteral("SUMMARY:Call back"),
         QStringLiteral("DUE:20240610T150000Z"), QStringLiteral("STATUS:NEEDS-ACTION"), QStringLiteral("END:VTODO")});
    vdir.writeIcs(QStringLiteral("tasks/c.ics"),
                  {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:todo-done"), QStringLiteral("SUMMARY:Done"),
                   QStringLiteral("STATUS:COMPLETED"), QStringLiteral("END:VTODO")});
    vdir.writeIcs(QStringLiteral("tasks/d.ics"), {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:todo-cancelled"),
                                                  QStringLiteral("STATUS:CANCELLED"), QStringLiteral("END:VTODO")});
    vdir.writeIcs(QStringLiteral("tasks/e.ics"),
                  {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:todo-nodue"), QStringLiteral("END:VTODO")});

    vdir.write(QStringLiteral("acme/displayname"), "ACME Corp");
    vdir.write(QStringLiteral("acme/owner"), "me@example.com");
    vdir.write(QStringLiteral("acme/team/displayname"), "Team");
    // mid(0, 9) keeps BEGIN through RRULE and drops EXDATE, organizer, attendees, alarms and the
    // moved occurrence. The team therefore sees all six Monday and Wednesday dates: 3, 5, 10, 12,
    // 17 and 19 June. One NEEDS-ACTION attendee is added and the component is closed by hand.
    QStringList teamStandup = kStandup.mid(0, 9);
    teamStandup << QStringLiteral("ATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:me@example.com")
                << QStringLiteral("END:VEVENT");
    vdir.writeIcs(QStringLiteral("acme/team/standup.ics"), teamStandup);
}

// Returns the first event with that title, start and calendar identifier; the calendar defaults to
// `personal` because most fixture events live there.
PlatformEvent find(const std::vector<PlatformEvent>& events, const QString& title, core::Date start,
                   const QString& calendar = QStringLiteral("personal")) {
    for (const PlatformEvent& e : events)
        if (e.title.value_or(QString()) == title && e.startDate == start && e.calendar->calendarIdentifier == calendar)
            return e;
    // Records a failure without stopping the test and returns a default-made event, so the
    // caller's later checks fail on their own.
    ADD_FAILURE() << "no " << title.toStdString() << " at " << core::toIsoString(start).toStdString();
    return {};
}

// Gives each test a fresh TempVdir holding writeFixture's folders, and a FakePrivacy that the
// tests can switch to denied.
class VdirEventStoreTest : public ::testing::Test {
protected:
    void SetUp() override { writeFixture(vdir); }

    // The whole of June in UTC; std::nullopt asks for every calendar, whereas an empty list asks
    // for none (see CalendarFilterAndAccess).
    std::vector<PlatformEvent> june(VdirEventStore& store) {
        return store.events(utc(2024, 6, 1), utc(2024, 7, 1), std::nullopt);
    }

    TempVdir vdir;
    platform::FakePrivacy privacy;
};

}  // namespace

TEST_F(VdirEventStoreTest, CalendarsAndListsFromTheLayout) {
    VdirEventStore store(privacy, vdir.root);
    const auto calendars = store.calendars(EntityType::Event);
    ASSERT_EQ(calendars.size(), 2u);
    // Calendars come in identifier order, so `acme/team` precedes `personal`; the other tests list
    // identifiers in the same sorted order.
    EXPECT_EQ(calendars[0].calendarIdentifier, QStringLiteral("acme/team"));
    EXPECT_EQ(calendars[0].title, QStringLiteral("Team"));
    EXPECT_EQ(calendars[0].sourceTitle, QStringLiteral("ACME Corp"));
    EXPECT_EQ(calendars[0].color, std::nullopt);
    EXPECT_EQ(calendars[1].title, QStringLiteral("Personal"));
    // A collection directly under the root has no account folder, so its source title is "On This
    // Computer"; its colour file #FF8000 gives rgb(0xFF, 0x80, 0x00).
    EXPECT_EQ(calendars[1].sourceTitle, QStringLiteral("On This Computer"));
    EXPECT_EQ(calendars[1].color, core::Color::rgb(0xFF, 0x80, 0x00));
    EXPECT_TRUE(calendars[1].allowsContentModifications);
    EXPECT_FALSE(calendars[1].isSubscribed);

    // `tasks` holds only to-dos, so it is the one reminder list and not among the two event
    // calendars above.
    const auto lists = store.calendars(EntityType::Reminder);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, QStringLiteral("Tasks"));
    EXPECT_EQ(lists[0].color, std::nullopt) << "\"None\" counts as no colour";
    EXPECT_EQ(store.defaultCalendarForNewReminders()->calendarIdentifier, QStringLiteral("tasks"));
}

// A folder that only says what it is for (as a sync tool leaves an empty collection) is a collection, also
// inside an account folder.
TEST_F(VdirEventStoreTest, AFolderWithOnlyAComponentsFileIsACollection) {
    // `errands` and `acme/chores` name only to-dos, the latter without a line break; `trips` names
    // events. None of them holds a file, yet each becomes a collection of its kind.
    vdir.write(QStringLiteral("errands/components"), "VTODO\n");
    vdir.write(QStringLiteral("trips/components"), "VEVENT\n");
    vdir.write(QStringLiteral("acme/chores/components"), "VTODO");
    VdirEventStore store(privacy, vdir.root);
    QStringList lists;
    for (const auto& list : store.calendars(EntityType::Reminder))
        lists << list.calendarIdentifier;
    // The lists in identifier order: the account's `acme/chores`, then `errands`, then the
    // fixture's `tasks`.
    EXPECT_EQ(lists, (QStringList{QStringLiteral("acme/chores"), QStringLiteral("errands"), QStringLiteral("tasks")}));
    QStringList calendars;
    for (const auto& calendar : store.calendars(EntityType::Event))
        calendars << calendar.calendarIdentifier;
    // The three event calendars are `acme/team`, `personal` and `trips`; `errands`, which names
    // only to-dos, is not among them.
    EXPECT_EQ(calendars.size(), 3);
    EXPECT_TRUE(calendars.contains(QStringLiteral("trips")));
    EXPECT_FALSE(calendars.contains(QStringLiteral("errands")));
}

// Reduces calendars to their identifiers in the store's order, so a whole list can be compared in
// one expectation.
QStringList identifiersOf(const std::vector<platform::PlatformCalendar>& calendars) {
    QStringList identifiers;
    for (const auto& calendar : calendars)
        identifiers << calendar.calendarIdentifier;
    return identifiers;
}

// A sync tool lays each collection out with `displayname` and `color` and no `components` file: a list is known
// by its to-dos alone. Once emptied it must not turn into a calendar that takes events, which the tool would
// then upload into the server's to-do-only collection.
TEST(VdirSyncedFolders, AListOnceSeenWithToDosStaysAListWhenEmptied) {
    // `tasks` holds a to-do, `work` an event, and `fresh` only a display name; none has a
    // `components` file to start with.
    TempVdir vdir;
    vdir.write(QStringLiteral("tasks/displayname"), "Tasks");
    vdir.write(QStringLiteral("tasks/color"), "#3465A4");
    vdir.writeIcs(QStringLiteral("tasks/8f2b.ics"), {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:8f2b"),
                                                     QStringLiteral("SUMMARY:Pay rent"), QStringLiteral("END:VTODO")});
    vdir.write(QStringLiteral("work/displayname"), "Work");
    vdir.write(QStringLiteral("work/color"), "#CC0000");
    vdir.writeIcs(QStringLiteral("work/1c3d.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:1c3d"), QStringLiteral("SUMMARY:Standup"),
                   QStringLiteral("DTSTART:20240610T090000Z"), QStringLiteral("END:VEVENT")});
    vdir.write(QStringLiteral("fresh/displayname"), "Fresh");
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Reminder)), QStringList{QStringLiteral("tasks")});
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Event)),
              (QStringList{QStringLiteral("fresh"), QStringLiteral("work")}));

    // The first read wrote `VTODO\n` into the folder seen with to-dos alone, so the folder stays a
    // list later even when it holds nothing.
    QFile components(vdir.path(QStringLiteral("tasks/components")));
    ASSERT_TRUE(components.open(QIODevice::ReadOnly));
    EXPECT_EQ(components.readAll(), QByteArray("VTODO\n"));
    // Calendars read as calendars when emptied anyway: nothing is written into them.
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("work/components"))));
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("fresh/components"))));

    // With its only to-do gone, `tasks` has just its name, colour and the written `components`
    // file, and still reads as a list rather than a calendar.
    ASSERT_TRUE(QFile::remove(vdir.path(QStringLiteral("tasks/8f2b.ics"))));
    store.reloadNow();
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Reminder)), QStringList{QStringLiteral("tasks")});
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Event)),
              (QStringList{QStringLiteral("fresh"), QStringLiteral("work")}));
}

// The folder's own `components` file is never replaced, and a folder that may not be written is left alone.
TEST(VdirSyncedFolders, AListIsNotMarkedOverAComponentsFileOrInAFolderThatMayNotBeWritten) {
    // `journal` holds a to-do under a `components` file that names VJOURNAL; `shared` holds one in
    // a folder made read-only below. Both are expected to read as lists while neither file is
    // written.
    TempVdir vdir;
    const QStringList todo{QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:t"), QStringLiteral("END:VTODO")};
    vdir.writeIcs(QStringLiteral("journal/t.ics"), todo);
    vdir.write(QStringLiteral("journal/components"), "VJOURNAL\n");
    vdir.writeIcs(QStringLiteral("shared/t.ics"), todo);
    // Mode 0555 takes away write permission on the folder, so no `components` file can be created
    // in it; the folder is given 0755 back at the end so its files can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(vdir.path(QStringLiteral("shared"))).constData(), 0555), 0);
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Reminder)),
              (QStringList{QStringLiteral("journal"), QStringLiteral("shared")}));
    QFile components(vdir.path(QStringLiteral("journal/components")));
    ASSERT_TRUE(components.open(QIODevice::ReadOnly));
    EXPECT_EQ(components.readAll(), QByteArray("VJOURNAL\n"));
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("shared/components"))));
    ::chmod(QFile::encodeName(vdir.path(QStringLiteral("shared"))).constData(), 0755);
}

// Yields "(none)" when the file cannot be opened, so a missing file compares unequal to any real
// content.
QByteArray componentsOf(const TempVdir& vdir, const QString& folder) {
    QFile components(vdir.path(folder + QStringLiteral("/components")));
    return components.open(QIODevice::ReadOnly) ? components.readAll() : QByteArray("(none)");
}

// A CalDAV collection may hold events and to-dos alike. First seen with to-dos alone it is marked a list; the
// events a sync brings later must keep it a calendar once they are deleted again.
TEST(VdirSyncedFolders, AMarkedListSeenHoldingEventsNamesThemAndStaysACalendarOnceTheyAreDeleted) {
    // `home` is seen first with a to-do only and has no `components` file; `acme/team` already
    // names VTODO.
    TempVdir vdir;
    vdir.write(QStringLiteral("home/displayname"), "Home");
    vdir.writeIcs(QStringLiteral("home/8f2b.ics"), {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:8f2b"),
                                                    QStringLiteral("SUMMARY:Pay rent"), QStringLiteral("END:VTODO")});
    // Marked by another program, without a line break.
    vdir.write(QStringLiteral("acme/team/components"), "VTODO");
    vdir.writeIcs(QStringLiteral("acme/team/2a.ics"),
                  {QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:2a"), QStringLiteral("END:VTODO")});
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    // The first read marks `home` as a list, and neither folder is an event calendar yet.
    EXPECT_EQ(componentsOf(vdir, QStringLiteral("home")), QByteArray("VTODO\n"));
    EXPECT_TRUE(identifiersOf(store.calendars(EntityType::Event)).isEmpty());

    // The sync brings an event into each, as the folder watch reports it.
    const QStringList event{QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:1c3d"),
                            QStringLiteral("SUMMARY:Standup"), QStringLiteral("DTSTART:20240610T090000Z"),
                            QStringLiteral("END:VEVENT")};
    vdir.writeIcs(QStringLiteral("home/1c3d.ics"), event);
    // `home` learns of its event through reloadFiles with the one path, as the folder watch
    // reports it, and `acme/team` through a full reloadNow; both ways must add VEVENT. The file
    // written without a line break gains one before VEVENT, giving the same "VTODO\nVEVENT\n" as
    // `home`.
    store.reloadFiles({vdir.path(QStringLiteral("home/1c3d.ics"))});
    vdir.writeIcs(QStringLiteral("acme/team/1c3d.ics"), event);
    store.reloadNow();
    EXPECT_EQ(componentsOf(vdir, QStringLiteral("home")), QByteArray("VTODO\nVEVENT\n"));
    EXPECT_EQ(componentsOf(vdir, QStringLiteral("acme/team")), QByteArray("VTODO\nVEVENT\n"));

    // Removes each event with the last argument true; TheComponentsFileOfAFolderEmptied shows that
    // false only stages a removal until commit.
    for (const QString& calendar : {QStringLiteral("home"), QStringLiteral("acme/team")}) {
        const std::optional<PlatformEvent> standup = store.event(calendar + QStringLiteral("/1c3d"));
        ASSERT_TRUE(standup.has_value());
        store.removeEvent(*standup, platform::Span::ThisEvent, true);
    }
    store.reloadNow();
    // Both folders now name both kinds, so each appears both as an event calendar and as a list.
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Event)),
              (QStringList{QStringLiteral("acme/team"), QStringLiteral("home")}));
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Reminder)),
              (QStringList{QStringLiteral("acme/team"), QStringLiteral("home")}));
}

// Without a calendar the user chose, new events go where events are: a task list a sync tool has just made is
// empty and unmarked, and the server's list would hide an event filed there from every other device.
TEST(VdirSyncedFolders, NewEventsGoToAFolderSeenHoldingEventsBeforeOneNeverSeenWithAnyItem) {
    // `chores` has only a name and colour and sorts before `work`, which holds an event.
    TempVdir vdir;
    vdir.write(QStringLiteral("chores/displayname"), "Chores");
    vdir.write(QStringLiteral("chores/color"), "#729FCF");
    vdir.writeIcs(QStringLiteral("work/1c3d.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:1c3d"), QStringLiteral("SUMMARY:Standup"),
                   QStringLiteral("DTSTART:20240610T090000Z"), QStringLiteral("END:VEVENT")});
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    const auto defaultCalendar = [&] {
        const auto calendar = store.defaultCalendarForNewEvents();
        return calendar ? calendar->calendarIdentifier : QStringLiteral("(none)");
    };
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Event)),
              (QStringList{QStringLiteral("chores"), QStringLiteral("work")}));
    // `work` is chosen though `chores` comes first, because `work` was seen holding events.
    EXPECT_EQ(defaultCalendar(), QStringLiteral("work"));

    // Emptied by the user, it was still seen holding events.
    store.removeEvent(*store.event(QStringLiteral("work/1c3d")), platform::Span::ThisEvent, true);
    store.reloadNow();
    EXPECT_EQ(defaultCalendar(), QStringLiteral("work"));

    // With no calendar known to be one, the first that may be written.
    ASSERT_TRUE(QDir(vdir.path(QStringLiteral("work"))).removeRecursively());
    store.reloadNow();
    EXPECT_EQ(defaultCalendar(), QStringLiteral("chores"));
}

// A fresh CalDAV account as vdirsyncer lays it out: an empty calendar and an empty task list, told apart by
// nothing. An event filed into the list and deleted again must not leave the list marked as a calendar, to be chosen
// for every new event from then on, before the calendar that never held anything, or one that holds events.
TEST(VdirSyncedFolders, AListAnEventWasFiledIntoByMistakeIsNotTheDefaultOnceItIsDeleted) {
    // Two folders alike in having only a name and colour; `caldav/a-tasks` sorts first.
    TempVdir vdir;
    for (const auto& [folder, name] : {std::pair{"caldav/a-tasks", "Tasks"}, std::pair{"caldav/calendar", "Calendar"}}) {
        vdir.write(QLatin1String(folder) + QStringLiteral("/displayname"), name);
        vdir.write(QLatin1String(folder) + QStringLiteral("/color"), "#3465A4");
    }
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    const auto defaultCalendar = [&] {
        const auto calendar = store.defaultCalendarForNewEvents();
        return calendar ? calendar->calendarIdentifier : QStringLiteral("(none)");
    };
    ASSERT_EQ(defaultCalendar(), QStringLiteral("caldav/a-tasks")) << "the first of two alike";

    // The event goes into the current default, `caldav/a-tasks`, and is saved and then removed at
    // once, both with the last argument true.
    PlatformEvent event;
    event.calendar = store.defaultCalendarForNewEvents();
    event.title = QStringLiteral("Dentist");
    event.startDate = core::Date(1718175600);
    event.endDate = core::Date(1718179200);
    const PlatformEvent saved = store.saveEvent(event, platform::Span::ThisEvent, true);
    store.removeEvent(saved, platform::Span::ThisEvent, true);
    store.reloadNow();
    // Nothing marks `caldav/a-tasks`, and the default moves to `caldav/calendar`.
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("caldav/a-tasks/components"))))
        << "a collection by its name and colour stays a calendar unmarked";
    EXPECT_EQ(defaultCalendar(), QStringLiteral("caldav/calendar"));

    // A folder holding events comes before one a program marked as being for them.
    vdir.write(QStringLiteral("caldav/a-tasks/components"), "VEVENT\n");
    vdir.writeIcs(QStringLiteral("caldav/calendar/4e1c.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:4e1c"), QStringLiteral("SUMMARY:Standup"),
                   QStringLiteral("DTSTART:20240610T090000Z"), QStringLiteral("END:VEVENT")});
    store.reloadNow();
    EXPECT_EQ(defaultCalendar(), QStringLiteral("caldav/calendar"));
}

// vdirsyncer's `discover` and `sync` make a folder (mode 0750) for each of the server's collections and leave it empty
// while the server's is; `metasync` alone writes `displayname` and `color`, and only if it is asked to. Each is a
// calendar from the start, linked in alone or in an account's folder; what holds other files is not.
TEST(VdirSyncedFolders, EmptyFoldersASyncToolMadeAreCalendarsAloneAndInAnAccount) {
    TempVdir vdir;
    // Creates each folder with mode 0750, as the comment before the test describes vdirsyncer
    // doing.
    const auto makeFolder = [&](const QString& relative) {
        ASSERT_TRUE(QDir().mkpath(vdir.path(relative)));
        ASSERT_EQ(::chmod(QFile::encodeName(vdir.path(relative)).constData(), 0750), 0);
    };
    // Links a folder that lies outside the root into it.
    const auto linkIn = [&](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(vdir.path(target), vdir.path(name)));
    };
    // `alice` is an account folder holding `work` and `tasks`; `work-only` is one collection
    // linked in alone; `trips` is an empty folder made in the root itself.
    makeFolder(QStringLiteral("../.calendars/alice/work"));
    makeFolder(QStringLiteral("../.calendars/alice/tasks"));
    makeFolder(QStringLiteral("../.calendars/work-only"));
    linkIn(QStringLiteral("../.calendars/alice"), QStringLiteral("alice"));
    linkIn(QStringLiteral("../.calendars/work-only"), QStringLiteral("work-only"));
    makeFolder(QStringLiteral("trips"));
    // Not known to be empty: an address book, a folder of other folders, a folder of account folders.
    vdir.write(QStringLiteral("contacts/5c1e.vcf"), "BEGIN:VCARD\r\nEND:VCARD\r\n");
    makeFolder(QStringLiteral("archive/2023/q1"));
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    const QStringList all{QStringLiteral("alice/tasks"), QStringLiteral("alice/work"), QStringLiteral("trips"),
                          QStringLiteral("work-only")};
    const auto calendars = store.calendars(EntityType::Event);
    ASSERT_EQ(identifiersOf(calendars), all);
    // Every empty folder is writable; those inside the linked account take its name, `alice`, as
    // source title, the others "On This Computer".
    for (const platform::PlatformCalendar& calendar : calendars) {
        EXPECT_TRUE(calendar.allowsContentModifications) << calendar.calendarIdentifier.toStdString();
        EXPECT_EQ(calendar.sourceTitle, calendar.calendarIdentifier.startsWith(QStringLiteral("alice/"))
                                            ? QStringLiteral("alice")
                                            : QStringLiteral("On This Computer"));
    }
    EXPECT_TRUE(store.defaultCalendarForNewEvents().has_value());

    // A new event goes into the linked folder, and is read from there.
    PlatformEvent event;
    // calendars.back() is `work-only`, last in identifier order; the event must be written into
    // the linked folder's target outside the root.
    event.calendar = calendars.back();
    event.title = QStringLiteral("Dentist");
    event.startDate = utc(2024, 6, 12, 9);
    event.endDate = utc(2024, 6, 12, 10);
    const PlatformEvent saved = store.saveEvent(event, platform::Span::ThisEvent, true);
    // Exactly one `.ics` file lands in the target of the `work-only` link.
    EXPECT_EQ(QDir(vdir.path(QStringLiteral("../.calendars/work-only"))).entryList({QStringLiteral("*.ics")}).size(),
              1);
    store.reloadNow();
    EXPECT_TRUE(store.event(saved.eventIdentifier).has_value());

    // `metasync` names them; a sync brings the server's first to-do into its list.
    vdir.write(QStringLiteral("alice/work/displayname"), "Work");
    vdir.write(QStringLiteral("alice/work/color"), "#CC0000");
    vdir.write(QStringLiteral("alice/tasks/displayname"), "Tasks");
    vdir.syncWrite(QStringLiteral("alice/tasks/8f2b.ics"),
                   ics({QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:8f2b"), QStringLiteral("SUMMARY:Pay rent"),
                        QStringLiteral("END:VTODO")}));
    store.reloadNow();
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Event)),
              (QStringList{QStringLiteral("alice/work"), QStringLiteral("trips"), QStringLiteral("work-only")}));
    EXPECT_EQ(store.calendar(QStringLiteral("alice/work"))->title, QStringLiteral("Work"));
    EXPECT_EQ(identifiersOf(store.calendars(EntityType::Reminder)), QStringList{QStringLiteral("alice/tasks")});
}

// Emptied, a folder without metadata is no calendar once a stray file lies in it, and one whose `components` file
// names only to-dos is a list: the file is made to name events too, in the same commit as the deletion. Where it
// cannot be (a link, or a file that names neither kind), the deletion is refused with the reason rather than losing
// the calendar.
TEST(VdirSyncedFolders, TheComponentsFileOfAFolderEmptiedIsWrittenWithTheDeletionOrTheDeletionIsRefused) {
    TempVdir vdir;
    const QStringList event{QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:1c3d"),
                            QStringLiteral("SUMMARY:Standup"), QStringLiteral("DTSTART:20240610T090000Z"),
                            QStringLiteral("END:VEVENT")};
    // `personal` has no metadata; `journal` names VJOURNAL; `linked` has a `components` file that
    // is a link to `../kinds`, which names VTODO.
    vdir.writeIcs(QStringLiteral("personal/1c3d.ics"), event);
    vdir.writeIcs(QStringLiteral("journal/1c3d.ics"), event);
    vdir.write(QStringLiteral("journal/components"), "VJOURNAL\n");
    vdir.writeIcs(QStringLiteral("linked/1c3d.ics"), event);
    vdir.write(QStringLiteral("../kinds"), "VTODO\n");
    ASSERT_TRUE(QFile::link(vdir.path(QStringLiteral("../kinds")), vdir.path(QStringLiteral("linked/components"))));
    platform::FakePrivacy privacy;
    VdirEventStore store(privacy, vdir.root);
    // Looks up the one event of a folder by its identifier `folder/1c3d`, failing the test and
    // returning an empty event when it is missing.
    const auto standup = [&](const char* folder) {
        const std::optional<PlatformEvent> found = store.event(QLatin1String(folder) + QStringLiteral("/1c3d"));
        EXPECT_TRUE(found.has_value()) << folder;
        return found.value_or(PlatformEvent{});
    };

    // Staged, nothing is written; dropped, nothing was.
    store.removeEvent(standup("personal"), platform::Span::ThisEvent, false);
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("personal/components"))));
    store.reset();
    EXPECT_TRUE(QFile::exists(vdir.path(QStringLiteral("personal/1c3d.ics"))));
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("personal/components"))));
    // Staged again and committed: the `.ics` file goes, and in the same commit `components` is
    // written as "VEVENT\n", so the emptied folder stays a calendar.
    store.removeEvent(standup("personal"), platform::Span::ThisEvent, false);
    store.commit();
    EXPECT_FALSE(QFile::exists(vdir.path(QStringLiteral("personal/1c3d.ics"))));
    EXPECT_EQ(componentsOf(vdir, QStringLiteral("personal")), QByteArray("VEVENT\n"));

    // For both folders the removal must throw an EventStoreError of code ReadOnly whose text names
    // “components”; a removal that returns is a failure. The `.ics` must remain, `journal`'s file
    // keep VJOURNAL, and `linked`'s file stay a link.
    for (const char* folder : {"journal", "linked"}) {
        SCOPED_TRACE(folder);
        try {
            store.removeEvent(standup(folder), platform::Span::ThisEvent, true);
            ADD_FAILURE() << "deleted";
        } catch (const platform::EventStoreError& error) {
            EXPECT_EQ(error.code(), platform::EventStoreError::Code::ReadOnly);
            EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("“components”")))
                << error.errorDescription().toStdString();
        }
        EXPECT_TRUE(QFile::exists(vdir.path(QLatin1String(folder) + QStringLiteral("/1c3d.ics"))));
    }
    EXPECT_EQ(componentsOf(vdir, QStringLiteral("journal")), QByteArray("VJOURNAL\n"));
    EXPECT_TRUE(QFileInfo(vdir.path(QStringLiteral("linked/components"))).isSymLink());
}

TEST_F(VdirEventStoreTest, OccurrencesOfJuneAreExactlyTheExpectedOnes) {
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    // The first occurrence of both Standup series, 3 June at 09:30 in Berlin.
    const core::Date mon3 = local("Europe/Berlin", 2024, 6, 3, 9, 30);
    std::vector<std::pair<QString, core::Date>> got;
    // Each occurrence is keyed as "calendar:title", with "-" for an event without a title, so the
    // order and the calendar of each can be compared.
    for (const auto& e : events)
        got.emplace_back(e.calendar->calendarIdentifier + QLatin1Char(':') + e.title.value_or(QStringLiteral("-")),
                         *e.startDate);
    // Items of one start keep the store's order of calendars.
    const std::vector<std::pair<QString, core::Date>> want{
        {QStringLiteral("acme/team:Standup"), mon3},
        {QStringLiteral("personal:Standup"), mon3},
        {QStringLiteral("acme/team:Standup"), local("Europe/Berlin", 2024, 6, 5, 9, 30)},
        {QStringLiteral("personal:Holiday"), local("Europe/Berlin", 2024, 6, 6)},
        {QStringLiteral("personal:-"), utc(2024, 6, 7, 0)},
        {QStringLiteral("acme/team:Standup"), local("Europe/Berlin", 2024, 6, 10, 9, 30)},
        {QStringLiteral("personal:Standup (moved)"), local("Europe/Berlin", 2024, 6, 11, 15)},
        {QStringLiteral("acme/team:Standup"), local("Europe/Berlin", 2024, 6, 12, 9, 30)},
        {QStringLiteral("personal:Standup"), local("Europe/Berlin", 2024, 6, 12, 9, 30)},
        {QStringLiteral("acme/team:Standup"), local("Europe/Berlin", 2024, 6, 17, 9, 30)},
        {QStringLiteral("personal:Standup"), local("Europe/Berlin", 2024, 6, 17, 9, 30)},
        {QStringLiteral("acme/team:Standup"), local("Europe/Berlin", 2024, 6, 19, 9, 30)},
        {QStringLiteral("personal:Standup"), local("Europe/Berlin", 2024, 6, 19, 9, 30)},
    };
    // Thirteen in all: six from `acme/team`, five from `personal`'s Standup (3, 11 moved, 12, 17,
    // 19), the holiday and the Tokyo call.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << i;
        EXPECT_EQ(got[i].second, want[i].second) << i << " " << got[i].first.toStdString();
    }

    // The holiday's start is Berlin midnight, which is 22:00 UTC the day before; a floating
    // all-day event has no time zone and no rules.
    const PlatformEvent holiday = find(events, QStringLiteral("Holiday"), local("Europe/Berlin", 2024, 6, 6));
    EXPECT_TRUE(holiday.isAllDay);
    EXPECT_EQ(holiday.endDate, local("Europe/Berlin", 2024, 6, 7, 23, 59, 59));
    EXPECT_EQ(holiday.timeZone, std::nullopt);
    EXPECT_FALSE(holiday.hasRecurrenceRules());

    // events[4] is the Tokyo call by the order above. Its external identifier keeps the bar of its
    // UID, though the tests on identifiers expect store identifiers free of bars.
    const PlatformEvent tokyo = events[4];
    EXPECT_EQ(tokyo.title, std::nullopt) << "an empty SUMMARY is no title";
    EXPECT_EQ(tokyo.timeZone->identifier(), QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(tokyo.calendarItemExternalIdentifier, QStringLiteral("tokyo|call"));
}

TEST_F(VdirEventStoreTest, SeriesValuesDetachedOccurrenceAndParticipants) {
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    const PlatformEvent first = find(events, QStringLiteral("Standup"), local("Europe/Berlin", 2024, 6, 3, 9, 30));
    EXPECT_EQ(first.calendar->calendarIdentifier, QStringLiteral("personal"));
    EXPECT_EQ(first.location, QStringLiteral("Room 1"));
    EXPECT_EQ(first.notes, QStringLiteral("Daily sync"));
    EXPECT_EQ(first.url, QUrl(QStringLiteral("https://example.com/standup")));
    EXPECT_EQ(first.timeZone->identifier(), QStringLiteral("Europe/Berlin"));
    ASSERT_EQ(first.recurrenceRules.size(), 1u);
    EXPECT_EQ(first.recurrenceRules[0].frequency, platform::PlatformRecurrenceRule::Frequency::Weekly);
    ASSERT_TRUE(first.recurrenceRules[0].daysOfTheWeek);
    EXPECT_EQ(first.recurrenceRules[0].daysOfTheWeek->size(), 2u);
    EXPECT_EQ(first.recurrenceRules[0].end->endDate, utc(2024, 6, 19, 7, 30));
    // The end-related alarm is given from the start: the fifteen-minute event lasts 900 seconds,
    // and PT5M after the end adds 300, giving 1200; -PT10M gives -600.
    ASSERT_EQ(first.alarms.size(), 2u);
    EXPECT_EQ(first.alarms[0].relativeOffset, -600);
    EXPECT_EQ(first.alarms[1].relativeOffset, 900 + 300) << "relative to the end, given from the start";
    EXPECT_FALSE(first.isDetached);
    // An occurrence that was not moved has its occurrence date equal to its start.
    EXPECT_EQ(first.occurrenceDate, first.startDate);

    ASSERT_TRUE(first.organizer);
    EXPECT_EQ(first.organizer->name, QStringLiteral("Boss"));
    ASSERT_EQ(first.attendees.size(), 3u);
    EXPECT_EQ(first.attendees[0].url.toString(), QStringLiteral("mailto:Me@Example.com"));
    // The values expected for ACCEPTED, DECLINED and TENTATIVE in attendee order; the team's
    // NEEDS-ACTION attendee below is expected as 1.
    EXPECT_EQ(first.attendees[0].participantStatus, 2);
    EXPECT_TRUE(first.attendees[0].isCurrentUser) << "listed in the collection's owner file";
    EXPECT_EQ(first.attendees[1].participantStatus, 3);
    EXPECT_EQ(first.attendees[1].name, std::nullopt);
    EXPECT_FALSE(first.attendees[1].isCurrentUser);
    EXPECT_EQ(first.attendees[2].participantStatus, 4);

    const PlatformEvent moved =
        find(events, QStringLiteral("Standup (moved)"), local("Europe/Berlin", 2024, 6, 11, 15));
    // The moved occurrence stays tied to its series: it keeps the series' rules and identifier,
    // and its occurrence date is the original 10 June 09:30.
    EXPECT_TRUE(moved.isDetached);
    EXPECT_TRUE(moved.hasRecurrenceRules());
    EXPECT_EQ(moved.occurrenceDate, local("Europe/Berlin", 2024, 6, 10, 9, 30));
    EXPECT_EQ(moved.eventIdentifier, first.eventIdentifier);
    EXPECT_TRUE(moved.alarms.empty()) << "the alarms read for the component before it stay with that one";

    const PlatformEvent team =
        find(events, QStringLiteral("Standup"), local("Europe/Berlin", 2024, 6, 5, 9, 30), QStringLiteral("acme/team"));
    ASSERT_EQ(team.attendees.size(), 1u);
    EXPECT_TRUE(team.attendees[0].isCurrentUser) << "owner file of the account folder";
    EXPECT_EQ(team.attendees[0].participantStatus, 1);
}

// The series of one file share their file's revision, and series written with the same rule share its mapping;
// its end is still read in each series' own zone, and each event carries what a lookup of it alone gives.
TEST_F(VdirEventStoreTest, SeriesWithTheSameRuleKeepTheirOwnEndsAndTheirFilesRevision) {
    // A floating UNTIL: it has no zone of its own, so each series reads it in its start's zone.
    const QString rule = QStringLiteral("RRULE:FREQ=WEEKLY;UNTIL=20240624T090000");
    QStringList lines;
    // Four series in one file share one rule text: two in New York, one in Berlin and one on whole
    // days.
    for (const auto& [uid, start] : {std::pair{"york", "DTSTART;TZID=America/New_York:20240610T090000"},
                                     {"berlin", "DTSTART;TZID=Europe/Berlin:20240610T090000"},
                                     {"days", "DTSTART;VALUE=DATE:20240610"},
                                     {"york-later", "DTSTART;TZID=America/New_York:20240610T100000"}})
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + QLatin1String(uid)
              << QStringLiteral("SUMMARY:") + QLatin1String(uid) << QLatin1String(start) << rule
              << QStringLiteral("END:VEVENT");
    vdir.writeIcs(QStringLiteral("personal/weekly.ics"), lines);
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    // Returns the end date of the one rule of the named series' occurrence at that start, or
    // nothing when it does not have exactly one rule.
    const auto endOf = [&](const char* uid, core::Date start) {
        const PlatformEvent e = find(events, QLatin1String(uid), start);
        return e.recurrenceRules.size() == 1 ? e.recurrenceRules[0].end->endDate : std::nullopt;
    };
    // UNTIL 09:00 is read as 09:00 on 24 June in each series' own zone; `york-later` starts at
    // 10:00 yet its end is the same 09:00 in New York, and the day series' end is expected at
    // 09:00 Berlin time.
    EXPECT_EQ(endOf("berlin", local("Europe/Berlin", 2024, 6, 17, 9)), local("Europe/Berlin", 2024, 6, 24, 9));
    EXPECT_EQ(endOf("york", local("America/New_York", 2024, 6, 17, 9)), local("America/New_York", 2024, 6, 24, 9));
    EXPECT_EQ(endOf("york-later", local("America/New_York", 2024, 6, 10, 10)),
              local("America/New_York", 2024, 6, 24, 9));
    EXPECT_EQ(endOf("days", local("Europe/Berlin", 2024, 6, 10)), local("Europe/Berlin", 2024, 6, 24, 9));

    // Every series of weekly.ics carries the file's revision, which must be non-empty and differ
    // from that of holiday.ics.
    const QString weeklyRevision = find(events, QStringLiteral("days"), local("Europe/Berlin", 2024, 6, 17)).revision;
    EXPECT_FALSE(weeklyRevision.isEmpty());
    EXPECT_NE(find(events, QStringLiteral("Holiday"), utc(2024, 6, 5, 22)).revision, weeklyRevision);
    // Each listed occurrence, looked up alone by identifier and occurrence date, must carry the
    // same rules and revision as in the listing.
    for (const PlatformEvent& e : events) {
        const auto alone = store.event(e.eventIdentifier, *e.occurrenceDate);
        ASSERT_TRUE(alone) << e.title->toStdString();
        EXPECT_EQ(e.recurrenceRules, alone->recurrenceRules) << e.title->toStdString();
        EXPECT_EQ(e.revision, alone->revision) << e.title->toStdString();
    }
}

TEST_F(VdirEventStoreTest, IdentifiersAreStableUniqueAndFreeOfBars) {
    QStringList firstRun;
    {
        VdirEventStore store(privacy, vdir.root);
        for (const auto& e : june(store)) {
            EXPECT_FALSE(e.eventIdentifier.contains(QLatin1Char('|'))) << e.eventIdentifier.toStdString();
            EXPECT_FALSE(e.calendar->calendarIdentifier.contains(QLatin1Char('|')));
            // Keys each occurrence by identifier and start seconds, so both the identifiers and
            // the occurrences they go with are compared.
            firstRun << e.eventIdentifier + QLatin1Char('@') + QString::number(e.occurrenceDate->secondsSince1970());
        }
        // refreshSources on the same store must not change any identifier.
        store.refreshSources();
        QStringList afterRefresh;
        for (const auto& e : june(store))
            afterRefresh << e.eventIdentifier + QLatin1Char('@') +
                                QString::number(e.occurrenceDate->secondsSince1970());
        EXPECT_EQ(afterRefresh, firstRun);
    }
    // A second store over the same folders stands for a restart and must give the same keys.
    VdirEventStore again(privacy, vdir.root);
    QStringList secondRun;
    QSet<QString> series;
    for (const auto& e : june(again)) {
        secondRun << e.eventIdentifier + QLatin1Char('@') + QString::number(e.occurrenceDate->secondsSince1970());
        series.insert(e.eventIdentifier);
    }
    EXPECT_EQ(secondRun, firstRun);
    // Four series: Standup in `personal` and in `acme/team`, the holiday and the Tokyo call.
    EXPECT_EQ(series.size(), 4) << "one UID in two calendars gives two identifiers";
}

TEST_F(VdirEventStoreTest, LookUpByIdentifierAndOccurrence) {
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    const PlatformEvent moved =
        find(events, QStringLiteral("Standup (moved)"), local("Europe/Berlin", 2024, 6, 11, 15));
    // An occurrence date a fraction off the exact one still finds the moved occurrence.
    const auto again = store.event(moved.eventIdentifier, *moved.occurrenceDate + 0.75);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title, QStringLiteral("Standup (moved)"));
    EXPECT_TRUE(again->isDetached);

    // 12 June is a plain occurrence of the same series and carries the series' title; 5 June,
    // removed by EXDATE, gives nothing.
    const auto wednesday = store.event(moved.eventIdentifier, local("Europe/Berlin", 2024, 6, 12, 9, 30));
    ASSERT_TRUE(wednesday);
    EXPECT_EQ(wednesday->title, QStringLiteral("Standup"));
    EXPECT_FALSE(store.event(moved.eventIdentifier, local("Europe/Berlin", 2024, 6, 5, 9, 30))) << "excluded by EXDATE";

    // Without an occurrence date the lookup returns the series itself, starting 3 June.
    const auto series = store.event(moved.eventIdentifier);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->startDate, local("Europe/Berlin", 2024, 6, 3, 9, 30));

    // calendarItem holds an event for an event identifier; an unknown identifier gives nothing
    // from event.
    const auto item = store.calendarItem(moved.eventIdentifier);
    ASSERT_TRUE(item);
    EXPECT_TRUE(std::holds_alternative<PlatformEvent>(*item));
    EXPECT_FALSE(store.event(QStringLiteral("personal/nothing")));
}

TEST_F(VdirEventStoreTest, CalendarFilterAndAccess) {
    VdirEventStore store(privacy, vdir.root);
    // An empty calendar list selects no calendar and so yields no events.
    EXPECT_TRUE(store.events(utc(2024, 6, 1), utc(2024, 7, 1), QStringList{}).empty());
    const auto team = store.events(utc(2024, 6, 1), utc(2024, 7, 1), QStringList{QStringLiteral("acme/team")});
    // The six Monday and Wednesday occurrences of the team's Standup.
    EXPECT_EQ(team.size(), 6u);
    // Denied events hide the events and event calendars, while reminder lists stay visible.
    privacy.setStatus(EntityType::Event, AuthorizationStatus::Denied);
    EXPECT_TRUE(june(store).empty());
    EXPECT_TRUE(store.calendars(EntityType::Event).empty());
    EXPECT_FALSE(store.calendars(EntityType::Reminder).empty());
}

// The app's store reads its folders on another thread: until the read ends it is an empty store the user still has
// access to, and nothing asked on this thread meanwhile reads in the read's place.
TEST_F(VdirEventStoreTest, AFirstReadOnAnotherThreadAnswersEmptyUntilItEndsThenPublishesAsAChange) {
    // readNow reads at once on this thread and gives the answers the background store must reach
    // once its read ends.
    VdirEventStore readNow(privacy, vdir.root);
    VdirEventStore store(privacy, vdir.root, VdirEventStore::FirstRead::InBackground);
    int changes = 0;
    QObject::connect(&store, &VdirEventStore::changed, [&] { ++changes; });
    // Called while the first read runs, these must not read in its place: the store still answers
    // empty and keeps full access.
    store.refreshSources();
    store.reloadNow();
    EXPECT_EQ(store.authorizationStatus(EntityType::Event), AuthorizationStatus::FullAccess);
    EXPECT_TRUE(store.calendars(EntityType::Event).empty());
    EXPECT_TRUE(june(store).empty());
    const std::optional<quint64> empty = store.contentVersion();

    // The read's end is published through the changed signal, and the content version rises above
    // the empty one so that whatever was read from the empty store is read again.
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    EXPECT_GT(store.contentVersion(), empty) << "what was read from the empty store is read again";
    EXPECT_EQ(store.calendars(EntityType::Event).size(), readNow.calendars(EntityType::Event).size());
    EXPECT_EQ(june(store), june(readNow));
}

// Quitting while the first read still runs: the worker reads on alone and drops what it read.
TEST_F(VdirEventStoreTest, AStoreGoneBeforeItsFirstReadOnAnotherThreadEndsLeavesTheReadToEndAlone) {
    // Three hundred more files lengthen the first read so the store is gone before it ends.
    for (int i = 0; i < 300; ++i)
        vdir.writeIcs(QStringLiteral("personal/many%1.ics").arg(i),
                      {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:many%1").arg(i),
                       QStringLiteral("SUMMARY:Many"), QStringLiteral("DTSTART:20240612T100000Z"),
                       QStringLiteral("END:VEVENT")});
    { VdirEventStore gone(privacy, vdir.root, VdirEventStore::FirstRead::InBackground); }
    // Waits for the abandoned read to end before anything else reads the folders.
    QThreadPool::globalInstance()->waitForDone();
    spin(10);
    // A new store must still find all 300 events, so the abandoned read left the folders as they
    // were.
    VdirEventStore after(privacy, vdir.root);
    const auto events = after.events(utc(2024, 6, 12), utc(2024, 6, 13), std::nullopt);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const PlatformEvent& e) { return e.title == QStringLiteral("Many"); }),
              300);
}

TEST_F(VdirEventStoreTest, IncompleteRemindersArriveLaterOnTheCallingThread) {
    VdirEventStore store(privacy, vdir.root);
    std::optional<std::vector<PlatformReminder>> received;
    bool called = false;
    // The callback must run on the application's main thread, and only after
    // fetchIncompleteReminders has returned.
    store.fetchIncompleteReminders(std::nullopt, [&](std::optional<std::vector<PlatformReminder>> reminders) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        received = std::move(reminders);
        called = true;
    });
    EXPECT_FALSE(called) << "never inside the call";
    ASSERT_TRUE(waitUntil([&] { return called; }));
    ASSERT_TRUE(received);
    ASSERT_EQ(received->size(), 3u);
    // Reminders are indexed by their external identifier, which is the UID, because their order is
    // not fixed.
    std::map<QString, PlatformReminder> byUid;
    for (const auto& r : *received)
        byUid[*r.calendarItemExternalIdentifier] = r;
    const PlatformReminder& rent = byUid.at(QStringLiteral("todo-date"));
    EXPECT_EQ(rent.priority, 1);
    // A date-only due yields day 10 with no hour.
    EXPECT_EQ(rent.dueDateComponents->day, 10);
    EXPECT_FALSE(rent.dueDateComponents->hour) << "a DATE due has no time";
    EXPECT_EQ(rent.calendar->title, QStringLiteral("Tasks"));
    const PlatformReminder& call = byUid.at(QStringLiteral("todo-time"));
    EXPECT_EQ(call.dueDateComponents->hour, 17) << "15:00Z read on the wall clock of Berlin";
    EXPECT_FALSE(byUid.at(QStringLiteral("todo-nodue")).dueDateComponents);
}

TEST_F(VdirEventStoreTest, ReadOnlyFolderAndDamagedFilesNeverBecomeWritable) {
    vdir.writeIcs(QStringLiteral("shared/a.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:ro"), QStringLiteral("SUMMARY:Shared"),
                   QStringLiteral("DTSTART:20240602T100000Z"), QStringLiteral("END:VEVENT")});
    ::chmod(QFile::encodeName(vdir.path(QStringLiteral("shared"))).constData(), 0555);
    // DTEND is no date; the event is still shown but as not writable, while `personal` itself
    // stays writable.
    vdir.write(QStringLiteral("personal/damaged.ics"),
               ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:damaged"), QStringLiteral("SUMMARY:Damaged"),
                    QStringLiteral("DTSTART:20240602T120000Z"), QStringLiteral("DTEND:not a date"),
                    QStringLiteral("END:VEVENT")}));
    // Text with no calendar, half of kStandup's text, bytes made from a fixed formula, and an
    // empty file: none of them may keep the other events from being read.
    vdir.write(QStringLiteral("personal/garbage.ics"), "this is not a calendar at all\n");
    vdir.write(QStringLiteral("personal/truncated.ics"), ics(kStandup).left(ics(kStandup).size() / 2));
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) % 256);
    vdir.write(QStringLiteral("personal/binary.ics"), binary);
    vdir.write(QStringLiteral("personal/empty.ics"), QByteArray());

    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    const PlatformEvent shared = find(events, QStringLiteral("Shared"), utc(2024, 6, 2, 10), QStringLiteral("shared"));
    EXPECT_FALSE(shared.calendar->allowsContentModifications);
    // A folder that may not be written gives a calendar that cannot be changed and reads as
    // subscribed.
    EXPECT_TRUE(shared.calendar->isSubscribed);
    const PlatformEvent damaged = find(events, QStringLiteral("Damaged"), utc(2024, 6, 2, 12));
    EXPECT_FALSE(damaged.calendar->allowsContentModifications) << "libical dropped a property";
    // The calendar copied into the damaged event reflects its item being read-only, unlike the
    // calendar the store returns for `personal`.
    EXPECT_TRUE(store.catalog().item(damaged.eventIdentifier)->readOnly());
    EXPECT_TRUE(store.calendar(QStringLiteral("personal"))->allowsContentModifications);
    ::chmod(QFile::encodeName(vdir.path(QStringLiteral("shared"))).constData(), 0755);
}

TEST_F(VdirEventStoreTest, HugeFileIsSkipped) {
    QByteArray huge = ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:huge"), QStringLiteral("SUMMARY:Huge"),
                           QStringLiteral("DTSTART:20240602T100000Z")});
    // A description of 17 × 1024 × 1024 bytes makes the file too large to read; the whole file is
    // skipped.
    huge += QByteArray("DESCRIPTION:") + QByteArray(17 * 1024 * 1024, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    vdir.write(QStringLiteral("personal/huge.ics"), huge);
    VdirEventStore store(privacy, vdir.root);
    for (const auto& e : june(store))
        EXPECT_NE(e.title, QStringLiteral("Huge"));
    // Thirteen is the fixture's June count, so nothing of the huge file shows and nothing else is
    // lost.
    EXPECT_EQ(june(store).size(), 13u);
}

TEST_F(VdirEventStoreTest, ByteOrderMarkAndLineEndingsDoNotMatter) {
    QByteArray text = ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:bom"), QStringLiteral("SUMMARY:Marked"),
                           QStringLiteral("DTSTART:20240602T100000Z"), QStringLiteral("END:VEVENT")});
    // The three bytes before the text are the UTF-8 byte order mark.
    vdir.write(QStringLiteral("personal/bom.ics"), "\xEF\xBB\xBF" + text);
    // The same item with bare line feeds, under its own UID and title so that both files are found
    // apart.
    vdir.write(QStringLiteral("personal/lf.ics"),
               QByteArray(text).replace("\r\n", "\n").replace("UID:bom", "UID:lf").replace("Marked", "Unix"));
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    find(events, QStringLiteral("Marked"), utc(2024, 6, 2, 10));
    find(events, QStringLiteral("Unix"), utc(2024, 6, 2, 10));
}

namespace {

// Answers every consent request with yes at once and counts how often it was asked.
class AlwaysAllow : public platform::ConsentPrompt {
public:
    void ask(EntityType, std::function<void(bool)> answer) override {
        ++asked;
        answer(true);
    }
    int asked = 0;
};

}  // namespace

TEST(VdirEventStoreAccess, GrantingAccessOnAFreshMachineGivesACalendarAndAList) {
    TempVdir vdir;
    // Removes the root so the store starts on a machine with no calendar folder at all.
    QDir(vdir.root).removeRecursively();
    AlwaysAllow prompt;
    // Consent is kept in a configuration file beside the root and asked of the always-agreeing
    // prompt.
    platform::ConfigPrivacy privacy(vdir.root + QStringLiteral(".conf"), vdir.root, prompt);
    VdirEventStore store(privacy, vdir.root);
    // Before any request access is undetermined and nothing is read.
    EXPECT_EQ(store.authorizationStatus(EntityType::Event), AuthorizationStatus::NotDetermined);
    EXPECT_TRUE(store.calendars(EntityType::Event).empty());

    bool granted = false;
    bool called = false;
    store.requestFullAccess(EntityType::Event, [&](bool g, std::optional<QString>) {
        granted = g;
        called = true;
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_TRUE(granted);
    // The prompt is asked exactly once, and granting event access gives one calendar, "Calendar",
    // which is also the default for new events.
    EXPECT_EQ(prompt.asked, 1);
    const auto calendars = store.calendars(EntityType::Event);
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].title, QStringLiteral("Calendar"));
    EXPECT_EQ(calendars[0].sourceTitle, QStringLiteral("On This Computer"));
    EXPECT_EQ(store.defaultCalendarForNewEvents(), calendars[0]);
    // Reminder access is still undetermined, so the reminder list is not yet shown.
    EXPECT_TRUE(store.calendars(EntityType::Reminder).empty()) << "reminders are not granted yet";

    called = false;
    store.requestFullAccess(EntityType::Reminder, [&](bool g, std::optional<QString>) {
        granted = g;
        called = true;
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    const auto lists = store.calendars(EntityType::Reminder);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, QStringLiteral("Reminders"));
    // The new empty "Reminders" list must not also appear among event calendars.
    EXPECT_EQ(store.calendars(EntityType::Event).size(), 1u) << "the empty list is no event calendar";
}

TEST(VdirEventStoreAccess, DeniedAccessReadsNothing) {
    TempVdir vdir;
    writeFixture(vdir);
    platform::FakePrivacy privacy(AuthorizationStatus::NotDetermined);
    // The privacy starts undetermined and answers no when asked for event access.
    privacy.setAnswer(EntityType::Event, false);
    VdirEventStore store(privacy, vdir.root);
    bool called = false;
    store.requestFullAccess(EntityType::Event, [&](bool g, std::optional<QString>) {
        EXPECT_FALSE(g);
        called = true;
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_EQ(store.authorizationStatus(EntityType::Event), AuthorizationStatus::Denied);
    EXPECT_TRUE(store.events(utc(2024, 6, 1), utc(2024, 7, 1), std::nullopt).empty());
    // After the refusal neither a range nor a single item can be read, though the fixture holds
    // events.
    EXPECT_FALSE(store.calendarItem(QStringLiteral("personal/holiday")));
}

// A series without DTSTART cannot be expanded; its overrides show as they stand, and its rule, which has nothing
// to count from, is not offered as theirs.
TEST_F(VdirEventStoreTest, OverridesOfASeriesWithoutStartShowWithoutItsRule) {
    // The series has a rule but no DTSTART; its only override moves the 10:00 occurrence of 10
    // June to 11:00.
    vdir.writeIcs(QStringLiteral("personal/headless.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:headless"), QStringLiteral("SUMMARY:Series"),
                   QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240620"), QStringLiteral("END:VEVENT"),
                   QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:headless"), QStringLiteral("SUMMARY:Kept"),
                   QStringLiteral("RECURRENCE-ID:20240610T100000Z"), QStringLiteral("DTSTART:20240610T110000Z"),
                   QStringLiteral("END:VEVENT")});
    VdirEventStore store(privacy, vdir.root);
    const PlatformEvent kept = find(june(store), QStringLiteral("Kept"), utc(2024, 6, 10, 11));
    // The override shows at 11:00 without rules, and its original 10:00 still finds it by
    // identifier and occurrence.
    EXPECT_TRUE(kept.recurrenceRules.empty());
    EXPECT_TRUE(store.event(kept.eventIdentifier, utc(2024, 6, 10, 10)).has_value());
}

// A counted rule has to be walked from its start. One started a thousand years ago asks for hundreds of thousands
// of days; a file full of them must neither hold the read up nor keep the other files' events from showing.
TEST_F(VdirEventStoreTest, AFileWhoseRulesAskTooMuchDoesNotHoldUpTheRead) {
    QStringList lines{QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:plain"), QStringLiteral("SUMMARY:Plain"),
                      QStringLiteral("DTSTART:20240602T090000Z"), QStringLiteral("END:VEVENT")};
    // Sixty daily series limited to January, each counted 300000 times from the year 1000: at 31
    // days a January the count runs through about 9,677 years, and BYMONTH=1 keeps every
    // occurrence out of June.
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:old%1").arg(i)
              << QStringLiteral("DTSTART:10000101T100000Z") << QStringLiteral("RRULE:FREQ=DAILY;BYMONTH=1;COUNT=300000")
              << QStringLiteral("END:VEVENT");
    vdir.writeIcs(QStringLiteral("personal/old.ics"), lines);
    VdirEventStore store(privacy, vdir.root);
    // Read twice, so a second query after the costly file has been seen gives the same result.
    for (int read = 0; read < 2; ++read) {
        const auto events = june(store);
        find(events, QStringLiteral("Plain"), utc(2024, 6, 2, 9));
        find(events, QStringLiteral("Holiday"), utc(2024, 6, 5, 22));
        // Fourteen: the fixture's thirteen and Plain.
        EXPECT_EQ(events.size(), 14u);
    }
}

// A file of series that each bring all they may (every two minutes, ten thousand a month) brings a bounded share of
// them, and the other files all of theirs.
TEST_F(VdirEventStoreTest, AFileBringsABoundedNumberOfEventsToOneWindow) {
    // Twenty series every two minutes from 1 June; June alone holds 21600 occurrences of each,
    // 432000 in all.
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:busy%1").arg(i)
              << QStringLiteral("SUMMARY:Busy") << QStringLiteral("DTSTART:20240601T000000Z")
              << QStringLiteral("RRULE:FREQ=MINUTELY;INTERVAL=2") << QStringLiteral("END:VEVENT");
    vdir.writeIcs(QStringLiteral("personal/busy.ics"), lines);
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    const auto busy = std::count_if(events.begin(), events.end(),
                                    [](const PlatformEvent& e) { return e.title == QStringLiteral("Busy"); });
    // Only between 100000 and 110000 Busy occurrences reach the window, a bounded share of the
    // 432000.
    EXPECT_GE(busy, 100000);
    EXPECT_LE(busy, 110000);
    find(events, QStringLiteral("Holiday"), utc(2024, 6, 5, 22));
    // All thirteen of the fixture's June events still show beside the busy file.
    EXPECT_EQ(events.size() - static_cast<size_t>(busy), 13u);
}

// Some clients keep a placeholder alarm that does nothing (ACTION:NONE, set in 1976) so that no default alarm is
// added: it is not an alarm of the event.
TEST_F(VdirEventStoreTest, AlarmsThatDoNothingAreNotAlarms) {
    vdir.writeIcs(QStringLiteral("personal/quiet.ics"),
                  {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:quiet"), QStringLiteral("SUMMARY:Quiet"),
                   QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("BEGIN:VALARM"),
                   QStringLiteral("ACTION:NONE"), QStringLiteral("TRIGGER;VALUE=DATE-TIME:19760401T005545Z"),
                   QStringLiteral("END:VALARM"), QStringLiteral("BEGIN:VALARM"), QStringLiteral("ACTION:DISPLAY"),
                   QStringLiteral("DESCRIPTION:Reminder"), QStringLiteral("TRIGGER:-PT15M"), QStringLiteral("END:VALARM"),
                   QStringLiteral("END:VEVENT")});
    VdirEventStore store(privacy, vdir.root);
    const PlatformEvent quiet = find(june(store), QStringLiteral("Quiet"), utc(2024, 6, 12, 9));
    // Only the display alarm, fifteen minutes before, remains: -900 seconds and no
    // acknowledgement.
    EXPECT_EQ(quiet.alarms, (std::vector<platform::PlatformAlarm>{{-900, std::nullopt}}));
}

// A phone or another calendar writes when the user dismissed an alarm there: in the alarm (ACKNOWLEDGED, in UTC), or
// for all of the item's alarms in the item (X-MOZ-LASTACK), the later of the two counting. Anything else is no
// dismissal. The UID comes as the file spells it, though it is no UTF-8.
TEST_F(VdirEventStoreTest, AnAlarmSaysWhenAnotherProgramDismissedItAndTheItemItsUidsOwnBytes) {
    // One case per file: its title, an optional line in the event, an optional line in its alarm,
    // and the acknowledgement expected.
    struct Case {
        const char* title;
        QByteArray itemLine;
        QByteArray alarmLine;
        std::optional<core::Date> acknowledged;
    };
    // "The later of both" takes 08:47 from the alarm over 08:40 from the item; a zoned time, a
    // date or unparseable text gives none.
    const Case cases[] = {
        {"In the alarm", "", "ACKNOWLEDGED:20240612T084600Z", utc(2024, 6, 12, 8, 46)},
        {"In the item", "X-MOZ-LASTACK:20240612T085000Z", "", utc(2024, 6, 12, 8, 50)},
        {"The later of both", "X-MOZ-LASTACK:20240612T084000Z", "ACKNOWLEDGED:20240612T084700Z",
         utc(2024, 6, 12, 8, 47)},
        {"Not in UTC", "", "ACKNOWLEDGED;TZID=Europe/Berlin:20240612T104600", std::nullopt},
        {"A day", "X-MOZ-LASTACK;VALUE=DATE:20240612", "", std::nullopt},
        {"No moment", "X-MOZ-LASTACK:yesterday", "", std::nullopt},
        {"None", "", "", std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own UID and file through the counter; the UID holds a byte that is
        // not valid UTF-8.
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:caf\xE9-" + QByteArray::number(++n) +
                          "\r\nSUMMARY:" + c.title + "\r\nDTSTART:20240612T090000Z\r\n";
        if (!c.itemLine.isEmpty())
            text += c.itemLine + "\r\n";
        text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\n";
        if (!c.alarmLine.isEmpty())
            text += c.alarmLine + "\r\n";
        text += "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        vdir.write(QStringLiteral("personal/ack-%1.ics").arg(n), text);
    }
    VdirEventStore store(privacy, vdir.root);
    const auto events = june(store);
    // Counting again from zero, in the same order, rebuilds each case's UID bytes for comparison.
    n = 0;
    for (const Case& c : cases) {
        const PlatformEvent event = find(events, QString::fromLatin1(c.title), utc(2024, 6, 12, 9));
        ASSERT_EQ(event.alarms.size(), 1u) << c.title;
        EXPECT_EQ(event.alarms[0].acknowledged, c.acknowledged) << c.title;
        // The external identifier bytes must be the UID exactly as written in the file.
        EXPECT_EQ(event.externalIdentifierBytes, "caf\xE9-" + QByteArray::number(++n)) << c.title;
    }
}
