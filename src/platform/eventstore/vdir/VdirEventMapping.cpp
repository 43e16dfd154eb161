/*
 * Turns catalog items into the platform's events and reminders. PlatformItemValuesMaker builds
 * what all events of an item share (revision text, UID bytes, mapped rules, series start), reusing
 * the previous item's results when the stamp or the rule texts and start match, so items of one
 * file fed in a row cost less. makePlatformEvent combines an item, its collection, one occurrence
 * and those values into a PlatformEvent. revisionOfCopy and readRevision write and parse the
 * suffix that tells apart copies of an occurrence given twice. makePlatformReminder maps a to-do,
 * turning a zoned due time into wall time in the floating zone.
 */
#include "platform/eventstore/vdir/VdirEventMapping.h"

#include "platform/eventstore/vdir/IcsRuleMapping.h"

#include <algorithm>

namespace platform::vdir {

namespace {

// The collection's calendar, copied, with editing turned off when the item itself is locked; a
// locked folder is already reflected in the collection's calendar.
PlatformCalendar calendarFor(const VdirItem& item, const VdirCollection& collection) {
    PlatformCalendar calendar = collection.calendar;
    // The item itself cannot be written back, so nothing may offer to edit it.
    if (item.readOnly())
        calendar.allowsContentModifications = false;
    return calendar;
}

// isCurrentUser is left at its default when the folder names no owners; otherwise the address is
// lowercased and stripped of a leading "mailto:" before being looked up in `owners`.
PlatformParticipant participant(const IcsParticipant& p, const QStringList& owners) {
    PlatformParticipant result;
    result.name = p.name();
    const QString address = p.address();
    result.url = QUrl(address, QUrl::TolerantMode);
    result.participantStatus = p.status();
    if (!owners.isEmpty()) {
        QString ownAddress = address.toLower();
        // Tested on the lowercased text, so "MAILTO:" matches as well; mid(7) drops exactly the
        // seven characters of that prefix.
        if (ownAddress.startsWith(QLatin1String("mailto:")))
            ownAddress = ownAddress.mid(7);
        result.isCurrentUser = owners.contains(ownAddress);
    }
    return result;
}

std::vector<PlatformAlarm> alarms(const IcsComponent& c) {
    std::vector<PlatformAlarm> result;
    result.reserve(c.alarms.size());
    for (const IcsAlarm& a : c.alarms)
        result.push_back(PlatformAlarm{a.relativeOffset, a.absoluteDate, a.shown, a.acknowledged});
    return result;
}

std::optional<QUrl> url(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    return QUrl(*text, QUrl::TolerantMode);
}

}  // namespace

PlatformItemValuesMaker::PlatformItemValuesMaker(core::TimeZone floatingZone) : m_floating(std::move(floatingZone)) {}

PlatformItemValues PlatformItemValuesMaker::valuesOf(const VdirItem& item) {
    PlatformItemValues values;
    // A staged item has no stamp and gets an empty revision; the last stamp's string is reused, so
    // a run of items from one file formats it only once.
    if (item.stamp) {
        if (item.stamp != m_revisionStamp) {
            m_revision = item.stamp->toString();
            m_revisionStamp = item.stamp;
        }
        values.revision = m_revision;
    }
    // Only alarms need the item named across folders and files, and most items have none.
    const IcsSeries& series = item.series;
    if ((series.master && !series.master->alarms.empty()) ||
        std::any_of(series.overrides.begin(), series.overrides.end(),
                    [](const IcsComponent* o) { return !o->alarms.empty(); }))
        values.uidBytes = item.uidBytes();
    if (const IcsComponent* master = item.series.master) {
        // RDATEs alone make the item repeat, but only RRULEs give recurrenceRules and seriesStart.
        values.repeats = !master->repeats().rrules.empty() || !master->repeats().rdates.empty();
        // Without a start the rule has nothing to count from (and nothing to read its UNTIL in).
        if (master->start && !master->repeats().rrules.empty()) {
            values.recurrenceRules = rulesOf(*master);
            if (const std::optional<IcsOccurrence> first = singleOccurrence(*master, m_floating))
                values.seriesStart = first->start;
        }
    }
    return values;
}

// The reference returned stays valid only until the next call, which may overwrite m_rules.
const QList<PlatformRecurrenceRule>& PlatformItemValuesMaker::rulesOf(const IcsComponent& master) {
    const IcsTime& start = *master.start;
    const std::vector<QByteArray>& texts = master.repeats().rrules;
    // Of the start, a rule's mapping reads only the zone of its UNTIL.
    const bool sameStart = m_ruleStart && m_ruleStart->isDate == start.isDate &&
                           m_ruleStart->anchor == start.anchor && m_ruleStart->named == start.named;
    if (sameStart && texts == m_ruleTexts)
        return m_rules;
    QList<PlatformRecurrenceRule> rules;
    for (const QByteArray& rule : texts)
        if (auto mapped = platformRule(rule, start, m_floating))
            rules.push_back(std::move(*mapped));
    m_rules = std::move(rules);
    m_ruleTexts = texts;
    m_ruleStart = start;
    return m_rules;
}

PlatformEvent makePlatformEvent(const VdirItem& item, const VdirCollection& collection, const IcsOccurrence& occurrence,
                                const core::TimeZone& floatingZone) {
    return makePlatformEvent(item, collection, occurrence, floatingZone,
                             PlatformItemValuesMaker(floatingZone).valuesOf(item));
}

PlatformEvent makePlatformEvent(const VdirItem& item, const VdirCollection& collection, const IcsOccurrence& occurrence,
                                const core::TimeZone& floatingZone, const PlatformItemValues& values) {
    const IcsComponent& c = *occurrence.component;
    PlatformEvent event;
    event.eventIdentifier = itemIdentifier(item, collection);
    event.calendarItemIdentifier = event.eventIdentifier;
    // An empty UID leaves the external identifier unset rather than empty.
    if (QString uid = item.uid(); !uid.isEmpty())
        event.calendarItemExternalIdentifier = std::move(uid);
    event.externalIdentifierBytes = values.uidBytes;
    event.calendar = calendarFor(item, collection);
    event.title = c.summary();
    placeAtOccurrence(event, occurrence);
    event.isAllDay = c.start && c.start->isDate;
    event.location = c.location();
    event.notes = c.description();
    event.url = url(c.url());
    // Floating and all-day starts get no zone: they follow whatever zone the reader uses.
    if (c.start && !c.start->isDate && c.start->anchor != IcsTime::Anchor::Floating)
        event.timeZone = c.start->zoneOr(floatingZone);
    event.availability = c.transparent ? Availability::Free : Availability::Busy;
    event.alarms = alarms(c);
    event.recurrenceRules = values.recurrenceRules;
    event.repeats = values.repeats;
    // seriesStart is given only alongside rules, so a series repeating by RDATE alone carries
    // none.
    if (!event.recurrenceRules.empty())
        event.seriesStart = values.seriesStart;
    const QStringList& owners = collection.folder.ownerAddresses;
    if (const IcsParticipant* organizer = c.organizer())
        event.organizer = participant(*organizer, owners);
    event.attendees.reserve(c.attendees().size());
    for (const IcsParticipant& p : c.attendees())
        event.attendees.push_back(participant(p, owners));
    event.revision = values.revision;
    // Only a detached occurrence of an item flagged as doubled pays for copyOf; a count of one
    // keeps the plain file revision.
    if (occurrence.isDetached && item.givesAnOccurrenceTwice) {
        if (const OverrideCopy copy = copyOf(item.series, c, floatingZone); copy.count > 1)
            event.revision = revisionOfCopy(values.revision, copy);
    }
    return event;
}

// For example "r1", index 0 and count 2 give "r1#0/2".
QString revisionOfCopy(const QString& fileRevision, OverrideCopy copy) {
    return fileRevision + QLatin1Char('#') + QString::number(copy.index) + QLatin1Char('/') +
           QString::number(copy.count);
}

// The last '#' is taken, so a file revision that itself contains '#' still parses. "r1#0/2" gives
// "r1" and copy 0 of 2; "r1#2/2" (index not below count), "r1#x/2" or "r1#0/2/3" keep the whole
// text as the file revision with no copy.
ReadRevision readRevision(const QString& revision) {
    const qsizetype mark = revision.lastIndexOf(QLatin1Char('#'));
    if (mark < 0)
        return {revision, std::nullopt};
    const QStringList numbers = revision.mid(mark + 1).split(QLatin1Char('/'));
    bool indexRead = false;
    bool countRead = false;
    const OverrideCopy copy{numbers.value(0).toInt(&indexRead), numbers.value(1).toInt(&countRead)};
    if (numbers.size() != 2 || !indexRead || !countRead || copy.index < 0 || copy.index >= copy.count)
        return {revision, std::nullopt};
    return {revision.left(mark), copy};
}

void placeAtOccurrence(PlatformEvent& event, const IcsOccurrence& occurrence) {
    event.startDate = occurrence.start;
    event.endDate = occurrence.end;
    event.occurrenceDate = occurrence.occurrenceDate;
    event.isDetached = occurrence.isDetached;
}

// A to-do whose status is None but which has a COMPLETED time counts as done; one with any other
// open status stays incomplete even with that time.
bool isIncomplete(const IcsComponent& todo) {
    if (todo.status == IcsComponent::Status::Completed || todo.status == IcsComponent::Status::Cancelled)
        return false;
    return !(todo.status == IcsComponent::Status::None && todo.completed);
}

PlatformReminder makePlatformReminder(const VdirItem& item, const VdirCollection& collection,
                                      const core::TimeZone& floatingZone) {
    const IcsComponent& c = item.main();
    PlatformReminder reminder;
    reminder.calendarItemIdentifier = itemIdentifier(item, collection);
    if (QString uid = item.uid(); !uid.isEmpty())
        reminder.calendarItemExternalIdentifier = std::move(uid);
    reminder.externalIdentifierBytes = item.uidBytes();
    reminder.calendar = calendarFor(item, collection);
    reminder.title = c.summary();
    reminder.notes = c.description();
    reminder.url = url(c.url());
    reminder.priority = c.priority;
    if (c.due) {
        core::DateComponents due;
        WallTime wall = c.due->wall;
        // A zoned or UTC due time is moved to the floating zone's wall clock; floating and
        // date-only dues keep their wall fields as written.
        if (!c.due->isDate && c.due->anchor != IcsTime::Anchor::Floating)
            wall = dateToWall(c.due->toDate(floatingZone), floatingZone);
        due.year = wall.year;
        due.month = wall.month;
        due.day = wall.day;
        // Date-only dues leave hour, minute and second unset, which marks the reminder as due on a
        // day.
        if (!c.due->isDate) {
            due.hour = wall.hour;
            due.minute = wall.minute;
            due.second = wall.second;
        }
        reminder.dueDateComponents = due;
    }
    // Cancelled counts as not incomplete in isIncomplete, so it is excluded here explicitly: a
    // cancelled to-do is neither open nor completed.
    reminder.isCompleted = !isIncomplete(c) && c.status != IcsComponent::Status::Cancelled;
    if (c.completed)
        reminder.completionDate = c.completed->toDate(floatingZone);
    reminder.alarms = alarms(c);
    reminder.revision = item.etag();
    return reminder;
}

}  // namespace platform::vdir
