#include "imageimport/extraction/CandidateBuilder.h"

#include "core/CharacterClass.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/TimeScanner.h"
#include "imageimport/extraction/TitleCleanup.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

struct Scored {
    DateCandidate candidate;
    long long position = 0;  // line first, then column
    double score = 0;
};

struct EndTime {
    std::optional<size_t> date;
    int hour = 0;
    int minute = 0;
};

long long readingPosition(int line, core::TextRange range) {
    return static_cast<long long>(line) * 10000 + range.location;
}

// Equal days, hours and minutes make one proposal, whatever else differs.
using DuplicateKey = std::tuple<bool, double, int, int>;

DuplicateKey keyOf(const DateCandidate& c) {
    return {c.day.has_value(), c.day ? c.day->secondsSince1970() : -1.0, c.hour.value_or(-1), c.minute.value_or(-1)};
}

// Words a stamp is made of besides its date and time.
const QSet<QString>& stampWords() {
    static const QSet<QString> words{u"today"_s,     u"yesterday"_s, u"sent"_s,   u"received"_s, u"date"_s,
                                     u"datum"_s,     u"time"_s,      u"heute"_s,  u"gestern"_s,  u"gesendet"_s,
                                     u"delivered"_s, u"read"_s,      u"edited"_s, u"purchased"_s};
    return words;
}

// Words that may stand in a stamp without making one ("Today at 10:02", "um 10:05 Uhr").
const QSet<QString>& stampFillers() {
    static const QSet<QString> words{u"at"_s, u"on"_s, u"um"_s, u"uhr"_s, u"am"_s};
    return words;
}

// What a phone's status bar shows beside its clock: "82%", "5G", "LTE", "Wi-Fi".
bool isStatusToken(const QString& word) {
    static const core::Regex re =
        patterns::compile(uR"(^(?:\d{1,3}%|[2-5]g|lte|wi-?fi|vpn|e|h\+?)$)"_s, patterns::kCaseInsensitive);
    return re.matches(word);
}

// What a line holds besides its one moment, when it holds one.
struct MomentLine {
    const DateHit* date = nullptr;
    const TimeHit* time = nullptr;
    bool stampWord = false;  // "Sent", "Today", "Read" ...
    bool status = false;     // "5G", "82%" ...
};

// The line's one date or time, or both, with nothing but words of a stamp beside them;
// nothing for a line of other words, of a range or of several moments.
std::optional<MomentLine> momentLine(int line, const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                     const QString& text) {
    std::vector<const DateHit*> lineDates;
    std::vector<const TimeHit*> lineTimes;
    std::vector<core::TextRange> ranges;
    for (const DateHit& date : dates) {
        if (date.line == line) {
            lineDates.push_back(&date);
            ranges.push_back(date.range);
        }
    }
    for (const TimeHit& time : times) {
        if (time.line == line) {
            lineTimes.push_back(&time);
            ranges.push_back(time.range);
        }
    }
    // One moment, not a range: "9:00 - 13:00" is when something is open.
    if (lineDates.size() > 1 || lineTimes.size() > 1 || (lineTimes.empty() && lineDates.empty()) ||
        (!lineTimes.empty() && lineTimes.front()->endHour))
        return std::nullopt;
    MomentLine found{lineDates.empty() ? nullptr : lineDates.front(), lineTimes.empty() ? nullptr : lineTimes.front()};
    for (const QString& word : LinePreparation::blank(text, ranges).split(u' ', Qt::SkipEmptyParts)) {
        // A chat's ticks say that a message was read.
        const QString bare = core::chars::trimmedOf(word.toLower(), u":,.;·|•-–—()[]✓✔");
        if (bare.isEmpty() || stampFillers().contains(bare))
            continue;
        if (stampWords().contains(bare))
            found.stampWord = true;
        else if (isStatusToken(bare))
            found.status = true;
        else
            return std::nullopt;
    }
    return found;
}

// The candidate's clock read in `zone` on its day (today's for a time without one), as
// the reader's calendar shows that moment: "14:00 (UTC-05:00)" is 20:00 in Berlin, and
// "19:00 (UTC-06:00)" on a Friday is 02:00 on the Saturday.
void moveIntoOwnZone(DateCandidate& c, const core::TimeZone& zone, const core::Calendar& own, core::Date now) {
    if (!c.hour)
        return;
    const core::DateComponents written = own.components(c.day.value_or(own.startOfDay(now)));
    const core::Calendar there(zone, own.locale());
    const auto at = [&](int hour, int minute) {
        return there.date(
            {.year = written.year, .month = written.month, .day = written.day, .hour = hour, .minute = minute});
    };
    const std::optional<core::Date> start = at(*c.hour, c.minute.value_or(0));
    if (!start)
        return;
    std::optional<core::Date> end = c.endHour ? at(*c.endHour, c.endMinute.value_or(0)) : std::nullopt;
    if (end && *end <= *start)
        end = there.dateByAdding(core::CalendarUnit::Day, 1, *end);
    const core::DateComponents local = own.components(*start);
    if (c.day)
        c.day = own.startOfDay(*start);
    c.hour = local.hour;
    c.minute = local.minute;
    if (end) {
        const core::DateComponents localEnd = own.components(*end);
        c.endHour = localEnd.hour;
        c.endMinute = localEnd.minute;
    }
}

}  // namespace

CandidateBuilder::CandidateBuilder(ExtractionContext context) : m_context(std::move(context)) {}

QSet<int> CandidateBuilder::timestampLines(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                           const QStringList& lines) const {
    const core::Calendar& calendar = m_context.calendar;
    const core::Date today = calendar.startOfDay(m_context.now);
    QSet<int> stamps;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i);
        const std::optional<MomentLine> moment = momentLine(line, dates, times, lines[i]);
        if (!moment)
            continue;
        if (!moment->date && !moment->stampWord && !moment->status && line != 0)
            continue;
        if (!moment->time && !moment->stampWord)
            continue;
        const core::Date day = moment->date ? moment->date->day : today;
        const std::optional<core::Date> when =
            moment->time ? calendar.dateBySettingTime(moment->time->hour, moment->time->minute, 0, day) : day;
        if (when && *when <= m_context.now)
            stamps.insert(line);
    }
    return stamps;
}

QSet<int> CandidateBuilder::messageTimeLines(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                             const QStringList& lines) {
    QSet<int> alone;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto moment = momentLine(static_cast<int>(i), dates, times, lines[i]);
        if (moment && moment->time && !moment->date && !moment->stampWord && !moment->status && !moment->time->label)
            alone.insert(static_cast<int>(i));
    }
    // One is a poster's time under its date.
    if (alone.size() < 2)
        alone.clear();
    return alone;
}

std::optional<size_t> CandidateBuilder::dateFor(const TimeHit& time, const std::vector<DateHit>& dates,
                                                const QSet<int>& deadlineLines) {
    std::vector<size_t> sameLine;
    for (size_t i = 0; i < dates.size(); ++i) {
        if (dates[i].line == time.line)
            sameLine.push_back(i);
    }
    if (!sameLine.empty()) {
        for (auto it = sameLine.rbegin(); it != sameLine.rend(); ++it) {
            if (dates[*it].range.location < time.range.location)
                return *it;
        }
        return sameLine.front();
    }
    std::optional<size_t> nearest;
    long long nearestKey = 0;
    for (size_t i = 0; i < dates.size(); ++i) {
        const long long d = static_cast<long long>(dates[i].line) - time.line;
        if (std::llabs(d) >= 5 || deadlineLines.contains(dates[i].line))
            continue;
        // One line above (1) beats one below (2), which beats two above (3) ...
        const long long key = d > 0 ? 2 * d : 2 * std::llabs(d) - 1;
        if (!nearest || key < nearestKey) {
            nearest = i;
            nearestKey = key;
        }
    }
    return nearest;
}

double CandidateBuilder::score(const DateCandidate& c, bool explicitPast, bool deadline) {
    double total = 0.0;
    if (c.day)
        total += 4.0;
    if (c.hour)
        total += 2.0;
    if (!c.isRelative)
        total += 1.0;
    if (c.label)
        total += TimeScanner::secondaryLabels().contains(*c.label) ? -3.0 : 1.0;
    if (explicitPast)
        total -= 2.0;
    if (deadline)
        total += 2.0;
    return total;
}

std::vector<DateCandidate> CandidateBuilder::buildCandidates(const std::vector<DateHit>& dates,
                                                             const std::vector<TimeHit>& times,
                                                             const QStringList& lines,
                                                             const std::vector<bool>& preferred) const {
    QSet<int> deadlineLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (TitleCleanup::triggerRe().matches(lines[i]))
            deadlineLines.insert(static_cast<int>(i));
    }
    const core::Date today = m_context.calendar.startOfDay(m_context.now);
    // A message's own moment counts only where the text holds no other day.
    QSet<int> stamps = timestampLines(dates, times, lines);
    if (std::all_of(dates.cbegin(), dates.cend(), [&](const DateHit& d) { return stamps.contains(d.line); }))
        stamps.clear();
    QSet<int> keptApart = deadlineLines;
    keptApart.unite(stamps);
    stamps.unite(messageTimeLines(dates, times, lines));

    std::vector<std::optional<size_t>> pairedDates;
    pairedDates.reserve(times.size());
    std::set<size_t> stated;
    for (const TimeHit& t : times) {
        pairedDates.push_back(dateFor(t, dates, keptApart));
        if (pairedDates.back() && !stamps.contains(t.line))
            stated.insert(*pairedDates.back());
    }
    // A message's own time is of another line's day only where that line is the day alone,
    // a chat's separator or a programme's heading, and no message gives a time of its own.
    const auto dayAlone = [&](size_t idx) {
        const int line = dates[idx].line;
        const auto moment = momentLine(line, dates, times, lines.value(line));
        return moment && !moment->time;
    };
    for (size_t i = 0; i < times.size(); ++i) {
        const std::optional<size_t> idx = pairedDates[i];
        if (idx && stamps.contains(times[i].line) && dates[*idx].line != times[i].line &&
            (stated.contains(*idx) || !dayAlone(*idx)))
            pairedDates[i].reset();
    }

    std::vector<Scored> entries;
    std::vector<EndTime> endTimes;
    std::set<size_t> usedDates;
    for (size_t i = 0; i < times.size(); ++i) {
        const TimeHit& t = times[i];
        // A time in a zone that cannot be told is no moment: its day is proposed alone.
        if (t.zone && !t.zone->zone)
            continue;
        const std::optional<size_t> idx = pairedDates[i];
        const DateHit* paired = idx ? &dates[*idx] : nullptr;
        DateCandidate c;
        c.day = paired ? std::optional(paired->day) : std::nullopt;
        c.hour = t.hour;
        c.minute = t.minute;
        if (t.label && TimeScanner::endLabels().contains(*t.label)) {
            if (t.zone)
                moveIntoOwnZone(c, *t.zone->zone, m_context.calendar, m_context.now);
            endTimes.push_back({idx, c.hour.value_or(t.hour), c.minute.value_or(t.minute)});
            continue;
        }
        if (idx)
            usedDates.insert(*idx);
        c.endHour = t.endHour;
        c.endMinute = t.endMinute;
        if (t.zone)
            moveIntoOwnZone(c, *t.zone->zone, m_context.calendar, m_context.now);
        c.label = t.label;
        c.isRelative = paired && paired->isRelative;
        c.dayInDoubt = paired && paired->weekdayDisagrees;
        c.line = t.line;
        // A moment earlier today is as past as yesterday: a mail's header of this morning
        // is not the meeting it announces.
        const std::optional<core::Date> start = c.start(m_context.calendar);
        const bool explicitPast = paired && start && *start < m_context.now;
        const bool deadline = deadlineLines.contains(paired ? paired->line : t.line);
        entries.push_back({c, readingPosition(t.line, t.range), score(c, explicitPast, deadline)});
    }
    for (size_t i = 0; i < dates.size(); ++i) {
        if (usedDates.contains(i))
            continue;
        const DateHit& d = dates[i];
        DateCandidate c;
        c.day = d.day;
        c.isRelative = d.isRelative;
        c.dayInDoubt = d.weekdayDisagrees;
        c.line = d.line;
        entries.push_back({c, readingPosition(d.line, d.range), score(c, d.day < today, deadlineLines.contains(d.line))});
    }

    QSet<core::Date> timedDays;
    for (const Scored& e : entries) {
        if (e.candidate.hour && e.candidate.day)
            timedDays.insert(*e.candidate.day);
    }
    std::vector<Scored> kept;
    std::set<DuplicateKey> seen;
    for (const Scored& e : entries) {
        const DateCandidate& c = e.candidate;
        if (!c.hour && c.day && timedDays.contains(*c.day))
            continue;
        if (!seen.insert(keyOf(c)).second)
            continue;
        kept.push_back(e);
    }
    if (kept.empty())
        return {};

    // Only a date counts there: a bare time of the heading's column (a chat message's
    // "09:14") is no reason to pass over a day found beside it.
    const auto isPreferred = [&](const Scored& e) {
        const auto line = static_cast<size_t>(e.candidate.line);
        return e.candidate.day && line < preferred.size() && preferred[line];
    };
    const bool anyPreferred = std::any_of(kept.cbegin(), kept.cend(), isPreferred);
    const auto isStamp = [&](const Scored& e) { return stamps.contains(e.candidate.line); };
    const bool anyNotStamp = std::any_of(
        kept.cbegin(), kept.cend(), [&](const Scored& e) { return !isStamp(e) && (!anyPreferred || isPreferred(e)); });
    std::optional<size_t> best;
    for (size_t i = 0; i < kept.size(); ++i) {
        if ((anyPreferred && !isPreferred(kept[i])) || (anyNotStamp && isStamp(kept[i])))
            continue;
        if (!best || kept[i].score > kept[*best].score ||
            (kept[i].score == kept[*best].score && kept[i].position < kept[*best].position))
            best = i;
    }
    DateCandidate first = kept[*best].candidate;
    if (first.hour && !first.endHour) {
        for (const EndTime& end : endTimes) {
            const std::optional<core::Date> endDay = end.date ? std::optional(dates[*end.date].day) : std::nullopt;
            if (!end.date || endDay == first.day) {
                first.endHour = end.hour;
                first.endMinute = end.minute;
                break;
            }
        }
    }
    // After the best, reading order alone: scores no longer count.
    std::vector<size_t> rest;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i != *best)
            rest.push_back(i);
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [&kept](size_t a, size_t b) { return kept[a].position < kept[b].position; });

    std::vector<DateCandidate> result;
    result.reserve(kept.size());
    result.push_back(first);
    for (const size_t i : rest)
        result.push_back(kept[i].candidate);
    for (size_t i = 0; i < result.size(); ++i)
        result[i].id = static_cast<int>(i);
    return result;
}

}  // namespace imageimport
