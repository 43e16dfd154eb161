/*
 * Edits a parsed iCalendar tree in place. Each date-time property is read into a Value: its wall
 * fields plus an anchor, which is floating, UTC or a zone that the lookup resolved. Values become
 * instants through the same wall-time conversion the reader uses, and instants are written back in
 * the form of a pattern value, so new dates match the DTSTART they belong to. A series is found by
 * UID: the master is the item without RECURRENCE-ID, and its overrides are the items with one. An
 * occurrence is named by the instant of its recurrence id. Series edits (detaching, excluding,
 * ending, splitting or moving an occurrence) keep RRULE UNTIL/COUNT, RDATE, EXDATE and the
 * overrides in step. Free helpers alongside set text, URL, stamps, sequence, priority and
 * completion on one component.
 */
#include "platform/eventstore/vdir/IcsEditor.h"

#include "platform/eventstore/vdir/IcsRecurrence.h"
#include "platform/eventstore/vdir/WallTime.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::vdir {

// A date or date-time property as written, kept apart from its meaning so that it can be written
// back in the same form.
struct IcsEditor::Value {
    // Floating: the wall fields are read in the editor's local zone. Utc: the value ended in Z.
    // Zone: a TZID that the lookup resolved. An unresolved TZID stays Floating but keeps its tzid.
    enum class Anchor { Floating, Utc, Zone };

    icaltimetype wall = icaltime_null_time();  // the fields as written; `zone` unused
    Anchor anchor = Anchor::Floating;
    std::optional<core::TimeZone> zone;
    QByteArray tzid;  // as written, also when it names no zone we know
};

namespace {

// Upper bound on iterator steps in forEachRuleInstance, so that a rule repeating forever, or one
// that never reaches the limit, still ends the walk; instances beyond that many steps are never
// visited.
constexpr int kMaxRuleSteps = 100000;

icaltimezone* utcZone() {
    return icaltimezone_get_utc_timezone();
}

// Names taken for UTC itself: ensureTimeZone writes neither a VTIMEZONE nor a TZID for them, and
// the lookup maps them straight to UTC.
bool isUtcId(const QString& id) {
    return id == u"UTC" || id == u"Etc/UTC" || id == u"GMT" || id == u"Etc/GMT" || id == u"Z";
}

// Copies only the six wall fields; is_date, zone and the rest keep what icaltime_null_time gave.
icaltimetype icalWall(const WallTime& fields) {
    icaltimetype wall = icaltime_null_time();
    wall.year = fields.year;
    wall.month = fields.month;
    wall.day = fields.day;
    wall.hour = fields.hour;
    wall.minute = fields.minute;
    wall.second = fields.second;
    return wall;
}

WallTime wallFields(const icaltimetype& wall) {
    return WallTime{wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second};
}

// The wall fields as if they were UTC, in seconds. Not through libical's own conversion, which gives -1 for any year
// before 1902: a series moved there had its exceptions written as 1969-12-31 23:59:59.
qint64 fieldSeconds(const icaltimetype& wall) {
    return wallSeconds(wallFields(wall));
}

// The wall fields of seconds read as UTC, with no zone set; callers that need a trailing Z set
// zone to utcZone() themselves.
icaltimetype fieldsOf(qint64 seconds) {
    return icalWall(wallFromSeconds(seconds));
}

// Through the reader's conversion, so that both agree on every moment.
qint64 wallToInstant(const icaltimetype& wall, const core::TimeZone& zone) {
    return static_cast<qint64>(std::floor(wallToDate(wallFields(wall), zone).secondsSince1970()));
}

// The wall fields the instant shows in `zone`, through the reader's dateToWall, the counterpart of
// wallToInstant.
icaltimetype instantToWall(qint64 instant, const core::TimeZone& zone) {
    return icalWall(dateToWall(core::Date(static_cast<double>(instant)), zone));
}

// Empty when the property has no TZID parameter or the parameter holds no value.
QByteArray tzidOf(icalproperty* property) {
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (parameter == nullptr) {
        return {};
    }
    const char* tzid = icalparameter_get_tzid(parameter);
    return tzid == nullptr ? QByteArray() : QByteArray(tzid);
}

// Collects the whole list first, so that callers may remove and free properties while looping
// without upsetting libical's per-component cursor.
QList<icalproperty*> propertiesOf(icalcomponent* component, icalproperty_kind kind) {
    QList<icalproperty*> result;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
         p = icalcomponent_get_next_property(component, kind)) {
        result.append(p);
    }
    return result;
}

// libical's get_first/get_next keep one cursor per component; an external
// iterator leaves a caller's own walk over the same calendar undisturbed.
QList<icalcomponent*> componentsOf(icalcomponent* parent, icalcomponent_kind kind) {
    QList<icalcomponent*> result;
    for (icalcompiter it = icalcomponent_begin_component(parent, kind); icalcompiter_deref(&it) != nullptr;
         icalcompiter_next(&it)) {
        result.append(icalcompiter_deref(&it));
    }
    return result;
}

// Detaches and frees the property, so the pointer must not be used afterwards.
void removeProperty(icalcomponent* component, icalproperty* property) {
    icalcomponent_remove_property(component, property);
    icalproperty_free(property);
}

void removeProperties(icalcomponent* component, icalproperty_kind kind) {
    for (icalproperty* p : propertiesOf(component, kind)) {
        removeProperty(component, p);
    }
}

void removeComponent(icalcomponent* parent, icalcomponent* child) {
    icalcomponent_remove_component(parent, child);
    icalcomponent_free(child);
}

// Only events, to-dos and journals count as items; VTIMEZONE and vendor components are never
// matched by UID lookups.
bool isItem(icalcomponent* component) {
    const icalcomponent_kind kind = icalcomponent_isa(component);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT;
}

// Empty when the component has no UID.
QByteArray uidOf(icalcomponent* component) {
    const char* uid = icalcomponent_get_uid(component);
    return uid == nullptr ? QByteArray() : QByteArray(uid);
}

// Another client's form of the text: for the notes their HTML (X-ALT-DESC), for the place the map's point and the
// place's title (X-APPLE-STRUCTURED-LOCATION and the like, a geo URI with the title beside it).
bool isAlternativeForm(icalproperty_kind kind, QByteArrayView name) {
    if (kind == ICAL_DESCRIPTION_PROPERTY) {
        return name.compare("X-ALT-DESC", Qt::CaseInsensitive) == 0;
    }
    if (kind == ICAL_LOCATION_PROPERTY) {
        constexpr QByteArrayView suffix = "-STRUCTURED-LOCATION";
        return name.size() > suffix.size() && name.first(2).compare("X-", Qt::CaseInsensitive) == 0 &&
               name.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
    }
    return false;
}

// Strips the ALTREP parameter from every property of the kind, then removes the matching X-
// properties, so that only the plain text is left.
void dropAlternativeForms(icalcomponent* component, icalproperty_kind kind) {
    for (icalproperty* p : propertiesOf(component, kind)) {
        icalproperty_remove_parameter_by_kind(p, ICAL_ALTREP_PARAMETER);
    }
    for (icalproperty* p : propertiesOf(component, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name != nullptr && isAlternativeForm(kind, name)) {
            removeProperty(component, p);
        }
    }
}

// icaltime_adjust normalises across month and year ends, e.g. 2024-01-31 plus one day gives
// 2024-02-01.
icaltimetype addDays(icaltimetype date, int days) {
    icaltime_adjust(&date, days, 0, 0, 0);
    return date;
}

}  // namespace

// Tried in order: the UTC names, the whole TZID, then each part after a slash, longest first. With
// a vendor-prefixed id, the part after the first slash still holds the vendor name and fails, and
// the part after the next slash, Europe/Berlin, resolves. The embedded VTIMEZONE argument is not
// used.
std::optional<core::TimeZone> systemZoneLookup(const QString& tzid, icalcomponent*) {
    if (isUtcId(tzid)) {
        return core::TimeZone::utc();
    }
    if (std::optional<core::TimeZone> zone = core::TimeZone::withIdentifier(tzid)) {
        return zone;
    }
    // Vendor prefixes: "/freeassociation.sourceforge.net/Europe/Berlin".
    for (qsizetype i = tzid.indexOf(u'/'); i >= 0; i = tzid.indexOf(u'/', i + 1)) {
        if (std::optional<core::TimeZone> zone = core::TimeZone::withIdentifier(tzid.mid(i + 1))) {
            return zone;
        }
    }
    return std::nullopt;
}

// nullopt removes every property of the kind. Otherwise only the first property gets the text, and
// any further ones stay. Alternative forms are dropped when the text is removed, changed or had no
// readable old value; an unchanged text keeps them.
void setTextProperty(icalcomponent* component, icalproperty_kind kind, const std::optional<QString>& text) {
    const QByteArray utf8 = text ? text->toUtf8() : QByteArray();
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    icalvalue* value = property != nullptr ? icalproperty_get_value(property) : nullptr;
    const char* old = value != nullptr ? icalvalue_get_text(value) : nullptr;
    // The text's other forms (an ALTREP link, the HTML notes of X-ALT-DESC, a structured location) still say the old
    // text, which clients that show them would go on showing.
    if (!text || old == nullptr || utf8 != QByteArrayView(old)) {
        dropAlternativeForms(component, kind);
    }
    if (!text) {
        removeProperties(component, kind);
        return;
    }
    if (property == nullptr) {
        property = icalproperty_new(kind);
        icalcomponent_add_property(component, property);
    }
    icalproperty_set_value(property, icalvalue_new_text(utf8.constData()));
}

// Only the first URL property is replaced; later ones remain.
void setUrl(icalcomponent* component, const std::optional<QString>& url) {
    if (!url) {
        removeProperties(component, ICAL_URL_PROPERTY);
        return;
    }
    const QByteArray utf8 = url->toUtf8();
    if (icalproperty* property = icalcomponent_get_first_property(component, ICAL_URL_PROPERTY)) {
        icalproperty_set_url(property, utf8.constData());
    } else {
        icalcomponent_add_property(component, icalproperty_new_url(utf8.constData()));
    }
}

// DTSTAMP and LAST-MODIFIED are both replaced by one UTC stamp of `now`, given in seconds since
// 1970.
void touch(icalcomponent* component, qint64 now) {
    icaltimetype stamp = fieldsOf(now);
    stamp.zone = utcZone();
    removeProperties(component, ICAL_DTSTAMP_PROPERTY);
    removeProperties(component, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(component, icalproperty_new_lastmodified(stamp));
}

// A missing SEQUENCE is written as 1. E.g. 3 becomes 4, -2 becomes 1, and INT_MAX stays as it is.
void raiseSequence(icalcomponent* component) {
    icalproperty* sequence = icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY);
    if (sequence == nullptr) {
        icalcomponent_add_property(component, icalproperty_new_sequence(1));
        return;
    }
    const int current = icalproperty_get_sequence(sequence);
    // A value no program could raise further is left as it is, and one below zero (not allowed) starts over.
    if (current < std::numeric_limits<int>::max())
        icalproperty_set_sequence(sequence, std::max(current, 0) + 1);
}

bool isShownAlarm(icalcomponent* alarm) {
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    // An alarm that does not say what it does is taken for one to show, as most calendars take it.
    const char* value = action != nullptr ? icalproperty_get_value_as_string(action) : nullptr;
    // DISPLAY, AUDIO (any case) or no ACTION count as shown; EMAIL, PROCEDURE and any other action
    // do not.
    return value == nullptr || qstricmp(value, "DISPLAY") == 0 || qstricmp(value, "AUDIO") == 0;
}

// ACTION:NONE marks a placeholder; alarmTime gives nullopt for it, so setAlarms neither keeps nor
// removes such an alarm.
bool isPlaceholderAlarm(icalcomponent* alarm) {
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    const char* value = action != nullptr ? icalproperty_get_value_as_string(action) : nullptr;
    return value != nullptr && qstricmp(value, "NONE") == 0;
}

// 0 means no priority, so the property is left out; any other number is written as given.
void setPriority(icalcomponent* component, int priority) {
    removeProperties(component, ICAL_PRIORITY_PROPERTY);
    if (priority != 0) {
        icalcomponent_add_property(component, icalproperty_new_priority(priority));
    }
}

// Only the transparent case writes a TRANSP property; the opaque case leaves it out.
void setTransparent(icalcomponent* component, bool transparent) {
    removeProperties(component, ICAL_TRANSP_PROPERTY);
    if (transparent) {
        icalcomponent_add_property(component, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
}

// Completing writes STATUS:COMPLETED, COMPLETED at `now` in UTC and PERCENT-COMPLETE:100;
// reopening writes only STATUS:NEEDS-ACTION. Both cases renew the stamps.
void setTodoCompleted(icalcomponent* todo, bool completed, qint64 now) {
    removeProperties(todo, ICAL_STATUS_PROPERTY);
    removeProperties(todo, ICAL_COMPLETED_PROPERTY);
    removeProperties(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (completed) {
        icaltimetype stamp = fieldsOf(now);
        stamp.zone = utcZone();
        icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        icalcomponent_add_property(todo, icalproperty_new_completed(stamp));
        icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
    } else {
        icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    }
    touch(todo, now);
}

// Drops COMPLETED and only percentages of 100 or more, so partial progress such as 40 stays;
// STATUS and the stamps are left untouched.
void clearTodoCompletion(icalcomponent* todo) {
    removeProperties(todo, ICAL_COMPLETED_PROPERTY);
    for (icalproperty* p : propertiesOf(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
        if (icalproperty_get_percentcomplete(p) >= 100)
            removeProperty(todo, p);
}

// A version 2.0 calendar holding one item of `kind` under `uid`, with CREATED, DTSTAMP and
// LAST-MODIFIED all at `now` in UTC.
IcsTree newCalendarWith(icalcomponent_kind kind, const QByteArray& uid, qint64 now) {
    IcsTree calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orbitday//Orbitday//EN"));
    icalcomponent* item = icalcomponent_new(kind);
    icalcomponent_set_uid(item, uid.constData());
    icaltimetype stamp = fieldsOf(now);
    stamp.zone = utcZone();
    icalcomponent_add_property(item, icalproperty_new_created(stamp));
    touch(item, now);
    icalcomponent_add_component(calendar.get(), item);
    return calendar;
}

IcsEditor::IcsEditor(icalcomponent* calendar, core::TimeZone local, ZoneLookup lookup)
    : m_calendar(calendar), m_local(std::move(local)), m_lookup(std::move(lookup)) {}

// The first VTIMEZONE whose TZID equals the bytes exactly (case counts); nullptr when none does.
icalcomponent* IcsEditor::vtimezone(const QByteArray& tzid) const {
    for (icalcomponent* zone : componentsOf(m_calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* p = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        if (p != nullptr && tzid == icalproperty_get_tzid(p)) {
            return zone;
        }
    }
    return nullptr;
}

// An RDATE may hold a period, whose start is used. A DATE returns Floating with no tzid. A UTC
// value returns Utc without reading any TZID. Otherwise the TZID is kept as written, and the
// anchor becomes Zone only if the lookup resolves it.
IcsEditor::Value IcsEditor::read(icalproperty* property) const {
    Value value;
    if (icalproperty_isa(property) == ICAL_RDATE_PROPERTY) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(property);
        value.wall = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    } else if (icalvalue* v = icalproperty_get_value(property)) {
        value.wall = icalvalue_get_datetime(v);
    }
    // Taken before zone is cleared, as the UTC mark lives in that pointer.
    const bool utc = icaltime_is_utc(value.wall);
    value.wall.zone = nullptr;
    if (value.wall.is_date) {
        return value;
    }
    if (utc) {
        value.anchor = Value::Anchor::Utc;
        return value;
    }
    value.tzid = tzidOf(property);
    if (!value.tzid.isEmpty()) {
        value.zone = m_lookup(QString::fromUtf8(value.tzid), vtimezone(value.tzid));
        if (value.zone) {
            value.anchor = Value::Anchor::Zone;
        }
    }
    return value;
}

// A DATE value has the Floating anchor, so it counts from local midnight of that day.
qint64 IcsEditor::instantOf(const Value& value) const {
    switch (value.anchor) {
        case Value::Anchor::Utc:
            return fieldSeconds(value.wall);
        case Value::Anchor::Zone:
            return wallToInstant(value.wall, *value.zone);
        case Value::Anchor::Floating:
            break;
    }
    return wallToInstant(value.wall, m_local);
}

qint64 IcsEditor::instantOf(icalproperty* property) const {
    return instantOf(read(property));
}

// The local calendar day of the instant as a DATE value, e.g. local 2024-03-10 17:30 gives
// 2024-03-10 with zeroed time fields.
IcsEditor::Value IcsEditor::dateOf(qint64 instant) const {
    Value value;
    value.wall = instantToWall(instant, m_local);
    value.wall.is_date = 1;
    value.wall.hour = 0;
    value.wall.minute = 0;
    value.wall.second = 0;
    return value;
}

// Gives the instant in the same form as `pattern`: a DATE pattern yields the local day; otherwise
// the anchor, zone and tzid are copied and only the wall fields change. This is how RECURRENCE-ID,
// EXDATE and shifted ends match their DTSTART.
IcsEditor::Value IcsEditor::like(const Value& pattern, qint64 instant) const {
    if (pattern.wall.is_date) {
        return dateOf(instant);
    }
    Value value = pattern;
    switch (pattern.anchor) {
        case Value::Anchor::Utc:
            value.wall = fieldsOf(instant);
            break;
        case Value::Anchor::Zone:
            value.wall = instantToWall(instant, *pattern.zone);
            break;
        case Value::Anchor::Floating:
            value.wall = instantToWall(instant, m_local);
            break;
    }
    return value;
}

// No zone gives a floating local time. A zone with an empty tzid (what ensureTimeZone returns for
// UTC) gives Z. Otherwise it gives a zoned time carrying the TZID.
IcsEditor::Value IcsEditor::inZone(qint64 instant, const std::optional<core::TimeZone>& zone,
                                   const QByteArray& tzid) const {
    Value value;
    if (!zone) {
        value.wall = instantToWall(instant, m_local);
    } else if (tzid.isEmpty()) {
        value.anchor = Value::Anchor::Utc;
        value.wall = fieldsOf(instant);
    } else {
        value.anchor = Value::Anchor::Zone;
        value.zone = zone;
        value.tzid = tzid;
        value.wall = instantToWall(instant, *zone);
    }
    return value;
}

// Only the first property of the kind is rewritten; it is created when missing.
void IcsEditor::write(icalcomponent* component, icalproperty_kind kind, const Value& value) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (property == nullptr) {
        property = icalproperty_new(kind);
        icalcomponent_add_property(component, property);
    }
    writeValue(property, value);
}

// Old VALUE and TZID parameters are removed so that they cannot contradict the new value. TZID is
// set again only for a non-UTC date-time with a tzid, so an unresolved Floating value keeps its
// TZID.
void IcsEditor::writeValue(icalproperty* property, const Value& value) {
    icaltimetype time = value.wall;
    time.zone = value.anchor == Value::Anchor::Utc && !time.is_date ? utcZone() : nullptr;
    icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
    icalproperty_remove_parameter_by_kind(property, ICAL_VALUE_PARAMETER);
    icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    if (!time.is_date && value.anchor != Value::Anchor::Utc && !value.tzid.isEmpty()) {
        icalproperty_set_parameter(property, icalparameter_new_tzid(value.tzid.constData()));
    }
}

// The first item with the UID and no RECURRENCE-ID; nullptr when the series has none.
icalcomponent* IcsEditor::master(const QByteArray& uid) const {
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_ANY_COMPONENT)) {
        if (isItem(c) && uidOf(c) == uid &&
            icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) == nullptr) {
            return c;
        }
    }
    return nullptr;
}

QList<icalcomponent*> IcsEditor::overridesOf(const QByteArray& uid) const {
    QList<icalcomponent*> result;
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_ANY_COMPONENT)) {
        if (isItem(c) && uidOf(c) == uid &&
            icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
            result.append(c);
        }
    }
    return result;
}

// Only the first match; duplicates at one instant can exist, which removeOverride clears in a
// loop.
icalcomponent* IcsEditor::findOverride(const QByteArray& uid, qint64 recurrenceId) const {
    return overridesAt(uid, recurrenceId).value(0);
}

// Matched as instants, so a RECURRENCE-ID written in UTC matches one written in the zone for the
// same moment.
QList<icalcomponent*> IcsEditor::overridesAt(const QByteArray& uid, qint64 recurrenceId) const {
    QList<icalcomponent*> result = overridesOf(uid);
    result.removeIf([&](icalcomponent* c) {
        return instantOf(icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) != recurrenceId;
    });
    return result;
}

// Any override makes the item recurring, even when the master holds no RRULE or RDATE.
bool IcsEditor::isRecurring(const QByteArray& uid) const {
    if (!overridesOf(uid).isEmpty()) {
        return true;
    }
    icalcomponent* item = master(uid);
    return item != nullptr && (icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY) != nullptr ||
                               icalcomponent_get_first_property(item, ICAL_RDATE_PROPERTY) != nullptr);
}

// Starts the iterator at the master's DTSTART and turns each instance into an instant with
// DTSTART's anchor and zone. The walk ends at the first instant at or past `limit`, at the rule's
// end, after kMaxRuleSteps, or when visit returns true. Returns true only when visit stopped it; a
// missing DTSTART or a rule isWalkableRule rejects returns false without visiting.
bool IcsEditor::forEachRuleInstance(icalcomponent* item, const icalrecurrencetype& rule, qint64 limit,
                                    const std::function<bool(qint64)>& visit) const {
    icalproperty* startProperty = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr || !isWalkableRule(rule)) {
        return false;
    }
    const Value start = read(startProperty);
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start.wall);
    if (it == nullptr) {
        return false;
    }
    bool stopped = false;
    for (int step = 0; step < kMaxRuleSteps && !stopped; ++step) {
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next)) {
            break;
        }
        Value instance = start;
        instance.wall = next;
        instance.wall.zone = nullptr;
        const qint64 at = instantOf(instance);
        if (at >= limit) {
            break;
        }
        stopped = visit(at);
    }
    icalrecur_iterator_free(it);
    return stopped;
}

// True when the series shows any occurrence before recurrenceId that no EXDATE names. The cheap
// sources are tried first: overrides, RDATEs and DTSTART itself, then each rule's instances.
bool IcsEditor::hasOccurrenceBefore(const QByteArray& uid, qint64 recurrenceId) const {
    icalcomponent* item = master(uid);
    if (item == nullptr) {
        return false;
    }
    QSet<qint64> excluded;
    for (icalproperty* p : propertiesOf(item, ICAL_EXDATE_PROPERTY)) {
        excluded.insert(instantOf(p));
    }
    const auto shown = [&](qint64 at) { return at < recurrenceId && !excluded.contains(at); };
    for (icalcomponent* c : overridesOf(uid)) {
        if (shown(instantOf(icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)))) {
            return true;
        }
    }
    for (icalproperty* p : propertiesOf(item, ICAL_RDATE_PROPERTY)) {
        if (shown(instantOf(p))) {
            return true;
        }
    }
    icalproperty* startProperty = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return false;
    }
    if (shown(instantOf(startProperty))) {
        return true;
    }
    for (icalproperty* p : propertiesOf(item, ICAL_RRULE_PROPERTY)) {
        if (forEachRuleInstance(item, icalproperty_get_rrule(p), recurrenceId,
                                [&](qint64 at) { return !excluded.contains(at); })) {
            return true;
        }
    }
    return false;
}

// Counts every instance before the instant, excluded ones too, since COUNT counts them. E.g. daily
// COUNT=10 from a Monday, counted before Thursday: 3.
int IcsEditor::countRuleInstancesBefore(icalcomponent* item, const icalrecurrencetype& rule, qint64 instant) const {
    int count = 0;
    forEachRuleInstance(item, rule, instant, [&](qint64) {
        ++count;
        return false;
    });
    return count;
}

// Returns the existing override when there is one; otherwise returns nullptr without a master or
// DTSTART. A new override is a clone of the master without RRULE, EXRULE, RDATE and EXDATE, so the
// copy cannot repeat. It keeps alarms and other child components.
icalcomponent* IcsEditor::ensureOverride(const QByteArray& uid, qint64 recurrenceId, qint64 now) {
    if (icalcomponent* existing = findOverride(uid, recurrenceId)) {
        return existing;
    }
    icalcomponent* item = master(uid);
    icalproperty* startProperty =
        item == nullptr ? nullptr : icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return nullptr;
    }
    const Value start = read(startProperty);
    const qint64 shift = recurrenceId - instantOf(start);

    icalcomponent* occurrence = icalcomponent_new_clone(item);
    for (const icalproperty_kind kind :
         {ICAL_RRULE_PROPERTY, ICAL_EXRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        removeProperties(occurrence, kind);
    }
    // RECURRENCE-ID and DTSTART both take the occurrence's start in the master's form.
    const Value occurrenceStart = like(start, recurrenceId);
    write(occurrence, ICAL_RECURRENCEID_PROPERTY, occurrenceStart);
    write(occurrence, ICAL_DTSTART_PROPERTY, occurrenceStart);
    if (icalproperty* endProperty = icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY)) {
        const Value end = read(endProperty);
        Value occurrenceEnd = end;
        // A DATE end keeps its day count: start 2024-05-01 and end 2024-05-03 give 2 days, so an
        // occurrence on 2024-06-10 ends 2024-06-12. A date-time end moves by the same seconds as
        // the start.
        if (end.wall.is_date) {
            const int days = static_cast<int>((fieldSeconds(end.wall) - fieldSeconds(start.wall)) / 86400);
            occurrenceEnd.wall = addDays(occurrenceStart.wall, days);
        } else {
            occurrenceEnd = like(end, instantOf(end) + shift);
        }
        write(occurrence, ICAL_DTEND_PROPERTY, occurrenceEnd);
    }
    touch(occurrence, now);
    icalcomponent_add_component(m_calendar, occurrence);
    return occurrence;
}

void IcsEditor::removeOverride(const QByteArray& uid, qint64 recurrenceId) {
    // Repeats because findOverride returns only the first of possibly several overrides at this
    // instant.
    while (icalcomponent* occurrence = findOverride(uid, recurrenceId)) {
        removeComponent(m_calendar, occurrence);
    }
}

void IcsEditor::removeCopy(icalcomponent* override) {
    removeComponent(m_calendar, override);
}

// Any override at the occurrence is removed first. An EXDATE in DTSTART's form is then added
// unless one already names the same instant. Without a master or DTSTART, only the overrides go.
void IcsEditor::excludeOccurrence(const QByteArray& uid, qint64 recurrenceId, qint64 now) {
    removeOverride(uid, recurrenceId);
    icalcomponent* item = master(uid);
    icalproperty* startProperty =
        item == nullptr ? nullptr : icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return;
    }
    for (icalproperty* p : propertiesOf(item, ICAL_EXDATE_PROPERTY)) {
        if (instantOf(p) == recurrenceId) {
            return;
        }
    }
    icalproperty* exdate = icalproperty_new(ICAL_EXDATE_PROPERTY);
    icalcomponent_add_property(item, exdate);
    writeValue(exdate, like(read(startProperty), recurrenceId));
    touch(item, now);
}

// Ends the series so that its last occurrence falls before recurrenceId. Rules get an UNTIL just
// before it; RDATEs, EXDATEs and overrides at or after it are removed, and the master's stamps are
// renewed.
void IcsEditor::endSeriesBefore(const QByteArray& uid, qint64 recurrenceId, qint64 now) {
    icalcomponent* item = master(uid);
    if (item == nullptr) {
        return;
    }
    if (icalproperty* startProperty = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY)) {
        const Value start = read(startProperty);
        // UNTIL must match DTSTART: a DATE for all-day series, UTC for zoned or
        // UTC starts, a floating time for a floating start.
        Value until;
        // All-day: the day before, e.g. a cut at local 2024-06-10 gives UNTIL 2024-06-09. Timed:
        // one second before the cut.
        if (start.wall.is_date) {
            until = dateOf(recurrenceId);
            until.wall = addDays(until.wall, -1);
        } else if (start.anchor == Value::Anchor::Floating) {
            until.wall = instantToWall(recurrenceId - 1, m_local);
        } else {
            until.anchor = Value::Anchor::Utc;
            until.wall = fieldsOf(recurrenceId - 1);
        }
        const qint64 untilInstant = instantOf(until);
        icaltimetype untilTime = until.wall;
        untilTime.zone = until.anchor == Value::Anchor::Utc ? utcZone() : nullptr;
        for (icalproperty* p : propertiesOf(item, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(p);
            bool later = icaltime_is_null_time(rule.until);
            if (!later) {
                // A rule's own UNTIL is compared as an instant; one without Z is read in the cut's
                // anchor.
                Value current = until;
                current.wall = rule.until;
                current.wall.zone = nullptr;
                current.anchor = icaltime_is_utc(rule.until) ? Value::Anchor::Utc : current.anchor;
                later = instantOf(current) > untilInstant;
            }
            // COUNT is always replaced by the UNTIL, since a rule holds only one of them. An
            // existing UNTIL is replaced only when it lies later; an earlier one stays.
            if (rule.count > 0 || later) {
                rule.count = 0;
                rule.until = untilTime;
                icalproperty_set_rrule(p, rule);
            }
        }
    }
    for (const icalproperty_kind kind : {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty* p : propertiesOf(item, kind)) {
            if (instantOf(p) >= recurrenceId) {
                removeProperty(item, p);
            }
        }
    }
    for (icalcomponent* c : overridesOf(uid)) {
        if (instantOf(icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) >= recurrenceId) {
            removeComponent(m_calendar, c);
        }
    }
    touch(item, now);
}

// Splits the series at recurrenceId and returns a new tree: the frame with a copy of the series
// under newUid starting there, plus the old overrides from that point on. The old series then ends
// before the split. Returns nullptr without a master or DTSTART.
IcsTree IcsEditor::splitSeries(const QByteArray& uid, qint64 recurrenceId, const QByteArray& newUid, qint64 now) {
    icalcomponent* item = master(uid);
    icalproperty* startProperty =
        item == nullptr ? nullptr : icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return nullptr;
    }

    IcsTree rest = frame();

    // One UID, the new one: a second UID line the item held would leave a copy under the old one too.
    const auto giveNewUid = [&](icalcomponent* c) {
        removeProperties(c, ICAL_UID_PROPERTY);
        icalcomponent_set_uid(c, newUid.constData());
    };
    icalcomponent* series = icalcomponent_new_clone(item);
    giveNewUid(series);
    for (icalproperty* p : propertiesOf(series, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        // E.g. COUNT=10 with 3 instances before the split leaves COUNT=7; when none remain, the
        // rule is dropped from the copy.
        if (rule.count > 0) {
            // COUNT counts from the first start, also the excluded ones.
            const int remaining = rule.count - countRuleInstancesBefore(item, rule, recurrenceId);
            if (remaining <= 0) {
                removeProperty(series, p);
                continue;
            }
            rule.count = remaining;
            icalproperty_set_rrule(p, rule);
        }
    }
    // Only dates from the split on belong to the new series.
    for (const icalproperty_kind kind : {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty* p : propertiesOf(series, kind)) {
            if (instantOf(p) < recurrenceId) {
                removeProperty(series, p);
            }
        }
    }
    const Value start = read(startProperty);
    const Value seriesStart = like(start, recurrenceId);
    // The end moves as in ensureOverride: whole days for a DATE end, the start's shift in seconds
    // otherwise.
    if (icalproperty* endProperty = icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY)) {
        const Value end = read(endProperty);
        Value seriesEnd = end;
        if (end.wall.is_date) {
            const int days = static_cast<int>((fieldSeconds(end.wall) - fieldSeconds(start.wall)) / 86400);
            seriesEnd.wall = addDays(seriesStart.wall, days);
        } else {
            seriesEnd = like(end, instantOf(end) + (recurrenceId - instantOf(start)));
        }
        write(series, ICAL_DTEND_PROPERTY, seriesEnd);
    }
    write(series, ICAL_DTSTART_PROPERTY, seriesStart);
    touch(series, now);
    icalcomponent_add_component(rest.get(), series);

    // Moved, not cloned: each override is detached from this calendar without being freed and
    // added to the new tree under the new UID.
    for (icalcomponent* c : overridesOf(uid)) {
        if (instantOf(icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) >= recurrenceId) {
            icalcomponent_remove_component(m_calendar, c);
            giveNewUid(c);
            icalcomponent_add_component(rest.get(), c);
        }
    }
    // Last, because the COUNT arithmetic and the clone above need the master before it is cut.
    endSeriesBefore(uid, recurrenceId, now);
    return rest;
}

// Returns the TZID to write. For UTC it is empty, so values get a Z. Otherwise it is the zone's
// identifier, and a VTIMEZONE from libical's built-in zones is added when the calendar has none.
// When libical knows no such zone, the bare identifier is returned without a definition.
QByteArray IcsEditor::ensureTimeZone(const core::TimeZone& zone) {
    const QString id = zone.identifier();
    if (isUtcId(id) || zone == core::TimeZone::utc()) {
        return {};
    }
    const QByteArray tzid = id.toUtf8();
    if (vtimezone(tzid) != nullptr) {
        return tzid;
    }
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid.constData());
    icalcomponent* source = builtin == nullptr ? nullptr : icaltimezone_get_component(builtin);
    if (source == nullptr) {
        // Readers resolve a plain IANA id on their own.
        return tzid;
    }
    icalcomponent* definition = icalcomponent_new_clone(source);
    // The clone's TZID is set to the identifier so that it equals the TZID parameters written for
    // it.
    if (icalproperty* p = icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY)) {
        icalproperty_set_tzid(p, tzid.constData());
    }
    // Readers that resolve zones in one pass want the definition before its users.
    QList<icalcomponent*> others;
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
            others.append(c);
        }
    }
    for (icalcomponent* c : others) {
        icalcomponent_remove_component(m_calendar, c);
    }
    icalcomponent_add_component(m_calendar, definition);
    for (icalcomponent* c : others) {
        icalcomponent_add_component(m_calendar, c);
    }
    return tzid;
}

// The zone of the component's DTSTART: UTC for a Z value, the resolved zone for a TZID. nullopt
// for dates, floating times, unresolved TZIDs and a missing DTSTART.
std::optional<core::TimeZone> IcsEditor::startZone(icalcomponent* component) const {
    icalproperty* startProperty = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return std::nullopt;
    }
    const Value start = read(startProperty);
    if (start.wall.is_date || start.anchor == Value::Anchor::Floating) {
        return std::nullopt;
    }
    return start.anchor == Value::Anchor::Utc ? core::TimeZone::utc() : *start.zone;
}

// DURATION is removed so that DTEND is the only end. An end before the start is raised to the
// start.
void IcsEditor::setTimes(icalcomponent* component, qint64 start, qint64 end, bool allDay,
                         const std::optional<core::TimeZone>& zone) {
    removeProperties(component, ICAL_DURATION_PROPERTY);
    // All-day DTEND is exclusive: start and end both on local 2024-05-01 write DTSTART 2024-05-01
    // and DTEND 2024-05-02.
    if (allDay) {
        const Value firstDay = dateOf(start);
        Value endDate = dateOf(std::max(start, end));
        endDate.wall = addDays(endDate.wall, 1);
        write(component, ICAL_DTSTART_PROPERTY, firstDay);
        write(component, ICAL_DTEND_PROPERTY, endDate);
        return;
    }
    QByteArray tzid;
    if (zone) {
        // Keep the TZID the file already uses for this zone (a Windows name,
        // a vendor prefix) rather than adding a second definition.
        icalproperty* current = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
        const Value was = current != nullptr ? read(current) : Value{};
        // Compared as resolved zones, so a TZID spelled another way that the lookup maps to the
        // wanted zone stays as written.
        if (was.anchor == Value::Anchor::Zone && was.zone == zone) {
            tzid = was.tzid;
        } else {
            tzid = ensureTimeZone(*zone);
        }
    }
    write(component, ICAL_DTSTART_PROPERTY, inZone(start, zone, tzid));
    write(component, ICAL_DTEND_PROPERTY, inZone(std::max(start, end), zone, tzid));
}

// The form of the master's DTSTART; no master or no DTSTART counts as Floating.
IcsEditor::StartKind IcsEditor::startKind(const QByteArray& uid) const {
    icalcomponent* item = master(uid);
    icalproperty* startProperty =
        item == nullptr ? nullptr : icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        return StartKind::Floating;
    }
    const Value start = read(startProperty);
    if (start.wall.is_date) {
        return StartKind::Date;
    }
    switch (start.anchor) {
        case Value::Anchor::Utc:
            return StartKind::Utc;
        case Value::Anchor::Zone:
            return StartKind::Zoned;
        case Value::Anchor::Floating:
            break;
    }
    // An unresolved TZID is still a zoned start to every other reader.
    return start.tzid.isEmpty() ? StartKind::Floating : StartKind::Zoned;
}

// Current and wanted rules are compared as libical's canonical text; when equal and not empty,
// nothing is written, so the file keeps its own spelling. Otherwise every RRULE and EXRULE is
// replaced. An empty list makes the item single: RDATE, EXDATE and every override are removed too.
void IcsEditor::setRecurrenceRules(const QByteArray& uid, const QList<QByteArray>& rrules) {
    icalcomponent* item = master(uid);
    if (item == nullptr) {
        return;
    }
    const QList<icalproperty*> current = propertiesOf(item, ICAL_RRULE_PROPERTY);
    QList<QByteArray> written;
    for (icalproperty* p : current) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        char* text = icalrecurrencetype_as_string_r(&rule);
        written.append(QByteArray(text));
        free(text);
    }
    QList<QByteArray> wanted;
    for (const QByteArray& text : rrules) {
        icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        char* canonical = icalrecurrencetype_as_string_r(&rule);
        // libical leaves the RSCALE name it allocates to the caller.
        free(rule.rscale);
        wanted.append(QByteArray(canonical));
        free(canonical);
    }
    if (!wanted.isEmpty() && wanted == written) {
        return;
    }
    removeProperties(item, ICAL_RRULE_PROPERTY);
    removeProperties(item, ICAL_EXRULE_PROPERTY);
    for (const QByteArray& text : std::as_const(wanted)) {
        icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        icalcomponent_add_property(item, icalproperty_new_rrule(rule));
        free(rule.rscale);
    }
    if (!wanted.isEmpty()) {
        return;
    }
    removeProperties(item, ICAL_RDATE_PROPERTY);
    removeProperties(item, ICAL_EXDATE_PROPERTY);
    for (icalcomponent* c : overridesOf(uid)) {
        removeComponent(m_calendar, c);
    }
}

// Removes every item with the UID, master and overrides alike. Returns whether anything worth
// keeping the file for remains: another item or any non-item component other than a VTIMEZONE. A
// file left with only zone definitions gives false.
bool IcsEditor::removeItem(const QByteArray& uid) {
    bool othersRemain = false;
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_ANY_COMPONENT)) {
        if (!isItem(c)) {
            // Free/busy data, vendor components: not ours to delete with the file. Zone definitions only serve items.
            othersRemain = othersRemain || icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT;
            continue;
        }
        if (uidOf(c) == uid) {
            removeComponent(m_calendar, c);
        } else {
            othersRemain = true;
        }
    }
    return othersRemain;
}

// An empty shell: clones of the calendar's own properties and of every VTIMEZONE, with no items.
IcsTree IcsEditor::frame() const {
    IcsTree copy(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    for (icalproperty* p : propertiesOf(m_calendar, ICAL_ANY_PROPERTY)) {
        icalcomponent_add_property(copy.get(), icalproperty_new_clone(p));
    }
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalcomponent_add_component(copy.get(), icalcomponent_new_clone(c));
    }
    return copy;
}

// The frame plus clones of every item with the UID, so that the copy can stand as a file by
// itself.
IcsTree IcsEditor::copyItem(const QByteArray& uid) const {
    IcsTree copy = frame();
    for (icalcomponent* c : componentsOf(m_calendar, ICAL_ANY_COMPONENT)) {
        if (isItem(c) && uidOf(c) == uid) {
            icalcomponent_add_component(copy.get(), icalcomponent_new_clone(c));
        }
    }
    return copy;
}

// Sets the master's times, then moves every EXDATE and override RECURRENCE-ID by the same
// wall-clock shift and into the master's new kind and zone. E.g. DTSTART moved from 09:00 to 10:30
// gives wallShift 5400, and an EXDATE at 2024-05-08 09:00 becomes 10:30. Overrides' own DTSTART
// and DTEND are left as they are.
void IcsEditor::setSeriesTimes(const QByteArray& uid, qint64 start, qint64 end, bool allDay,
                               const std::optional<core::TimeZone>& zone) {
    icalcomponent* item = master(uid);
    icalproperty* startProperty =
        item == nullptr ? nullptr : icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        if (item != nullptr) {
            setTimes(item, start, end, allDay, zone);
        }
        return;
    }
    const Value before = read(startProperty);
    setTimes(item, start, end, allDay, zone);
    const Value after = read(icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY));
    const qint64 wallShift = fieldSeconds(after.wall) - fieldSeconds(before.wall);
    // Nothing to move when the wall fields, the DATE flag and the TZID are all unchanged.
    if (wallShift == 0 && before.wall.is_date == after.wall.is_date && before.tzid == after.tzid) {
        return;
    }
    // The exceptions take the master's new kind, zone and time of day.
    const auto moved = [&](const Value& old) {
        Value value = after;
        value.wall = fieldsOf(fieldSeconds(old.wall) + wallShift);
        value.wall.is_date = after.wall.is_date;
        if (value.wall.is_date) {
            value.wall.hour = 0;
            value.wall.minute = 0;
            value.wall.second = 0;
        }
        return value;
    };
    for (icalproperty* p : propertiesOf(item, ICAL_EXDATE_PROPERTY)) {
        const Value old = read(p);
        // A value in another anchor than the old start, such as a UTC EXDATE against a zoned
        // DTSTART, is first put into the old start's form, so that the wall shift applies to like
        // fields.
        writeValue(p, moved(old.anchor == before.anchor || old.wall.is_date ? old : like(before, instantOf(old))));
    }
    for (icalcomponent* c : overridesOf(uid)) {
        icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        const Value old = read(rid);
        write(c, ICAL_RECURRENCEID_PROPERTY,
              moved(old.anchor == before.anchor || old.wall.is_date ? old : like(before, instantOf(old))));
    }
}

// nullopt for no TRIGGER, ACTION:NONE or an unreadable duration. An absolute trigger gives its
// instant with offset 0. A relative one gives seconds from the start; RELATED=END adds the item's
// length from DTSTART to DTEND or DUE, or else its DURATION. E.g. -PT15M related to the end of a
// one-hour event gives -900 + 3600 = 2700.
std::optional<AlarmTime> IcsEditor::alarmTime(icalcomponent* component, icalcomponent* alarm) const {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (trigger == nullptr || isPlaceholderAlarm(alarm)) {
        return std::nullopt;
    }
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(value.time)) {
        Value at;
        at.wall = value.time;
        at.wall.zone = nullptr;
        if (icaltime_is_utc(value.time)) {
            at.anchor = Value::Anchor::Utc;
        } else if (const QByteArray tzid = tzidOf(trigger); !tzid.isEmpty()) {
            at.zone = m_lookup(QString::fromUtf8(tzid), vtimezone(tzid));
            // An absolute trigger whose TZID the lookup cannot resolve is read as floating local
            // time.
            at.anchor = at.zone ? Value::Anchor::Zone : Value::Anchor::Floating;
        }
        return AlarmTime{instantOf(at), 0};
    }
    if (icaldurationtype_is_bad_duration(value.duration)) {
        return std::nullopt;
    }
    qint64 offset = icaldurationtype_as_int(value.duration);
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    if (related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END) {
        icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
        icalproperty* end = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY);
        if (end == nullptr) {
            end = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
        }
        if (start != nullptr && end != nullptr) {
            offset += instantOf(end) - instantOf(start);
        } else if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
            offset += icaldurationtype_as_int(icalproperty_get_duration(duration));
        }
    }
    return AlarmTime{std::nullopt, offset};
}

// Existing alarms are matched one-to-one to the wanted times by AlarmTime equality. Matches are
// kept, unmatched readable alarms are removed, and alarms alarmTime cannot read are left alone.
// The wanted times still pending become new DISPLAY alarms described by the summary, or by
// "Reminder" when it is empty.
void IcsEditor::setAlarms(icalcomponent* component, const QList<AlarmTime>& alarms) {
    QList<AlarmTime> pending = alarms;
    QList<std::pair<AlarmTime, icalcomponent*>> kept;
    for (icalcomponent* alarm : componentsOf(component, ICAL_VALARM_COMPONENT)) {
        const std::optional<AlarmTime> time = alarmTime(component, alarm);
        if (!time) {
            continue;
        }
        if (pending.removeOne(*time)) {
            kept.append({*time, alarm});
        } else {
            removeComponent(component, alarm);
        }
    }
    const char* summary = icalcomponent_get_summary(component);
    const QByteArray description = summary != nullptr && *summary != '\0' ? QByteArray(summary) : "Reminder";
    const auto newAlarm = [&](const AlarmTime& time) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description(description.constData()));
        // The offset becomes a relative duration; an absolute time is set as UTC and then takes
        // the place of the duration.
        icaltriggertype trigger = icaltriggertype_from_int(static_cast<int>(time.offset));
        if (time.at) {
            trigger.time = fieldsOf(*time.at);
            trigger.time.zone = utcZone();
        }
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        return alarm;
    };
    // Readers show the first alarm first: where a new one is to come before one kept, the kept ones are put after
    // it, unchanged. Otherwise the new ones follow what the item holds, which stays where it is.
    QList<std::pair<AlarmTime, icalcomponent*>> unplaced = kept;
    bool newLeads = false;
    bool newSeen = false;
    for (const AlarmTime& time : alarms) {
        const auto at = std::find_if(unplaced.begin(), unplaced.end(), [&](const auto& k) { return k.first == time; });
        if (at == unplaced.end()) {
            newSeen = true;
        } else {
            newLeads = newLeads || newSeen;
            unplaced.erase(at);
        }
    }
    if (!newLeads) {
        for (const AlarmTime& time : std::as_const(pending)) {
            icalcomponent_add_component(component, newAlarm(time));
        }
        return;
    }
    // Detached without freeing, as each is added back below; unreadable alarms stay ahead of them.
    for (const auto& [time, alarm] : std::as_const(kept)) {
        icalcomponent_remove_component(component, alarm);
    }
    for (const AlarmTime& time : alarms) {
        const auto at = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == time; });
        if (at == kept.end()) {
            icalcomponent_add_component(component, newAlarm(time));
        } else {
            icalcomponent_add_component(component, at->second);
            kept.erase(at);
        }
    }
}

// Any DUE is removed, and a new one is written only when year, month and day are all given.
// Without an hour it is a DATE. With an hour, minute and second default to 0 and the time is in
// the local zone, written with Z when that zone is UTC.
void IcsEditor::setDue(icalcomponent* todo, const std::optional<core::DateComponents>& due) {
    removeProperties(todo, ICAL_DUE_PROPERTY);
    if (!due || !due->year || !due->month || !due->day) {
        return;
    }
    Value value;
    value.wall.year = *due->year;
    value.wall.month = *due->month;
    value.wall.day = *due->day;
    if (!due->hour) {
        value.wall.is_date = 1;
    } else {
        value.wall.hour = *due->hour;
        value.wall.minute = due->minute.value_or(0);
        value.wall.second = due->second.value_or(0);
        value.tzid = ensureTimeZone(m_local);
        value.anchor = value.tzid.isEmpty() ? Value::Anchor::Utc : Value::Anchor::Zone;
        value.zone = m_local;
    }
    write(todo, ICAL_DUE_PROPERTY, value);
}

}  // namespace platform::vdir
