#include "imageimport/extraction/TimeScanner.h"

#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/StatedZones.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

using patterns::asciiNumber;
using patterns::group;

// A weekday range and the time range after it, then perhaps further days with their
// times ("Mon–Fri 8:00–18:00, Sa 9:00–14:00"). English and the two-letter German days.
// White space is taken whole where it stands (possessive): split between two runs of
// it, a long gap made the search quadratic.
QString openingHoursPattern() {
    const QString day =
        uR"((?:mon(?:day)?|tue(?:s(?:day)?)?|wed(?:nesday)?|thu(?:r(?:s(?:day)?)?)?|fri(?:day)?|sat(?:urday)?|sun(?:day)?|mo|di|mi|do|fr|sa|so)\.?(?!\p{L}))"_s;
    const QString to = uR"(\s*+(?:-|–|—|to|until|till|through|thru)\s*+)"_s;
    const QString time = uR"(\d{1,2}(?:[:.h]\d{2})?\s*+(?:a\.?m\.?|p\.?m\.?)?)"_s;
    const QString times = time + to + time;
    const QString more = uR"((?:\s*+[,;/&]?\s*+(?:and\s++)?(?:)"_s + day + u"(?:"_s + to + day + uR"()?[\s,:]*+)?)"_s +
                         times + u")*"_s;
    return uR"(\b)"_s + day + to + day + uR"([\s,:]*+(?:from\s++)?)"_s + times + more;
}

// A day or a range of days at a line's start and a time range after it: one row of a
// table of hours ("Sat 7:00 - 13:00", "Sa 9–14") under its heading.
QString hoursRowPattern() {
    const QString day =
        uR"((?:mon(?:day)?|tue(?:s(?:day)?)?|wed(?:nesday)?|thu(?:r(?:s(?:day)?)?)?|fri(?:day)?|sat(?:urday)?|sun(?:day)?|mo|di|mi|do|fr|sa|so)\.?(?!\p{L}))"_s;
    const QString to = uR"(\s*+(?:-|–|—|to|until|till|through|thru)\s*+)"_s;
    const QString time = uR"(\d{1,2}(?:[:.h]\d{2})?\s*+(?:a\.?m\.?|p\.?m\.?)?)"_s;
    return uR"(^\s*+)"_s + day + u"(?:"_s + to + day + uR"()?[\s,:]*+(?:from\s++)?)"_s + time + to + time;
}

struct TimePatterns {
    // Here and in `time24`, a colon after a word may join a time to it, as tight print is
    // read ("SAT14MAR:20:00"); after a number it makes the time the tail of a longer one
    // ("14:30:00").
    core::Regex range24 = patterns::compile(
        uR"((?<![\d.])(?<![\d.]:)\b([01]?\d|2[0-3])[:h]([0-5]\d)\s*(?:-|–|—|to|until|till)\s*)"
        uR"(([01]?\d|2[0-3])[:h]([0-5]\d)\b)"_s,
        patterns::kCaseInsensitive);
    core::Regex range12 = patterns::compile(
        uR"((?<![\d:.])\b(\d{1,2})(?:[:.]([0-5]\d))?\s*(a\.?m\.?|p\.?m\.?)?\s*(?:-|–|—|to|until|till)\s*(\d{1,2})(?:[:.]([0-5]\d))?\s*(a\.?m\.?|p\.?m\.?)(?![a-z]))"_s,
        patterns::kCaseInsensitive);
    core::Regex time12 = patterns::compile(
        uR"((?<![\d:.£$€])\b(\d{1,2})(?:[:.]([0-5]\d))?\s*(a\.?m\.?|p\.?m\.?)(?![a-z]))"_s, patterns::kCaseInsensitive);
    // Refuses a time followed by a meridiem ("19:30pm" is no time at all), but only a
    // real one: "14:30 AMS" names an airport.
    core::Regex time24 = patterns::compile(
        uR"((?<![\d.£$€])(?<![\d.]:)\b([01]?\d|2[0-3])[:h]([0-5]\d)\b(?![:.]?\d))"
        uR"((?!\s*(?:a\.?m\.?|p\.?m\.?)(?![a-z])))"_s,
        patterns::kCaseInsensitive);
    core::Regex noon = patterns::compile(uR"(\b(noon|midday)\b)"_s, patterns::kCaseInsensitive);
    core::Regex openingHours = patterns::compile(openingHoursPattern(), patterns::kCaseInsensitive);
    core::Regex hoursRow = patterns::compile(hoursRowPattern(), patterns::kCaseInsensitive);
    // Who is open or answers in the hours beside it: a hotline, an office, a shop.
    core::Regex service = patterns::compile(
        uR"(\b(?:hotline|helpline|call\s+(?:us|centre|center)|contact\s+us|phone|telephone|tel|lines?\s+(?:are\s+)?open|)"
        uR"((?:office|opening|open|business|service|support|visiting|surgery|consulting|reception|shop|store|counter|desk)\s+hours|)"
        uR"(hours\s+of\s+(?:business|operation)|open(?:ing)?\s+times|customer\s+(?:services?|care|support)|box\s+office|)"
        uR"(reception|we(?:'|’)?re\s+open|öffnungszeiten|sprechzeiten|servicezeiten|geschäftszeiten|kundenservice|)"
        uR"(erreichbar|geöffnet)\b)"_s,
        patterns::kCaseInsensitive);
    // A word shaped like a time whose 1s may have been read as strokes: an hour, then a
    // minute after a colon or a full stop, then a meridiem, each but the hour optional.
    core::Regex strokeTime = patterns::compile(
        uR"((?<![\p{L}\p{N}|])([0-9lI|]{1,2})(?:([:.])([0-9lI|]{2}))?(\s?)(a\.?m\.?|p\.?m\.?)?(?![\p{L}\p{N}|]))"_s,
        patterns::kCaseInsensitive);
};

const TimePatterns& shared() {
    static const TimePatterns set;
    return set;
}

struct Clock {
    int hour = 0;
    int minute = 0;
    std::optional<int> endHour;
    std::optional<int> endMinute;
};

bool isAfternoon(const QString& meridiem) { return meridiem.front().toLower() == u'p'; }

std::optional<Clock> read24(const core::RegexMatch& m, bool isRange) {
    const auto hour = asciiNumber(group(m, 1));
    const auto minute = asciiNumber(group(m, 2));
    if (!hour || !minute || *hour >= 24)
        return std::nullopt;
    if (!isRange)
        return Clock{*hour, *minute, {}, {}};
    const auto endHour = asciiNumber(group(m, 3));
    const auto endMinute = asciiNumber(group(m, 4));
    if (!endHour || !endMinute)
        return std::nullopt;
    return Clock{*hour, *minute, endHour, endMinute};
}

// An optional minute that does not read counts as :00.
int minuteOf(const core::RegexMatch& m, int index) { return asciiNumber(group(m, index)).value_or(0); }

std::optional<Clock> read12Range(const core::RegexMatch& m) {
    const auto startHour = asciiNumber(group(m, 1));
    const auto endHour = asciiNumber(group(m, 4));
    const auto endMeridiem = group(m, 6);
    if (!startHour || !endHour || !endMeridiem || *startHour < 1 || *startHour > 12 || *endHour < 1 || *endHour > 12)
        return std::nullopt;
    const int startMinute = minuteOf(m, 2);
    const int endMinute = minuteOf(m, 5);
    const int end = LinePreparation::hour12(*endHour, endMeridiem);

    int start = 0;
    if (const auto startMeridiem = group(m, 3)) {
        start = LinePreparation::hour12(*startHour, startMeridiem);
    } else {
        // "7-9pm" shares the end's meridiem; "11-1pm" cannot, and crosses noon.
        start = LinePreparation::hour12(*startHour, endMeridiem);
        if (start * 60 + startMinute >= end * 60 + endMinute)
            start = LinePreparation::hour12(*startHour, isAfternoon(*endMeridiem) ? u"am"_s : u"pm"_s);
    }
    return Clock{start, startMinute, end, endMinute};
}

std::optional<Clock> read12(const core::RegexMatch& m) {
    const auto hour = asciiNumber(group(m, 1));
    if (!hour || *hour < 1 || *hour > 12)
        return std::nullopt;
    return Clock{LinePreparation::hour12(*hour, group(m, 3)), minuteOf(m, 2), {}, {}};
}

bool isStroke(QChar c) { return c == u'l' || c == u'I' || c == u'|'; }

QString withOnes(const QString& text) {
    QString ones = text;
    for (QChar& c : ones) {
        if (isStroke(c))
            c = u'1';
    }
    return ones;
}

// Whether a word the stroke pattern matched is a time once its strokes are 1s.
bool isStrokeTime(const core::RegexMatch& m) {
    const QString hour = m.captured(1);
    const QString minute = m.captured(3);
    const QString meridiem = m.captured(5);
    const bool hasStroke =
        std::any_of(hour.cbegin(), hour.cend(), isStroke) || std::any_of(minute.cbegin(), minute.cend(), isStroke);
    // "1.30" is no time without a meridiem; "Room I2" is none without either.
    if (!hasStroke || (meridiem.isEmpty() && m.captured(2) != u":"))
        return false;
    const bool hasDigit = std::any_of(hour.cbegin(), hour.cend(), [](QChar c) { return c.isDigit(); }) ||
                          std::any_of(minute.cbegin(), minute.cend(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit) {
        // "lpm" is 1pm; "I am", "IAM" and "ll am" are words.
        if (hour.size() != 1 || minute.size() != 0 || !m.captured(4).isEmpty() ||
            (hour == u"I" && meridiem.startsWith(u'a', Qt::CaseInsensitive)))
            return false;
    }
    const auto hours = asciiNumber(withOnes(hour));
    const auto minutes = minute.isEmpty() ? std::optional(0) : asciiNumber(withOnes(minute));
    if (!hours || !minutes || *minutes > 59)
        return false;
    return meridiem.isEmpty() ? *hours <= 23 : *hours >= 1 && *hours <= 12;
}

}  // namespace

QString TimeScanner::withOnesInTimes(const QString& text) {
    if (!std::any_of(text.cbegin(), text.cend(), isStroke))
        return text;
    QString result = text;
    for (const core::RegexMatch& m : shared().strokeTime.allMatches(text)) {
        if (!isStrokeTime(m))
            continue;
        for (const int group : {1, 3}) {
            const core::TextRange range = m.range(group);
            if (range.location >= 0)
                result.replace(range.location, range.length, withOnes(text.mid(range.location, range.length)));
        }
    }
    return result;
}

std::vector<core::TextRange> TimeScanner::zones(const QString& text) {
    std::vector<core::TextRange> ranges;
    for (const StatedZones::Mention& zone : StatedZones::offsets(text))
        ranges.push_back(zone.range);
    return ranges;
}

std::vector<core::TextRange> TimeScanner::openingHours(const QString& text) {
    std::vector<core::TextRange> ranges;
    for (const core::RegexMatch& m : shared().openingHours.allMatches(text))
        ranges.push_back(m.range());
    return ranges;
}

bool TimeScanner::namesAService(const QString& text) {
    return shared().service.matches(text);
}

std::vector<core::TextRange> TimeScanner::hoursRows(const QString& text) {
    std::vector<core::TextRange> ranges = openingHours(text);
    if (const auto row = shared().hoursRow.firstMatch(text);
        row && std::none_of(ranges.cbegin(), ranges.cend(),
                            [&](core::TextRange range) { return patterns::overlaps(range, row->range()); }))
        ranges.insert(ranges.begin(), row->range());
    return ranges;
}

std::vector<TimeHit> TimeScanner::scanTimes(const QString& text, int line,
                                            const std::vector<core::TextRange>& excluding) {
    std::vector<core::TextRange> taken = excluding;
    const std::vector<core::TextRange> offsets = zones(text);
    taken.insert(taken.end(), offsets.cbegin(), offsets.cend());
    std::vector<TimeHit> hits;
    const auto scan = [&](const core::Regex& pattern, auto read) {
        for (const core::RegexMatch& m : pattern.allMatches(text)) {
            const std::optional<Clock> clock = read(m);
            if (!clock)
                continue;
            const core::TextRange range = m.range();
            if (std::any_of(taken.cbegin(), taken.cend(),
                            [range](core::TextRange other) { return patterns::overlaps(range, other); }))
                continue;
            taken.push_back(range);
            hits.push_back({range, clock->hour, clock->minute, clock->endHour, clock->endMinute,
                            LinePreparation::label(range, text), line});
        }
    };
    scan(shared().range24, [](const core::RegexMatch& m) { return read24(m, true); });
    scan(shared().range12, read12Range);
    scan(shared().time12, read12);
    scan(shared().time24, [](const core::RegexMatch& m) { return read24(m, false); });
    scan(shared().noon, [&text](const core::RegexMatch& m) {
        return LinePreparation::isWordedTimeInAName(text, m.range()) ? std::nullopt
                                                                     : std::optional<Clock>(Clock{12, 0, {}, {}});
    });

    std::stable_sort(hits.begin(), hits.end(),
                     [](const TimeHit& a, const TimeHit& b) { return a.range.location < b.range.location; });
    return hits;
}

const QSet<QString>& TimeScanner::secondaryLabels() {
    static const QSet<QString> set{u"Doors"_s, u"Boarding"_s, u"Check-in"_s, u"Gate closes"_s};
    return set;
}

const QSet<QString>& TimeScanner::endLabels() {
    static const QSet<QString> set{u"Ends"_s, u"Arrives"_s};
    return set;
}

}  // namespace imageimport
