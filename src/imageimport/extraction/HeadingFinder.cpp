#include "imageimport/extraction/HeadingFinder.h"

#include "core/CharacterClass.h"
#include "core/Locale.h"
#include "imageimport/extraction/FactFinders.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/PlaceFinder.h"
#include "imageimport/extraction/TitleCleanup.h"
#include "platform/datadetector/DataDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

// A column's heading stands out from its text by at least this much. Rows are measured
// by their tallest word, which has a capital or an ascender in nearly every row.
constexpr double kOwnHeadingInUsualHeights = 1.2;

qsizetype wordCount(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts).size(); }

void addRange(std::vector<core::TextRange>& ranges, qsizetype at, qsizetype length) {
    if (at >= 0 && length > 0)
        ranges.push_back({at, length});
}

double letterShare(const QString& text) {
    const qsizetype characters = core::chars::characterCount(text);
    return characters == 0 ? 0.0
                           : static_cast<double>(core::chars::characterCount(core::chars::letters(text))) / characters;
}

std::optional<QString> verbFor(const QString& trigger, bool hasAmount) {
    const QString lower = trigger.toLower();
    if (lower.startsWith(u"pay"))
        return u"Pay"_s;
    if (lower.startsWith(u"submit"))
        return u"Submit"_s;
    if (lower.startsWith(u"renew") || lower.startsWith(u"expir"))
        return u"Renew"_s;
    if (hasAmount)
        return u"Pay"_s;
    return std::nullopt;
}

}  // namespace

HeadingFinder::HeadingFinder(const ExtractionContext& context, const platform::DataDetector* detector)
    : m_scanner(context, detector),
      m_localeParser{context.now, context.calendar, 3600, {},
                     quickadd::NLParser::localePrefersMonthFirst(core::Locale::current())},
      m_detector(detector) {}

HeadingFinder::Residual HeadingFinder::residual(const QString& text, const std::optional<Found>& address,
                                                const std::optional<Venue>& venue) const {
    std::vector<core::TextRange> ranges;
    const LineHits hits = m_scanner.scan(text, 0);
    for (const DateHit& hit : hits.dates)
        ranges.push_back(hit.range);
    for (const TimeHit& hit : hits.times)
        ranges.push_back(hit.range);
    ranges.insert(ranges.end(), hits.openingHours.cbegin(), hits.openingHours.cend());
    ranges.insert(ranges.end(), hits.weekdayRanges.cbegin(), hits.weekdayRanges.cend());
    ranges.insert(ranges.end(), hits.zones.cbegin(), hits.zones.cend());
    for (const core::RegexMatch& match : FactFinders::amountRe().allMatches(text))
        ranges.push_back(match.range());
    if (m_detector) {
        for (const auto& link : m_detector->matches(text, platform::DataDetector::Kind::link))
            ranges.push_back(link.range);
    }
    // An empty address or venue name would stand for nothing in the text.
    if (address && !address->text.isEmpty())
        addRange(ranges, text.indexOf(address->text), address->text.size());
    if (venue && !venue->name.isEmpty())
        addRange(ranges, text.indexOf(venue->name, 0, Qt::CaseInsensitive), venue->name.size());

    const QString blanked = LinePreparation::blank(text, ranges);
    const auto parsed = m_localeParser.parse(blanked);
    // A name that holds a worded time keeps it: the parser would take it out of the title.
    const bool readSomething = parsed && std::any_of(parsed->tokens.cbegin(), parsed->tokens.cend(), [&](const auto& token) {
        return !LinePreparation::isWordedTimeInAName(blanked, token.range);
    });
    const QString remainder = readSomething ? parsed->title : blanked;
    Residual rest{TitleCleanup::cleanResidual(remainder), !ranges.empty(), !hits.openingHours.empty()};
    // Nothing was read in a name: its edge words are its own ("Open Air Cinema").
    if (!rest.hadTokens && !readSomething && TitleCleanup::isName(text))
        rest.text = core::chars::trimmedOf(text.simplified(), u" ,;:.!?-–—·|");
    rest.cutCleanly = rest.hadTokens && rest.text == core::chars::trimmedOf(remainder.simplified(), u" ,;:-–—·|");
    rest.afterAFact = !blanked.isEmpty() && blanked.front() == u' ' && !text.isEmpty() && text.front() != u' ';
    return rest;
}

namespace {

// "Open A  ir Cinema": a gap recognition put inside a word, a letter or two on one side
// of it and a lower-case letter after it, is no border between two segments.
QString withStrayGapsClosed(const QString& text) {
    static const core::Regex gap = patterns::compile(uR"((?<=\p{L}) {2,}(?=\p{Ll}))"_s);
    QString result;
    qsizetype from = 0;
    for (const core::RegexMatch& match : gap.allMatches(text)) {
        const core::TextRange range = match.range();
        const QStringView before = QStringView(text).left(range.location);
        const QStringView after = QStringView(text).mid(range.end());
        const qsizetype leftWord = before.size() - (before.lastIndexOf(u' ') + 1);
        const qsizetype rightEnd = after.indexOf(u' ');
        const qsizetype rightWord = rightEnd < 0 ? after.size() : rightEnd;
        if (leftWord > 2 && rightWord > 2)
            continue;
        result += QStringView(text).mid(from, range.location - from);
        from = range.end();
    }
    return result + QStringView(text).mid(from);
}

// "ICE 578 to Hamburg Hbf", "Eurostar 9014 to Paris Nord": a service, its number and
// where it goes. A ticket's journey is what it is for.
const core::Regex& journeyRe() {
    static const core::Regex re = patterns::compile(uR"(\b\p{Lu}[\p{L}]{0,11}\s?\d{1,5}\s+to\s+\p{Lu})"_s);
    return re;
}

// "Please" of "Please pay by 28 December": a courtesy names nothing, no payee either.
bool isCourtesy(const QString& text) {
    static const core::Regex courtesy = patterns::compile(uR"(^(?:please|kindly)$)"_s, patterns::kCaseInsensitive);
    return courtesy.matches(text);
}

// Whether the segment ends with a question mark right after the rest taken from it.
bool asksAtItsEnd(const QString& segment, const QString& rest) {
    const QString trimmed = core::chars::trimmedBlanks(segment);
    return !rest.isEmpty() && !rest.endsWith(u'?') && trimmed.endsWith(u'?') &&
           core::chars::trimmedBlanks(trimmed.chopped(1)).endsWith(rest);
}

// The column the date stands in when that column has a heading of its own, a line
// taller than the column's usual text: a newsletter's article, an event's page beside
// a sidebar. The masthead across the page, however tall, names the page, not the
// event. None on a page of one column.
std::optional<int> headedColumn(const std::vector<RecognizedLine>& lines, std::optional<int> dateLine) {
    if (!dateLine || *dateLine < 0 || static_cast<size_t>(*dateLine) >= lines.size())
        return std::nullopt;
    const int column = lines[static_cast<size_t>(*dateLine)].column;
    if (column == 0)
        return std::nullopt;
    std::vector<double> heights;
    for (const RecognizedLine& line : lines) {
        if (line.column == column)
            heights.push_back(line.height);
    }
    std::sort(heights.begin(), heights.end());
    const double usual = heights[heights.size() / 2];
    return heights.back() >= kOwnHeadingInUsualHeights * usual ? std::optional(column) : std::nullopt;
}

}  // namespace

bool HeadingFinder::isLabelledRow(const QString& line, const std::vector<Residual>& rests) {
    // Only the recognizer's wide gap parts its pieces: a dot or a bar is a flyer's.
    if (rests.size() != 2 || line.contains(u'·') || line.contains(u'•') || line.contains(u'|'))
        return false;
    return std::any_of(rests.cbegin(), rests.cend(),
                       [](const Residual& rest) { return rest.hadTokens && rest.text.isEmpty(); });
}

double HeadingFinder::score(const Residual& rest, const QString& segment, Position at, bool besideAFact,
                            bool hasAddress) {
    const qsizetype n = wordCount(rest.text);
    double score = n == 1 ? 0.5 : n <= 6 ? 2.0 : n <= 9 ? 0.5 : -3.0;
    if (at.size)
        score += 3.0 * *at.size;
    if (at.dateLine)
        score -= 0.35 * std::abs(at.line - *at.dateLine);
    score -= 0.1 * at.line;
    // A hotline's or an office's hours name a service, never what the picture is about.
    if (TitleCleanup::boilerplate().matches(segment) || rest.openingHours)
        score -= 3.0;
    // A sentence's middle, unless a date at its start was all that came before.
    if (core::chars::isLowercase(core::chars::firstCodePoint(rest.text)) && !rest.afterAFact)
        score -= 0.75;
    if (rest.hadTokens && n < 5 && rest.cutCleanly)
        score += 0.5;
    if (letterShare(rest.text) < 0.6)
        score -= 2.0;
    if (rest.text.contains(u'@') || rest.text.contains(u'/'))
        score -= 2.0;
    if (!hasAddress && PlaceFinder::findPlaceLine({segment}))
        score -= 1.5;
    // "Your next appointment:" labels what follows it, as "Priya Raman" does the time the
    // mail was sent and "Basic charge" its amount.
    if (segment.endsWith(u':') || besideAFact)
        score -= 2.0;
    // "Please bring your numbers.": a sentence ends so, a name does not.
    if (rest.text.endsWith(u'.') || rest.text.endsWith(u'?'))
        score -= 1.0;
    if (journeyRe().matches(segment))
        score += 1.0;
    return score;
}

std::optional<QString> HeadingFinder::heading(const std::vector<RecognizedLine>& lines, std::optional<int> dateLine,
                                              const std::optional<Found>& address,
                                              const std::optional<Venue>& venue) const {
    if (lines.empty())
        return std::nullopt;
    const double maxHeight =
        std::max_element(lines.cbegin(), lines.cend(), [](const RecognizedLine& a, const RecognizedLine& b) {
            return a.height < b.height;
        })->height;
    const std::optional<int> column = headedColumn(lines, dateLine);
    std::optional<QString> held;
    bool heldAsks = false;
    double heldScore = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (column && lines[i].column != *column)
            continue;
        const Position at{static_cast<int>(i), maxHeight > 0 ? std::optional(lines[i].height / maxHeight) : std::nullopt,
                          dateLine};
        const QString text = withStrayGapsClosed(lines[i].text);
        const QStringList segments = LinePreparation::segments(text);
        std::vector<Residual> rests;
        rests.reserve(static_cast<size_t>(segments.size()));
        for (const QString& segment : segments)
            rests.push_back(residual(segment, address, venue));
        const bool labelledRow = isLabelledRow(text, rests);
        for (qsizetype k = 0; k < segments.size(); ++k) {
            const QString& segment = segments[k];
            const Residual& rest = rests[static_cast<size_t>(k)];
            if (venue && segment == venue->segment && PlaceFinder::venueRe().matches(segment))
                continue;
            if (address && (segment.contains(address->text) || address->text.contains(segment)))
                continue;
            // The town under an addressee's street, which the address finder may not have
            // joined to it: no bill is paid to "10437 Berlin".
            if (PlaceFinder::isPostcodeLine(segment))
                continue;
            if (rest.text.isEmpty() || wordCount(rest.text) == 0 || !core::chars::containsLetter(rest.text) ||
                isCourtesy(rest.text))
                continue;
            const double total = score(rest, segment, at, labelledRow && !rest.hadTokens, address.has_value());
            // On equal scores the earlier segment stays.
            if (!held || total > heldScore) {
                held = rest.text;
                heldScore = total;
                heldAsks = k + 1 == segments.size() && asksAtItsEnd(segment, rest.text);
            }
        }
    }
    if (!held)
        return std::nullopt;
    // "Who Killed Mr. Boddy?": a question that ends its line is the title whole.
    return TitleCleanup::titleCaseIfShouting(*held) + (heldAsks ? u"?"_s : QString());
}

QString HeadingFinder::reminderTitle(const Trigger& trigger, const QString& heading, const QStringList& lines,
                                     const std::optional<QString>& amount) const {
    const std::optional<QString> verb = verbFor(trigger.text, amount.has_value());

    QString rest;
    if (trigger.line >= 0 && trigger.line < lines.size()) {
        const QString& line = lines[trigger.line];
        const LineHits hits = m_scanner.scan(line, trigger.line);
        std::vector<core::TextRange> ranges;
        for (const DateHit& hit : hits.dates)
            ranges.push_back(hit.range);
        for (const TimeHit& hit : hits.times)
            ranges.push_back(hit.range);
        rest = LinePreparation::blank(line, ranges);
    }
    if (!trigger.text.isEmpty())
        rest.replace(trigger.text, u" "_s, Qt::CaseInsensitive);
    if (amount && !amount->isEmpty())
        rest.replace(*amount, u" "_s);
    std::vector<core::TextRange> amounts;
    for (const core::RegexMatch& match : FactFinders::amountRe().allMatches(rest))
        amounts.push_back(match.range());
    QString residual = TitleCleanup::cleanResidual(LinePreparation::blank(rest, amounts));
    if (isCourtesy(residual))
        residual.clear();

    const QString object = !residual.isEmpty() && wordCount(residual) <= 6 ? residual : heading;
    if (!verb)
        return object;
    if (object.isEmpty())
        return *verb;
    if (object.toLower().startsWith(verb->toLower()))
        return object;
    return *verb + u' ' + TitleCleanup::lowerFirstUnlessAcronym(object);
}

}  // namespace imageimport
