/*
 * Turns platform events into the ODEvent occurrences the screens show, and takes occurrence ids
 * apart again. fromPlatform fills each field from a PlatformEvent and keys it by makeID, the
 * identifier plus the whole seconds of its key date. fromOccurrenceOf takes a shortcut: it copies
 * an already built sibling and redoes only the date-bound fields, provided differOnlyInPlace finds
 * nothing else changed. parseID reverses makeID, using decimalNumber, a strict parser that does
 * not depend on the locale. The remaining methods answer questions about a built event, or hash it
 * through ValueHasher.
 */
#include "model/ODEvent.h"

#include "model/ODCalendar.h"
#include "model/ValueHash.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace model {

namespace {

// Turns an empty text into nullopt, so an event never holds "" as its location or notes.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) {
        return text;
    }
    return std::nullopt;
}

// Dropping the fraction of a date far outside any calendar must not be undefined
// behaviour: such dates are clamped, and a date that is no number counts as 0.
qint64 wholeSeconds(core::Date date) {
    // trunc rounds toward zero, so -1.5 becomes -1. NaN is caught next because every comparison
    // with NaN is false, and it would otherwise fall through to the cast.
    const double seconds = std::trunc(date.secondsSince1970());
    if (std::isnan(seconds)) {
        return 0;
    }
    // -2^63 is exactly representable as a double, so anything at or below it clamps. Infinities
    // clamp to the two ends.
    constexpr double lowest = static_cast<double>(std::numeric_limits<qint64>::min());
    constexpr double highest = 9.2233720368547748e18;  // the largest double below 2^63
    if (seconds <= lowest) {
        return std::numeric_limits<qint64>::min();
    }
    // Casting a double of 2^63 or more to qint64 would be undefined, so everything from the
    // largest double below 2^63 up, including +infinity, clamps to the maximum.
    if (seconds >= highest) {
        return std::numeric_limits<qint64>::max();
    }
    return static_cast<qint64>(seconds);
}

// A plain decimal number: sign, digits, fraction, exponent; no spaces, no "inf" or "nan".
std::optional<double> decimalNumber(const QString& text) {
    // Scans the whole text by hand before calling from_chars, so only full matches pass. "12.5e3",
    // ".5" and "5." pass; ".", "+", "1e", " 1" and "inf" fail.
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Advances i over ASCII digits and returns how many it passed.
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
        }
        return i - from;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // Counts digits on both sides of the point, so a bare sign or a lone "." is rejected.
    if (mantissa == 0) {
        return std::nullopt;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            ++i;
        }
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    // Anything left after the exponent, such as "1x", makes the whole text no number.
    if (i != n) {
        return std::nullopt;
    }
    // from_chars ignores the C locale's decimal point, which Qt sets from the environment.
    const QByteArray latin = text.toLatin1();
    const char* first = latin.constData();
    if (*first == '+') {
        ++first;  // from_chars takes no plus sign
    }
    double value = 0;
    // The text is known to be non-empty, so first is valid. A leading '-' is passed through, which
    // from_chars accepts.
    const auto [end, error] = std::from_chars(first, latin.constData() + latin.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Still a number, only no usable date: an overflow becomes an infinity.
        const bool tiny = text.contains(u"e-", Qt::CaseInsensitive);
        // "1e-999" gives 0.0, "-1e999" gives -HUGE_VAL and "1e999" gives HUGE_VAL. A negative
        // underflow such as "-1e-999" also gives 0.0.
        return tiny ? 0.0 : (text.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

}  // namespace

// An identifier "abc" with a date 90.9 seconds after 1970 gives "abc|90".
QString ODEvent::makeID(const QString& identifier, core::Date date) {
    return identifier + u'|' + QString::number(wholeSeconds(date));
}

// Splitting at the last "|" turns "a|b|90" into identifier "a|b" with 90 seconds. "|90" gives
// identifier "90" with no seconds, "abc|" gives "abc" with none, and an id with no "|" becomes the
// whole identifier.
ODEvent::ParsedID ODEvent::parseID(const QString& id) {
    const qsizetype bar = id.lastIndexOf(u'|');
    if (bar < 0) {
        return ParsedID{id, std::nullopt};
    }
    const QString identifier = id.left(bar);
    const QString datePart = id.mid(bar + 1);
    if (identifier.isEmpty() || datePart.isEmpty()) {
        return ParsedID{identifier.isEmpty() ? datePart : identifier, std::nullopt};
    }
    return ParsedID{identifier, decimalNumber(datePart)};
}

namespace {
// Prefers the occurrence date, then the start. An event with neither takes the current moment, so
// its id depends on when it is read.
core::Date keyDateOf(const platform::PlatformEvent& source) {
    return source.occurrenceDate.value_or(source.startDate.value_or(core::Date::now()));
}
// Returns at once when there are no alarms, before any key is computed.
SparseList<AlarmMoment> alarmMomentsOf(const platform::PlatformEvent& source, core::Date start) {
    if (source.alarms.empty())
        return {};
    // An occurrence of a series, whatever it repeats by, is named by the start it has in the series; a single event
    // by its UID alone, so that one moved keeps its alarms' record and its notice.
    const bool ofASeries = source.repeats || source.hasRecurrenceRules() || source.isDetached;
    const QString identifier = ODEvent::identifierOf(source);
    const quint64 uidAlone =
        alarmItemKey(source.externalIdentifierBytes, source.calendarItemExternalIdentifier, identifier, std::nullopt);
    // A single event is keyed by its UID with no date. An occurrence of a series also passes its
    // dated key.
    if (!ofASeries)
        return model::alarmMomentsOf(source.alarms, start, uidAlone);
    const quint64 item = alarmItemKey(source.externalIdentifierBytes, source.calendarItemExternalIdentifier, identifier,
                                      keyDateOf(source));
    return model::alarmMomentsOf(source.alarms, start, item, uidAlone);
}

// Whether fromPlatform makes the same of both but for where they fall.
bool differOnlyInPlace(const platform::PlatformEvent& a, const platform::PlatformEvent& b) {
    // Leaves out the dates, the detached flag and the alarm identifiers, since fromOccurrenceOf
    // recomputes the fields built from them.
    return a.eventIdentifier == b.eventIdentifier && a.calendarItemIdentifier == b.calendarItemIdentifier &&
           a.title == b.title && a.isAllDay == b.isAllDay && a.location == b.location && a.notes == b.notes &&
           a.url == b.url && a.calendar == b.calendar && a.alarms == b.alarms && a.organizer == b.organizer &&
           a.attendees == b.attendees && a.timeZone == b.timeZone && a.recurrenceRules == b.recurrenceRules;
}

}  // namespace

// Falls back to the calendar item identifier when the event identifier is empty.
QString ODEvent::identifierOf(const platform::PlatformEvent& source) {
    return source.eventIdentifier.isEmpty() ? source.calendarItemIdentifier : source.eventIdentifier;
}

QString ODEvent::idOf(const platform::PlatformEvent& source) {
    return makeID(identifierOf(source), keyDateOf(source));
}

ODEvent ODEvent::fromPlatform(const platform::PlatformEvent& source) {
    return fromPlatform(source, nullptr);
}

ODEvent ODEvent::fromPlatform(const platform::PlatformEvent& source, const ODEvent* earlier) {
    ODEvent event;
    event.eventIdentifier = identifierOf(source);
    const core::Date keyDate = keyDateOf(source);
    event.id = makeID(event.eventIdentifier, keyDate);
    // Both a missing title and an empty one become "Untitled".
    event.title = source.title && !source.title->isEmpty() ? *source.title : QStringLiteral("Untitled");
    // Without a start the key date stands in; without an end the event ends at its start, lasting
    // zero time.
    event.start = source.startDate.value_or(keyDate);
    event.end = source.endDate.value_or(event.start);
    event.isAllDay = source.isAllDay;
    event.location = nonEmpty(source.location);
    event.notes = nonEmpty(source.notes);
    event.url = source.url;
    // Without a calendar the event takes the default color and cannot be edited.
    if (source.calendar) {
        event.calendarID = source.calendar->calendarIdentifier;
        event.calendarTitle = source.calendar->title;
        event.color = source.calendar->color.value_or(kDefaultCalendarColor);
        event.canEdit = source.calendar->allowsContentModifications;
    } else {
        event.color = kDefaultCalendarColor;
        event.canEdit = false;
    }
    event.isRecurring = source.hasRecurrenceRules();
    event.isDetached = source.isDetached;
    // Keeps each alarm's relative offset in order, the first one included even when it fires at a
    // fixed date.
    std::vector<double> offsets;
    offsets.reserve(source.alarms.size());
    for (const auto& alarm : source.alarms)
        offsets.push_back(alarm.relativeOffset);
    event.alarmOffsets = offsets;
    event.alarmMoments = alarmMomentsOf(source, event.start);
    // Only the first alarm's absolute date is kept; absolute dates of later alarms are dropped.
    if (!source.alarms.empty())
        event.fixedAlert = source.alarms.front().absoluteDate;
    if (source.organizer) {
        event.organizer = ODAttendee::fromPlatform(*source.organizer, true);
    }
    for (const auto& participant : source.attendees) {
        event.attendees.push_back(ODAttendee::fromPlatform(participant, false));
    }
    // Searched in the raw fields, before empty texts were dropped above; an empty text holds no link, so texts
    // equal once empty ones are dropped hold the same.
    if (earlier && earlier->url == event.url && earlier->location == event.location && earlier->notes == event.notes)
        event.meeting = earlier->meeting;
    else
        event.meeting = MeetingLinkDetector::detect(source.url, source.location, source.notes);
    event.timeZone = source.timeZone;
    // Only the first recurrence rule decides the option; none gives the option for no rule.
    event.recurrence =
        recurrenceOptionFromRule(source.recurrenceRules.empty()
                                     ? std::nullopt
                                     : std::optional<platform::PlatformRecurrenceRule>(source.recurrenceRules.front()));
    return event;
}

std::optional<ODEvent> ODEvent::fromOccurrenceOf(const platform::PlatformEvent& source,
                                                 const platform::PlatformEvent& siblingSource, const ODEvent& sibling) {
    if (!differOnlyInPlace(source, siblingSource))
        return std::nullopt;
    // Starting from the sibling brings over its texts, calendar, people, recurrence and meeting
    // link. Then only the fields tied to this occurrence are overwritten: id, start, end, detached
    // flag and alarm moments.
    ODEvent event = sibling;
    const core::Date keyDate = keyDateOf(source);
    event.id = makeID(event.eventIdentifier, keyDate);
    event.start = source.startDate.value_or(keyDate);
    event.end = source.endDate.value_or(event.start);
    event.isDetached = source.isDetached;
    event.alarmMoments = alarmMomentsOf(source, event.start);
    return event;
}

// With organizer id "o", attendees [p, o] give [organizer, p], and [p] gives [organizer, p].
std::vector<ODAttendee> ODEvent::allPeople() const {
    if (!organizer) {
        return attendees;
    }
    const QString key = organizer->id();
    const auto same = std::find_if(attendees.begin(), attendees.end(),
                                   [&key](const ODAttendee& attendee) { return attendee.id() == key; });
    // When the organizer's match is already first, the attendee list comes back unchanged, that
    // attendee's own value included.
    if (same != attendees.end() && same == attendees.begin()) {
        return attendees;
    }
    std::vector<ODAttendee> people;
    people.reserve(attendees.size() + 1);
    people.push_back(*organizer);
    for (auto it = attendees.begin(); it != attendees.end(); ++it) {
        // Only the first attendee with the organizer's id is skipped; find_if stops at the first
        // match.
        if (it != same) {
            people.push_back(*it);
        }
    }
    return people;
}

// Mixes the fields in this fixed order, so reordering these calls changes every hash.
size_t qHash(const ODEvent& event, size_t hashSeed) noexcept {
    return ValueHasher(hashSeed)
        .add(event.id)
        .add(event.eventIdentifier)
        .add(event.title)
        .add(event.start)
        .add(event.end)
        .add(event.isAllDay)
        .add(event.location)
        .add(event.notes)
        .add(event.url)
        .add(event.calendarID)
        .add(event.calendarTitle)
        .add(event.color)
        .add(event.isRecurring)
        .add(event.isDetached)
        .add(event.canEdit)
        .add(event.alarmOffsets)
        .add(event.fixedAlert)
        .add(event.attendees)
        .add(event.organizer)
        .add(event.meeting)
        .add(event.timeZone)
        .add(event.recurrence)
        .result();
}

bool ODEvent::isDeclined() const {
    const auto me = std::find_if(attendees.begin(), attendees.end(),
                                 [](const ODAttendee& attendee) { return attendee.isCurrentUser; });
    // No attendee marked as the user means the event counts as not declined.
    return me != attendees.end() && me->status == ParticipantStatus::declined;
}

std::optional<QString> ODEvent::mapLocation() const {
    if (!location || location->contains(QLatin1String("://")) ||
        location->startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return location;
}

}  // namespace model
