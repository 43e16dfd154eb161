/*
 * Turns a TZID, and the VTIMEZONE that may come with it, into a core::TimeZone. It tries the
 * identifier first: as written, then each tail after a slash, then as a Windows zone name mapped
 * through ICU. Only when that fails is an ICU rule-based zone built from the definition's STANDARD
 * and DAYLIGHT observances. Results, including failures, are cached per identifier and per
 * definition text with its line marks removed. Every public call holds m_mutex, so the caches and
 * the interned names are shared across threads.
 */
#include "platform/eventstore/vdir/IcsZoneResolver.h"

#include "core/IcuString.h"
#include "platform/eventstore/vdir/IcsText.h"
#include "platform/eventstore/vdir/WallTime.h"

#include <libical/ical.h>
#include <unicode/rbtz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace platform::vdir {

std::optional<core::TimeZone> IcsZoneResolver::resolve(const QString& tzid, icalcomponent* vtimezone,
                                                       QByteArrayView written) {
    std::lock_guard lock(m_mutex);
    return resolveLocked(tzid, vtimezone, written);
}

// Hands out one shared name per TZID and resolved zone, comparing by zone. A TZID with no known
// identifier whose definitions resolve to different zones gets one name for each zone.
SharedZoneName IcsZoneResolver::name(const QString& tzid, icalcomponent* vtimezone, QByteArrayView written) {
    std::lock_guard lock(m_mutex);
    std::optional<core::TimeZone> zone = resolveLocked(tzid, vtimezone, written);
    std::vector<SharedZoneName>& names = m_names[tzid];
    for (const auto& known : names)
        if (known->zone == zone)
            return known;
    names.push_back(SharedZoneName::make(IcsZoneName{tzid, std::move(zone)}));
    return names.back();
}

// The caller must hold m_mutex. A recognised identifier wins over any definition sent with it; a
// definition is read only when the identifier fails.
std::optional<core::TimeZone> IcsZoneResolver::resolveLocked(const QString& tzid, icalcomponent* vtimezone,
                                                             QByteArrayView written) {
    if (auto zone = resolveById(tzid))
        return zone;
    if (!vtimezone)
        return std::nullopt;
    return resolveDefinition(tzid, vtimezone, written);
}

std::optional<core::TimeZone> IcsZoneResolver::resolveById(const QString& tzid) {
    // The cache also keeps nullopt, so an identifier that failed once is not looked up again and
    // goes straight to its definition.
    const auto known = m_byId.constFind(tzid);
    if (known != m_byId.constEnd())
        return *known;

    std::optional<core::TimeZone> zone = core::TimeZone::withIdentifier(tzid);
    // Some writers put a vendor path in front of the Olson id; try each tail after a slash, longest first.
    if (!zone && tzid.startsWith(QLatin1Char('/'))) {
        // For "/vendor/Europe/Berlin" the first slash after index 0 is at 7, so "Europe/Berlin" is
        // tried, then "Berlin" after the slash at 14. The loop ends at the first match or when
        // indexOf returns -1.
        for (qsizetype i = tzid.indexOf(QLatin1Char('/'), 1); i > 0 && !zone; i = tzid.indexOf(QLatin1Char('/'), i + 1))
            zone = core::TimeZone::withIdentifier(tzid.mid(i + 1));
    }
    if (!zone) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString olson;
        // A null region asks ICU for the default mapping of the Windows name. A failed status or
        // an empty result leaves zone unset.
        icu::TimeZone::getIDForWindowsID(core::icu_string::copy(tzid), nullptr, olson, status);
        if (U_SUCCESS(status) && !olson.isEmpty())
            zone = core::TimeZone::withIdentifier(core::icu_string::toQString(olson));
    }
    m_byId.insert(tzid, zone);
    return zone;
}

std::optional<core::TimeZone> IcsZoneResolver::resolveDefinition(const QString& tzid, icalcomponent* vtimezone,
                                                                 QByteArrayView written) {
    // Writing the definition out costs more than the rest of reading its file: a Windows client's "Customized Time
    // Zone" comes with every invitation it sends.
    if (!written.isEmpty()) {
        // Two texts of one definition that differ only in line marks share one cache entry.
        const QByteArray key = withoutLineMarks(written.toByteArray());
        const auto known = m_byWrittenDefinition.constFind(key);
        if (known != m_byWrittenDefinition.constEnd())
            return *known;
        auto zone = zoneFromVtimezone(tzid, vtimezone);
        m_byWrittenDefinition.insert(key, zone);
        return zone;
    }
    // Without the written text, libical's own serialisation is the key, kept in a separate map
    // from written texts. The buffer it returns must be released with icalmemory_free_buffer.
    char* text = icalcomponent_as_ical_string_r(vtimezone);
    // A definition read for an edit carries the marks of the lines it came from; it is the same zone.
    const QByteArray key = withoutLineMarks(QByteArray(text ? text : ""));
    icalmemory_free_buffer(text);
    const auto known = m_byDefinition.constFind(key);
    if (known != m_byDefinition.constEnd())
        return *known;
    auto zone = zoneFromVtimezone(tzid, vtimezone);
    m_byDefinition.insert(key, zone);
    return zone;
}

namespace {

// Observance onsets beyond this year are not expanded: the zone keeps its last offset after it.
constexpr int kLastExpandedYear = 2100;
// Windows writers start their observances in 1601: iterate through those centuries but keep only recent onsets.
constexpr int kFirstKeptYear = 1900;
// Caps the iterator steps taken per RRULE, including skipped steps before kFirstKeptYear, so an
// endless rule cannot hang the loop.
constexpr int kMaxOnsetsPerRule = 4000;

struct Observance {
    QString name;
    // rawOffset and dstSavings are in milliseconds, as ICU takes them; offsetFrom stays in
    // seconds, as libical gives it.
    int rawOffset = 0;  // milliseconds
    int dstSavings = 0;
    int offsetFrom = 0;
    std::vector<double> onsets;  // UTC milliseconds
};

// Converts floating local wall time to UTC by subtracting the offset in force before the onset.
// For example, 02:00 local with offsetFrom 3600 gives 01:00 UTC, in milliseconds.
double onsetUtcMillis(const icaltimetype& local, int offsetFromSeconds) {
    const WallTime wall{local.year, local.month, local.day, local.hour, local.minute, local.second};
    const double localSeconds = static_cast<double>(daysFromCivil(wall.year, wall.month, wall.day)) * 86400.0 +
                                wall.hour * 3600.0 + wall.minute * 60.0 + wall.second;
    return (localSeconds - offsetFromSeconds) * 1000.0;
}

void addRuleOnsets(Observance& observance, icalproperty* rruleProperty, icaltimetype start) {
    icalrecurrencetype rule = icalproperty_get_rrule(rruleProperty);
    if (rule.freq == ICAL_NO_RECURRENCE)
        return;
    if (!icaltime_is_null_time(rule.until)) {
        // UNTIL is in UTC; the iterator compares it with the floating onset times, so move it to local time.
        icaltimetype until = rule.until;
        until.zone = nullptr;
        // A date-only UNTIL has no time of day to shift.
        if (rule.until.is_date == 0)
            icaltime_adjust(&until, 0, 0, 0, observance.offsetFrom);
        rule.until = until;
    }
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    if (!it)
        return;
    // A Windows writer's rules start in 1601: three centuries of onsets that are not kept would be walked through
    // first. libical skips ahead for a rule without COUNT; one with a COUNT is counted from its start.
    if (start.year < kFirstKeptYear && rule.count == 0) {
        icaltimetype from = start;
        from.year = kFirstKeptYear;
        from.month = 1;
        from.day = 1;
        // If the iterator cannot be moved forward, a fresh one from the real start replaces it,
        // and the pre-1900 onsets are walked through and dropped.
        if (icalrecur_iterator_set_start(it, from) == 0) {
            icalrecur_iterator_free(it);
            it = icalrecur_iterator_new(rule, start);
            if (!it)
                return;
        }
    }
    int count = 0;
    // Onsets past kLastExpandedYear end the expansion. Onsets before kFirstKeptYear still count
    // toward the cap but are not kept.
    for (icaltimetype next = icalrecur_iterator_next(it); !icaltime_is_null_time(next) && count < kMaxOnsetsPerRule;
         next = icalrecur_iterator_next(it), ++count) {
        if (next.year > kLastExpandedYear)
            break;
        if (next.year >= kFirstKeptYear)
            observance.onsets.push_back(onsetUtcMillis(next, observance.offsetFrom));
    }
    icalrecur_iterator_free(it);
}

std::optional<Observance> readObservance(icalcomponent* component) {
    icalproperty* from = icalcomponent_get_first_property(component, ICAL_TZOFFSETFROM_PROPERTY);
    icalproperty* to = icalcomponent_get_first_property(component, ICAL_TZOFFSETTO_PROPERTY);
    icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    // An observance without TZOFFSETTO or DTSTART is dropped. A missing TZOFFSETFROM counts as
    // equal to TZOFFSETTO.
    if (!to || !dtstart)
        return std::nullopt;
    Observance observance;
    const int offsetTo = icalproperty_get_tzoffsetto(to);
    observance.offsetFrom = from ? icalproperty_get_tzoffsetfrom(from) : offsetTo;
    const bool daylight = icalcomponent_isa(component) == ICAL_XDAYLIGHT_COMPONENT;
    // Only a DAYLIGHT observance whose offset rises is split into base and savings. From +3600 to
    // +7200 gives rawOffset 3600000 and dstSavings 3600000. Every other observance has its whole
    // TZOFFSETTO as raw offset and zero savings.
    if (daylight && offsetTo > observance.offsetFrom) {
        observance.rawOffset = observance.offsetFrom * 1000;
        observance.dstSavings = (offsetTo - observance.offsetFrom) * 1000;
    } else {
        observance.rawOffset = offsetTo * 1000;
    }
    if (icalproperty* name = icalcomponent_get_first_property(component, ICAL_TZNAME_PROPERTY))
        observance.name = QString::fromUtf8(icalproperty_get_tzname(name));

    icaltimetype start = icalproperty_get_dtstart(dtstart);
    start.zone = nullptr;
    // An observance with no usable start yields no onsets at all, so it is dropped.
    if (icaltime_is_null_time(start))
        return std::nullopt;
    observance.onsets.push_back(onsetUtcMillis(start, observance.offsetFrom));
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY))
        addRuleOnsets(observance, p, start);
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        // An RDATE given as a period counts from the period's start.
        const icaltimetype at = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        if (!icaltime_is_null_time(at))
            observance.onsets.push_back(onsetUtcMillis(at, observance.offsetFrom));
    }
    // Sorting and removing duplicates keeps each observance's onsets strictly increasing, as
    // TimeArrayTimeZoneRule needs.
    std::sort(observance.onsets.begin(), observance.onsets.end());
    observance.onsets.erase(std::unique(observance.onsets.begin(), observance.onsets.end()), observance.onsets.end());
    return observance;
}

}  // namespace

std::optional<core::TimeZone> zoneFromVtimezone(const QString& tzid, icalcomponent* vtimezone) {
    std::vector<Observance> observances;
    for (icalcomponent* c = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        if (auto observance = readObservance(c))
            observances.push_back(std::move(*observance));
    }
    if (observances.empty())
        return std::nullopt;

    // Two observances may claim the same instant; the zone can only switch once there.
    std::map<double, size_t> owner;
    // emplace keeps the first observance listed for an instant, so a later one claiming the same
    // onset loses it.
    for (size_t i = 0; i < observances.size(); ++i)
        for (double onset : observances[i].onsets)
            owner.emplace(onset, i);
    // The owner of the earliest onset supplies the offset in force before any transition.
    const Observance& first = observances[owner.begin()->second];

    const icu::UnicodeString id = core::icu_string::copy(tzid);
    // RuleBasedTimeZone adopts the initial rule, and addTransitionRule adopts each added rule, so
    // none is deleted here.
    auto* initial = new icu::InitialTimeZoneRule(id, first.offsetFrom * 1000, 0);
    auto zone = std::make_unique<icu::RuleBasedTimeZone>(id, initial);
    UErrorCode status = U_ZERO_ERROR;
    for (size_t i = 0; i < observances.size(); ++i) {
        std::vector<UDate> times;
        // Each observance gets only the instants it owns. One left with none adds no rule, because
        // ICU rejects an empty time array.
        for (const auto& [onset, index] : owner)
            if (index == i)
                times.push_back(onset);
        if (times.empty())
            continue;
        const Observance& o = observances[i];
        // An observance without TZNAME is named after the TZID.
        const icu::UnicodeString name = core::icu_string::copy(o.name.isEmpty() ? tzid : o.name);
        zone->addTransitionRule(
            new icu::TimeArrayTimeZoneRule(name, o.rawOffset, o.dstSavings, times.data(),
                                           static_cast<int32_t>(times.size()), icu::DateTimeRule::UTC_TIME),
            status);
        // On failure the unique_ptr frees the zone and the rules it has adopted.
        if (U_FAILURE(status))
            return std::nullopt;
    }
    // ICU requires complete() before a rule-based zone gives offsets. It fails, for example, when
    // the rules do not form a consistent sequence.
    zone->complete(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return core::TimeZone::fromIcu(std::shared_ptr<const icu::TimeZone>(std::move(zone)));
}

}  // namespace platform::vdir
