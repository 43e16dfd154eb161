/*
 * Tests how VdirEventStore writes to a vdir tree and reads it back. SetUp fills a temporary root
 * with three calendar folders, personal, work and tasks, where tasks lists only VTODO. Personal
 * gets a weekly series with one moved occurrence, and a store is opened over the root. Each test
 * changes items through the store, then checks the files on disk, what the store now reads, and
 * often what a second store opened on the same root reads. A last argument of true to saveEvent,
 * removeEvent or saveReminder writes at once; false stages the change, which reads are shown at
 * once, commit writes and reset drops.
 */
#include "FileSizeLimit.h"
#include "VdirFixture.h"

#include "platform/eventstore/vdir/IcsText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

using namespace vdirtest;
using platform::AuthorizationStatus;
using platform::EntityType;
using platform::EventStoreError;
using platform::PlatformAlarm;
using platform::PlatformCalendarItem;
using platform::PlatformEvent;
using platform::PlatformRecurrenceRule;
using platform::PlatformReminder;
using platform::Span;
using platform::vdir::VdirEventStore;

namespace {

// Reads the string as a local time with no zone, then pins that date and clock time to
// Europe/Berlin. Example: "2024-06-03T10:00:00" falls in summer time (UTC+2), so it gives the
// instant 08:00 UTC on June 3.
core::Date berlin(const char* isoLocal) {
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    return core::Date(
        static_cast<double>(QDateTime(parsed.date(), parsed.time(), QTimeZone("Europe/Berlin")).toSecsSinceEpoch()));
}

// An unreadable or missing file yields an empty array, so a comparison fails instead of the test
// stopping.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns bare file names, sorted, from this one folder only; without QDir::Hidden a dot-prefixed
// temporary file is not listed.
QStringList icsFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
}

// Every property line of a parsed file, for comparing two files as libical reads them.
class IcsTreeCheck {
public:
    // Owns the whole tree libical parses from `text`; the destructor frees it once and skips a
    // null root.
    explicit IcsTreeCheck(const QByteArray& text) : m_root(icalparser_parse_string(text.constData())) {}
    ~IcsTreeCheck() {
        if (m_root != nullptr) {
            icalcomponent_free(m_root);
        }
    }
    // Copying is refused because two copies would free the same tree twice.
    IcsTreeCheck(const IcsTreeCheck&) = delete;
    IcsTreeCheck& operator=(const IcsTreeCheck&) = delete;

    // Walks the tree depth first, so two lists compare equal only when components and properties
    // match in order, not merely as sets.
    QStringList linesExcept(const QList<QByteArray>& names) const {
        QStringList lines;
        collect(m_root, names, lines);
        return lines;
    }

private:
    // Appends the component's kind, then each property line not named in `names`, then recurses
    // into each child, so nesting shows as the order of kind names.
    static void collect(icalcomponent* component, const QList<QByteArray>& names, QStringList& lines) {
        lines.append(QString::fromLatin1(icalcomponent_kind_to_string(icalcomponent_isa(component))));
        for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
            // The string libical returns here belongs to the caller and is freed right after it is
            // copied; trimming drops the trailing line break.
            char* text = icalproperty_as_ical_string_r(p);
            const QByteArray line = QByteArray(text).trimmed();
            free(text);
            // A name only matches when ':' or ';' follows it. With names {"SUMMARY"},
            // "SUMMARY:New" and "SUMMARY;LANGUAGE=de:New" are skipped, while a property whose name
            // merely starts with SUMMARY is kept.
            const bool skipped = std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
                return line.startsWith(QByteArray(name + ':')) || line.startsWith(QByteArray(name + ';'));
            });
            if (!skipped) {
                lines.append(QString::fromUtf8(line));
            }
        }
        for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c != nullptr;
             c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
            collect(c, names, lines);
        }
    }

    // Can be null when the text does not parse; the destructor checks for this.
    icalcomponent* m_root;
};

// Six Monday occurrences at 10:00 Berlin: June 3, 10, 17 and 24, then July 1 and 8. The second
// VEVENT overrides the June 24 slot and moves it to Tuesday June 25, 14:00, with its own title.
// Both share the UID, so the store lists them under one identifier.
const QStringList kWeekly{
    QStringLiteral("BEGIN:VEVENT"),
    QStringLiteral("UID:weekly"),
    QStringLiteral("SUMMARY:Review"),
    QStringLiteral("DTSTART;TZID=Europe/Berlin:20240603T100000"),
    QStringLiteral("DTEND;TZID=Europe/Berlin:20240603T110000"),
    QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=6"),
    QStringLiteral("END:VEVENT"),
    QStringLiteral("BEGIN:VEVENT"),
    QStringLiteral("UID:weekly"),
    QStringLiteral("SUMMARY:Review (moved)"),
    QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20240624T100000"),
    QStringLiteral("DTSTART;TZID=Europe/Berlin:20240625T140000"),
    QStringLiteral("DTEND;TZID=Europe/Berlin:20240625T150000"),
    QStringLiteral("END:VEVENT"),
};

// Each test gets a fresh temporary root, so files written by one test never reach another.
class VdirStoreWriterTest : public ::testing::Test {
protected:
    // The calendar folders and the series are written before the store is constructed, so they
    // already exist when it opens the root.
    void SetUp() override {
        m_vdir.write(QStringLiteral("personal/displayname"), "Personal\n");
        m_vdir.write(QStringLiteral("work/displayname"), "Work\n");
        m_vdir.write(QStringLiteral("tasks/displayname"), "Tasks\n");
        // Only tasks has a components file, which names VTODO; the reminders test saves into this
        // calendar.
        m_vdir.write(QStringLiteral("tasks/components"), "VTODO\n");
        m_vdir.writeIcs(QStringLiteral("personal/weekly.ics"), kWeekly);
        m_store = std::make_unique<VdirEventStore>(m_privacy, m_vdir.root);
    }

    QString personal() const { return m_vdir.path(QStringLiteral("personal")); }

    // The window runs from June 1 to August 1, Berlin time, so it covers all six weekly
    // occurrences, the last being July 8.
    std::vector<PlatformEvent> june(VdirEventStore& store) const {
        return store.events(berlin("2024-06-01T00:00:00"), berlin("2024-08-01T00:00:00"), std::nullopt);
    }
    // Reads through the fixture's own store.
    std::vector<PlatformEvent> june() const { return june(*m_store); }

    // Keeps june()'s order; the tests index the result by position, as in rest[1] being the moved
    // June 25 occurrence.
    std::vector<PlatformEvent> occurrencesOf(const QString& identifier) const {
        std::vector<PlatformEvent> result;
        for (const PlatformEvent& e : june()) {
            if (e.eventIdentifier == identifier) {
                result.push_back(e);
            }
        }
        return result;
    }

    // Matches on occurrenceDate, the slot in the series, not on startDate. So
    // "2024-06-24T10:00:00" finds the override that now starts June 25 at 14:00.
    PlatformEvent occurrenceAt(const char* isoLocal) const {
        for (const PlatformEvent& e : june()) {
            if (e.occurrenceDate == berlin(isoLocal)) {
                return e;
            }
        }
        // Records the failure but returns a default event, so the test goes on and its later
        // checks fail where they differ.
        ADD_FAILURE() << "no occurrence at " << isoLocal;
        return {};
    }

    // What a second store, started afresh on the same folder, reads.
    void expectFreshStoreReadsTheSame() const {
        // A privacy object and store of its own, sharing nothing in memory with the fixture's
        // store; staged or cached state in m_store shows up as a difference.
        platform::FakePrivacy privacy;
        VdirEventStore fresh(privacy, m_vdir.root);
        // Compares the whole June–July window element by element, order included.
        EXPECT_EQ(june(fresh), june());
    }

    // No identifier is set, so saving the result creates a new item in personal.
    PlatformEvent newEvent(const char* start, const char* end) const {
        PlatformEvent event;
        event.calendar = m_store->calendar(QStringLiteral("personal"));
        event.title = QStringLiteral("Lunch");
        event.startDate = berlin(start);
        event.endDate = berlin(end);
        event.alarms = {PlatformAlarm{-900, std::nullopt}};
        return event;
    }

    // Declared first, so the temporary root exists before the store is built and is deleted only
    // after the store is gone.
    TempVdir m_vdir;
    // Declared before m_store, so it is built before and destroyed after the store it is passed
    // to; tests change its status to test access rules.
    platform::FakePrivacy m_privacy;
    // Replaced in one test by a store that does its first read in the background.
    std::unique_ptr<VdirEventStore> m_store;
};

}  // namespace

TEST_F(VdirStoreWriterTest, createdEventIsAFileOfItsOwnThatReadsBackTheSame) {
    PlatformEvent event = newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00");
    // A comma and a semicolon are characters iCalendar text escapes, so this checks the escaping
    // round-trips.
    event.location = QStringLiteral("Canteen, floor 2; left");
    event.url = QUrl(QStringLiteral("https://example.com/lunch"));
    // Span::ThisEvent with true: written at once, as a single new item.
    const PlatformEvent saved = m_store->saveEvent(event, Span::ThisEvent, true);

    EXPECT_FALSE(saved.eventIdentifier.isEmpty());
    EXPECT_EQ(saved.title, event.title);
    EXPECT_EQ(saved.startDate, event.startDate);
    EXPECT_EQ(saved.endDate, event.endDate);
    EXPECT_EQ(saved.location, event.location);
    EXPECT_EQ(saved.url, event.url);
    EXPECT_EQ(saved.alarms, event.alarms);
    // The event was given no zone, yet the saved copy must come back in Europe/Berlin.
    ASSERT_TRUE(saved.timeZone);
    EXPECT_EQ(saved.timeZone->identifier(), QStringLiteral("Europe/Berlin"));
    ASSERT_TRUE(saved.calendarItemExternalIdentifier);
    // The file is named after calendarItemExternalIdentifier plus ".ics", inside the calendar's
    // folder.
    const QString file = personal() + u'/' + *saved.calendarItemExternalIdentifier + QStringLiteral(".ics");
    EXPECT_TRUE(QFile::exists(file));
    expectFreshStoreReadsTheSame();

    // Edited in place, then removed with its file.
    PlatformEvent edited = saved;
    edited.title = QStringLiteral("Long lunch");
    edited.endDate = berlin("2024-06-05T14:00:00");
    // Saving a copy of `saved` with its identifier edits that file rather than creating another,
    // so the identifier must not change.
    const PlatformEvent after = m_store->saveEvent(edited, Span::ThisEvent, true);
    EXPECT_EQ(after.eventIdentifier, saved.eventIdentifier);
    EXPECT_EQ(after.endDate, edited.endDate);
    // A field the edit left alone keeps its value.
    EXPECT_EQ(after.location, event.location);
    expectFreshStoreReadsTheSame();
    // Removing the only event of its own file deletes the file.
    m_store->removeEvent(after, Span::ThisEvent, true);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(m_store->event(saved.eventIdentifier));
}

// Moves the June 10 occurrence onto June 17, the day of the next occurrence, so only the
// recurrence id can tell the two apart.
TEST_F(VdirStoreWriterTest, occurrenceMovedAWeekAwayIsStillFoundEditedAndDeletedById) {
    PlatformEvent second = occurrenceAt("2024-06-10T10:00:00");
    second.startDate = berlin("2024-06-17T16:00:00");
    second.endDate = berlin("2024-06-17T17:00:00");
    // ThisEvent on one occurrence makes an override; it keeps its slot (occurrenceDate June 10)
    // while its start moves.
    const PlatformEvent moved = m_store->saveEvent(second, Span::ThisEvent, true);
    EXPECT_EQ(moved.startDate, second.startDate);
    EXPECT_EQ(moved.occurrenceDate, berlin("2024-06-10T10:00:00"));
    EXPECT_TRUE(moved.isDetached);
    // The override is added to weekly.ics, not written as a file of its own.
    EXPECT_EQ(icsFiles(personal()), QStringList({QStringLiteral("weekly.ics")}));

    // Looked up by series identifier plus original slot, not by the new start.
    const auto again = m_store->event(moved.eventIdentifier, berlin("2024-06-10T10:00:00"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->startDate, berlin("2024-06-17T16:00:00"));
    PlatformEvent renamed = *again;
    renamed.title = QStringLiteral("Review, moved");
    EXPECT_EQ(m_store->saveEvent(renamed, Span::ThisEvent, true).title, renamed.title);
    // Moving and renaming neither adds nor drops an occurrence: still six.
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 6u);
    expectFreshStoreReadsTheSame();

    // Removing the override with ThisEvent must also drop its slot: five remain, none at June 10
    // or at the moved time.
    m_store->removeEvent(*m_store->event(moved.eventIdentifier, berlin("2024-06-10T10:00:00")), Span::ThisEvent, true);
    const std::vector<PlatformEvent> left = occurrencesOf(QStringLiteral("personal/weekly"));
    ASSERT_EQ(left.size(), 5u);
    for (const PlatformEvent& e : left) {
        EXPECT_NE(e.occurrenceDate, berlin("2024-06-10T10:00:00"));
        EXPECT_NE(e.startDate, berlin("2024-06-17T16:00:00"));
    }
    expectFreshStoreReadsTheSame();
}

// Editing the June 17 occurrence with FutureEvents splits the series: June 3 and 10 stay in
// weekly, the rest become a new series.
TEST_F(VdirStoreWriterTest, futureEditFromALaterOccurrenceSplitsTheSeries) {
    const std::vector<PlatformEvent> before = occurrencesOf(QStringLiteral("personal/weekly"));
    ASSERT_EQ(before.size(), 6u);
    PlatformEvent third = occurrenceAt("2024-06-17T10:00:00");
    third.title = QStringLiteral("Review v2");
    third.startDate = berlin("2024-06-17T11:00:00");
    third.endDate = berlin("2024-06-17T12:00:00");
    const PlatformEvent saved = m_store->saveEvent(third, Span::FutureEvents, true);
    // The new series has an identifier of its own and lives in a second file.
    EXPECT_NE(saved.eventIdentifier, QStringLiteral("personal/weekly"));
    EXPECT_EQ(saved.startDate, third.startDate);
    EXPECT_EQ(icsFiles(personal()).size(), 2u);

    // The first two are untouched, ids and all; only the file's version and
    // the end of the rule differ.
    std::vector<PlatformEvent> kept = occurrencesOf(QStringLiteral("personal/weekly"));
    ASSERT_EQ(kept.size(), 2u);
    // Copies in the two fields a split may change, the rule and the revision, then demands
    // everything else equal the pre-split occurrence.
    for (size_t i = 0; i < kept.size(); ++i) {
        PlatformEvent was = before[i];
        ASSERT_EQ(kept[i].recurrenceRules.size(), 1u);
        ASSERT_TRUE(kept[i].recurrenceRules[0].end);
        // The old rule ends one second before the third occurrence's original start: 10:00 becomes
        // 09:59:59 Berlin on June 17.
        EXPECT_EQ(kept[i].recurrenceRules[0].end->endDate, berlin("2024-06-17T09:59:59"));
        was.recurrenceRules = kept[i].recurrenceRules;
        was.revision = kept[i].revision;
        EXPECT_EQ(kept[i], was);
    }

    // The rest: the remaining count, an hour later, with the moved occurrence moved along.
    const std::vector<PlatformEvent> rest = occurrencesOf(saved.eventIdentifier);
    ASSERT_EQ(rest.size(), 4u);
    // The first keeps the new clock time of 11:00 and the new title.
    EXPECT_EQ(rest[0].startDate, berlin("2024-06-17T11:00:00"));
    EXPECT_EQ(rest[0].title, QStringLiteral("Review v2"));
    // The override keeps its own time and title after being moved along into the new series.
    EXPECT_EQ(rest[1].startDate, berlin("2024-06-25T14:00:00"));
    EXPECT_EQ(rest[1].title, QStringLiteral("Review (moved)"));
    EXPECT_TRUE(rest[1].isDetached);
    // The last is July 8, shifted by the same hour as the edited occurrence.
    EXPECT_EQ(rest[3].startDate, berlin("2024-07-08T11:00:00"));
    expectFreshStoreReadsTheSame();

    // Deleting the new series from its first occurrence removes its file only.
    m_store->removeEvent(rest[0], Span::FutureEvents, true);
    EXPECT_EQ(icsFiles(personal()), QStringList({QStringLiteral("weekly.ics")}));
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 2u);
}

// A move writes its journal to the app's state folder first; when that folder cannot be made
// the user is told so, the log says where and why, and no calendar file changes.
TEST_F(VdirStoreWriterTest, aMoveWithoutAWritableStateFolderSaysSoAndChangesNothing) {
    // Made in personal first, so the later move has a file to move.
    const PlatformEvent created =
        m_store->saveEvent(newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00"), Span::ThisEvent, true);
    const QStringList personalBefore = icsFiles(personal());

    // Kept so the variable can be restored after the move.
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    QTemporaryDir state;
    // A plain file is placed where the state folder "orbitday" would go under XDG_STATE_HOME, so
    // the folder cannot be made there.
    const QString blocked = state.path() + QStringLiteral("/orbitday");
    QFile blocker(blocked);  // a file where the app's state folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Points the state location at the temporary folder for this save only.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));

    PlatformEvent moving = created;
    moving.calendar = m_store->calendar(QStringLiteral("work"));
    // Captures stderr so the log line can be checked.
    testing::internal::CaptureStderr();
    std::optional<QString> message;
    try {
        // Expected to throw; the description is kept so it can be checked after the environment is
        // restored.
        m_store->saveEvent(moving, Span::ThisEvent, true);
    } catch (const EventStoreError& error) {
        message = error.errorDescription();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Restored before any ASSERT, since a failing ASSERT returns early and would leave the
    // environment changed for later tests.
    qputenv("XDG_STATE_HOME", savedState);

    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, QStringLiteral("The change was not made: Orbitday's state folder %1 is not writable.").arg(blocked));
    // The journal would be at <state folder>/journal; making it fails because the state path is a
    // file, which gives "Not a directory".
    EXPECT_NE(log.find("cannot write the journal at " + blocked.toStdString() + "/journal: Not a directory"),
              std::string::npos)
        << log;
    // No file appeared in work, the personal files are unchanged, and the store still has the
    // event in personal.
    EXPECT_EQ(icsFiles(personal()), personalBefore);
    EXPECT_TRUE(icsFiles(m_vdir.path(QStringLiteral("work"))).isEmpty());
    EXPECT_EQ(m_store->event(created.eventIdentifier)->calendar->calendarIdentifier, QStringLiteral("personal"));
}

TEST_F(VdirStoreWriterTest, eventsMoveToAnotherCalendarWithTheirFile) {
    const PlatformEvent created =
        m_store->saveEvent(newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00"), Span::ThisEvent, true);
    PlatformEvent moving = created;
    moving.calendar = m_store->calendar(QStringLiteral("work"));
    // Changing only the calendar moves the item, file and all.
    const PlatformEvent moved = m_store->saveEvent(moving, Span::ThisEvent, true);
    EXPECT_EQ(moved.calendar->calendarIdentifier, QStringLiteral("work"));
    EXPECT_EQ(moved.title, created.title);
    // The old identifier no longer finds it, because the calendar is part of the identifier, as
    // "personal/weekly" shows.
    EXPECT_FALSE(m_store->event(created.eventIdentifier));
    EXPECT_EQ(icsFiles(personal()), QStringList({QStringLiteral("weekly.ics")}));
    EXPECT_EQ(icsFiles(m_vdir.path(QStringLiteral("work"))).size(), 1u);

    // An unknown calendar leaves the event where it is.
    PlatformEvent nowhere = moved;
    // A calendar identifier no folder matches; the save still succeeds and the event stays in
    // work.
    nowhere.calendar->calendarIdentifier = QStringLiteral("gone");
    nowhere.title = QStringLiteral("Still at work");
    EXPECT_EQ(m_store->saveEvent(nowhere, Span::ThisEvent, true).calendar->calendarIdentifier, QStringLiteral("work"));

    // The following occurrences of a series go to the new calendar, the earlier ones stay.
    PlatformEvent third = occurrenceAt("2024-06-17T10:00:00");
    third.calendar = m_store->calendar(QStringLiteral("work"));
    // FutureEvents with a new calendar splits the series: the June 17 part moves to work, while
    // June 3 and 10 stay in personal.
    const PlatformEvent rest = m_store->saveEvent(third, Span::FutureEvents, true);
    EXPECT_EQ(rest.calendar->calendarIdentifier, QStringLiteral("work"));
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 2u);
    EXPECT_EQ(occurrencesOf(rest.eventIdentifier).size(), 4u);
    expectFreshStoreReadsTheSame();
}

TEST_F(VdirStoreWriterTest, deletingOccurrencesExcludesEndsOrRemovesTheSeries) {
    // Deleting one occurrence of a series adds an EXDATE for its slot in the series' zone.
    m_store->removeEvent(occurrenceAt("2024-06-10T10:00:00"), Span::ThisEvent, true);
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 5u);
    EXPECT_TRUE(readFile(m_vdir.path(QStringLiteral("personal/weekly.ics")))
                    .contains("EXDATE;TZID=Europe/Berlin:20240610T100000"));

    // FutureEvents from July 1 ends the rule before that occurrence. July 1, 10:00 Berlin is 08:00
    // UTC, so the UNTIL is 07:59:59Z.
    m_store->removeEvent(occurrenceAt("2024-07-01T10:00:00"), Span::FutureEvents, true);
    // Three remain: June 3, 17 and 24, since June 10 is already excluded and July 1 and 8 are cut.
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 3u);
    const QByteArray text = readFile(m_vdir.path(QStringLiteral("personal/weekly.ics")));
    EXPECT_TRUE(text.contains("UNTIL=20240701T075959Z"));
    // The rule keeps only the UNTIL end; COUNT is gone.
    EXPECT_FALSE(text.contains("COUNT="));
    expectFreshStoreReadsTheSame();

    // FutureEvents from the first occurrence removes the series, and its file was the only .ics in
    // personal.
    m_store->removeEvent(occurrenceAt("2024-06-03T10:00:00"), Span::FutureEvents, true);
    EXPECT_TRUE(icsFiles(personal()).isEmpty());
}

// March 31, 2024 is the EU spring-forward Sunday and October 27 the fall-back Sunday. The second
// event spans October 26 to 28, so it crosses the change. Each end is 23:59:59 of its last day.
TEST_F(VdirStoreWriterTest, allDayEventSpansTheSameDaysOnADstChangeDay) {
    for (const auto& [start, end] : {std::pair{"2024-03-31T00:00:00", "2024-03-31T23:59:59"},
                                     std::pair{"2024-10-26T00:00:00", "2024-10-28T23:59:59"}}) {
        SCOPED_TRACE(start);
        PlatformEvent event = newEvent(start, end);
        event.isAllDay = true;
        // An all-day event must return the same start and end instants, not ones shifted by the
        // hour the change adds or removes.
        const PlatformEvent saved = m_store->saveEvent(event, Span::ThisEvent, true);
        EXPECT_TRUE(saved.isAllDay);
        EXPECT_EQ(saved.startDate, event.startDate);
        EXPECT_EQ(saved.endDate, event.endDate);
        platform::FakePrivacy privacy;
        VdirEventStore fresh(privacy, m_vdir.root);
        // A fresh store must read back the whole event equal to the saved one.
        EXPECT_EQ(fresh.event(saved.eventIdentifier), saved);
    }
}

TEST_F(VdirStoreWriterTest, fileChangedBehindOurBackFailsTheSaveAndIsLeftAlone) {
    const PlatformEvent first = occurrenceAt("2024-06-03T10:00:00");
    const QString path = m_vdir.path(QStringLiteral("personal/weekly.ics"));
    QByteArray theirs = readFile(path);
    // The fixture's ics() writes CRLF lines, so the replace matches the whole line.
    theirs.replace("SUMMARY:Review\r\n", "SUMMARY:Theirs\r\n");
    // Written straight to disk, and the store is not told.
    m_vdir.write(QStringLiteral("personal/weekly.ics"), theirs);

    PlatformEvent ours = first;
    ours.title = QStringLiteral("Ours");
    try {
        // Expected to throw, because the file on disk no longer matches what the store read.
        m_store->saveEvent(ours, Span::FutureEvents, true);
        FAIL() << "saved over a file changed on disk";
    } catch (const EventStoreError& error) {
        EXPECT_EQ(error.code(), EventStoreError::Code::Conflict);
    }
    EXPECT_EQ(readFile(path), theirs);
    // A removal of the same series is refused too, and the file keeps the other writer's bytes.
    EXPECT_THROW(m_store->removeEvent(first, Span::ThisEvent, true), EventStoreError);
    EXPECT_EQ(readFile(path), theirs);

    // Staged before the change: the commit fails, the file stays theirs and our change is still shown.
    m_store->reset();
    PlatformEvent staged = occurrenceAt("2024-06-03T10:00:00");
    staged.title = QStringLiteral("Ours");
    // Staged while the file still matches; the next write behind the store's back comes after it.
    m_store->saveEvent(staged, Span::FutureEvents, false);
    theirs.replace("SUMMARY:Theirs\r\n", "SUMMARY:Theirs again\r\n");
    m_vdir.write(QStringLiteral("personal/weekly.ics"), theirs);
    // The conflict surfaces at commit.
    EXPECT_THROW(m_store->commit(), EventStoreError);
    EXPECT_EQ(readFile(path), theirs);
    // The staged change stays visible after the failed commit.
    EXPECT_EQ(occurrenceAt("2024-06-03T10:00:00").title, QStringLiteral("Ours"));
}

TEST_F(VdirStoreWriterTest, aFailedImmediateSaveLeavesNothingPending) {
    const QString path = m_vdir.path(QStringLiteral("personal/weekly.ics"));
    const QByteArray original = readFile(path);
    PlatformEvent first = occurrenceAt("2024-06-03T10:00:00");
    first.title = QStringLiteral("Too big");
    // The notes alone are 64 K characters, well beyond the 16 KiB limit set below.
    first.notes = QString(64 * 1024, u'x');
    {
        // Limits file size only within this block, so the checks after it run without the limit.
        testsupport::FileSizeLimit full(16 * 1024);
        try {
            // An immediate FutureEvents save must fail with WriteFailed, not return a partly
            // written result.
            m_store->saveEvent(first, Span::FutureEvents, true);
            FAIL() << "a write beyond the limit succeeded";
        } catch (const EventStoreError& error) {
            EXPECT_EQ(error.code(), EventStoreError::Code::WriteFailed);
        }
    }
    // The file keeps its original bytes, and the store still reads the old title.
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(occurrenceAt("2024-06-03T10:00:00").title, QStringLiteral("Review"));
    // Nothing of the failed save was staged, so a commit writes nothing.
    m_store->commit();
    EXPECT_EQ(readFile(path), original);
}

TEST_F(VdirStoreWriterTest, stagedChangesAreReadAtOnceAndWrittenOnlyOnCommit) {
    const QString path = m_vdir.path(QStringLiteral("personal/weekly.ics"));
    const QByteArray original = readFile(path);
    PlatformEvent first = occurrenceAt("2024-06-03T10:00:00");
    first.title = QStringLiteral("Staged");
    // Staged, so nothing reaches disk yet.
    m_store->saveEvent(first, Span::FutureEvents, false);
    // A second change of the same file builds on the first.
    m_store->removeEvent(occurrenceAt("2024-06-10T10:00:00"), Span::ThisEvent, false);
    const PlatformEvent created =
        m_store->saveEvent(newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00"), Span::ThisEvent, false);
    // June 17 shows the staged title, since the FutureEvents retitle from the first occurrence
    // covers the whole series.
    EXPECT_EQ(occurrenceAt("2024-06-17T10:00:00").title, QStringLiteral("Staged"));
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 5u);
    EXPECT_TRUE(m_store->event(created.eventIdentifier));
    // Until commit the series file keeps its bytes, and no new file exists yet.
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(icsFiles(personal()).size(), 1u);

    // Writes all three staged changes: the edited series file and the new file.
    m_store->commit();
    EXPECT_TRUE(readFile(path).contains("SUMMARY:Staged"));
    EXPECT_EQ(icsFiles(personal()).size(), 2u);
    expectFreshStoreReadsTheSame();

    PlatformEvent dropped = occurrenceAt("2024-06-03T10:00:00");
    dropped.title = QStringLiteral("Dropped");
    m_store->saveEvent(dropped, Span::FutureEvents, false);
    // Reset drops the staged "Dropped"; the store reads "Staged", the last committed title.
    m_store->reset();
    EXPECT_EQ(occurrenceAt("2024-06-03T10:00:00").title, QStringLiteral("Staged"));
    // Nothing is left to commit, so no "Dropped" reaches the file.
    m_store->commit();
    EXPECT_FALSE(readFile(path).contains("Dropped"));
}

TEST_F(VdirStoreWriterTest, whatWeDoNotEditSurvivesUnchanged) {
    // Carries properties a writer could reorder, re-escape or lose: a VTIMEZONE, X- properties, a
    // quoted CN with a comma, categories, an attendee and an alarm with an absolute trigger.
    const QByteArray original = ics({
        QStringLiteral("BEGIN:VTIMEZONE"),
        QStringLiteral("TZID:Europe/Berlin"),
        QStringLiteral("BEGIN:STANDARD"),
        QStringLiteral("DTSTART:19701025T030000"),
        QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU"),
        QStringLiteral("TZOFFSETFROM:+0200"),
        QStringLiteral("TZOFFSETTO:+0100"),
        QStringLiteral("END:STANDARD"),
        QStringLiteral("BEGIN:DAYLIGHT"),
        QStringLiteral("DTSTART:19700329T020000"),
        QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"),
        QStringLiteral("TZOFFSETFROM:+0100"),
        QStringLiteral("TZOFFSETTO:+0200"),
        QStringLiteral("END:DAYLIGHT"),
        QStringLiteral("END:VTIMEZONE"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:rich"),
        QStringLiteral("DTSTAMP:20240101T000000Z"),
        QStringLiteral("SUMMARY:Old"),
        QStringLiteral("DTSTART;TZID=Europe/Berlin:20240612T090000"),
        QStringLiteral("DTEND;TZID=Europe/Berlin:20240612T100000"),
        QStringLiteral("X-ALT-DESC;FMTTYPE=text/html:<p>a\\, b\\; c</p>"),
        QStringLiteral("X-TAGS:one,two"),
        QStringLiteral("ORGANIZER;CN=\"Boss, The\":mailto:boss@example.com"),
        QStringLiteral("ATTENDEE;CN=Me;PARTSTAT=ACCEPTED;RSVP=TRUE:mailto:me@example.com"),
        QStringLiteral("CATEGORIES:Work,Review"),
        QStringLiteral("CLASS:PRIVATE"),
        QStringLiteral("X-VENDOR-THING;X-P=1:keep me"),
        QStringLiteral("BEGIN:VALARM"),
        QStringLiteral("ACTION:AUDIO"),
        QStringLiteral("TRIGGER;VALUE=DATE-TIME:20240612T065000Z"),
        QStringLiteral("END:VALARM"),
        QStringLiteral("END:VEVENT"),
    });
    m_vdir.write(QStringLiteral("personal/rich.ics"), original);
    // Picks up the file written after the store was opened.
    m_store->refreshSources();
    PlatformEvent event = *m_store->event(QStringLiteral("personal/rich"));
    event.title = QStringLiteral("New");
    m_store->saveEvent(event, Span::ThisEvent, true);

    const QByteArray written = readFile(m_vdir.path(QStringLiteral("personal/rich.ics")));
    // These two are checked as bytes, escapes and comma included, not only as libical reads them.
    EXPECT_TRUE(written.contains("X-ALT-DESC;FMTTYPE=text/html:<p>a\\, b\\; c</p>\r\n"));
    EXPECT_TRUE(written.contains("X-TAGS:one,two\r\n"));
    IcsTreeCheck before(original);
    IcsTreeCheck after(written);
    // The trees must match apart from the edited SUMMARY and the stamps a save writes anew.
    EXPECT_EQ(before.linesExcept({"SUMMARY", "DTSTAMP", "LAST-MODIFIED"}),
              after.linesExcept({"SUMMARY", "DTSTAMP", "LAST-MODIFIED"}));
    // Exactly one SUMMARY line remains, and it carries the new title.
    EXPECT_EQ(after.linesExcept({}).filter(QStringLiteral("SUMMARY")), QStringList({QStringLiteral("SUMMARY:New")}));
}

TEST_F(VdirStoreWriterTest, remindersAreCreatedCompletedReopenedAndRemoved) {
    PlatformReminder reminder;
    reminder.calendar = m_store->calendar(QStringLiteral("tasks"));
    reminder.title = QStringLiteral("Call back");
    reminder.priority = 1;
    core::DateComponents due;
    due.year = 2024;
    due.month = 6;
    due.day = 12;
    due.hour = 9;
    due.minute = 30;
    reminder.dueDateComponents = due;
    // An alarm at an absolute time equal to the due time.
    reminder.alarms = {PlatformAlarm{0, berlin("2024-06-12T09:30:00")}};
    // Immediate save into tasks, the calendar limited to VTODO.
    const PlatformReminder saved = m_store->saveReminder(reminder, true);
    EXPECT_EQ(saved.title, reminder.title);
    EXPECT_EQ(saved.priority, 1);
    ASSERT_TRUE(saved.dueDateComponents);
    EXPECT_EQ(saved.dueDateComponents->hour, 9);
    EXPECT_EQ(saved.dueDateComponents->minute, 30);
    EXPECT_EQ(saved.alarms, reminder.alarms);
    EXPECT_FALSE(saved.isCompleted);

    PlatformReminder done = saved;
    done.isCompleted = true;
    // Completion is written as three properties, checked in the file below.
    EXPECT_TRUE(m_store->saveReminder(done, true).isCompleted);
    const QString file =
        m_vdir.path(QStringLiteral("tasks/") + *saved.calendarItemExternalIdentifier + QStringLiteral(".ics"));
    const QByteArray text = readFile(file);
    EXPECT_TRUE(text.contains("STATUS:COMPLETED"));
    EXPECT_TRUE(text.contains("PERCENT-COMPLETE:100"));
    EXPECT_TRUE(text.contains("COMPLETED:"));

    // Read back through calendarItem, so reopening starts from the item as the store now holds it.
    auto item = m_store->calendarItem(saved.calendarItemIdentifier);
    ASSERT_TRUE(item && std::holds_alternative<PlatformReminder>(*item));
    PlatformReminder reopened = std::get<PlatformReminder>(*item);
    reopened.isCompleted = false;
    EXPECT_FALSE(m_store->saveReminder(reopened, true).isCompleted);
    // Reopening drops both STATUS:COMPLETED and the COMPLETED property; no "COMPLETED" is left
    // anywhere in the file.
    EXPECT_FALSE(readFile(file).contains("COMPLETED"));

    // Read again before removal for the same reason.
    const auto latest = m_store->calendarItem(saved.calendarItemIdentifier);
    ASSERT_TRUE(latest && std::holds_alternative<PlatformReminder>(*latest));
    m_store->removeReminder(std::get<PlatformReminder>(*latest), true);
    // Removing the only reminder of its file deletes the file.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(VdirStoreWriterTest, readOnlyItemsAndNoAccessRefuseChanges) {
    // A collection folder we may not write into.
    m_vdir.writeIcs(QStringLiteral("locked/a.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:a"),
                     QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("END:VEVENT")});
    ::chmod(QFile::encodeName(m_vdir.path(QStringLiteral("locked"))).constData(), 0555);
    // Read after the chmod that makes the folder read-only, so no entry can be made or deleted in
    // it.
    m_store->refreshSources();
    const auto locked = m_store->event(QStringLiteral("locked/a"));
    ASSERT_TRUE(locked);
    try {
        m_store->removeEvent(*locked, Span::ThisEvent, true);
        FAIL() << "removed from a read-only folder";
    } catch (const EventStoreError& error) {
        // The refusal must carry ReadOnly, not a general write failure.
        EXPECT_EQ(error.code(), EventStoreError::Code::ReadOnly);
    }
    ::chmod(QFile::encodeName(m_vdir.path(QStringLiteral("locked"))).constData(), 0755);
    EXPECT_TRUE(QFile::exists(m_vdir.path(QStringLiteral("locked/a.ics"))));

    // A file libical could not read whole: writing it back would lose what it dropped.
    const QByteArray damaged = ics({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:damaged"),
                                    QStringLiteral("SUMMARY:Damaged"), QStringLiteral("DTSTART:20240602T120000Z"),
                                    QStringLiteral("DTEND:not a date"), QStringLiteral("END:VEVENT")});
    // DTEND holds no date, so libical cannot read the file whole.
    m_vdir.write(QStringLiteral("personal/damaged.ics"), damaged);
    m_store->refreshSources();
    auto broken = m_store->event(QStringLiteral("personal/damaged"));
    ASSERT_TRUE(broken);
    broken->title = QStringLiteral("Repaired?");
    // Writing it back would lose what libical dropped, so the save is refused and the bytes stay.
    EXPECT_THROW(m_store->saveEvent(*broken, Span::ThisEvent, true), EventStoreError);
    EXPECT_EQ(readFile(m_vdir.path(QStringLiteral("personal/damaged.ics"))), damaged);

    // Write-only access may add events, though it cannot read them back.
    const PlatformEvent lunch = newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00");
    // Write-only access: creating works even though the store may not read the item back.
    m_privacy.setStatus(EntityType::Event, AuthorizationStatus::WriteOnly);
    const PlatformEvent blind = m_store->saveEvent(lunch, Span::ThisEvent, true);
    EXPECT_FALSE(blind.eventIdentifier.isEmpty());
    // Three files now: weekly, damaged and the new one.
    EXPECT_EQ(icsFiles(personal()).size(), 3u);

    // With access denied even creating is refused, with AccessDenied.
    m_privacy.setStatus(EntityType::Event, AuthorizationStatus::Denied);
    try {
        m_store->saveEvent(newEvent("2024-06-05T12:00:00", "2024-06-05T13:00:00"), Span::ThisEvent, true);
        FAIL() << "saved without access";
    } catch (const EventStoreError& error) {
        EXPECT_EQ(error.code(), EventStoreError::Code::AccessDenied);
    }
}

// The same invitation often sits in two calendars under one UID. Moving one copy where the other already has the
// UID's file name must neither hide nor be mistaken for that copy, staged or written.
TEST_F(VdirStoreWriterTest, movingOntoACalendarHoldingTheSameUidKeepsBothCopiesApart) {
    // Two files of one VEVENT each, same UID, differing only in title.
    const auto single = [](const char* summary) {
        return QStringList{QStringLiteral("BEGIN:VEVENT"),
                           QStringLiteral("UID:invite"),
                           QStringLiteral("SUMMARY:") + QLatin1String(summary),
                           QStringLiteral("DTSTART;TZID=Europe/Berlin:20240612T090000"),
                           QStringLiteral("DTEND;TZID=Europe/Berlin:20240612T100000"),
                           QStringLiteral("END:VEVENT")};
    };
    m_vdir.writeIcs(QStringLiteral("personal/invite.ics"), single("Mine"));
    m_vdir.writeIcs(QStringLiteral("work/invite.ics"), single("Theirs"));
    const QString workCopy = m_vdir.path(QStringLiteral("work/invite.ics"));
    const QByteArray theirs = readFile(workCopy);
    // Rereads at once so both new files are known before the move.
    m_store->reloadNow();
    // Lists titles in work sorted, so the check does not depend on read order.
    const auto titlesInWork = [&] {
        QStringList titles;
        for (const PlatformEvent& e : june())
            if (e.calendar->calendarIdentifier == u"work")
                titles << e.title.value_or(QString());
        titles.sort();
        return titles;
    };

    PlatformEvent mine = occurrencesOf(QStringLiteral("personal/invite")).at(0);
    mine.calendar = m_store->calendar(QStringLiteral("work"));
    // A staged move must show both copies in work, not one hiding the other.
    m_store->saveEvent(mine, Span::ThisEvent, false);
    EXPECT_EQ(titlesInWork(), QStringList({QStringLiteral("Mine"), QStringLiteral("Theirs")})) << "staged";
    // Drops the staged move before repeating it as an immediate one.
    m_store->reset();

    const PlatformEvent moved = m_store->saveEvent(mine, Span::ThisEvent, true);
    EXPECT_EQ(moved.title, QStringLiteral("Mine"));
    // The moved copy's identifier must lead to it and not to the copy already in work.
    EXPECT_EQ(m_store->event(moved.eventIdentifier)->title, QStringLiteral("Mine"));
    EXPECT_EQ(titlesInWork(), QStringList({QStringLiteral("Mine"), QStringLiteral("Theirs")}));
    // work/invite.ics keeps its bytes, so the moved copy went into a file of another name.
    EXPECT_EQ(readFile(workCopy), theirs);
}

// Deleting or moving the last event of a file must not take along what else the file holds.
TEST_F(VdirStoreWriterTest, theLastEventOfAFileLeavesItsOtherComponentsBehind) {
    // One VEVENT and one VFREEBUSY in a single file.
    m_vdir.writeIcs(QStringLiteral("personal/mixed.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:only"), QStringLiteral("SUMMARY:Only"),
                     QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("END:VEVENT"),
                     QStringLiteral("BEGIN:VFREEBUSY"), QStringLiteral("UID:busy"),
                     QStringLiteral("FREEBUSY:20240612T090000Z/PT1H"), QStringLiteral("END:VFREEBUSY")});
    const QString path = m_vdir.path(QStringLiteral("personal/mixed.ics"));
    m_store->reloadNow();
    // Removing the only event must rewrite the file without it, not delete the file.
    m_store->removeEvent(occurrencesOf(QStringLiteral("personal/only")).at(0), Span::ThisEvent, true);
    const QByteArray left = readFile(path);
    EXPECT_TRUE(left.contains("FREEBUSY:20240612T090000Z/PT1H")) << left.toStdString();
    EXPECT_FALSE(left.contains("SUMMARY:Only"));
}

// In a file of many events only the edited one is written again: one moved into a zone the file has no definition
// of brings the definition along, once, ahead of the events, and the other events keep their bytes.
TEST_F(VdirStoreWriterTest, anEventMovedIntoAZoneTheFileLacksBringsItsDefinitionOnce) {
    // LF line endings, unlike ics(), so the byte check below also covers the line ends.
    const QByteArray other = "BEGIN:VEVENT\nUID:other\nSUMMARY:Other\nDTSTART:20240613T090000Z\nEND:VEVENT\n";
    m_vdir.write(QStringLiteral("personal/many.ics"),
                 "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + other +
                     "BEGIN:VEVENT\nUID:call\nSUMMARY:Call\nDTSTART:20240612T090000Z\nDTEND:20240612T100000Z\n"
                     "END:VEVENT\nEND:VCALENDAR\n");
    const QString path = m_vdir.path(QStringLiteral("personal/many.ics"));
    m_store->reloadNow();
    PlatformEvent call = *m_store->event(QStringLiteral("personal/call"));
    // A zone the file has no VTIMEZONE for; this save changes only the zone.
    call.timeZone = core::TimeZone::withIdentifier(QStringLiteral("America/New_York"));
    call = m_store->saveEvent(call, Span::ThisEvent, true);
    // A second save, one hour later. 10:00 UTC is 06:00 in New York summer time (UTC−4), which is
    // the DTSTART checked below.
    call.startDate = *call.startDate + 3600;
    call.endDate = *call.endDate + 3600;
    m_store->saveEvent(call, Span::ThisEvent, true);

    const QByteArray written = readFile(path);
    // Two saves in the new zone still leave one definition.
    EXPECT_EQ(written.count("BEGIN:VTIMEZONE"), 1) << written.constData();
    // The definition comes before the first event in the file.
    EXPECT_LT(written.indexOf("TZID:America/New_York"), written.indexOf("BEGIN:VEVENT"));
    EXPECT_TRUE(written.contains("DTSTART;TZID=America/New_York:20240612T060000")) << written.constData();
    // The untouched event keeps its bytes, LF endings included.
    EXPECT_TRUE(written.contains(other));
    ASSERT_TRUE(m_store->event(QStringLiteral("personal/call"))->timeZone);
    EXPECT_EQ(m_store->event(QStringLiteral("personal/call"))->timeZone->identifier(),
              QStringLiteral("America/New_York"));
    expectFreshStoreReadsTheSame();
}

// libical drops components it does not know (vendor X- components) without a word; writing such a file back
// would lose them, so its items are read-only like those of any file libical could not read whole.
TEST_F(VdirStoreWriterTest, aFileWithComponentsLibicalDropsIsNeverWritten) {
    m_vdir.writeIcs(
        QStringLiteral("personal/vendor.ics"),
        {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:vendor"), QStringLiteral("SUMMARY:Vendor"),
         QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("END:VEVENT"),
         QStringLiteral("BEGIN:X-VENDOR-NOTE"), QStringLiteral("X-TEXT:keep me"), QStringLiteral("END:X-VENDOR-NOTE")});
    const QString path = m_vdir.path(QStringLiteral("personal/vendor.ics"));
    const QByteArray original = readFile(path);
    m_store->reloadNow();
    PlatformEvent vendor = occurrencesOf(QStringLiteral("personal/vendor")).at(0);
    // The item's calendar reports it as not modifiable, for this file alone.
    EXPECT_FALSE(vendor.calendar->allowsContentModifications);
    vendor.title = QStringLiteral("Renamed");
    EXPECT_THROW(m_store->saveEvent(vendor, Span::ThisEvent, true), EventStoreError);
    EXPECT_THROW(m_store->removeEvent(vendor, Span::ThisEvent, true), EventStoreError);
    // Both the edit and the removal are refused, and the file keeps its bytes.
    EXPECT_EQ(readFile(path), original);
}

// libical writes a list value without its "\," escapes: the category "Work, urgent" would come back as two. An edit
// leaves the line as the file has it.
TEST_F(VdirStoreWriterTest, aCategoryWithACommaStaysOneWhenTheItemIsEdited) {
    // The escaped comma makes "Work, urgent" one category beside "Home".
    m_vdir.writeIcs(QStringLiteral("personal/tagged.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:tagged"), QStringLiteral("SUMMARY:Tagged"),
                     QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("CATEGORIES:Work\\, urgent,Home"),
                     QStringLiteral("END:VEVENT")});
    const QString path = m_vdir.path(QStringLiteral("personal/tagged.ics"));
    m_store->reloadNow();
    PlatformEvent event = *m_store->event(QStringLiteral("personal/tagged"));
    // Unlike the vendor file, this one stays editable.
    EXPECT_TRUE(event.calendar->allowsContentModifications);
    event.title = QStringLiteral("Renamed");
    m_store->saveEvent(event, Span::ThisEvent, true);
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.contains("\r\nSUMMARY:Renamed\r\n"));
    // The CATEGORIES line is written back exactly as the file had it.
    EXPECT_TRUE(written.contains("\r\nCATEGORIES:Work\\, urgent,Home\r\n")) << written.toStdString();
}

// Two events under one UID without RECURRENCE-ID: only the first can be shown, and every edit goes by UID, so
// deleting the one shown would take the other along unseen.
TEST_F(VdirStoreWriterTest, twoEventsUnderOneUidInAFileAreLeftAlone) {
    m_vdir.writeIcs(QStringLiteral("personal/twins.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:twin"), QStringLiteral("SUMMARY:First"),
                     QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("END:VEVENT"),
                     QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:twin"), QStringLiteral("SUMMARY:Second"),
                     QStringLiteral("DTSTART:20240613T090000Z"), QStringLiteral("END:VEVENT")});
    const QString path = m_vdir.path(QStringLiteral("personal/twins.ics"));
    const QByteArray original = readFile(path);
    m_store->reloadNow();
    const PlatformEvent first = occurrencesOf(QStringLiteral("personal/twin")).at(0);
    // The item is marked read-only, and the removal is refused without touching the file.
    EXPECT_FALSE(first.calendar->allowsContentModifications);
    EXPECT_THROW(m_store->removeEvent(first, Span::ThisEvent, true), EventStoreError);
    EXPECT_EQ(readFile(path), original);
}

// Two copies of one occurrence, both listed: a change of the copy listed second is written to it, not to the one the
// file gives first, and a change that names neither copy is refused.
TEST_F(VdirStoreWriterTest, aChangeOfOneOfTwoCopiesOfAnOccurrenceGoesToTheCopyItWasReadAs) {
    const QStringList secondCopy{QStringLiteral("BEGIN:VEVENT"),
                                 QStringLiteral("UID:weekly"),
                                 QStringLiteral("SUMMARY:Review (phone)"),
                                 QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:20240624T100000"),
                                 QStringLiteral("DTSTART;TZID=Europe/Berlin:20240626T090000"),
                                 QStringLiteral("END:VEVENT")};
    // A second override for the June 24 slot, listed after the one in kWeekly.
    m_vdir.writeIcs(QStringLiteral("personal/weekly.ics"), kWeekly + secondCopy);
    const QString path = m_vdir.path(QStringLiteral("personal/weekly.ics"));
    m_store->reloadNow();
    std::vector<PlatformEvent> copies;
    for (const PlatformEvent& e : june())
        if (e.occurrenceDate == berlin("2024-06-24T10:00:00"))
            copies.push_back(e);
    // Both copies are listed, the file's second one after its first.
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_EQ(copies[1].title, QStringLiteral("Review (phone)"));

    const QByteArray original = readFile(path);
    PlatformEvent unnamed = copies[1];
    // With no revision the change names neither copy, so it is refused and the file keeps its
    // bytes.
    unnamed.revision.clear();
    unnamed.title = QStringLiteral("Renamed");
    EXPECT_THROW(m_store->saveEvent(unnamed, Span::ThisEvent, true), EventStoreError);
    EXPECT_EQ(readFile(path), original);

    PlatformEvent renamed = copies[1];
    renamed.title = QStringLiteral("Renamed");
    // Keeps its revision, so the change goes to the second copy only.
    EXPECT_EQ(m_store->saveEvent(renamed, Span::ThisEvent, true).title, QStringLiteral("Renamed"));
    const QByteArray written = readFile(path);
    // The first override keeps its title, and the edited copy keeps its own DTSTART.
    EXPECT_TRUE(written.contains("SUMMARY:Review (moved)\r\n"));
    EXPECT_FALSE(written.contains("Review (phone)"));
    EXPECT_TRUE(written.contains("DTSTART;TZID=Europe/Berlin:20240626T090000\r\n"));
}

// Some exports write a property with nothing in it. libical drops it with an error mark; nothing is lost by reading
// it as absent, so the item stays editable, and an edit writes no error mark back and keeps the empty line.
TEST_F(VdirStoreWriterTest, emptyPropertiesReadAsAbsentAndLeaveTheItemEditable) {
    // Three properties written with empty values.
    m_vdir.writeIcs(QStringLiteral("personal/export.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:export"), QStringLiteral("SUMMARY:Exported"),
                     QStringLiteral("LOCATION:"), QStringLiteral("DESCRIPTION:"), QStringLiteral("COMMENT:"),
                     QStringLiteral("DTSTART:20240612T090000Z"), QStringLiteral("END:VEVENT")});
    // An empty DTEND, a property of another kind than the text ones above.
    m_vdir.writeIcs(QStringLiteral("personal/broken.ics"),
                    {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:broken"), QStringLiteral("SUMMARY:Broken"),
                     QStringLiteral("LOCATION:"), QStringLiteral("DTSTART:20240613T090000Z"), QStringLiteral("DTEND:"),
                     QStringLiteral("END:VEVENT")});
    m_store->refreshSources();
    auto exported = m_store->event(QStringLiteral("personal/export"));
    ASSERT_TRUE(exported);
    EXPECT_TRUE(exported->calendar->allowsContentModifications);
    // The empty LOCATION and DESCRIPTION are read as absent.
    EXPECT_FALSE(exported->location);
    EXPECT_FALSE(exported->notes);
    exported->title = QStringLiteral("Edited");
    m_store->saveEvent(*exported, Span::ThisEvent, true);
    const QByteArray written = readFile(m_vdir.path(QStringLiteral("personal/export.ics")));
    EXPECT_TRUE(written.contains("SUMMARY:Edited"));
    EXPECT_FALSE(written.contains("X-LIC-ERROR"));
    // No X-LIC-ERROR is written back, and the three empty lines stay in their order.
    EXPECT_TRUE(written.contains("\r\nLOCATION:\r\nDESCRIPTION:\r\nCOMMENT:\r\n")) << written.toStdString();
    // Nor is an empty value of another kind damage: the line stays as the file has it.
    auto other = m_store->event(QStringLiteral("personal/broken"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->calendar->allowsContentModifications);
    other->title = QStringLiteral("Edited too");
    m_store->saveEvent(*other, Span::ThisEvent, true);
    // The empty DTEND is written back as it was.
    EXPECT_TRUE(readFile(m_vdir.path(QStringLiteral("personal/broken.ics"))).contains("\r\nDTEND:\r\n"));
}

namespace {

// Dereferences startDate, so every event with that title must have a start.
std::vector<core::Date> startsOf(const std::vector<PlatformEvent>& events, const QString& title) {
    std::vector<core::Date> starts;
    for (const PlatformEvent& e : events)
        if (e.title == title)
            starts.push_back(*e.startDate);
    return starts;
}

// Builds one VEVENT whose SUMMARY is the UID, with the DTSTART and RRULE lines passed in
// unchanged.
QStringList dailyFromJune3(const QString& uid, const QString& start, const QString& rule) {
    return {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:") + uid, QStringLiteral("SUMMARY:") + uid, start, rule,
            QStringLiteral("END:VEVENT")};
}

}  // namespace

// What two widely used calendar programs (one over python-dateutil, one over python's icalendar) show for rules
// with both COUNT and UNTIL, which RFC 5545 forbids and some servers write, and for a DATE UNTIL on a timed start.
// Their occurrences are written here as they gave them.
TEST_F(VdirStoreWriterTest, rulesEndingTwiceOrOnADateEndAsOtherCalendarProgramsEndThem) {
    // Timed starts in Berlin at 10:00; F starts in UTC, G has no zone and E is a DATE.
    const QString inBerlin = QStringLiteral("DTSTART;TZID=Europe/Berlin:20240603T100000");
    m_vdir.writeIcs(QStringLiteral("personal/a.ics"),
                    dailyFromJune3(QStringLiteral("A"), inBerlin,
                                   QStringLiteral("RRULE:FREQ=DAILY;COUNT=5;UNTIL=20240610T000000Z")));
    m_vdir.writeIcs(QStringLiteral("personal/b.ics"),
                    dailyFromJune3(QStringLiteral("B"), inBerlin,
                                   QStringLiteral("RRULE:FREQ=DAILY;COUNT=10;UNTIL=20240605T220000Z")));
    m_vdir.writeIcs(QStringLiteral("personal/c.ics"),
                    dailyFromJune3(QStringLiteral("C"), inBerlin, QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240606")));
    m_vdir.writeIcs(QStringLiteral("personal/d.ics"),
                    dailyFromJune3(QStringLiteral("D"), inBerlin,
                                   QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=3;UNTIL=20240701")));
    m_vdir.writeIcs(QStringLiteral("personal/e.ics"),
                    dailyFromJune3(QStringLiteral("E"), QStringLiteral("DTSTART;VALUE=DATE:20240603"),
                                   QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240606")));
    m_vdir.writeIcs(QStringLiteral("personal/f.ics"),
                    dailyFromJune3(QStringLiteral("F"), QStringLiteral("DTSTART:20240603T100000Z"),
                                   QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240606")));
    m_vdir.writeIcs(QStringLiteral("personal/g.ics"),
                    dailyFromJune3(QStringLiteral("G"), QStringLiteral("DTSTART:20240603T100000"),
                                   QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240606")));
    // Picks up the seven new files.
    m_store->refreshSources();
    const auto events = june();
    // Builds each expected start as a Berlin clock time on a June day.
    const auto at = [](int day, int hour) { return local("Europe/Berlin", 2024, 6, day, hour); };
    // A: COUNT=5 ends before UNTIL on June 10 does, giving five daily starts, June 3 to 7.
    EXPECT_EQ(startsOf(events, QStringLiteral("A")), (std::vector{at(3, 10), at(4, 10), at(5, 10), at(6, 10), at(7, 10)}));
    // B: UNTIL 22:00Z on June 5 is midnight June 6 Berlin, before COUNT=10 ends, giving June 3 to
    // 5.
    EXPECT_EQ(startsOf(events, QStringLiteral("B")), (std::vector{at(3, 10), at(4, 10), at(5, 10)}));
    // C: an UNTIL date on a timed start gives June 3 to 5; June 6 at 10:00 is left out.
    EXPECT_EQ(startsOf(events, QStringLiteral("C")), (std::vector{at(3, 10), at(4, 10), at(5, 10)}));
    // D: weekly, COUNT=3 ends before the July 1 UNTIL: June 3, 10 and 17.
    EXPECT_EQ(startsOf(events, QStringLiteral("D")), (std::vector{at(3, 10), at(10, 10), at(17, 10)}));
    // E: an all-day start gives four days, from the 3rd through the 6th, each at midnight Berlin.
    EXPECT_EQ(startsOf(events, QStringLiteral("E")), (std::vector{at(3, 0), at(4, 0), at(5, 0), at(6, 0)}));
    // F: 10:00 UTC is 12:00 Berlin, and the date UNTIL again gives June 3 to 5.
    EXPECT_EQ(startsOf(events, QStringLiteral("F")), (std::vector{at(3, 12), at(4, 12), at(5, 12)}));
    // G: the start without a zone is expected at 10:00 Berlin.
    EXPECT_EQ(startsOf(events, QStringLiteral("G")), (std::vector{at(3, 10), at(4, 10), at(5, 10)}));

    // Still editable, and written back with both of its ends.
    PlatformEvent a = occurrencesOf(QStringLiteral("personal/A")).at(1);
    EXPECT_TRUE(a.calendar->allowsContentModifications);
    a.title = QStringLiteral("A2");
    // The split keeps June 3 under A and moves the other four to A2, so the two parts still total
    // COUNT=5.
    m_store->saveEvent(a, Span::FutureEvents, true);
    EXPECT_EQ(startsOf(june(), QStringLiteral("A")), (std::vector{at(3, 10)}));
    EXPECT_EQ(startsOf(june(), QStringLiteral("A2")), (std::vector{at(4, 10), at(5, 10), at(6, 10), at(7, 10)}));
    PlatformEvent b = occurrencesOf(QStringLiteral("personal/B")).at(0);
    b.location = QStringLiteral("Room 4");
    // A ThisEvent edit of the first B occurrence must write the rule back with both its COUNT and
    // its UNTIL.
    m_store->saveEvent(b, Span::ThisEvent, true);
    const QByteArray written = readFile(m_vdir.path(QStringLiteral("personal/b.ics")));
    EXPECT_TRUE(written.contains("COUNT=10")) << written.toStdString();
    EXPECT_TRUE(written.contains("UNTIL=20240605T220000Z")) << written.toStdString();
    // B keeps the same three starts after the edit.
    EXPECT_EQ(startsOf(june(), QStringLiteral("B")), (std::vector{at(3, 10), at(4, 10), at(5, 10)}));
    expectFreshStoreReadsTheSame();
}

// An app started with calendars still being read on another thread: a change asked meanwhile (an identifier kept from
// the last run, a new event in a calendar known by name) waits for the read and is made over the files as read.
TEST_F(VdirStoreWriterTest, aChangeAskedWhileTheFirstReadRunsOnAnotherThreadWaitsForItAndLosesNothing) {
    // Taken from the store SetUp opened, before it is replaced, as an identifier kept from a last
    // run.
    const PlatformEvent secondWeek = occurrenceAt("2024-06-10T10:00:00");
    // The replacement does its first read on another thread; reads on this thread see nothing
    // until it finishes.
    m_store = std::make_unique<VdirEventStore>(m_privacy, m_vdir.root, VdirEventStore::FirstRead::InBackground);
    ASSERT_TRUE(june().empty()) << "nothing is read on this thread";

    PlatformEvent lunch;
    // A calendar given only by identifier, not one taken from the store.
    lunch.calendar = platform::PlatformCalendar{};
    lunch.calendar->calendarIdentifier = QStringLiteral("personal");
    lunch.title = QStringLiteral("Lunch");
    lunch.startDate = berlin("2024-06-12T12:00:00");
    lunch.endDate = berlin("2024-06-12T13:00:00");
    // Issued while the read may still run; the removal and the save below must wait for it.
    m_store->removeEvent(secondWeek, Span::ThisEvent, true);
    const PlatformEvent saved = m_store->saveEvent(lunch, Span::ThisEvent, true);

    EXPECT_EQ(occurrencesOf(saved.eventIdentifier).size(), 1u);
    // The removal excluded only June 10, so five of six remain.
    EXPECT_EQ(occurrencesOf(QStringLiteral("personal/weekly")).size(), 5u);
    const QByteArray weekly = readFile(m_vdir.path(QStringLiteral("personal/weekly.ics")));
    EXPECT_TRUE(weekly.contains("EXDATE;TZID=Europe/Berlin:20240610T100000"));
    // The EXDATE went into the file as read, and the override in it survived.
    EXPECT_TRUE(weekly.contains("SUMMARY:Review (moved)")) << "the rest of the file as it was";
    expectFreshStoreReadsTheSame();
}
