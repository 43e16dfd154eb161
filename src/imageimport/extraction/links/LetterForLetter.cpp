#include "imageimport/extraction/links/LetterForLetter.h"

#include "imageimport/extraction/links/LinkText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>

namespace imageimport::links {
namespace {

// Two glyphs the engine reads for one: "rn" for "m" above all.
struct GlyphPair {
    QStringView read;
    QChar meant;
};
constexpr std::array<GlyphPair, 4> kPairs{{{u"rn", u'm'}, {u"vv", u'w'}, {u"VV", u'W'}, {u"cl", u'd'}}};

std::optional<QChar> pairReadFor(QChar first, QChar second) {
    for (const GlyphPair& pair : kPairs) {
        if (pair.read[0] == first && pair.read[1] == second)
            return pair.meant;
    }
    return std::nullopt;
}

// What each way of laying the read characters on the link's costs: the likelier the
// reading, the less, so that the alignment of least cost is the likeliest account of
// how the link came from what was read.
constexpr int kOtherCase = 4;
constexpr int kLookAlike = 6;
constexpr int kPair = 7;
constexpr int kLeftOut = 10;
constexpr int kAdded = 10;
constexpr int kOtherCharacter = 25;
// Beyond this many cells the words are no link's.
constexpr qsizetype kLargestTable = 1 << 20;

int substitution(QChar read, QChar meant, const QString& alternatives) {
    if (read == meant)
        return 0;
    if (read.toLower() == meant.toLower())
        return kOtherCase;
    return mayHaveBeen(read, alternatives).contains(meant) ? kLookAlike : kOtherCharacter;
}

enum class Step : quint8 { same, pair, leftOut, added };

// One step of the alignment: the read characters it takes (one, two or none) and the
// character of the word it gives (none for one left out).
struct Move {
    Step step;
    qsizetype read = -1;
    qsizetype word = -1;
};

std::optional<std::vector<Move>> alignment(const QString& read, const std::vector<platform::LetterReading>& letters,
                                           const QString& word) {
    const qsizetype rows = read.size() + 1;
    const qsizetype columns = word.size() + 1;
    if (rows * columns > kLargestTable)
        return std::nullopt;
    std::vector<int> cost(static_cast<size_t>(rows * columns));
    const auto at = [columns](qsizetype i, qsizetype j) { return static_cast<size_t>(i * columns + j); };
    const auto alternativesOf = [&letters](qsizetype i) -> const QString& {
        return letters[static_cast<size_t>(i)].alternatives;
    };
    for (qsizetype i = 0; i < rows; ++i) {
        for (qsizetype j = 0; j < columns; ++j) {
            if (i == 0 && j == 0)
                continue;
            int best = std::numeric_limits<int>::max();
            if (i > 0 && j > 0)
                best = cost[at(i - 1, j - 1)] + substitution(read[i - 1], word[j - 1], alternativesOf(i - 1));
            if (i > 1 && j > 0 && pairReadFor(read[i - 2], read[i - 1]) == word[j - 1])
                best = std::min(best, cost[at(i - 2, j - 1)] + kPair);
            if (i > 0)
                best = std::min(best, cost[at(i - 1, j)] + kLeftOut);
            if (j > 0)
                best = std::min(best, cost[at(i, j - 1)] + kAdded);
            cost[at(i, j)] = best;
        }
    }
    std::vector<Move> moves;
    qsizetype i = read.size();
    qsizetype j = word.size();
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 &&
            cost[at(i, j)] == cost[at(i - 1, j - 1)] + substitution(read[i - 1], word[j - 1], alternativesOf(i - 1))) {
            moves.push_back({Step::same, --i, --j});
        } else if (i > 1 && j > 0 && pairReadFor(read[i - 2], read[i - 1]) == word[j - 1] &&
                   cost[at(i, j)] == cost[at(i - 2, j - 1)] + kPair) {
            i -= 2;
            moves.push_back({Step::pair, i, --j});
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + kLeftOut) {
            moves.push_back({Step::leftOut, --i, -1});
        } else {
            moves.push_back({Step::added, -1, --j});
        }
    }
    return std::vector<Move>(moves.rbegin(), moves.rend());
}

// Whether a letter of an open part may stand as it was read: read alike by both
// readings, or read surely where the second reading did not differ, or differed only by
// a character the form does not admit there.
bool heldAsRead(const platform::LetterReading& letter, QChar asRead, const LinkParts& parts, qsizetype place) {
    using Second = platform::LetterReading::SecondReading;
    if (letter.certain() || parts.isFixed(place))
        return true;
    // No form weighs what a second reading holds otherwise: the engine's own sureness.
    if (!parts.isFormed())
        return letter.confidence >= platform::LetterReading::kSure;
    // A glyph lost beside a letter read surely would have cut a part whose length the form
    // fixes, and the part is whole; a glyph of another descent than its letter's was read
    // for another.
    if (letter.second == Second::differs && letter.secondCharacter.isNull() && !letter.againstItsInk &&
        letter.confidence >= platform::LetterReading::kSure && parts.isOfFixedLength(place))
        return true;
    // Where either case is the same letter, a second reading in the other case is alike.
    if (letter.second == Second::differs && parts.isCaseless(place) &&
        letter.secondCharacter.toLower() == asRead.toLower())
        return true;
    return letter.second == Second::differs && letter.confidence >= platform::LetterReading::kSure &&
           !letter.secondCharacter.isNull() && !parts.admits(place, letter.secondCharacter);
}

// Glyphs of one shape in most faces, told apart by their size or not at all: a ring, a
// stroke.
bool ofOneShape(QChar a, QChar b) {
    static constexpr QStringView rings = u"0Oo";
    static constexpr QStringView strokes = u"lI1i|";
    return (rings.contains(a) && rings.contains(b)) || (strokes.contains(a) && strokes.contains(b));
}

// What else than `asRead` a letter read so may have been, of `readings`: what the engine
// weighed and no reading of three held (read alike at three sizes, the glyph came back as
// the one letter each time), what another reading held, and a glyph of the letter's own
// shape unless its ink told it apart. A twin of another shape ("2" and "Z", "8" and "B") or of another
// height ("c" and "C"), the engine tells by the glyph where it is sure of it.
QString othersInDoubt(const platform::LetterReading& letter, QChar asRead, const QString& readings, bool thrice) {
    const QString twins = glyphTwins(asRead);
    QString others;
    for (const QChar other : readings) {
        if (other == asRead || others.contains(other) || (letter.toldByInk && twins.contains(other)))
            continue;
        const bool weighed = letter.alternatives.contains(other) && !thrice;
        if (weighed || other == letter.secondCharacter || other == letter.thirdCharacter || ofOneShape(other, asRead))
            others += other;
    }
    return others;
}

// Whether the letter at `place` was read alike three times, in random letters: in a name
// the engine reads a word, alike at every size.
bool readThriceAlike(const platform::LetterReading& letter, const LinkParts& parts, qsizetype place) {
    return letter.readAlikeThrice() && parts.isRandom(place);
}

// Whether a letter read as `asRead` stands though the form admits another of what it may
// have been (`readings`): read surely, told by its ink or read alike three times, and not
// otherwise a second time; none of the others in doubt admitted.
bool toldFromTheOthers(const platform::LetterReading& letter, QChar asRead, const QString& readings,
                       const LinkParts& parts, qsizetype place) {
    const bool thrice = readThriceAlike(letter, parts, place);
    if ((letter.confidence < platform::LetterReading::kSure && !letter.toldByInk && !thrice) ||
        letter.second == platform::LetterReading::SecondReading::differs)
        return false;
    const QString others = othersInDoubt(letter, asRead, readings, thrice);
    return std::none_of(others.cbegin(), others.cend(), [&](QChar other) { return parts.admits(place, other); });
}

// How many different characters of `readings` the form admits at `place`; in either
// case one, where the case makes no difference.
qsizetype admittedAmong(const QString& readings, const LinkParts& parts, qsizetype place) {
    QString admitted;
    for (const QChar c : readings) {
        const QChar told = parts.isCaseless(place) ? c.toLower() : c;
        if (parts.admits(place, c) && !admitted.contains(told))
            admitted += told;
    }
    return admitted.size();
}

}  // namespace

QString mayHaveBeen(QChar c, const QString& weighed) {
    QString readings = QString(c) + glyphTwins(c);
    // What the engine weighed, and the characters whose glyphs are alike to that.
    for (const QChar other : weighed) {
        const QString alikes = QString(other) + glyphTwins(other);
        for (const QChar alike : alikes) {
            if (!readings.contains(alike))
                readings += alike;
        }
    }
    return readings;
}

bool isLetterForLetter(const ReadLink& read, const QString& word, qsizetype start, const LinkParts& parts) {
    const std::vector<platform::LetterReading> letters = platform::readingsOf(read.text, read.letters);
    const auto moves = alignment(read.text, letters, word);
    if (!moves)
        return false;
    const auto inLink = [&](qsizetype j) { return j >= start && j < start + parts.size(); };
    const auto certain = [&](qsizetype i) { return letters[static_cast<size_t>(i)].certain(); };
    // Whether a character of the link is given before and after a move: a character left
    // out there was left out of the link, not from the marks round it.
    std::vector<bool> linkBefore(moves->size() + 1, false);
    for (size_t k = 0; k < moves->size(); ++k)
        linkBefore[k + 1] = linkBefore[k] || inLink((*moves)[k].word);
    // Whether the characters of the link given right before and right after the move
    // `k` are of fixed parts.
    const auto fixedGiven = [&](auto from, auto to) {
        const auto given = std::find_if(from, to, [](const Move& move) { return move.word >= 0; });
        return given != to && inLink(given->word) && parts.isFixed(given->word - start);
    };
    const auto betweenFixed = [&](size_t k) {
        const auto at = moves->cbegin() + static_cast<std::ptrdiff_t>(k);
        return fixedGiven(std::make_reverse_iterator(at), moves->crend()) && fixedGiven(at + 1, moves->cend());
    };
    // Whether the read character at `i` and one beside it are two readings of one glyph:
    // glyphs alike, or either weighed for the other.
    const auto readTwiceBeside = [&](qsizetype i) {
        const auto alike = [&](qsizetype a, qsizetype b) {
            return b >= 0 && b < read.text.size() &&
                   (glyphTwins(read.text[a]).contains(read.text[b]) ||
                    letters[static_cast<size_t>(a)].alternatives.contains(read.text[b]) ||
                    letters[static_cast<size_t>(b)].alternatives.contains(read.text[a]));
        };
        return alike(i, i - 1) || alike(i, i + 1);
    };
    // Per character of the word, what else it may have been where that is in doubt.
    std::vector<QString> inDoubt(static_cast<size_t>(word.size()));
    bool linkAfter = false;
    for (size_t k = moves->size(); k-- > 0;) {
        const Move& move = (*moves)[k];
        const qsizetype place = move.word - start;
        switch (move.step) {
            case Step::same: {
                if (!inLink(move.word))
                    break;
                const QChar asRead = read.text[move.read];
                if (parts.isFixed(place) && parts.admits(place, asRead))
                    break;
                const platform::LetterReading& letter = letters[static_cast<size_t>(move.read)];
                QString weighed = letter.alternatives;
                for (const QChar other : {letter.secondCharacter, letter.thirdCharacter}) {
                    if (!other.isNull())
                        weighed += other;
                }
                // Of what the glyph may have been, the form admits one here: the letter read,
                // surely, or another where the engine was not sure of it. In a name the
                // engine reads words, and only what it weighed is in doubt.
                const QString readings = parts.isRandom(place) && letter.fromGlyph ? mayHaveBeen(asRead, weighed)
                                                                                   : QString(asRead) + weighed;
                const auto admitted = admittedAmong(readings, parts, place);
                if (asRead == word[move.word]) {
                    if (!parts.admits(place, asRead))
                        return false;
                    if (!heldAsRead(letter, asRead, parts, place))
                        return false;
                    if (admitted > 1 && !toldFromTheOthers(letter, asRead, readings, parts, place))
                        return false;
                    inDoubt[static_cast<size_t>(move.word)] =
                        othersInDoubt(letter, asRead, readings, readThriceAlike(letter, parts, place));
                    break;
                }
                // A letter read surely is mended only to what the engine weighed for it, what
                // the second reading holds there, or a character of a glyph alike to it or to
                // what it weighed, which the engine does not tell in random letters however
                // sure it is: an "L" it weighed as an "l" may be a "1".
                const bool twin = parts.isRandom(place) && letter.fromGlyph &&
                                  mayHaveBeen(asRead, letter.alternatives).contains(word[move.word]);
                if (certain(move.read) && !weighed.contains(word[move.word]) && !twin)
                    return false;
                if (!mayHaveBeen(asRead, weighed).contains(word[move.word]))
                    return false;
                if (admitted > 1)
                    return false;
                inDoubt[static_cast<size_t>(move.word)] = mayHaveBeen(asRead, weighed).remove(word[move.word]);
                break;
            }
            case Step::pair:
                // Where an open part stands, the two glyphs may as well be two.
                if (inLink(move.word) && (!parts.isFixed(place) || certain(move.read) || certain(move.read + 1)))
                    return false;
                break;
            case Step::leftOut:
                // Within a fixed part, what the service writes alike in every link stands on
                // both sides: a glyph read between them is none of the link's. Beside a
                // letter it was weighed against ("1l"), it is one glyph read twice.
                if (linkBefore[k] && linkAfter && certain(move.read) && !read.text[move.read].isSpace() &&
                    !betweenFixed(k) && !readTwiceBeside(move.read))
                    return false;
                break;
            case Step::added:
                if (inLink(move.word) && !parts.isFixed(place))
                    return false;
                break;
        }
        linkAfter = linkAfter || inLink(move.word);
    }
    // Each letter alone may be the one reading its form admits, and two in doubt together
    // another: "II" in an id of base64 may be "I1" or "ll", and each reading makes its text.
    constexpr qsizetype kJointReach = 3;
    const auto sameWhereCaseless = [&](QChar c, qsizetype j) {
        return parts.isCaseless(j - start) && c.toLower() == word[j].toLower();
    };
    for (qsizetype j = start; j < start + parts.size(); ++j) {
        const QString& here = inDoubt[static_cast<size_t>(j)];
        for (qsizetype q = j + 1; !here.isEmpty() && q <= j + kJointReach && q < start + parts.size(); ++q) {
            const QString& there = inDoubt[static_cast<size_t>(q)];
            for (const QChar c : here) {
                for (const QChar d : there) {
                    if (!sameWhereCaseless(c, j) && !sameWhereCaseless(d, q) &&
                        parts.admitsBoth(j - start, c, q - start, d))
                        return false;
                }
            }
        }
    }
    return true;
}

}  // namespace imageimport::links
