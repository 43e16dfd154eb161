/*
 * Compares, copies, writes and names the parts of an event through one table, kFields, with one
 * row per DraftField. Each public function walks that table in order and calls the row's function
 * pointer for each flag it is given. So adding a field means adding a row, and the static_assert
 * checks that the rows cover the flags without gaps. The alarm helpers decide how a draft's alert
 * offsets become the event's alarm list, keeping fixed-date alarms the draft cannot name.
 */
#include "model/DraftFields.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace model {
namespace {

using platform::PlatformEvent;

QString calendarIdOf(const PlatformEvent& event) {
    return event.calendar ? event.calendar->calendarIdentifier : QString();
}

// Takes every alarm's offset, fixed-date alarms included, so the list can be compared with a
// draft's offsets.
std::vector<double> relativeOffsets(const std::vector<platform::PlatformAlarm>& alarms) {
    std::vector<double> offsets;
    for (const auto& alarm : alarms)
        offsets.push_back(alarm.relativeOffset);
    return offsets;
}

// The alarms once the alert offsets are `offsets`. An alarm at a fixed date stays, since no offset names it; an
// alarm at an offset still among them stays as it is; the offsets left are added. Only the choice of no alert at all
// takes every alarm away.
std::vector<platform::PlatformAlarm> alarmsAt(const std::vector<platform::PlatformAlarm>& alarms,
                                              const std::vector<double>& offsets) {
    // An empty offset list means no alert at all, so every alarm, fixed ones too, is removed.
    if (offsets.empty())
        return {};
    // Each offset may claim only one existing alarm; erasing a matched offset keeps a duplicate
    // alarm from being kept twice. Example: alarms [fixed D, -600, -300] with offsets [-300, -900]
    // give [D, -300, -900]; -600 is dropped and -900 is appended.
    std::vector<double> pending = offsets;
    std::vector<platform::PlatformAlarm> result;
    for (const platform::PlatformAlarm& alarm : alarms) {
        const auto offset = std::find(pending.begin(), pending.end(), alarm.relativeOffset);
        if (alarm.absoluteDate) {
            result.push_back(alarm);
        } else if (offset != pending.end()) {
            pending.erase(offset);
            result.push_back(alarm);
        }
    }
    for (double offset : pending)
        result.push_back(platform::PlatformAlarm{offset, std::nullopt});
    return result;
}

// The same, with the offsets first, in their order: the first alarm is the one the editor's alert row shows.
std::vector<platform::PlatformAlarm> alarmsLedBy(const std::vector<platform::PlatformAlarm>& alarms,
                                                 const std::vector<double>& offsets) {
    // As in alarmsAt, no offsets clears every alarm, including fixed ones.
    if (offsets.empty())
        return {};
    // Relative and fixed alarms are split so the offsets can lead and the fixed ones follow.
    // Example: alarms [-300, fixed D, -600] with offsets [-600, -60] give [-600, -60, D]; -300 is
    // dropped.
    std::vector<platform::PlatformAlarm> relative;
    std::vector<platform::PlatformAlarm> fixed;
    for (const platform::PlatformAlarm& alarm : alarms)
        (alarm.absoluteDate ? fixed : relative).push_back(alarm);
    std::vector<platform::PlatformAlarm> result;
    for (double offset : offsets) {
        const auto kept = std::find_if(relative.begin(), relative.end(), [&](const platform::PlatformAlarm& alarm) {
            return alarm.relativeOffset == offset;
        });
        if (kept == relative.end()) {
            result.push_back(platform::PlatformAlarm{offset, std::nullopt});
        } else {
            result.push_back(*kept);
            // Erasing the matched alarm lets a repeated offset match a second existing alarm, or
            // else create a new one.
            relative.erase(kept);
        }
    }
    result.insert(result.end(), fixed.begin(), fixed.end());
    return result;
}

// The alarms once the draft's alerts are written. A choice made in the alert row replaces the alarm the row showed,
// the first, whatever its kind, and leads from then on; other alarms at a fixed date stay.
std::vector<platform::PlatformAlarm> alarmsFor(const EventDraft& draft,
                                               const std::vector<platform::PlatformAlarm>& alarms) {
    // The first alarm is at a fixed date but the draft no longer carries fixedAlert, which means
    // the user chose in its place. That alarm is dropped and the draft's offsets lead the rest.
    if (!alarms.empty() && alarms.front().absoluteDate && !draft.fixedAlert)
        return alarmsLedBy({alarms.begin() + 1, alarms.end()}, draft.alarmOffsets);
    // Unchanged offsets return the alarms untouched, order and every other property kept.
    if (relativeOffsets(alarms) == draft.alarmOffsets)
        return alarms;
    // With fixedAlert still set, alarmsAt keeps the existing order so the fixed first alarm stays
    // in front. Otherwise the offsets are put first.
    return draft.fixedAlert ? alarmsAt(alarms, draft.alarmOffsets) : alarmsLedBy(alarms, draft.alarmOffsets);
}

// One table row: the flag, the user-facing name, and the compare, copy, write and event-level
// compare and copy functions for that field.
struct FieldEntry {
    DraftField field;
    QLatin1StringView name;
    bool (*draftsDiffer)(const EventDraft& a, const EventDraft& b);
    void (*takeDraft)(EventDraft& onto, const EventDraft& from);
    void (*write)(const EventDraft& draft, PlatformEvent& event, const CalendarLookup& calendarNamed);
    bool (*eventsDiffer)(const PlatformEvent& a, const PlatformEvent& b);
    void (*takeEvent)(PlatformEvent& onto, const PlatformEvent& from);
};

// One line per field. The order is the order in which the user is told of them.
constexpr std::array kFields{
    FieldEntry{
        DraftField::title,
        "the title"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.title != b.title; },
        [](EventDraft& onto, const EventDraft& from) { onto.title = from.title; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) { event.title = draft.title; },
        [](const PlatformEvent& a, const PlatformEvent& b) { return a.title != b.title; },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.title = from.title; },
    },
    FieldEntry{
        DraftField::times,
        "the time"_L1,
        [](const EventDraft& a, const EventDraft& b) {
            // The three parts of the time count as one field, so a change to any of them makes the
            // whole field differ.
            return a.start != b.start || a.end != b.end || a.isAllDay != b.isAllDay;
        },
        [](EventDraft& onto, const EventDraft& from) {
            onto.start = from.start;
            onto.end = from.end;
            onto.isAllDay = from.isAllDay;
        },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) {
            event.isAllDay = draft.isAllDay;
            event.startDate = draft.start;
            // The written end never precedes the start; a draft whose end is before its start
            // gives a zero-length event.
            event.endDate = std::max(draft.start, draft.end);
        },
        [](const PlatformEvent& a, const PlatformEvent& b) {
            // Event comparison includes the time zone, which the draft has no member for; taking
            // the field copies the zone along.
            return a.isAllDay != b.isAllDay || a.timeZone != b.timeZone || a.startDate != b.startDate ||
                   a.endDate != b.endDate;
        },
        [](PlatformEvent& onto, const PlatformEvent& from) {
            onto.isAllDay = from.isAllDay;
            onto.timeZone = from.timeZone;
            onto.startDate = from.startDate;
            onto.endDate = from.endDate;
        },
    },
    FieldEntry{
        DraftField::location,
        "the location"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.location != b.location; },
        [](EventDraft& onto, const EventDraft& from) { onto.location = from.location; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) { event.location = draft.location; },
        [](const PlatformEvent& a, const PlatformEvent& b) {
            // The location differs if either the text or its structured form differs, and both are
            // taken together.
            return a.location != b.location || a.structuredLocation != b.structuredLocation;
        },
        [](PlatformEvent& onto, const PlatformEvent& from) {
            onto.location = from.location;
            onto.structuredLocation = from.structuredLocation;
        },
    },
    FieldEntry{
        DraftField::notes,
        "the notes"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.notes != b.notes; },
        [](EventDraft& onto, const EventDraft& from) { onto.notes = from.notes; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) { event.notes = draft.notes; },
        [](const PlatformEvent& a, const PlatformEvent& b) { return a.notes != b.notes; },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.notes = from.notes; },
    },
    FieldEntry{
        DraftField::url,
        "the video link"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.url != b.url; },
        [](EventDraft& onto, const EventDraft& from) { onto.url = from.url; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) { event.url = draft.url; },
        [](const PlatformEvent& a, const PlatformEvent& b) { return a.url != b.url; },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.url = from.url; },
    },
    FieldEntry{
        DraftField::calendar,
        "the calendar"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.calendarID != b.calendarID; },
        [](EventDraft& onto, const EventDraft& from) { onto.calendarID = from.calendarID; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup& calendarNamed) {
            // With no calendar chosen or no lookup given, the event keeps its calendar; so does an
            // identifier the lookup returns nothing for.
            if (!draft.calendarID || !calendarNamed)
                return;
            if (auto calendar = calendarNamed(*draft.calendarID))
                event.calendar = *calendar;
        },
        [](const PlatformEvent& a, const PlatformEvent& b) { return calendarIdOf(a) != calendarIdOf(b); },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.calendar = from.calendar; },
    },
    FieldEntry{
        DraftField::alerts,
        "the alert"_L1,
        [](const EventDraft& a, const EventDraft& b) {
            return a.alarmOffsets != b.alarmOffsets || a.fixedAlert != b.fixedAlert;
        },
        [](EventDraft& onto, const EventDraft& from) {
            onto.alarmOffsets = from.alarmOffsets;
            onto.fixedAlert = from.fixedAlert;
        },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) {
            // Rewrites the alarms from the event's current list, so existing fixed-date alarms can
            // survive (see alarmsFor).
            event.alarms = alarmsFor(draft, event.alarms);
        },
        [](const PlatformEvent& a, const PlatformEvent& b) { return a.alarms != b.alarms; },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.alarms = from.alarms; },
    },
    FieldEntry{
        DraftField::repetition,
        "the repetition"_L1,
        [](const EventDraft& a, const EventDraft& b) { return a.recurrence != b.recurrence; },
        [](EventDraft& onto, const EventDraft& from) { onto.recurrence = from.recurrence; },
        [](const EventDraft& draft, PlatformEvent& event, const CalendarLookup&) {
            // A nullopt repetition leaves the rules alone. Any option clears them and then adds
            // the rule recurrenceRule yields, so an option that yields none removes the
            // repetition.
            if (!draft.recurrence)
                return;
            event.recurrenceRules.clear();
            if (auto rule = recurrenceRule(*draft.recurrence))
                event.recurrenceRules.push_back(*rule);
        },
        [](const PlatformEvent& a, const PlatformEvent& b) { return a.recurrenceRules != b.recurrenceRules; },
        [](PlatformEvent& onto, const PlatformEvent& from) { onto.recurrenceRules = from.recurrenceRules; },
    },
};

// ORs every row's flag at compile time. The static_assert compares the result with (1 << rows) -
// 1: 8 rows must give 0xFF, so a missing or doubled row fails the build.
constexpr DraftFields everyField() {
    DraftFields all;
    for (const FieldEntry& entry : kFields)
        all |= entry.field;
    return all;
}

// A field missing from the table, or listed twice, would leave a gap in the flags.
static_assert(everyField().toInt() == (1 << kFields.size()) - 1);

}  // namespace

const DraftFields kAllDraftFields = everyField();

// Sets each flag from its row's compare, so fields outside the table are never reported.
DraftFields differingFields(const EventDraft& a, const EventDraft& b) {
    DraftFields fields;
    for (const FieldEntry& entry : kFields)
        fields.setFlag(entry.field, entry.draftsDiffer(a, b));
    return fields;
}

// Takes onto by value and returns the changed copy; fields not in the set keep onto's values.
EventDraft withFields(EventDraft onto, const EventDraft& from, DraftFields fields) {
    for (const FieldEntry& entry : kFields)
        if (fields.testFlag(entry.field))
            entry.takeDraft(onto, from);
    return onto;
}

// Writes the rows in table order, calling each selected row's write with the lookup; rows not
// selected leave the event as it was.
void writeFields(const EventDraft& draft, platform::PlatformEvent& event, DraftFields fields,
                 const CalendarLookup& calendarNamed) {
    for (const FieldEntry& entry : kFields)
        if (fields.testFlag(entry.field))
            entry.write(draft, event, calendarNamed);
}

// Compares at the event level, which covers more than the draft holds: calendar identifiers, time
// zones and structured locations.
DraftFields differingFields(const platform::PlatformEvent& a, const platform::PlatformEvent& b) {
    DraftFields fields;
    for (const FieldEntry& entry : kFields)
        fields.setFlag(entry.field, entry.eventsDiffer(a, b));
    return fields;
}

void takeFields(platform::PlatformEvent& onto, const platform::PlatformEvent& from, DraftFields fields) {
    for (const FieldEntry& entry : kFields)
        if (fields.testFlag(entry.field))
            entry.takeEvent(onto, from);
}

// Names follow table order, not the order the flags were set; no flags give an empty string.
QString fieldNames(DraftFields fields) {
    QStringList names;
    for (const FieldEntry& entry : kFields)
        if (fields.testFlag(entry.field))
            names << QString(entry.name);
    return joinedNames(std::move(names));
}

// Lists of zero or one name return that name or an empty string. Example: ["a", "b", "c"] takes
// "c" off, joins "a, b", and returns "a, b and c".
QString joinedNames(QStringList names) {
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" and "_s + last;
}

}  // namespace model
