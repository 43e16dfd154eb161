/*
 * Holds one set of compiled regexes and word lists, built on first use and read by the static
 * methods of TitleCleanup. findTrigger and labelledTitle scan lines for deadline phrases and
 * "Label: title" lines. cleanResidual strips empty brackets, then label words at both ends, from
 * left-over text. isName, titleCaseIfShouting, lowerFirstUnlessAcronym and appointmentNoun each
 * judge or reshape one phrase, and no call leaves state for the next.
 */
#include "imageimport/extraction/TitleCleanup.h"

#include "core/CharacterClass.h"
#include "imageimport/extraction/PatternSupport.h"

#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

struct TitlePatterns {
    core::Regex trigger = patterns::compile(
        uR"(\b(pay(?:ment)?\s+(?:by|before|due)|due(?:\s+(?:by|on|date))?|deadline|submit(?:\s+by)?|renew(?:al)?(?:\s+by)?|expir(?:es|y|ation|e)(?:\s+(?:on|date))?)\b)"_s,
        patterns::kCaseInsensitive);
    // Anchored at both ends, so the whole line must be the label and its title, and the title is 2
    // to 80 characters long.
    core::Regex titleLabel = patterns::compile(
        uR"(^(?:topic|subject|event|title|what|meeting|re)\s*:\s*(.{2,80})$)"_s, patterns::kCaseInsensitive);
    core::Regex boilerplate = patterns::compile(
        uR"(\b(confirm(?:ed|ation)?|reminder|dear|hi|hello|thank|thanks|invoice|account|receipt|order|phone|tel|email|www|http|passenger|boarding pass|unsubscribe|inviting you|join|meeting id|passcode|reply|sent from|copyright|©|ref(?:erence)?|amount|total|balance|page)\b)"_s,
        patterns::kCaseInsensitive);

    // Words that may stand at the edge of left-over text without being part of a name.
    QSet<QString> labelWords{u"time"_s,  u"date"_s,    u"when"_s,    u"where"_s,  u"doors"_s, u"venue"_s,
                             u"location"_s, u"starts"_s, u"start"_s, u"from"_s,   u"until"_s, u"till"_s,
                             u"at"_s,    u"on"_s,      u"by"_s,      u"@"_s,      u"for"_s,   u"and"_s,
                             u"the"_s,   u"open"_s,    u"opens"_s,   u"ends"_s,   u"to"_s,    u"-"_s,
                             u"–"_s,     u"—"_s,       u"pay"_s,     u"due"_s,    u"duration"_s, u"minutes"_s,
                             u"mins"_s,  u"is"_s,     u"are"_s};
    // Stay lower case inside a title.
    QSet<QString> smallWords{u"of"_s, u"the"_s, u"and"_s, u"at"_s, u"in"_s, u"on"_s,
                             u"for"_s, u"a"_s,  u"to"_s,  u"de"_s, u"du"_s};
    // The order matters: appointmentNoun returns the first of these found as a substring, so
    // "appointment" wins over "interview" in one text.
    QStringList appointmentNouns{u"appointment"_s, u"reservation"_s, u"consultation"_s,
                                 u"interview"_s,   u"viewing"_s,     u"check-up"_s};
};

// A function-local static, so the patterns are compiled once, on the first call, and every caller
// shares the same set.
const TitlePatterns& shared() {
    static const TitlePatterns set;
    return set;
}

bool isEdgeLabel(const QString& word) {
    // "Venue:" lowers and trims to "venue" and counts as a label; a lone "•" trims to empty and
    // counts as one too.
    const QString trimmed = core::chars::trimmedOf(word.toLower(), u":,.;!?·|•()[]");
    return trimmed.isEmpty() || shared().labelWords.contains(trimmed);
}

}  // namespace

const core::Regex& TitleCleanup::triggerRe() { return shared().trigger; }

const core::Regex& TitleCleanup::boilerplate() { return shared().boilerplate; }

std::optional<Trigger> TitleCleanup::findTrigger(const QStringList& lines, std::optional<int> preferLine) {
    // Lines are scanned in order; the first match is kept as a fallback, while a match on
    // preferLine returns at once, even if it comes later.
    std::optional<Trigger> first;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const core::RegexMatch& match : triggerRe().allMatches(lines[i])) {
            const Trigger trigger{match.captured(1), static_cast<int>(i)};
            if (preferLine && trigger.line == *preferLine)
                return trigger;
            if (!first)
                first = trigger;
        }
    }
    return first;
}

std::optional<QString> TitleCleanup::labelledTitle(const QStringList& lines) {
    for (const QString& line : lines) {
        const auto match = shared().titleLabel.firstMatch(line);
        if (!match)
            continue;
        // The capture may be only blanks ("Subject:   " leaves two spaces to the group); it then
        // trims to empty and the search goes on to the next line.
        const QString title = core::chars::trimmedBlanks(match->captured(1));
        if (!title.isEmpty())
            return title;
    }
    return std::nullopt;
}

QString TitleCleanup::titleCaseIfShouting(const QString& text) {
    const QString letters = core::chars::letters(text);
    // Fewer than four letters, or any letter not in capitals, leaves the text unchanged, so "BBC"
    // stays as it is.
    if (core::chars::characterCount(letters) < 4 || letters.toUpper() != letters)
        return text;
    // Splitting on spaces and joining again folds runs of spaces into one; the first word is
    // always capitalised, and small words elsewhere stay lower case.
    QStringList words = text.toLower().split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i == 0 || !shared().smallWords.contains(words[i]))
            words[i] = core::chars::capitalizedFirst(words[i]);
    }
    return words.join(u' ');
}

namespace {

// The text without bracket pairs that hold only white space: what is left of
// "Lena Morrow <lena@example.com>" once the address is taken out of it.
QString withoutEmptyBrackets(const QString& text) {
    static constexpr std::array<std::pair<char16_t, char16_t>, 3> kPairs{{{u'<', u'>'}, {u'(', u')'}, {u'[', u']'}}};
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        for (const auto& [open, close] : kPairs) {
            if (out[i] != QChar(open))
                continue;
            qsizetype j = i + 1;
            while (j < out.size() && out[j].isSpace())
                ++j;
            if (j < out.size() && out[j] == QChar(close))
                out.replace(i, j - i + 1, QString(j - i + 1, u' '));
        }
    }
    return out;
}

}  // namespace

bool TitleCleanup::isName(const QString& text) {
    const QStringList words = core::chars::splitAtWhitespace(text);
    const auto capitalised = [](const QString& word) {
        return core::chars::isUppercase(core::chars::firstCodePoint(word));
    };
    // "The Midnight Echoes" is a name, because "Midnight" is no label word; "Doors Open" is not,
    // because both words are label words.
    return words.size() >= 2 && capitalised(words.front()) && capitalised(words.back()) &&
           !std::all_of(words.cbegin(), words.cend(), isEdgeLabel);
}

QString TitleCleanup::cleanResidual(const QString& text) {
    const QStringList words = core::chars::splitAtWhitespace(withoutEmptyBrackets(text));
    qsizetype first = 0;
    qsizetype last = words.size();
    // "Venue: Royal Hall, doors" loses "Venue:" at the front and "doors" at the back, and the trim
    // below strips the trailing comma to give "Royal Hall".
    while (first < last && isEdgeLabel(words[first]))
        ++first;
    while (last > first && isEdgeLabel(words[last - 1]))
        --last;
    return core::chars::trimmedOf(words.mid(first, last - first).join(u' '), u" ,;:-–—·|");
}

QString TitleCleanup::lowerFirstUnlessAcronym(const QString& text) {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words) {
        // A word counts as an acronym only with two or more characters, no lower case and at least
        // one letter: "TV" stays, "A" is lowered.
        const bool acronym = core::chars::characterCount(word) >= 2 && word.toUpper() == word &&
                             core::chars::containsLetter(word);
        if (!acronym)
            word = word.toLower();
    }
    return words.join(u' ');
}

std::optional<QString> TitleCleanup::appointmentNoun(const QString& text) {
    const QString lower = text.toLower();
    for (const QString& noun : shared().appointmentNouns) {
        if (lower.contains(noun))
            return noun;
    }
    return std::nullopt;
}

}  // namespace imageimport
