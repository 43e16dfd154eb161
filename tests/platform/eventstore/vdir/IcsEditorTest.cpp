/*
 * Checks the vdir editing layer on libical trees. IcsEditor splits, ends and reshapes recurring
 * series, makes and removes overrides, writes times in the value kind the start already has, and
 * replaces alarms. The IcsText helpers and IcsKeptLines keep untouched lines byte for byte and
 * fold new ones. Each test parses iCalendar text into an IcsTree, edits it through an editor built
 * with Berlin as its zone, and compares serialized property lines or the occurrence starts
 * expanded by the local occurrences() helper. Instants come from at(), which reads a wall time in
 * a named zone, so expected values stay readable.
 */
#include "platform/eventstore/vdir/IcsEditor.h"
#include "platform/eventstore/vdir/IcsRuleWriter.h"
#include "platform/eventstore/vdir/IcsText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

using namespace platform::vdir;
using platform::PlatformRecurrenceDayOfWeek;
using platform::PlatformRecurrenceEnd;
using platform::PlatformRecurrenceRule;

namespace {

// A fixed instant passed wherever an editing call takes the current time, so nothing written
// depends on the clock.
constexpr qint64 kNow = 1733740000;  // 2024-12-09

IcsTree parse(const QByteArray& text) {
    return IcsTree(icalparser_parse_string(text.constData()));
}

// Builds a minimal VCALENDAR; zone definitions, when given, come before the body so they precede
// the events that use them.
QByteArray calendarText(const QByteArray& body, const QByteArray& zones = {}) {
    QByteArray text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + zones + body + "END:VCALENDAR\r\n";
    return text;
}

core::TimeZone berlin() {
    return *core::TimeZone::withIdentifier(QStringLiteral("Europe/Berlin"));
}

// Takes the date and clock time of the ISO text as wall time in zone and ignores any offset in the
// text. For example, at("2024-07-01T09:30:00") is 07:30 UTC, because Berlin is on +2 in July.
qint64 at(const char* isoLocal, const char* zone = "Europe/Berlin") {
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), QTimeZone(zone)).toSecsSinceEpoch();
}

// Occurrence starts of `uid` as a reader sees them: DTSTART, the rule's
// instances and RDATEs without EXDATEs, overridden occurrences replaced by
// their overrides.
QList<qint64> occurrences(icalcomponent* calendar, const QByteArray& uid) {
    // Builds a reader's view independently of the editor's own expansion, using only instantOf to
    // turn each property into seconds. For kWeekly, 10 rule instances plus one RDATE give 11
    // starts. Two EXDATEs and the two overrides' RECURRENCE-IDs remove four, and the two moved
    // starts are added back, giving 9.
    const IcsEditor editor(calendar, berlin());
    const auto instantOfProperty = [&](icalcomponent*, icalproperty* p) { return editor.instantOf(p); };
    QList<qint64> starts;
    QList<qint64> excluded;
    QList<qint64> moved;
    QList<icalcomponent*> events;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // All events are gathered before any is read, so the loops below do not rely on the
        // calendar's single built-in child iterator staying where it was.
        events.append(c);
    }
    for (icalcomponent* c : events) {
        if (uid != icalcomponent_get_uid(c)) {
            continue;
        }
        icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        // For an override, its original start is hidden and its own DTSTART counts instead,
        // whatever order the VEVENTs come in.
        if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            excluded.append(instantOfProperty(calendar, rid));
            moved.append(instantOfProperty(calendar, startProperty));
            continue;
        }
        const qint64 first = instantOfProperty(calendar, startProperty);
        starts.append(first);
        icaltimetype start = icalproperty_get_dtstart(startProperty);
        for (icalproperty* r = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); r != nullptr;
             r = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            // Expansion stops after 1000 instances, so a rule with neither COUNT nor UNTIL still
            // ends. Each instance is set on a clone of DTSTART so it keeps the TZID or VALUE
            // parameter that instantOf needs to place it.
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(r), start);
            for (int i = 0; i < 1000; ++i) {
                icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next)) {
                    break;
                }
                icalproperty* probe = icalproperty_new_clone(startProperty);
                icalproperty_set_dtstart(probe, next);
                const qint64 at = instantOfProperty(calendar, probe);
                icalproperty_free(probe);
                // The rule's first instance is DTSTART itself, which is already added, so
                // duplicates are skipped.
                if (!starts.contains(at)) {
                    starts.append(at);
                }
            }
            icalrecur_iterator_free(it);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            starts.append(instantOfProperty(calendar, p));
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            excluded.append(instantOfProperty(calendar, p));
        }
    }
    QList<qint64> result;
    for (qint64 start : starts) {
        if (!excluded.contains(start)) {
            result.append(start);
        }
    }
    // Moved starts are added after filtering, so an override moved onto an excluded instant still
    // shows.
    result.append(moved);
    std::sort(result.begin(), result.end());
    return result;
}

// Returns the serialized first property of kind without its trailing CRLF, or empty when there is
// none; the _r variant returns a heap string the caller must free.
QByteArray propertyLine(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(component, kind);
    if (p == nullptr) {
        return {};
    }
    char* text = icalproperty_as_ical_string_r(p);
    QByteArray line(text);
    free(text);
    return line.trimmed();
}

// Returns every property of kind in libical's order, so tests can check both count and order.
QList<QByteArray> propertyLines(icalcomponent* component, icalproperty_kind kind) {
    QList<QByteArray> lines;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
         p = icalcomponent_get_next_property(component, kind)) {
        char* text = icalproperty_as_ical_string_r(p);
        lines.append(QByteArray(text).trimmed());
        free(text);
    }
    return lines;
}

// A weekly master with COUNT=10 from Monday 2024-01-01 10:00 Berlin, two EXDATEs, one RDATE and an
// HTML description with an escaped comma and semicolon. Two overrides follow, out of date order:
// 19 Feb moved to 20 Feb 15:00, and 8 Jan moved to 12:00 the same day.
const QByteArray kWeekly =
    "BEGIN:VEVENT\r\n"
    "UID:weekly\r\n"
    "DTSTAMP:20240101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20240101T100000\r\n"
    "DTEND;TZID=Europe/Berlin:20240101T110000\r\n"
    "SUMMARY:Standup\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=10\r\n"
    "EXDATE;TZID=Europe/Berlin:20240115T100000\r\n"
    "EXDATE;TZID=Europe/Berlin:20240212T100000\r\n"
    "RDATE;TZID=Europe/Berlin:20240401T100000\r\n"
    "X-ALT-DESC;FMTTYPE=text/html:<p>one\\, two\\; three</p>\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:weekly\r\n"
    "RECURRENCE-ID;TZID=Europe/Berlin:20240219T100000\r\n"
    "DTSTAMP:20240101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20240220T150000\r\n"
    "DTEND;TZID=Europe/Berlin:20240220T160000\r\n"
    "SUMMARY:Standup moved\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:weekly\r\n"
    "RECURRENCE-ID;TZID=Europe/Berlin:20240108T100000\r\n"
    "DTSTAMP:20240101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20240108T120000\r\n"
    "DTEND;TZID=Europe/Berlin:20240108T130000\r\n"
    "SUMMARY:Standup early\r\n"
    "END:VEVENT\r\n";

}  // namespace

TEST(IcsEditorSplit, laterOccurrenceStartsANewSeriesWithTheRest) {
    IcsTree calendar = parse(calendarText(kWeekly));
    const QList<qint64> before = occurrences(calendar.get(), "weekly");
    ASSERT_EQ(before.size(), 9);  // 10 by COUNT, 2 excluded, 1 RDATE

    IcsEditor editor(calendar.get(), berlin());
    // The split is at the fifth rule instance, 29 Jan. 10:00 Berlin is 09:00 UTC in winter, so the
    // master's UNTIL is 08:59:59Z. COUNT counts excluded instances too: 1, 8, 15 and 22 Jan stay
    // with the master, so the rest keeps COUNT=6.
    IcsTree rest = editor.splitSeries("weekly", at("2024-01-29T10:00:00"), "weekly-2", kNow);
    ASSERT_TRUE(rest);

    // Earlier occurrences stay exactly where they were, the early override included.
    const QList<qint64> kept = occurrences(calendar.get(), "weekly");
    EXPECT_EQ(kept, QList<qint64>({at("2024-01-01T10:00:00"), at("2024-01-08T12:00:00"), at("2024-01-22T10:00:00")}));
    icalcomponent* master = editor.master("weekly");
    EXPECT_EQ(propertyLine(master, ICAL_RRULE_PROPERTY), "RRULE:FREQ=WEEKLY;UNTIL=20240129T085959Z");
    // Only the exclusion before the split stays; the 12 Feb exclusion and the April RDATE move to
    // the new series.
    EXPECT_EQ(propertyLines(master, ICAL_EXDATE_PROPERTY),
              QList<QByteArray>({"EXDATE;TZID=Europe/Berlin:20240115T100000"}));
    EXPECT_TRUE(propertyLines(master, ICAL_RDATE_PROPERTY).isEmpty());

    // The rest: same zone, the remaining count, later EXDATE, RDATE and override.
    IcsEditor restEditor(rest.get(), berlin());
    icalcomponent* series = restEditor.master("weekly-2");
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(propertyLine(series, ICAL_DTSTART_PROPERTY), "DTSTART;TZID=Europe/Berlin:20240129T100000");
    EXPECT_EQ(propertyLine(series, ICAL_DTEND_PROPERTY), "DTEND;TZID=Europe/Berlin:20240129T110000");
    EXPECT_EQ(propertyLine(series, ICAL_RRULE_PROPERTY), "RRULE:FREQ=WEEKLY;COUNT=6");
    EXPECT_NE(restEditor.findOverride("weekly-2", at("2024-02-19T10:00:00")), nullptr);
    // The 19 Feb override now belongs to the new UID only.
    EXPECT_EQ(editor.findOverride("weekly", at("2024-02-19T10:00:00")), nullptr);
    EXPECT_EQ(occurrences(rest.get(), "weekly-2"),
              QList<qint64>({at("2024-01-29T10:00:00"), at("2024-02-05T10:00:00"), at("2024-02-20T15:00:00"),
                             at("2024-02-26T10:00:00"), at("2024-03-04T10:00:00"), at("2024-04-01T10:00:00")}));
    // Together the two series show what the one series showed.
    QList<qint64> together = kept + occurrences(rest.get(), "weekly-2");
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, before);
}

TEST(IcsEditorSplit, theSplitOffSeriesHasOnlyTheNewUidWhereTheItemRepeatedItsOwn) {
    QByteArray weekly = kWeekly;
    // Each VEVENT now carries its UID line twice; the split must leave exactly one line with the
    // new UID, not copy the old one alongside.
    weekly.replace("UID:weekly\r\n", "UID:weekly\r\nUID:weekly\r\n");
    IcsTree calendar = parse(calendarText(weekly));
    IcsEditor editor(calendar.get(), berlin());
    IcsTree rest = editor.splitSeries("weekly", at("2024-01-29T10:00:00"), "weekly-2", kNow);
    ASSERT_TRUE(rest);
    for (icalcomponent* c = icalcomponent_get_first_component(rest.get(), ICAL_VEVENT_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(rest.get(), ICAL_VEVENT_COMPONENT))
        EXPECT_EQ(propertyLines(c, ICAL_UID_PROPERTY), QList<QByteArray>{"UID:weekly-2"});
}

TEST(IcsEditorSplit, untilFollowsTheKindOfTheStart) {
    struct Case {
        const char* start;
        const char* rule;
        qint64 split;
        const char* until;
    };
    // Each case splits at the third daily instance, so two occurrences must stay before it.
    // All-day gives a DATE the day before. The floating start is split at 09:00 Berlin wall time.
    // For UTC, 11:00 Berlin on 31 Mar falls after the switch to summer time, so it is 09:00Z, the
    // rule's own time, and UNTIL is one second earlier, still in UTC.
    const Case cases[] = {
        // All-day: a DATE, the day before.
        {"DTSTART;VALUE=DATE:20240329", "RRULE:FREQ=DAILY", at("2024-03-31T00:00:00"),
         "RRULE:FREQ=DAILY;UNTIL=20240330"},
        // Floating: a floating local time.
        {"DTSTART:20240329T090000", "RRULE:FREQ=DAILY;COUNT=5", at("2024-03-31T09:00:00"),
         "RRULE:FREQ=DAILY;UNTIL=20240331T085959"},
        // UTC: UTC.
        {"DTSTART:20240329T090000Z", "RRULE:FREQ=DAILY;UNTIL=20240420T090000Z", at("2024-03-31T11:00:00"),
         "RRULE:FREQ=DAILY;UNTIL=20240331T085959Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        IcsTree calendar = parse(
            calendarText(QByteArray("BEGIN:VEVENT\r\nUID:s\r\n") + c.start + "\r\n" + c.rule + "\r\nEND:VEVENT\r\n"));
        IcsEditor editor(calendar.get(), berlin());
        IcsTree rest = editor.splitSeries("s", c.split, "s2", kNow);
        ASSERT_TRUE(rest);
        // UNTIL takes the place of COUNT in the floating case, and of the later UNTIL in the UTC
        // case.
        EXPECT_EQ(propertyLine(editor.master("s"), ICAL_RRULE_PROPERTY), c.until);
        const QList<qint64> restStarts = occurrences(rest.get(), "s2");
        ASSERT_FALSE(restStarts.isEmpty());
        EXPECT_EQ(restStarts.first(), c.split);
        const QList<qint64> kept = occurrences(calendar.get(), "s");
        EXPECT_EQ(kept.size(), 2);
        EXPECT_LT(kept.last(), c.split);
    }
}

TEST(IcsEditorOccurrences, overrideIsMadeOnceAndMovesTheOccurrence) {
    IcsTree calendar = parse(calendarText(kWeekly));
    IcsEditor editor(calendar.get(), berlin());
    const qint64 occurrence = at("2024-01-22T10:00:00");
    // Asking twice for the 22 Jan occurrence returns the same component. The override copies the
    // master's start as RECURRENCE-ID and its one-hour length as DTEND, but no rule or exclusions.
    icalcomponent* override = editor.ensureOverride("weekly", occurrence, kNow);
    ASSERT_NE(override, nullptr);
    EXPECT_EQ(editor.ensureOverride("weekly", occurrence, kNow), override);
    EXPECT_EQ(propertyLine(override, ICAL_RECURRENCEID_PROPERTY), "RECURRENCE-ID;TZID=Europe/Berlin:20240122T100000");
    EXPECT_EQ(propertyLine(override, ICAL_DTEND_PROPERTY), "DTEND;TZID=Europe/Berlin:20240122T110000");
    EXPECT_TRUE(propertyLines(override, ICAL_RRULE_PROPERTY).isEmpty());
    EXPECT_TRUE(propertyLines(override, ICAL_EXDATE_PROPERTY).isEmpty());

    // A week later, and still found by its original start.
    editor.setTimes(override, at("2024-01-29T14:00:00"), at("2024-01-29T15:00:00"), false, berlin());
    EXPECT_EQ(editor.findOverride("weekly", occurrence), override);
    const QList<qint64> starts = occurrences(calendar.get(), "weekly");
    EXPECT_FALSE(starts.contains(occurrence));
    EXPECT_TRUE(starts.contains(at("2024-01-29T14:00:00")));
    EXPECT_TRUE(starts.contains(at("2024-01-29T10:00:00")));

    // Deleting it removes the override and excludes the original start once.
    editor.excludeOccurrence("weekly", occurrence, kNow);
    editor.excludeOccurrence("weekly", occurrence, kNow);
    EXPECT_EQ(editor.findOverride("weekly", occurrence), nullptr);
    EXPECT_EQ(
        propertyLines(editor.master("weekly"), ICAL_EXDATE_PROPERTY).count("EXDATE;TZID=Europe/Berlin:20240122T100000"),
        1);
    const QList<qint64> after = occurrences(calendar.get(), "weekly");
    EXPECT_FALSE(after.contains(occurrence));
    EXPECT_FALSE(after.contains(at("2024-01-29T14:00:00")));
}

TEST(IcsEditorOccurrences, endingASeriesTurnsCountIntoUntilAndDropsLaterExceptions) {
    IcsTree calendar = parse(calendarText(kWeekly));
    IcsEditor editor(calendar.get(), berlin());
    // Ending before 12 Feb turns COUNT into UNTIL at 08:59:59Z that day and removes the later
    // override and the April RDATE. What remains is 1, 22 and 29 Jan, 5 Feb, and the 8 Jan
    // override at 12:00: five starts.
    editor.endSeriesBefore("weekly", at("2024-02-12T10:00:00"), kNow);
    icalcomponent* master = editor.master("weekly");
    EXPECT_EQ(propertyLine(master, ICAL_RRULE_PROPERTY), "RRULE:FREQ=WEEKLY;UNTIL=20240212T085959Z");
    EXPECT_EQ(editor.findOverride("weekly", at("2024-02-19T10:00:00")), nullptr);
    EXPECT_TRUE(propertyLines(master, ICAL_RDATE_PROPERTY).isEmpty());
    EXPECT_EQ(occurrences(calendar.get(), "weekly").size(), 5);
}

TEST(IcsEditorOccurrences, firstOccurrenceIsTheFirstOneShown) {
    // DTSTART itself is excluded, so the first shown occurrence is 2 Jan. hasOccurrenceBefore is
    // strict: false for 2 Jan, true for 3 Jan.
    IcsTree calendar = parse(calendarText(
        "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Europe/Berlin:20240101T100000\r\nRRULE:FREQ=DAILY;COUNT=4\r\n"
        "EXDATE;TZID=Europe/Berlin:20240101T100000\r\nEND:VEVENT\r\n"));
    IcsEditor editor(calendar.get(), berlin());
    EXPECT_FALSE(editor.hasOccurrenceBefore("e", at("2024-01-02T10:00:00")));
    EXPECT_TRUE(editor.hasOccurrenceBefore("e", at("2024-01-03T10:00:00")));
    EXPECT_TRUE(editor.isRecurring("e"));
}

TEST(IcsEditorOccurrences, noRuleMakesASingleEventWithoutExceptions) {
    IcsTree calendar = parse(calendarText(kWeekly));
    IcsEditor editor(calendar.get(), berlin());
    // Replacing the rule keeps both EXDATEs. An empty list removes the rule, the exclusions and
    // the overrides; occurrences() would otherwise still add the two moved starts.
    editor.setRecurrenceRules("weekly", {QByteArray("FREQ=DAILY")});
    EXPECT_EQ(propertyLine(editor.master("weekly"), ICAL_RRULE_PROPERTY), "RRULE:FREQ=DAILY");
    EXPECT_EQ(propertyLines(editor.master("weekly"), ICAL_EXDATE_PROPERTY).size(), 2);

    editor.setRecurrenceRules("weekly", {});
    EXPECT_FALSE(editor.isRecurring("weekly"));
    EXPECT_TRUE(propertyLines(editor.master("weekly"), ICAL_EXDATE_PROPERTY).isEmpty());
    EXPECT_EQ(occurrences(calendar.get(), "weekly"), QList<qint64>({at("2024-01-01T10:00:00")}));
}

TEST(IcsEditorTimes, allDayEndIsTheNextDateAlsoOnADstChange) {
    IcsTree calendar = newCalendarWith(ICAL_VEVENT_COMPONENT, "a", kNow);
    IcsEditor editor(calendar.get(), berlin());
    icalcomponent* event = editor.master("a");
    // 2024-03-31 has 23 hours in Berlin; the struct's end is its last second.
    editor.setTimes(event, at("2024-03-31T00:00:00"), at("2024-03-31T23:59:59"), true, berlin());
    EXPECT_EQ(propertyLine(event, ICAL_DTSTART_PROPERTY), "DTSTART;VALUE=DATE:20240331");
    // DTEND is exclusive: it is the date after the last day, here 1 April.
    EXPECT_EQ(propertyLine(event, ICAL_DTEND_PROPERTY), "DTEND;VALUE=DATE:20240401");
    // Three days across the change back in autumn.
    editor.setTimes(event, at("2024-10-26T00:00:00"), at("2024-10-28T23:59:59"), true, berlin());
    // 26 to 28 Oct lasts 73 hours because 27 Oct has 25, yet DTEND is still the date after the
    // last day.
    EXPECT_EQ(propertyLine(event, ICAL_DTEND_PROPERTY), "DTEND;VALUE=DATE:20241029");
    // An end before the start still gives one day.
    editor.setTimes(event, at("2024-10-26T00:00:00"), at("2024-10-20T00:00:00"), true, berlin());
    // With the end before the start, the event keeps only its start day.
    EXPECT_EQ(propertyLine(event, ICAL_DTEND_PROPERTY), "DTEND;VALUE=DATE:20241027");
}

TEST(IcsEditorTimes, timedValuesAreWrittenInTheirZone) {
    IcsTree calendar = parse(
        calendarText("BEGIN:VEVENT\r\nUID:ny\r\nDTSTART;TZID=America/New_York:20240105T090000\r\nDURATION:PT1H\r\n"
                     "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:f\r\nDTSTART:20240105T090000\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20240105T090000Z\r\nEND:VEVENT\r\n"));
    IcsEditor editor(calendar.get(), berlin());
    icalcomponent* ny = editor.master("ny");
    const std::optional<core::TimeZone> nyZone = editor.startZone(ny);
    ASSERT_TRUE(nyZone);
    EXPECT_EQ(nyZone->identifier(), QStringLiteral("America/New_York"));
    // The event keeps its New York zone. 16:00 Berlin in January is 15:00 UTC, which is 10:00 in
    // New York, and 18:00 becomes 12:00. DTEND replaces DURATION.
    editor.setTimes(ny, at("2024-01-05T16:00:00"), at("2024-01-05T18:00:00"), false, nyZone);
    EXPECT_EQ(propertyLine(ny, ICAL_DTSTART_PROPERTY), "DTSTART;TZID=America/New_York:20240105T100000");
    EXPECT_EQ(propertyLine(ny, ICAL_DTEND_PROPERTY), "DTEND;TZID=America/New_York:20240105T120000");
    EXPECT_TRUE(propertyLines(ny, ICAL_DURATION_PROPERTY).isEmpty());

    icalcomponent* floating = editor.master("f");
    EXPECT_FALSE(editor.startZone(floating));
    // Without a zone, the instant is written as Berlin wall time with no TZID, so 16:00 stays
    // 16:00.
    editor.setTimes(floating, at("2024-01-05T16:00:00"), at("2024-01-05T17:00:00"), false, std::nullopt);
    EXPECT_EQ(propertyLine(floating, ICAL_DTSTART_PROPERTY), "DTSTART:20240105T160000");

    icalcomponent* utc = editor.master("u");
    // A UTC start stays UTC: 16:00 Berlin, on +1 in winter, is written as 15:00Z.
    editor.setTimes(utc, at("2024-01-05T16:00:00"), at("2024-01-05T17:00:00"), false, editor.startZone(utc));
    EXPECT_EQ(propertyLine(utc, ICAL_DTSTART_PROPERTY), "DTSTART:20240105T150000Z");
    // No zone definitions were added for zones already in use.
    EXPECT_EQ(icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT), nullptr);
}

TEST(IcsEditorTimes, aNewZoneBringsItsDefinitionFirst) {
    IcsTree fresh = newCalendarWith(ICAL_VEVENT_COMPONENT, "n", kNow);
    IcsEditor editor(fresh.get(), berlin());
    // Berlin is not yet defined in this new calendar, so a VTIMEZONE is added, placed before the
    // event.
    editor.setTimes(editor.master("n"), at("2024-07-01T09:30:00"), at("2024-07-01T10:00:00"), false, berlin());
    EXPECT_EQ(propertyLine(editor.master("n"), ICAL_DTSTART_PROPERTY), "DTSTART;TZID=Europe/Berlin:20240701T093000");
    icalcomponent* first = icalcomponent_get_first_component(fresh.get(), ICAL_ANY_COMPONENT);
    ASSERT_EQ(icalcomponent_isa(first), ICAL_VTIMEZONE_COMPONENT);
    EXPECT_EQ(propertyLine(first, ICAL_TZID_PROPERTY), "TZID:Europe/Berlin");
    // libical reads the moment back through the file's own definition.
    IcsTree reread = parse(IcsKeptLines().write(fresh.get()));
    icalcomponent* event = icalcomponent_get_first_component(reread.get(), ICAL_VEVENT_COMPONENT);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    EXPECT_EQ(icaltime_as_timet_with_zone(start, start.zone), at("2024-07-01T09:30:00"));
}

TEST(IcsEditorTodo, dueAndCompletionRoundTrip) {
    IcsTree calendar = newCalendarWith(ICAL_VTODO_COMPONENT, "t", kNow);
    IcsEditor editor(calendar.get(), berlin());
    icalcomponent* todo = editor.master("t");
    core::DateComponents due;
    due.year = 2024;
    due.month = 5;
    due.day = 6;
    // With only year, month and day set, DUE is a DATE value.
    editor.setDue(todo, due);
    EXPECT_EQ(propertyLine(todo, ICAL_DUE_PROPERTY), "DUE;VALUE=DATE:20240506");
    // Adding a time turns DUE into a date-time in the editor's Berlin zone.
    due.hour = 9;
    due.minute = 30;
    editor.setDue(todo, due);
    EXPECT_EQ(propertyLine(todo, ICAL_DUE_PROPERTY), "DUE;TZID=Europe/Berlin:20240506T093000");
    // An absolute alarm at 09:30 Berlin in May, on +2, is written as 07:30 UTC.
    editor.setAlarms(todo, {AlarmTime{at("2024-05-06T09:30:00"), 0}});
    icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(propertyLine(alarm, ICAL_TRIGGER_PROPERTY), "TRIGGER;VALUE=DATE-TIME:20240506T073000Z");

    // Completing sets the status, 100 percent and a COMPLETED stamp; undoing returns to
    // NEEDS-ACTION and removes both properties.
    setTodoCompleted(todo, true, kNow);
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_COMPLETED);
    EXPECT_EQ(propertyLine(todo, ICAL_PERCENTCOMPLETE_PROPERTY), "PERCENT-COMPLETE:100");
    EXPECT_FALSE(propertyLine(todo, ICAL_COMPLETED_PROPERTY).isEmpty());
    setTodoCompleted(todo, false, kNow);
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_NEEDSACTION);
    EXPECT_TRUE(propertyLine(todo, ICAL_COMPLETED_PROPERTY).isEmpty());
    EXPECT_TRUE(propertyLine(todo, ICAL_PERCENTCOMPLETE_PROPERTY).isEmpty());
}

// Each alarm is told by when it goes off, the way the reader lists it: an offset from the end counts from the
// start over the event's length, and a placeholder that never goes off is none of them.
TEST(IcsEditorAlarms, alarmsAtTheWantedTimesStayAsWrittenAndOnlyTheOthersGo) {
    IcsTree tree =
        parse(calendarText("BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Talk\r\n"
                           "DTSTART;TZID=Europe/Berlin:20240506T100000\r\n"
                           "DTEND;TZID=Europe/Berlin:20240506T110000\r\n"
                           "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT5M\r\nEND:VALARM\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT1H\r\n"
                           "END:VALARM\r\n"
                           "BEGIN:VALARM\r\nACTION:NONE\r\nTRIGGER;VALUE=DATE-TIME:19760401T005545Z\r\n"
                           "END:VALARM\r\nEND:VEVENT\r\n"));
    IcsEditor editor(tree.get(), berlin());
    icalcomponent* talk = editor.master("a");
    QList<AlarmTime> listed;
    for (icalcomponent* alarm = icalcomponent_get_first_component(talk, ICAL_VALARM_COMPONENT); alarm != nullptr;
         alarm = icalcomponent_get_next_component(talk, ICAL_VALARM_COMPONENT)) {
        if (const std::optional<AlarmTime> time = editor.alarmTime(talk, alarm))
            listed << *time;
    }
    // Relative to the end, -5 minutes on a one-hour event is 3300 s after the start, and -PT1H is
    // -3600. The ACTION:NONE alarm yields no time and is left out.
    EXPECT_EQ(listed, (QList<AlarmTime>{AlarmTime{std::nullopt, 3300}, AlarmTime{std::nullopt, -3600}}));

    // The wanted set is the existing 3300 s alarm plus a new one at 08:00 Berlin, which is 06:00
    // UTC. The end-related trigger stays as written, the placeholder stays untouched, the -1 h
    // alarm goes, and the new one comes last.
    editor.setAlarms(talk, {AlarmTime{std::nullopt, 3300}, AlarmTime{at("2024-05-06T08:00:00"), 0}});
    QList<QByteArray> triggers;
    for (icalcomponent* alarm = icalcomponent_get_first_component(talk, ICAL_VALARM_COMPONENT); alarm != nullptr;
         alarm = icalcomponent_get_next_component(talk, ICAL_VALARM_COMPONENT)) {
        triggers << icalproperty_as_ical_string(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
    }
    EXPECT_EQ(triggers,
              (QList<QByteArray>{"TRIGGER;RELATED=END:-PT5M\r\n", "TRIGGER;VALUE=DATE-TIME:19760401T005545Z\r\n",
                                 "TRIGGER;VALUE=DATE-TIME:20240506T060000Z\r\n"}));
}

TEST(IcsEditorSeries, movingTheSeriesKeepsItsExceptionsAttached) {
    IcsTree calendar = parse(calendarText(kWeekly));
    IcsEditor editor(calendar.get(), berlin());
    // 10:00 becomes 11:30, an hour and a half later in wall time on every date.
    editor.setSeriesTimes("weekly", at("2024-01-01T11:30:00"), at("2024-01-01T12:00:00"), false, berlin());
    icalcomponent* master = editor.master("weekly");
    EXPECT_EQ(
        propertyLines(master, ICAL_EXDATE_PROPERTY),
        QList<QByteArray>({"EXDATE;TZID=Europe/Berlin:20240115T113000", "EXDATE;TZID=Europe/Berlin:20240212T113000"}));
    EXPECT_NE(editor.findOverride("weekly", at("2024-02-19T11:30:00")), nullptr);
    const QList<qint64> starts = occurrences(calendar.get(), "weekly");
    EXPECT_EQ(starts.size(), 9);
    EXPECT_FALSE(starts.contains(at("2024-01-15T11:30:00")));
    EXPECT_TRUE(starts.contains(at("2024-02-20T15:00:00")));  // the moved one stays where it was moved
    EXPECT_TRUE(starts.contains(at("2024-04-01T10:00:00")));  // an RDATE is a date of its own

    // All-day: the exceptions become dates.
    editor.setSeriesTimes("weekly", at("2024-01-02T00:00:00"), at("2024-01-02T23:59:59"), true, std::nullopt);
    EXPECT_EQ(propertyLines(editor.master("weekly"), ICAL_EXDATE_PROPERTY),
              QList<QByteArray>({"EXDATE;VALUE=DATE:20240116", "EXDATE;VALUE=DATE:20240213"}));
    EXPECT_EQ(occurrences(calendar.get(), "weekly").size(), 9);
}

// libical's own conversion of wall times knows no year before 1902: such a move wrote every exception as
// 1969-12-31 23:59:59.
TEST(IcsEditorSeries, aSeriesMovedCenturiesBackKeepsItsExceptionsAttached) {
    IcsTree calendar = parse(calendarText("BEGIN:VEVENT\r\nUID:utc\r\nDTSTART:20240101T100000Z\r\n"
                                          "DTEND:20240101T110000Z\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\n"
                                          "EXDATE:20240115T100000Z\r\nEND:VEVENT\r\n"
                                          "BEGIN:VEVENT\r\nUID:utc\r\nRECURRENCE-ID:20240219T100000Z\r\n"
                                          "DTSTART:20240220T150000Z\r\nEND:VEVENT\r\n"));
    IcsEditor editor(calendar.get(), berlin());
    // The new start is 1 Jan 1013 10:00 UTC, and each exception keeps its day offset from the
    // start. 15 Jan is 14 days in and 19 Feb is 49 days in, hence the lookup at start + 7·7·86400.
    const qint64 start = QDateTime(QDate(1013, 1, 1), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
    editor.setSeriesTimes("utc", start, start + 3600, false, core::TimeZone::utc());
    EXPECT_EQ(propertyLines(editor.master("utc"), ICAL_EXDATE_PROPERTY), QList<QByteArray>{"EXDATE:10130115T100000Z"});
    EXPECT_EQ(propertyLines(editor.overridesOf("utc").value(0), ICAL_RECURRENCEID_PROPERTY),
              QList<QByteArray>{"RECURRENCE-ID:10130219T100000Z"});
    EXPECT_NE(editor.findOverride("utc", start + 7 * 7 * 86400), nullptr);
}

TEST(IcsEditorSeries, ruleTextFollowsTheStart) {
    PlatformRecurrenceRule rule;
    rule.frequency = PlatformRecurrenceRule::Frequency::Monthly;
    rule.interval = 2;
    rule.daysOfTheWeek = std::vector<PlatformRecurrenceDayOfWeek>{{2, 1}, {6, -1}};
    rule.firstDayOfTheWeek = 2;
    // The end is 10:00 Berlin on 30 Jun: written in UTC for a zoned start (08:00Z in summer) and
    // as wall time for a floating start. The daysOfTheWeek pairs are written as 1MO and -1FR, so
    // weekday 2 is MO and 6 is FR; firstDayOfTheWeek 2 gives WKST=MO.
    rule.end = PlatformRecurrenceEnd{core::Date(static_cast<double>(at("2024-06-30T10:00:00"))), 0};
    EXPECT_EQ(rruleText(rule, IcsEditor::StartKind::Zoned, berlin()),
              "FREQ=MONTHLY;UNTIL=20240630T080000Z;INTERVAL=2;BYDAY=1MO,-1FR;WKST=MO");
    EXPECT_EQ(rruleText(rule, IcsEditor::StartKind::Floating, berlin()),
              "FREQ=MONTHLY;UNTIL=20240630T100000;INTERVAL=2;BYDAY=1MO,-1FR;WKST=MO");
    // 00:30 Berlin on 30 Jun is still 29 Jun in UTC, yet a date start takes the Berlin date,
    // 20240630.
    rule.end = PlatformRecurrenceEnd{core::Date(static_cast<double>(at("2024-06-30T00:30:00"))), 0};
    EXPECT_EQ(rruleText(rule, IcsEditor::StartKind::Date, berlin()),
              "FREQ=MONTHLY;UNTIL=20240630;INTERVAL=2;BYDAY=1MO,-1FR;WKST=MO");
    // A count of 4 with no date gives COUNT instead of UNTIL, and month days 1 and -1 become
    // BYMONTHDAY.
    rule.end = PlatformRecurrenceEnd{std::nullopt, 4};
    rule.daysOfTheWeek.reset();
    rule.daysOfTheMonth = std::vector<int>{1, -1};
    EXPECT_EQ(rruleText(rule, IcsEditor::StartKind::Utc, berlin()),
              "FREQ=MONTHLY;COUNT=4;INTERVAL=2;BYMONTHDAY=1,-1;WKST=MO");
}

// Whichever client wrote it, a structured location names the place it was written with.
TEST(IcsText, aNewOrRemovedPlaceTakesEveryStructuredFormOfTheOldOneWithItAndNothingElse) {
    const QByteArray event =
        "BEGIN:VEVENT\r\n"
        "UID:place\r\n"
        "LOCATION;ALTREP=\"https://maps.example.com/old-hall\":Old Hall\r\n"
        "X-APPLE-STRUCTURED-LOCATION;VALUE=URI;X-TITLE=Old Hall:geo:52.52,13.40\r\n"
        "X-Acme-Structured-Location:geo:52.52,13.40\r\n"
        "X-STRUCTURED-LOCATION:geo:52.52,13.40\r\n"
        "X-STRUCTURED-LOCATION-NOTE:kept\r\n"
        "X-ALT-DESC;FMTTYPE=text/html:<p>kept</p>\r\n"
        "END:VEVENT\r\n";
    // X-STRUCTURED-LOCATION-NOTE only begins like a structured location, and X-ALT-DESC is
    // unrelated, so both must survive every case.
    const QList<QByteArray> others{"X-STRUCTURED-LOCATION-NOTE", "X-ALT-DESC"};
    const QList<QByteArray> all = QList<QByteArray>{"X-APPLE-STRUCTURED-LOCATION", "X-ACME-STRUCTURED-LOCATION",
                                                    "X-STRUCTURED-LOCATION"} +
                                  others;
    const struct {
        std::optional<QString> place;
        QList<QByteArray> left;
    } cases[] = {
        {QStringLiteral("Old Hall"), all},
        {QStringLiteral("New Hall"), others},
        {std::nullopt, others},
    };
    // Keeping the same place keeps every structured form and the ALTREP link. A new place, or
    // none, drops all three forms and ALTREP, whatever their prefix or letter case. Names are
    // upper-cased because one of them is written in mixed case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place.value_or(QStringLiteral("(none)")).toStdString());
        IcsTree calendar = parse(calendarText(event));
        icalcomponent* component = IcsEditor(calendar.get(), berlin()).master("place");
        setTextProperty(component, ICAL_LOCATION_PROPERTY, c.place);
        QList<QByteArray> left;
        for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
            left << QByteArray(icalproperty_get_x_name(p)).toUpper();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(propertyLines(component, ICAL_LOCATION_PROPERTY).value(0).contains("ALTREP"), c.left == all);
    }
}

TEST(IcsText, untouchedPropertiesSurviveAnEditUnchanged) {
    const QByteArray original = calendarText(
        "BEGIN:VEVENT\r\n"
        "UID:rich\r\n"
        "DTSTAMP:20240101T000000Z\r\n"
        "DTSTART;TZID=Europe/Berlin:20240101T100000\r\n"
        "SUMMARY:Old\r\n"
        "X-ALT-DESC;FMTTYPE=text/html:<p>a\\, b\\; c</p>\r\n"
        "X-LIST:a,b\r\n"
        "X-WEIRD;X-P=\"q:1\":v\\,w\r\n"
        "ATTENDEE;CN=\"Doe, Jane\";PARTSTAT=ACCEPTED:mailto:jane@example.org\r\n"
        "X-UNICODE:" +
        QByteArray("\xc3\xa9t\xc3\xa9\\, ").repeated(20) +
        "\r\n"
        "FOO-UNKNOWN;BAR=1:baz\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20240101T080000Z\r\nEND:VALARM\r\n"
        "END:VEVENT\r\n");
    // libical parses the marked text, and noteUnchanged ties the parsed tree back to the kept
    // lines. The checks below expect untouched lines to come out with their original escapes and
    // quoting, while the edited SUMMARY is serialized anew.
    IcsKeptLines kept(original);
    IcsTree calendar = parse(kept.marked());
    kept.noteUnchanged(calendar.get());
    IcsEditor editor(calendar.get(), berlin());
    setTextProperty(editor.master("rich"), ICAL_SUMMARY_PROPERTY, QStringLiteral("New"));
    const QByteArray written = kept.write(calendar.get());

    EXPECT_TRUE(written.contains("X-ALT-DESC;FMTTYPE=text/html:<p>a\\, b\\; c</p>\r\n"));
    EXPECT_TRUE(written.contains("X-LIST:a,b\r\n"));
    EXPECT_TRUE(written.contains(":v\\,w\r\n"));
    EXPECT_TRUE(written.contains("SUMMARY:New\r\n"));
    // An untouched line stays as long as the file had it; the lines written anew are folded.
    EXPECT_TRUE(
        written.contains(QByteArray("\r\nX-UNICODE:" + QByteArray("\xc3\xa9t\xc3\xa9\\, ").repeated(20) + "\r\n")));
    // After splitting on LF each line still ends in CR, so 76 is the 75-octet fold limit plus CR;
    // the X-UNICODE line is exempt because it was kept as the file had it.
    for (const QByteArray& line : written.split('\n')) {
        if (!line.startsWith("X-UNICODE")) {
            EXPECT_LE(line.size(), 76) << line.constData();  // 75 octets and the CR
        }
    }

    IcsTree before = parse(original);
    IcsTree after = parse(written);
    icalcomponent* a = icalcomponent_get_first_component(before.get(), ICAL_VEVENT_COMPONENT);
    icalcomponent* b = icalcomponent_get_first_component(after.get(), ICAL_VEVENT_COMPONENT);
    QList<QByteArray> linesBefore = propertyLines(a, ICAL_ANY_PROPERTY);
    QList<QByteArray> linesAfter = propertyLines(b, ICAL_ANY_PROPERTY);
    // SUMMARY was edited and the stamps may change with an edit, so they are left out. The other
    // eight properties must parse the same: UID, DTSTART, X-ALT-DESC, X-LIST, X-WEIRD, ATTENDEE,
    // X-UNICODE and FOO-UNKNOWN.
    const auto edited = [](const QByteArray& line) {
        return line.startsWith("SUMMARY") || line.startsWith("DTSTAMP") || line.startsWith("LAST-MODIFIED");
    };
    linesBefore.removeIf(edited);
    linesAfter.removeIf(edited);
    EXPECT_EQ(linesBefore, linesAfter);
    EXPECT_EQ(linesBefore.size(), 8);
    // ICAL_ANY_PROPERTY on the event does not reach into the VALARM, so the alarm is checked on
    // its own.
    icalcomponent* alarm = icalcomponent_get_first_component(b, ICAL_VALARM_COMPONENT);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(propertyLine(alarm, ICAL_ACTION_PROPERTY), "ACTION:AUDIO");
}

TEST(IcsText, foldingKeepsUtf8SequencesWhole) {
    // Sixty 3-byte characters after the 4-byte name make a 184-byte line, which must fold into
    // several parts.
    const QByteArray line = "X-A:" + QByteArray("\xe2\x82\xac").repeated(60);
    const QByteArray folded = foldContentLine(line);
    QByteArray unfolded = folded;
    unfolded.replace("\r\n ", "");
    EXPECT_EQ(unfolded, line + "\r\n");
    // Each piece is at most 75 octets plus CR. Decoding and re-encoding a piece unchanged shows
    // that no fold split a character. The empty piece after the final LF is skipped.
    for (const QByteArray& part : folded.split('\n')) {
        EXPECT_LE(part.size(), 76);
        if (part.size() > 1) {
            EXPECT_TRUE(QString::fromUtf8(part).toUtf8() == part) << "split inside a character";
        }
    }
}
