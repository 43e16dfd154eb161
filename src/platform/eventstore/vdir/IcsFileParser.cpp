#include "platform/eventstore/vdir/IcsFileParser.h"

#include "platform/eventstore/vdir/IcsEditor.h"
#include "platform/eventstore/vdir/IcsPreflight.h"
#include "platform/eventstore/vdir/IcsRuleText.h"
#include "platform/eventstore/vdir/IcsZoneResolver.h"

#include <libical/ical.h>

#include <QHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>

namespace platform::vdir {

void prepareLibical() {
    static std::once_flag once;
    std::call_once(once, [] {
        icalerror_set_errors_are_fatal(0);
        (void)icaltimezone_get_utc_timezone();
    });
}

void forgetEmptyProperties(icalcomponent* root) {
    std::vector<icalproperty*> marks;
    for (icalproperty* p = icalcomponent_get_first_property(root, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_XLICERROR_PROPERTY)) {
        // libical names every X- property "X" here.
        const QByteArrayView text(icalproperty_get_xlicerror(p) ? icalproperty_get_xlicerror(p) : "");
        if (text.startsWith("No value for ") && text.contains(" property."))
            marks.push_back(p);
    }
    for (icalproperty* p : marks) {
        icalcomponent_remove_property(root, p);
        icalproperty_free(p);
    }
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
        forgetEmptyProperties(c);
}

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

std::optional<QByteArrayView> text(const char* value) {
    if (!value)
        return std::nullopt;
    return QByteArrayView(value, qstrlen(value));
}

int participantStatus(icalproperty* property) {
    icalparameter* p = icalproperty_get_first_parameter(property, ICAL_PARTSTAT_PARAMETER);
    if (!p)
        return 1;
    switch (icalparameter_get_partstat(p)) {
        case ICAL_PARTSTAT_NEEDSACTION:
            return 1;
        case ICAL_PARTSTAT_ACCEPTED:
            return 2;
        case ICAL_PARTSTAT_DECLINED:
            return 3;
        case ICAL_PARTSTAT_TENTATIVE:
            return 4;
        case ICAL_PARTSTAT_DELEGATED:
            return 5;
        case ICAL_PARTSTAT_COMPLETED:
            return 6;
        case ICAL_PARTSTAT_INPROCESS:
            return 7;
        default:
            return 0;
    }
}

IcsParticipant readParticipant(icalproperty* property, const char* address) {
    std::optional<QByteArrayView> name;
    if (icalparameter* cn = icalproperty_get_first_parameter(property, ICAL_CN_PARAMETER))
        name = text(icalparameter_get_cn(cn) ? icalparameter_get_cn(cn) : "");
    return IcsParticipant(name, address ? address : "", participantStatus(property));
}

// Reads one VCALENDAR: its VTIMEZONEs serve the TZIDs of its own components only.
// The text of each zone definition of a file, found by its TZID: libical keeps a calendar's definitions in an order
// of its own. A TZID that the file's texts do not give exactly as libical read it, or give twice, finds none. Asked
// only for a TZID no zone database knows, which is when the text is wanted.
class ZoneTexts {
public:
    explicit ZoneTexts(const IcsPreflight& preflight) : m_preflight(preflight) {}

    QByteArrayView of(QByteArrayView tzid) const {
        QByteArrayView found;
        for (const IcsPreflight::ZoneSpan& span : m_preflight.zoneDefinitions) {
            if (span.tzidLine < 0 || !lineAtHasValue(span.tzidLine, tzid))
                continue;
            if (!found.isNull())
                return {};
            found = QByteArrayView(m_preflight.text.constData() + span.begin, span.end - span.begin);
        }
        return found;
    }

private:
    // Whether the content line starting at `offset`, its folds undone, has the value `value` (after the first colon
    // outside quotes).
    bool lineAtHasValue(qsizetype offset, QByteArrayView value) const {
        const QByteArray& text = m_preflight.text;
        // The physical line from `pos`, without its line break; where the next one starts.
        const auto physical = [&text](qsizetype pos) {
            qsizetype end = text.indexOf('\n', pos);
            if (end < 0)
                end = text.size();
            const qsizetype length = end - pos - (end > pos && text[end - 1] == '\r' ? 1 : 0);
            return std::pair(QByteArrayView(text.constData() + pos, length), end + 1);
        };
        const auto isFold = [&text](qsizetype pos) { return pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'); };
        auto [first, next] = physical(offset);
        // Almost always one physical line, compared where it stands.
        QByteArray unfolded;
        if (isFold(next)) {
            unfolded = first.toByteArray();
            for (; isFold(next);) {
                const auto [piece, after] = physical(next);
                unfolded.append(piece.sliced(1));
                next = after;
            }
        }
        const QByteArrayView line = unfolded.isNull() ? first : QByteArrayView(unfolded);
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ':' && !quoted)
                return line.sliced(i + 1) == value;
        }
        return false;
    }

    const IcsPreflight& m_preflight;
};

class CalendarReader {
public:
    CalendarReader(IcsZoneResolver& zones, icalcomponent* calendar, const ZoneTexts& zoneTexts)
        : m_zones(zones), m_zoneTexts(zoneTexts) {
        for (icalcomponent* tz = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); tz;
             tz = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            if (icalproperty* id = icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY))
                m_definitions.push_back(
                    Definition{QByteArray(icalproperty_get_tzid(id) ? icalproperty_get_tzid(id) : ""), tz});
        }
    }

    std::optional<IcsTime> time(icalproperty* property, icaltimetype value) {
        if (icaltime_is_null_time(value) || !icaltime_is_valid_time(value))
            return std::nullopt;
        IcsTime time;
        time.wall = WallTime{value.year,
                             value.month,
                             value.day,
                             value.is_date ? 0 : value.hour,
                             value.is_date ? 0 : value.minute,
                             value.is_date ? 0 : value.second};
        time.isDate = value.is_date != 0;
        if (time.isDate)
            return time;
        if (icaltime_is_utc(value)) {
            time.anchor = IcsTime::Anchor::Utc;
            return time;
        }
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            time.named = named(icalparameter_get_tzid(tzid) ? icalparameter_get_tzid(tzid) : "");
            if (time.named->zone)
                time.anchor = IcsTime::Anchor::Zone;
        }
        return time;
    }

    IcsComponent component(icalcomponent* c) {
        IcsComponent item;
        item.kind = icalcomponent_isa(c) == ICAL_VTODO_COMPONENT ? IcsComponent::Kind::Todo : IcsComponent::Kind::Event;
        // The texts stay libical's until the component is read, then go into one block.
        Texts texts;
        quint32 seen = 0;
        m_itemAcknowledged.reset();
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
            const quint32 once = onceOnlyBit(icalproperty_isa(p));
            if (seen & once)
                continue;
            seen |= once;
            readProperty(item, texts, p);
        }
        item.texts = IcsTexts<IcsComponent::TextCount>(texts);
        for (icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); alarm;
             alarm = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT))
            readAlarm(alarm);
        return item;
    }

    // Alarms relative to the end are turned into offsets from the start once both are known.
    void finish(IcsComponent& item) {
        if (!m_relatedToEnd.empty()) {
            double length = item.duration.value_or(0);
            const IcsTime* endTime = item.endOrDue();
            if (item.start && endTime) {
                const core::TimeZone utc = core::TimeZone::utc();
                length = endTime->toDate(utc) - item.start->toDate(utc);
            }
            for (size_t index : m_relatedToEnd)
                m_alarms[index].relativeOffset += length;
            m_relatedToEnd.clear();
        }
        item.alarms = m_alarms;
        m_alarms.clear();
    }

private:
    SharedZoneName named(const char* written) {
        const QByteArrayView key(written);
        for (const auto& [tzid, name] : m_named)
            if (tzid == key)
                return name;
        // A file that defines one TZID twice is read with the last definition.
        const auto definition = std::find_if(m_definitions.rbegin(), m_definitions.rend(),
                                             [&](const Definition& d) { return d.tzid == key; });
        const bool defined = definition != m_definitions.rend();
        auto name = m_zones.name(QString::fromUtf8(key), defined ? definition->component : nullptr,
                                 defined ? m_zoneTexts.of(key) : QByteArrayView());
        m_named.emplace_back(key.toByteArray(), name);
        return name;
    }

    // A time that only some components have, made when the file gives it.
    std::unique_ptr<IcsTime> rareTime(icalproperty* property, icaltimetype value) {
        auto t = time(property, value);
        return t ? std::make_unique<IcsTime>(std::move(*t)) : nullptr;
    }

    static IcsRepetition& repetitionOf(IcsComponent& item) {
        if (!item.repetition)
            item.repetition = std::make_unique<IcsRepetition>();
        return *item.repetition;
    }

    static IcsParticipants& participantsOf(IcsComponent& item) {
        if (!item.participants)
            item.participants = std::make_unique<IcsParticipants>();
        return *item.participants;
    }

    static IcsComponent::Status statusOf(const char* written) {
        const QByteArray status = QByteArray(written).toUpper();
        if (status.isEmpty())
            return IcsComponent::Status::None;
        if (status == "COMPLETED")
            return IcsComponent::Status::Completed;
        return status == "CANCELLED" ? IcsComponent::Status::Cancelled : IcsComponent::Status::Other;
    }

    using Texts = std::array<std::optional<QByteArrayView>, IcsComponent::TextCount>;

    // A property an item has once, by the standard: of a damaged item that names one twice, the first is read, the one
    // libical hands the writer to change. Reading the last showed an item under another UID, or at another start,
    // than the one a change or deletion of it then went to. 0 for the others.
    static quint32 onceOnlyBit(icalproperty_kind kind) {
        switch (kind) {
            case ICAL_UID_PROPERTY:
                return 1u << 0;
            case ICAL_SUMMARY_PROPERTY:
                return 1u << 1;
            case ICAL_LOCATION_PROPERTY:
                return 1u << 2;
            case ICAL_DESCRIPTION_PROPERTY:
                return 1u << 3;
            case ICAL_URL_PROPERTY:
                return 1u << 4;
            case ICAL_STATUS_PROPERTY:
                return 1u << 5;
            case ICAL_COMPLETED_PROPERTY:
                return 1u << 6;
            case ICAL_TRANSP_PROPERTY:
                return 1u << 7;
            case ICAL_PRIORITY_PROPERTY:
                return 1u << 8;
            case ICAL_DTSTART_PROPERTY:
                return 1u << 9;
            case ICAL_DTEND_PROPERTY:
                return 1u << 10;
            case ICAL_DUE_PROPERTY:
                return 1u << 11;
            case ICAL_DURATION_PROPERTY:
                return 1u << 12;
            case ICAL_RECURRENCEID_PROPERTY:
                return 1u << 13;
            default:
                return 0;
        }
    }

    void readProperty(IcsComponent& item, Texts& texts, icalproperty* p) {
        switch (icalproperty_isa(p)) {
            case ICAL_UID_PROPERTY:
                texts[IcsComponent::Uid] = text(icalproperty_get_uid(p) ? icalproperty_get_uid(p) : "");
                break;
            case ICAL_SUMMARY_PROPERTY:
                texts[IcsComponent::Summary] = text(icalproperty_get_summary(p));
                break;
            case ICAL_LOCATION_PROPERTY:
                texts[IcsComponent::Location] = text(icalproperty_get_location(p));
                break;
            case ICAL_DESCRIPTION_PROPERTY:
                texts[IcsComponent::Description] = text(icalproperty_get_description(p));
                break;
            case ICAL_URL_PROPERTY:
                texts[IcsComponent::Url] = text(icalproperty_get_url(p));
                break;
            case ICAL_STATUS_PROPERTY:
                item.status = statusOf(icalproperty_status_to_string(icalproperty_get_status(p)));
                break;
            case ICAL_COMPLETED_PROPERTY:
                item.completed = rareTime(p, icalproperty_get_completed(p));
                break;
            case ICAL_TRANSP_PROPERTY: {
                const icalproperty_transp transp = icalproperty_get_transp(p);
                item.transparent = transp == ICAL_TRANSP_TRANSPARENT || transp == ICAL_TRANSP_TRANSPARENTNOCONFLICT;
                break;
            }
            case ICAL_PRIORITY_PROPERTY:
                item.priority = icalproperty_get_priority(p);
                break;
            case ICAL_DTSTART_PROPERTY:
                item.start = time(p, icalproperty_get_dtstart(p));
                break;
            case ICAL_DTEND_PROPERTY:
                item.end = time(p, icalproperty_get_dtend(p));
                break;
            case ICAL_DUE_PROPERTY:
                item.due = rareTime(p, icalproperty_get_due(p));
                break;
            case ICAL_DURATION_PROPERTY: {
                const icaldurationtype d = icalproperty_get_duration(p);
                if (!icaldurationtype_is_bad_duration(d))
                    item.duration = icaldurationtype_as_int(d);
                break;
            }
            case ICAL_RECURRENCEID_PROPERTY:
                item.recurrenceId = rareTime(p, icalproperty_get_recurrenceid(p));
                break;
            case ICAL_RRULE_PROPERTY: {
                const QByteArray value = ruleTextOf(p);
                if (!value.isEmpty())
                    repetitionOf(item).rrules.push_back(value);
                break;
            }
            case ICAL_RDATE_PROPERTY: {
                const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
                const bool isPeriod = icaltime_is_null_time(rdate.time);
                if (auto t = time(p, isPeriod ? rdate.period.start : rdate.time)) {
                    IcsRepetition& repetition = repetitionOf(item);
                    repetition.rdateLengths.push_back(isPeriod ? periodLength(p, *t, rdate.period) : std::nullopt);
                    repetition.rdates.push_back(std::move(*t));
                }
                break;
            }
            case ICAL_EXDATE_PROPERTY:
                if (auto t = time(p, icalproperty_get_exdate(p)))
                    repetitionOf(item).exdates.push_back(std::move(*t));
                break;
            case ICAL_X_PROPERTY:
                // One desktop calendar writes when its user last dismissed the item's alarms here, not in each alarm.
                if (const char* name = icalproperty_get_x_name(p); name && qstricmp(name, "X-MOZ-LASTACK") == 0) {
                    const char* value = icalproperty_get_x(p);
                    keepLatest(m_itemAcknowledged,
                               utcMoment(p, value ? icaltime_from_string(value) : icaltime_null_time()));
                }
                break;
            case ICAL_ATTENDEE_PROPERTY:
                participantsOf(item).attendees.push_back(readParticipant(p, icalproperty_get_attendee(p)));
                break;
            case ICAL_ORGANIZER_PROPERTY:
                participantsOf(item).organizer =
                    std::make_unique<IcsParticipant>(readParticipant(p, icalproperty_get_organizer(p)));
                break;
            default:
                break;
        }
    }

    // A moment given in UTC, as a dismissal's must be; nullopt for any other value.
    std::optional<core::Date> utcMoment(icalproperty* property, icaltimetype value) {
        if (value.is_date || !icaltime_is_utc(value))
            return std::nullopt;
        const std::optional<IcsTime> moment = time(property, value);
        return moment ? std::optional(moment->toDate(core::TimeZone::utc())) : std::nullopt;
    }
    static void keepLatest(std::optional<core::Date>& kept, std::optional<core::Date> moment) {
        if (moment && (!kept || *kept < *moment))
            kept = moment;
    }

    // A period's own length, from its end or its duration; nullopt when it has neither that makes sense.
    std::optional<double> periodLength(icalproperty* property, const IcsTime& start, const icalperiodtype& period) {
        std::optional<double> length;
        if (!icaltime_is_null_time(period.end)) {
            if (auto end = time(property, period.end))
                length = end->toDate(core::TimeZone::utc()) - start.toDate(core::TimeZone::utc());
        } else if (!icaldurationtype_is_bad_duration(period.duration)) {
            length = icaldurationtype_as_int(period.duration);
        }
        if (length && *length < 0)
            return std::nullopt;
        return length;
    }

    void readAlarm(icalcomponent* alarm) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            return;
        if (isPlaceholderAlarm(alarm))
            return;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        IcsAlarm result;
        result.shown = isShownAlarm(alarm);
        result.acknowledged = m_itemAcknowledged;
        for (icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_ACKNOWLEDGED_PROPERTY); p;
             p = icalcomponent_get_next_property(alarm, ICAL_ACKNOWLEDGED_PROPERTY))
            keepLatest(result.acknowledged, utcMoment(p, icalproperty_get_acknowledged(p)));
        if (!icaltime_is_null_time(value.time)) {
            if (auto t = time(trigger, value.time))
                result.absoluteDate = t->toDate(core::TimeZone::utc());
            m_alarms.push_back(result);
            return;
        }
        if (icaldurationtype_is_bad_duration(value.duration))
            return;
        result.relativeOffset = icaldurationtype_as_int(value.duration);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        if (related && icalparameter_get_related(related) == ICAL_RELATED_END)
            m_relatedToEnd.push_back(m_alarms.size());
        m_alarms.push_back(result);
    }

private:
    IcsZoneResolver& m_zones;
    const ZoneTexts& m_zoneTexts;
    struct Definition {
        QByteArray tzid;
        icalcomponent* component = nullptr;
    };

    // A file defines and names a zone or two: a short list is searched faster than a table is made.
    std::vector<Definition> m_definitions;
    std::vector<std::pair<QByteArray, SharedZoneName>> m_named;
    // The alarms of the component being read, until finish() knows its end, and when its alarms were last dismissed.
    std::vector<IcsAlarm> m_alarms;
    std::optional<core::Date> m_itemAcknowledged;
    std::vector<size_t> m_relatedToEnd;
};

void readCalendar(IcsZoneResolver& zones, icalcomponent* calendar, const ZoneTexts& zoneTexts, IcsFile& file) {
    CalendarReader reader(zones, calendar, zoneTexts);
    const auto readOne = [&](icalcomponent* c) {
        IcsComponent item = reader.component(c);
        reader.finish(item);
        if (IcsRepetition* repetition = item.repetition.get();
            repetition && std::any_of(repetition->rrules.begin(), repetition->rrules.end(),
                                      [](const QByteArray& rule) { return rule.contains("COUNT="); })) {
            repetition->ruleProgress = std::make_shared<IcsRuleProgress>();
            repetition->ruleProgress->perRule.resize(repetition->rrules.size());
        }
        file.components.push_back(std::move(item));
    };
    const icalcomponent_kind kind = icalcomponent_isa(calendar);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
        readOne(calendar);
        return;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind childKind = icalcomponent_isa(c);
        if (childKind == ICAL_VEVENT_COMPONENT || childKind == ICAL_VTODO_COMPONENT)
            readOne(c);
    }
}

// How many components libical kept; `writable` turns false when one of them is a vendor (X-) component, which
// libical keeps while reading but leaves out when it writes the file back, and when an event or a to-do holds
// anything but alarms: an item inside another lost its END line to damage, is shown nowhere, and would go with
// whatever change or deletion of the item around it.
int componentsIn(icalcomponent* component, bool& writable) {
    const icalcomponent_kind outer = icalcomponent_isa(component);
    const bool isItem =
        outer == ICAL_VEVENT_COMPONENT || outer == ICAL_VTODO_COMPONENT || outer == ICAL_VJOURNAL_COMPONENT;
    int count = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        writable = writable && kind != ICAL_X_COMPONENT && kind != ICAL_NO_COMPONENT &&
                   (!isItem || kind == ICAL_VALARM_COMPONENT);
        count += 1 + componentsIn(c, writable);
    }
    return count;
}

// What libical left out when it read the file that writing it back would lose. A property it does not know by
// name it leaves out too, but the writer keeps such a line as the file has it.
bool lostSomething(icalcomponent* component) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        if (!text || !QByteArrayView(text, qstrlen(text)).startsWith("Parse error in property name: "))
            return true;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (lostSomething(c))
            return true;
    return false;
}

QString noItems() {
    return QStringLiteral("no event or to-do in it");
}

// The parts of a large file are read side by side. Each part read joins the file as soon as the parts before it
// have, moved in by whichever reader is free then: the moving overlaps the reading of the other parts, and each part
// is freed while the others are still read, so that its memory serves them.
class PartJoin {
public:
    PartJoin(IcsFile& file, size_t parts) : m_file(file), m_parts(parts) {}

    void add(size_t index, IcsFile part) {
        std::unique_lock lock(m_mutex);
        m_parts[index] = std::move(part);
        if (m_joining)
            return;
        m_joining = true;
        while (m_next < m_parts.size() && m_parts[m_next]) {
            std::optional<IcsFile> next = std::exchange(m_parts[m_next++], std::nullopt);
            lock.unlock();
            append(*next);
            next.reset();
            lock.lock();
        }
        m_joining = false;
    }

private:
    // A part may hold only components other than events and to-dos; any other failure is the file's.
    void append(IcsFile& part) {
        if (!m_file.problem.isEmpty())
            return;
        if (!part.problem.isEmpty() && part.problem != noItems()) {
            m_file.problem = part.problem;
            return;
        }
        m_file.hasErrors = m_file.hasErrors || part.hasErrors;
        m_file.components.insert(m_file.components.end(), std::make_move_iterator(part.components.begin()),
                                 std::make_move_iterator(part.components.end()));
    }

    IcsFile& m_file;
    std::mutex m_mutex;
    std::vector<std::optional<IcsFile>> m_parts;  // read and waiting for those before them
    size_t m_next = 0;
    bool m_joining = false;  // a reader is moving parts in
};

}  // namespace

IcsParticipant::IcsParticipant(std::optional<QByteArrayView> name, QByteArrayView address, int status)
    : m_status(static_cast<quint8>(status)) {
    // Only a scheme of plain letters, digits, "+", "-" and "." is lower-cased.
    QByteArray lowered;
    const qsizetype colon = address.indexOf(':');
    const auto isSchemeCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '.';
    };
    if (colon > 0 && std::all_of(address.begin(), address.begin() + colon, isSchemeCharacter)) {
        lowered = address.toByteArray();
        for (qsizetype i = 0; i < colon; ++i)
            if (lowered[i] >= 'A' && lowered[i] <= 'Z')
                lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
        address = lowered;
    }
    m_texts = IcsTexts<2>({name, address});
}

const QString& IcsTime::tzid() const {
    static const QString none;
    return named ? named->tzid : none;
}

const IcsRepetition& IcsComponent::repeats() const {
    static const IcsRepetition none;
    return repetition ? *repetition : none;
}

// Of the component as it is laid out now.
constexpr size_t kComponentSize = 136;

IcsComponent IcsComponent::copy() const {
    // A field added to the component must be copied here too.
    static_assert(sizeof(IcsComponent) == kComponentSize);
    const auto copied = [](const auto& pointer) {
        using Value = typename std::decay_t<decltype(pointer)>::element_type;
        return pointer ? std::make_unique<Value>(*pointer) : nullptr;
    };
    IcsComponent c;
    c.kind = kind;
    c.transparent = transparent;
    c.status = status;
    c.priority = priority;
    c.texts = texts;
    c.start = start;
    c.end = end;
    c.due = copied(due);
    c.completed = copied(completed);
    c.duration = duration;
    c.recurrenceId = copied(recurrenceId);
    c.repetition = copied(repetition);
    c.alarms = alarms;
    if (participants) {
        c.participants = std::make_unique<IcsParticipants>();
        c.participants->organizer = copied(participants->organizer);
        c.participants->attendees = participants->attendees;
    }
    return c;
}

const std::vector<IcsParticipant>& IcsComponent::attendees() const {
    static const std::vector<IcsParticipant> none;
    return participants ? participants->attendees : none;
}

core::TimeZone IcsTime::zoneOr(const core::TimeZone& floatingZone) const {
    switch (anchor) {
        case Anchor::Utc:
            return core::TimeZone::utc();
        case Anchor::Zone:
            return *named->zone;
        case Anchor::Floating:
            break;
    }
    return floatingZone;
}

core::Date IcsTime::toDate(const core::TimeZone& floatingZone) const {
    if (anchor == Anchor::Utc) {
        return core::Date(static_cast<double>(daysFromCivil(wall.year, wall.month, wall.day)) * 86400.0 +
                          wall.hour * 3600.0 + wall.minute * 60.0 + wall.second);
    }
    return wallToDate(wall, anchor == Anchor::Zone ? *named->zone : floatingZone);
}

IcsFileParser::IcsFileParser(IcsZoneResolver& zones) : m_zones(zones) {
    prepareLibical();
}

IcsFile IcsFileParser::parse(const QByteArray& data) const {
    IcsPreflight preflight = preflightIcs(data);
    if (!preflight.problem.isEmpty()) {
        IcsFile file;
        file.problem = preflight.problem;
        return file;
    }
    // Asked once, not for each of a folder's files: each answer is a system call.
    static const int threads = QThread::idealThreadCount();
    const std::vector<QByteArray> parts = splitIntoCalendars(preflight.text, threads);
    if (parts.empty())
        return parseWhole(preflight);
    IcsFile file;
    file.components.reserve(static_cast<size_t>(preflight.items));
    PartJoin join(file, parts.size());
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    QtConcurrent::blockingMap(order, [&](size_t index) { join.add(index, parseWhole(preflightIcs(parts[index]))); });
    if (!file.problem.isEmpty())
        file.components = std::vector<IcsComponent>();
    else if (file.components.empty())
        file.problem = noItems();
    return file;
}

IcsFile IcsFileParser::parseWhole(const IcsPreflight& preflight) const {
    IcsFile file;
    if (!preflight.problem.isEmpty()) {
        file.problem = preflight.problem;
        return file;
    }
    ComponentPtr root(icalparser_parse_string(preflight.text.constData()));
    if (!root) {
        file.problem = QStringLiteral("not an iCalendar file");
        return file;
    }
    forgetEmptyProperties(root.get());
    restoreRulesWithBothEnds(root.get());
    // libical drops components it does not know without marking an error, at once or when writing.
    bool writable = true;
    const int kept =
        componentsIn(root.get(), writable) + (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT ? 0 : 1);
    file.hasErrors = lostSomething(root.get()) || !writable || kept < preflight.components;
    // Growing the list would copy every component read so far, again and again; room for the zones and alarms
    // that are not kept would stay with the file for as long as it is loaded.
    file.components.reserve(static_cast<size_t>(preflight.items));
    const ZoneTexts zoneTexts(preflight);
    if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
            readCalendar(m_zones, c, zoneTexts, file);
    } else {
        readCalendar(m_zones, root.get(), zoneTexts, file);
    }
    if (file.components.empty())
        file.problem = noItems();
    return file;
}

}  // namespace platform::vdir
