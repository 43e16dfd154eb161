/*
 * Finds where an event takes place among recognised lines, walking lines and their segments in
 * reading order and returning the first hit with its line index. The patterns are compiled once
 * into one shared PlacePatterns. findAddress tries a street pattern first, then the platform's
 * data detector over the lines joined by line feeds. findVenue tries a whole "at …" segment, then
 * the quick-add parser. findPlaceLine looks for short capitalised names that hold a place word,
 * and the postcode pattern lets an address take in the line below it.
 */
#include "imageimport/extraction/PlaceFinder.h"

#include "core/CharacterClass.h"
#include "core/Locale.h"
#include "imageimport/extraction/LinePreparation.h"
#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/TitleCleanup.h"
#include "platform/datadetector/DataDetector.h"
#include "quickadd/NLParser.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

struct PlacePatterns {
    // Upper case matters outside the street type: "12 high street" is left to the detector.
    core::Regex address = patterns::compile(
        uR"(\b\d{1,5}[A-Za-z]?,?\s+(?:[\p{Lu}][\p{L}'’.\-]*\s+){0,4}(?i:Rd|Road|St|Street|Ave|Avenue|Ln|Lane|Blvd|Boulevard|Way|Dr|Drive|Pl|Place|Sq|Square|Ct|Court|Terrace|Row|Hill|Gardens|Grove|Close|Crescent|Parade|Walk|Mews|Highway|Hwy|Pkwy|Parkway|Strasse|Straße|Rue|Calle|Via)\b\.?(?:,\s*[\p{L}\d][\p{L}\d '’.\-]*)*)"_s);
    // The pattern is anchored at both ends, so the segment must be nothing but "at", "live at" or
    // "@" and a name of 2 to 40 characters: "live at The Jazz Cafe" gives "The Jazz Cafe".
    core::Regex venue = patterns::compile(uR"(^(?:live\s+)?(?:at|@)\s+(.{2,40})$)"_s, patterns::kCaseInsensitive);
    core::Regex lineBreak = patterns::compile(u"[\\n\\r\\x{0085}\\x{2028}\\x{2029}]"_s);
    // A whole line that goes on with the address above it: a postcode and its town
    // ("10999 Berlin", "Oxford OX1 2AB", "Springfield, IL 62704") or a postcode alone.
    core::Regex postcodeLine = patterns::compile(
        uR"(^(?:\d{4,5}\s+\p{Lu}[\p{L}\-]*(?:\s+\p{Lu}[\p{L}\-]*){0,2}|(?:\p{Lu}[\p{L}\-]*(?:\s+\p{Lu}[\p{L}\-]*){0,3},?\s+)?(?:[A-Z]{1,2}\d[A-Z\d]?\s*\d[A-Z]{2}|[A-Z]{2}\s+\d{5}(?:-\d{4})?))$)"_s);
    QSet<QString> placeWords{u"studio"_s,  u"studios"_s,  u"hall"_s,    u"centre"_s,  u"center"_s,     u"café"_s,
                             u"cafe"_s,    u"bar"_s,      u"club"_s,    u"theatre"_s, u"theater"_s,    u"park"_s,
                             u"church"_s,  u"hotel"_s,    u"restaurant"_s, u"gallery"_s, u"arena"_s,   u"stadium"_s,
                             u"library"_s, u"museum"_s,   u"house"_s,   u"pub"_s,     u"room"_s,       u"clinic"_s,
                             u"school"_s,  u"campus"_s,   u"market"_s,  u"kitchen"_s, u"bistro"_s,     u"tavern"_s,
                             u"lounge"_s,  u"venue"_s,    u"cinema"_s,  u"academy"_s};
};

// The patterns are built on first use and then shared; a function-local static is initialised
// once, even when several threads reach it together.
const PlacePatterns& shared() {
    static const PlacePatterns set;
    return set;
}

bool startsUpperCase(const QString& word) { return core::chars::isUppercase(core::chars::firstCodePoint(word)); }

// Spaces and commas both end a word here: "Royal Albert Hall, London". A sign between
// words ("Cut & Colour Studio") is no word.
QStringList placeWordsOf(const QString& segment) {
    QStringList words;
    for (const QString& piece : segment.split(u' ', Qt::SkipEmptyParts)) {
        for (const QString& word : piece.split(u',', Qt::SkipEmptyParts)) {
            // Only pieces that hold a letter or a digit count, so the "&" in "Cut & Colour Studio"
            // drops out instead of failing findPlaceLine's upper-case test.
            if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                words.append(word);
        }
    }
    return words;
}

}  // namespace

const core::Regex& PlaceFinder::venueRe() { return shared().venue; }

bool PlaceFinder::isPostcodeLine(const QString& text) {
    const QString trimmed = core::chars::trimmedOf(text, u" ,.");
    // "2027 Winter Tour" leads with its year.
    const auto year = patterns::asciiNumber(trimmed.left(4));
    // Only the first four characters are read. "2027 Winter Tour" gives 2027 followed by a space
    // and is refused. "10437 Berlin" gives 1043, which is no year, and goes on to the pattern.
    if (year && *year >= 1900 && *year < 2100 && (trimmed.size() == 4 || trimmed[4].isSpace()))
        return false;
    return shared().postcodeLine.matches(trimmed);
}

std::optional<Found> PlaceFinder::findAddress(const QStringList& lines, const platform::DataDetector* detector) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList segments = LinePreparation::segments(lines[i]);
        for (qsizetype s = 0; s < segments.size(); ++s) {
            const auto match = shared().address.firstMatch(segments[s]);
            if (!match)
                continue;
            QString text = core::chars::trimmedOf(match->captured(), u" ,.");
            // "4 Mill Lane" over "Oxford OX1 2AB": the address goes on where its line ends.
            const bool endsItsLine = s + 1 == segments.size() &&
                                     core::chars::trimmedOf(segments[s].mid(match->range().end()), u" ,.").isEmpty();
            if (endsItsLine && i + 1 < lines.size()) {
                const QString next = core::chars::trimmedBlanks(lines[i + 1]);
                if (shared().postcodeLine.matches(next))
                    text += u", "_s + next;
            }
            // The first matching segment wins; the detector is never asked once the pattern has
            // found something.
            return Found{text, static_cast<int>(i)};
        }
    }
    if (!detector)
        return std::nullopt;
    const QString joined = lines.join(u'\n');
    const auto matches = detector->matches(joined, platform::DataDetector::Kind::address);
    if (matches.empty())
        return std::nullopt;
    // Only the detector's first address is used; its line index is the number of line feeds before
    // it in the joined text.
    const core::TextRange range = matches.front().range;
    const auto firstLine = QStringView(joined).left(range.location).count(u'\n');
    const QStringList pieces = LinePreparation::split(joined.mid(range.location, range.length), shared().lineBreak);
    QStringList parts;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString trimmed = core::chars::trimmedBlanks(pieces[k]);
        // A place ends where its line ends: a next line goes on with it only as a whole
        // ("10435 Berlin"), never with the first word of what follows ("Read more").
        const qsizetype line = firstLine + k;
        // Every piece after the first must equal its whole trimmed line, so a detector range that
        // stops partway into a line ends the address before that piece.
        if (k > 0 && (line >= lines.size() || core::chars::trimmedBlanks(lines[line]) != trimmed))
            break;
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    const QString text = parts.join(u", "_s);
    // A detector hit on a street name with no number is refused, and so is a joined address longer
    // than 90 characters.
    if (core::chars::characterCount(text) > 90 || !core::chars::containsNumber(text))
        return std::nullopt;
    return Found{text, static_cast<int>(QStringView(joined).left(range.location).count(u'\n'))};
}

std::optional<Venue> PlaceFinder::findVenue(const QStringList& lines, core::Date now, const core::Calendar& calendar) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString& segment : LinePreparation::segments(lines[i])) {
            const auto match = shared().venue.firstMatch(segment);
            const auto name = match ? patterns::group(*match, 1) : std::nullopt;
            if (!name)
                continue;
            const QString trimmed = core::chars::trimmedOf(*name, u" .,!");
            // "at 7pm" is a time; "at !!" names nothing.
            if (trimmed.isEmpty() || core::chars::containsNumber(trimmed))
                continue;
            return Venue{TitleCleanup::titleCaseIfShouting(trimmed), static_cast<int>(i), segment};
        }
    }
    // The parser is built only when no "at" segment matched, and each line is parsed alone, so a
    // place is never read across two lines.
    const quickadd::NLParser parser{now, calendar, 3600, {},
                                    quickadd::NLParser::localePrefersMonthFirst(core::Locale::current())};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto parsed = parser.parse(lines[i]);
        if (!parsed || !parsed->location || core::chars::containsNumber(*parsed->location))
            continue;
        // A location of six or more words is passed over, and the search goes on to the next line.
        if (parsed->location->split(u' ', Qt::SkipEmptyParts).size() < 6)
            return Venue{TitleCleanup::titleCaseIfShouting(*parsed->location), static_cast<int>(i), lines[i]};
    }
    return std::nullopt;
}

std::optional<Found> PlaceFinder::findPlaceLine(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString& segment : LinePreparation::segments(lines[i])) {
            const QStringList words = placeWordsOf(segment);
            // A segment passes with one to six words, no digit anywhere, every word starting upper
            // case, and any word a place word once lower-cased: "Royal Festival Hall" passes on
            // "hall".
            if (words.isEmpty() || words.size() > 6 || core::chars::containsNumber(segment) ||
                !std::all_of(words.cbegin(), words.cend(), startsUpperCase))
                continue;
            if (std::any_of(words.cbegin(), words.cend(),
                            [](const QString& word) { return shared().placeWords.contains(word.toLower()); }))
                return Found{segment, static_cast<int>(i)};
        }
    }
    return std::nullopt;
}

}  // namespace imageimport
