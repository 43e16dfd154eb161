#include "store/EditReplacements.h"

#include "core/Calendar.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace store {

namespace {

constexpr int kDay = 86400;

std::optional<core::Date> occurrenceOf(const model::ODEvent& event) {
    const std::optional<double> seconds = model::ODEvent::parseID(event.id).seconds;
    // A number that is no date names no occurrence.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > 1e12)
        return std::nullopt;
    return core::Date(*seconds);
}

// Where an edit that moved the occurrence at `from` to `to` moves the one at `at`: as many calendar days on, at its
// time of day moved as far. Counted on the wall clock, as a series repeats, so that a change of summer time between
// the two moves neither by an hour.
std::optional<core::Date> movedAlike(const core::Calendar& calendar, core::Date from, core::Date to, core::Date at) {
    const auto timeOfDay = [&](core::Date date) {
        const core::DateComponents wall = calendar.components(date);
        return wall.hour.value_or(0) * 3600 + wall.minute.value_or(0) * 60 + wall.second.value_or(0);
    };
    const int time = timeOfDay(at) + timeOfDay(to) - timeOfDay(from);
    const int days = calendar.daysBetween(from, to) + (time < 0 ? -1 : time / kDay);
    const int within = (time % kDay + kDay) % kDay;
    const std::optional<core::Date> day = calendar.dateByAdding(core::CalendarUnit::Day, days, at);
    if (!day)
        return std::nullopt;
    return calendar.dateBySettingTime(within / 3600, within / 60 % 60, within % 60, *day);
}

}  // namespace

std::vector<ReplacedEvent> editReplacements(const std::vector<model::ODEvent>& loaded, const model::ODEvent& edited,
                                            const model::ODEvent& made, model::EditSpan span,
                                            const platform::EventStore& events) {
    std::vector<ReplacedEvent> replaced{{edited, made}};
    const std::optional<core::Date> from = occurrenceOf(edited);
    const std::optional<core::Date> to = occurrenceOf(made);
    if (span != model::EditSpan::futureEvents || !from || !to)
        return replaced;
    const core::Calendar calendar(edited.timeZone.value_or(core::TimeZone::current()), core::Locale::current());
    struct Wanted {
        const model::ODEvent* was = nullptr;
        core::Date at;
    };
    std::vector<Wanted> wanted;
    for (const model::ODEvent& event : loaded) {
        if (event.alarmMoments.empty() || event.eventIdentifier != edited.eventIdentifier)
            continue;
        const std::optional<core::Date> at = occurrenceOf(event);
        if (!at || !(*at > *from))
            continue;
        if (const std::optional<core::Date> moved = movedAlike(calendar, *from, *to, *at))
            wanted.push_back({&event, *moved});
    }
    if (wanted.empty())
        return replaced;
    const auto [earliest, latest] =
        std::minmax_element(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.at < b.at; });
    // A day either side takes in an occurrence moved within its day apart from its series.
    const std::vector<platform::PlatformEvent> found =
        events.eventsOfItems(earliest->at - kDay, latest->at + kDay, std::nullopt, {made.eventIdentifier});
    QHash<QString, const platform::PlatformEvent*> byID;
    for (const platform::PlatformEvent& event : found)
        byID.insert(model::ODEvent::idOf(event), &event);
    for (const Wanted& want : wanted)
        if (const platform::PlatformEvent* now = byID.value(model::ODEvent::makeID(made.eventIdentifier, want.at)))
            replaced.push_back({*want.was, model::ODEvent::fromPlatform(*now)});
    return replaced;
}

}  // namespace store
