#include "imageimport/extraction/LineScanner.h"

#include "core/CharacterClass.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/StatedZones.h"
#include "imageimport/extraction/TimeScanner.h"
#include "platform/datadetector/DataDetector.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

const quickadd::NLParser::Token* firstToken(const quickadd::NLParser::Result& result, quickadd::NLParser::TokenKind kind) {
    const auto it = std::find_if(result.tokens.cbegin(), result.tokens.cend(),
                                 [kind](const quickadd::NLParser::Token& token) { return token.kind == kind; });
    return it == result.tokens.cend() ? nullptr : &*it;
}

// A weekday's name and nothing else ("Friday", "SAT."): without a date, a time or a
// "next" beside it, a word of a sign, a mug or a texture the engine read letters into.
bool isWeekdayAlone(const QString& text) {
    static const QSet<QString> names{u"sun"_s,     u"sunday"_s,   u"mon"_s,  u"monday"_s,    u"tue"_s, u"tues"_s,
                                     u"tuesday"_s, u"wed"_s,      u"weds"_s, u"wednesday"_s, u"thu"_s, u"thur"_s,
                                     u"thurs"_s,   u"thursday"_s, u"fri"_s,  u"friday"_s,    u"sat"_s, u"saturday"_s};
    QString letters;
    for (const QChar c : text) {
        if (c.isLetter())
            letters += c.toLower();
        else if (!c.isPunct() && !c.isSpace())
            return false;
    }
    return names.contains(letters);
}

}  // namespace

LineScanner::LineScanner(const ExtractionContext& context, const platform::DataDetector* detector)
    : m_context(context),
      m_dates(context),
      m_parser{context.now, context.calendar, 3600, {}, context.monthFirst},
      m_detector(detector) {}

LineHits LineScanner::scan(const QString& line, int index, bool underServiceHours) const {
    LineHits hits;
    hits.dates = m_dates.scanDates(line, index);
    std::vector<StatedZones::Mention> zones = StatedZones::offsets(line);
    for (const StatedZones::Mention& zone : zones)
        hits.zones.push_back(zone.range);
    std::vector<core::TextRange> taken = hits.zones;
    for (const DateHit& hit : hits.dates)
        taken.push_back(hit.range);
    // Days and hours are a service's only where one is named, on the line or in the
    // heading above it: "Sat - Sun 10am - 4pm" under a fair's date is the fair's.
    const bool namesAService = TimeScanner::namesAService(line);
    if (namesAService || underServiceHours) {
        hits.openingHours = underServiceHours ? TimeScanner::hoursRows(line) : TimeScanner::openingHours(line);
        taken.insert(taken.end(), hits.openingHours.cbegin(), hits.openingHours.cend());
        hits.servesHours = namesAService || !hits.openingHours.empty();
    } else {
        hits.weekdayRanges = TimeScanner::openingHours(line);
    }
    // Read with its stroke-like 1s mended; the mended line keeps every character's place.
    hits.times = TimeScanner::scanTimes(TimeScanner::withOnesInTimes(line), index, taken);
    for (const TimeHit& hit : hits.times)
        taken.push_back(hit.range);
    // The days of a range are no day of their own: "Sat" there is not next Saturday.
    taken.insert(taken.end(), hits.weekdayRanges.cbegin(), hits.weekdayRanges.cend());

    // Blanking keeps the length, so the parser's ranges hold for the line as well.
    if (const auto parsed = m_parser.parse(LinePreparation::blank(line, taken)))
        addParsed(hits, *parsed, line, index);

    const std::vector<StatedZones::Mention> named = StatedZones::abbreviations(line, hits.times);
    zones.insert(zones.end(), named.cbegin(), named.cend());
    if (zones.empty())
        return hits;
    std::vector<StatedZone> meant;
    for (const StatedZones::Mention& zone : zones)
        meant.push_back(StatedZones::resolve(zone, m_context.calendar.timeZone(), m_context.now));
    for (const StatedZones::Mention& zone : named)
        hits.zones.push_back(zone.range);
    StatedZones::give(hits.times, zones, meant);
    if (hits.times.empty() && StatedZones::statesOnlyItsZone(line, zones, hits.dates))
        hits.lineZone = meant.front();
    return hits;
}

void LineScanner::addParsed(LineHits& hits, const quickadd::NLParser::Result& parsed, const QString& line,
                            int index) const {
    const core::Calendar& calendar = m_context.calendar;
    const bool hadDates = !hits.dates.empty();
    const bool hadTimes = !hits.times.empty();
    if (!hadTimes && parsed.hasTime) {
        const auto* token = firstToken(parsed, quickadd::NLParser::TokenKind::time);
        if (token && !LinePreparation::isWordedTimeInAName(line, token->range)) {
            TimeHit hit{token->range,
                        calendar.component(core::CalendarUnit::Hour, parsed.start),
                        calendar.component(core::CalendarUnit::Minute, parsed.start),
                        std::nullopt,
                        std::nullopt,
                        LinePreparation::label(token->range, line),
                        index};
            if (parsed.hasDuration) {
                hit.endHour = calendar.component(core::CalendarUnit::Hour, parsed.end);
                hit.endMinute = calendar.component(core::CalendarUnit::Minute, parsed.end);
            }
            hits.times.push_back(hit);
        }
    }
    if (!hadDates) {
        // A date of digits alone is one the patterns chose not to read.
        const auto* token = firstToken(parsed, quickadd::NLParser::TokenKind::date);
        if (token && core::chars::containsLetter(token->text) && (!isWeekdayAlone(token->text) || !hits.times.empty()))
            hits.dates.push_back({token->range, calendar.startOfDay(parsed.start), index, true, false});
    }
}

std::vector<DateHit> LineScanner::detectorDates(const QStringList& lines) const {
    std::vector<DateHit> hits;
    if (!m_detector)
        return hits;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        for (const auto& match : m_detector->matches(line, platform::DataDetector::Kind::date)) {
            if (!match.date)
                continue;
            // A bare number ("2025", "12.30") is not taken for a day.
            const QString text = line.mid(match.range.location, match.range.length);
            if (!core::chars::containsLetter(text) && !text.contains(u'/'))
                continue;
            if (isWeekdayAlone(text) && TimeScanner::scanTimes(line, 0, {}).empty())
                continue;
            core::Calendar system = core::Calendar::current();
            if (match.timeZone)
                system.setTimeZone(*match.timeZone);
            const core::DateComponents c = system.components(*match.date);
            if (!c.year || !c.month || !c.day)
                continue;
            // Through the extractor's calendar: a day that does not exist there is dropped.
            if (const auto day = m_dates.resolve(*c.day, *c.month, *c.year, std::nullopt))
                hits.push_back({match.range, *day, static_cast<int>(i), true, false});
        }
    }
    return hits;
}

}  // namespace imageimport
