#include "platform/textrecognition/LetterDoubts.h"

#include "platform/textrecognition/GlyphInk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace platform::recognition {
namespace {

struct JoinedLine {
    QString text;
    std::vector<std::pair<size_t, qsizetype>> letterAt;
};

// The words' texts joined, and for each character the word and the letter it is. The
// spaces between words are no letters: two readings that part a link's words elsewhere
// still read its letters alike.
JoinedLine joinedOf(const std::vector<ReadWord>& words) {
    JoinedLine line;
    for (size_t w = 0; w < words.size(); ++w) {
        line.text += words[w].text;
        for (qsizetype k = 0; k < words[w].text.size(); ++k)
            line.letterAt.emplace_back(w, k);
    }
    return line;
}

// Two characters the engine reads for one glyph's shape: a ring ("O" and "0"), a stroke
// ("l" and "1"), an "S" and a "5". Not a letter in both its cases: a small letter beside
// its capital ("sS") is as often two glyphs.
bool ofOneGlyph(QChar a, QChar b) {
    static constexpr std::array<QStringView, 4> shapes{u"0Oo", u"1lIi|", u"5Ss", u"8B"};
    return a.toLower() != b.toLower() && std::any_of(shapes.cbegin(), shapes.cend(), [&](QStringView shape) {
               return shape.contains(a) && shape.contains(b);
           });
}

// Beyond this many cells the lines are no link's, and are not weighed letter by letter.
constexpr qsizetype kLargestTable = 1 << 20;

// How the second reading holds each character of the first: alike, in its place one
// other character, or otherwise (the character left out, or a letter or a digit beside
// it that the first reading lacks).
struct Held {
    bool alike = false;
    QChar instead;
    // Nothing of the second reading stands on the character.
    bool leftOut = false;
    // Where `alike`, the character of the second reading that holds it.
    qsizetype at = -1;
};

// `readAsTwo` tells, per character of `kept`, a letter its ink told that the engine may read as
// two with a stroke: a dotted "i", a "t" whose stem its bar crosses.
std::vector<Held> heldBy(const QString& kept, const std::vector<bool>& readAsTwo, const QString& other) {
    const qsizetype rows = kept.size() + 1;
    const qsizetype columns = other.size() + 1;
    std::vector<Held> held(static_cast<size_t>(kept.size()));
    if (rows * columns > kLargestTable)
        return held;
    std::vector<int> cost(static_cast<size_t>(rows * columns));
    const auto at = [columns](qsizetype i, qsizetype j) { return static_cast<size_t>(i * columns + j); };
    for (qsizetype i = 0; i < rows; ++i)
        cost[at(i, 0)] = static_cast<int>(i);
    for (qsizetype j = 0; j < columns; ++j)
        cost[at(0, j)] = static_cast<int>(j);
    for (qsizetype i = 1; i < rows; ++i) {
        for (qsizetype j = 1; j < columns; ++j) {
            const int diagonal = cost[at(i - 1, j - 1)] + (kept[i - 1] == other[j - 1] ? 0 : 1);
            cost[at(i, j)] = std::min({diagonal, cost[at(i - 1, j)] + 1, cost[at(i, j - 1)] + 1});
        }
    }
    // Walked back from the end: what of `other` lies on each character of `kept`, and
    // where a letter or a digit of `other` stands alone between two of `kept`; a sign
    // alone there (a stroke read twice) is no letter the first reading may have lost.
    std::vector<std::optional<QChar>> onIt(static_cast<size_t>(kept.size()));
    std::vector<qsizetype> onItAt(static_cast<size_t>(kept.size()), -1);
    std::vector<bool> letterAloneBefore(static_cast<size_t>(kept.size()) + 1, false);
    qsizetype i = kept.size();
    qsizetype j = other.size();
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cost[at(i, j)] == cost[at(i - 1, j - 1)] + (kept[i - 1] == other[j - 1] ? 0 : 1)) {
            onIt[static_cast<size_t>(i - 1)] = other[j - 1];
            onItAt[static_cast<size_t>(i - 1)] = j - 1;
            --i;
            --j;
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + 1) {
            --i;
        } else {
            // Beside a reading of the same glyph's shape ("O0" for one "0", "S5"), the second
            // reading read one glyph twice.
            // So is a stroke beside an "i" whose dot its ink showed over one stroke alone, or
            // beside a "t" whose bar its ink showed crossing its stem.
            const bool strokeBesideReadAsTwo =
                QStringView(u"Il1|").contains(other[j - 1]) && ((i > 0 && readAsTwo[static_cast<size_t>(i - 1)]) ||
                                                                (i < kept.size() && readAsTwo[static_cast<size_t>(i)]));
            const bool readTwice = (j > 1 && ofOneGlyph(other[j - 1], other[j - 2])) ||
                                   (j < other.size() && ofOneGlyph(other[j - 1], other[j])) || strokeBesideReadAsTwo;
            letterAloneBefore[static_cast<size_t>(i)] =
                letterAloneBefore[static_cast<size_t>(i)] || (other[j - 1].isLetterOrNumber() && !readTwice);
            --j;
        }
    }
    for (qsizetype k = 0; k < kept.size(); ++k) {
        const auto index = static_cast<size_t>(k);
        held[index].leftOut = !onIt[index];
        if (!onIt[index])
            continue;
        const bool beside = letterAloneBefore[index] || letterAloneBefore[index + 1];
        held[index].alike = *onIt[index] == kept[k] && !beside;
        held[index].at = held[index].alike ? onItAt[index] : -1;
        if (*onIt[index] != kept[k] && !beside)
            held[index].instead = *onIt[index];
    }
    return held;
}

// Runs of ink between `left` and `right` as tall as a third of `height` that meet none of
// `boxes`: a glyph the engine read nothing for.
std::vector<QRect> unreadInk(const GlyphInk& ink, int left, int right, const std::vector<QRect>& boxes, int height) {
    std::vector<QRect> unread;
    for (const QRect& run : ink.runsIn(left, right)) {
        const bool read = std::any_of(boxes.cbegin(), boxes.cend(), [&run](const QRect& box) {
            return box.left() <= run.right() + 1 && run.left() <= box.right() + 1;
        });
        if (!read && run.width() >= 2 && run.height() * 3 >= height)
            unread.push_back(run);
    }
    return unread;
}

void markReadOtherwise(LetterReading& letter) {
    letter.second = LetterReading::SecondReading::differs;
    letter.secondCharacter = QChar();
}

}  // namespace

void LetterDoubts::markUnreadInk(std::vector<ReadWord>& words, const QImage& canvas, QPoint origin, const QRect& line) {
    if (words.empty())
        return;
    const QRect inCanvas = line.translated(-origin);
    const GlyphInk ink(canvas, inCanvas);
    std::vector<QRect> boxes;
    for (const ReadWord& word : words)
        boxes.push_back(word.box.translated(-origin));
    for (const QRect& run : unreadInk(ink, inCanvas.left(), inCanvas.right(), boxes, inCanvas.height())) {
        for (size_t w = 0; w < words.size(); ++w) {
            const QRect& box = boxes[w];
            const bool before = box.right() < run.left();
            const bool after = box.left() > run.right();
            const bool nextBeyond = w + 1 == words.size() || boxes[w + 1].left() > run.right();
            const bool previousBefore = w == 0 || boxes[w - 1].right() < run.left();
            if ((before && nextBeyond) || (after && previousBefore)) {
                words[w].letters = lettersOf(words[w]);
                if (!words[w].letters.empty())
                    markReadOtherwise(before ? words[w].letters.back() : words[w].letters.front());
            }
        }
    }
}

std::vector<size_t> LetterDoubts::besideUnreadInk(const std::vector<QRect>& glyphs, const QImage& image) {
    std::vector<size_t> beside;
    if (glyphs.size() < 2)
        return beside;
    QRect word;
    for (const QRect& glyph : glyphs)
        word = word.united(glyph);
    const GlyphInk ink(image, word);
    for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (!unreadInk(ink, glyphs[i].right() + 1, glyphs[i + 1].left() - 1, glyphs, word.height()).empty()) {
            beside.push_back(i);
            beside.push_back(i + 1);
        }
    }
    return beside;
}

std::vector<size_t> LetterDoubts::againstTheirDescent(const std::vector<QString>& characters,
                                                      const std::vector<QRect>& glyphs, const QImage& image) {
    std::vector<size_t> against;
    if (glyphs.empty() || characters.size() != glyphs.size())
        return against;
    // Characters that never go below the line in a common face.
    const auto standsOnLine = [](QChar c) { return c.isLetterOrNumber() && !QStringView(u"gjpqyQJ").contains(c); };
    QRect word;
    for (const QRect& glyph : glyphs)
        word = word.united(glyph);
    // The engine's boxes may leave out a descender it did not read.
    const GlyphInk ink(image, word.adjusted(0, 0, 0, word.height() / 2));
    // Each glyph's ink, where the word's ink stands apart in as many runs as it has
    // glyphs, each run in its glyph's box: the engine's boxes alone may be drawn over a
    // neighbour's descender ("o" beside "g"), and tell nothing.
    const std::vector<QRect> runs = ink.runsIn(word.left(), word.right());
    if (runs.size() != glyphs.size())
        return against;
    std::vector<size_t> onLine;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const int middle = runs[i].center().x();
        if (middle < glyphs[i].left() || middle > glyphs[i].right() || characters[i].size() != 1)
            return against;
        if (standsOnLine(characters[i].front()))
            onLine.push_back(i);
    }
    // The line each glyph stands on is its neighbours' (two on either side that stand
    // on it): a photographed page's words slope.
    constexpr size_t kNeighbours = 2;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!standsOnLine(characters[i].front()))
            continue;
        std::vector<int> bottoms, heights;
        const auto at = std::find(onLine.cbegin(), onLine.cend(), i) - onLine.cbegin();
        for (auto k = std::max<std::ptrdiff_t>(0, at - kNeighbours);
             k <= std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(onLine.size()) - 1, at + kNeighbours); ++k) {
            if (k == at)
                continue;
            bottoms.push_back(runs[onLine[static_cast<size_t>(k)]].bottom());
            heights.push_back(runs[onLine[static_cast<size_t>(k)]].height());
        }
        if (bottoms.size() < 2)
            continue;
        const int line = *medianOf(bottoms);
        const int height = *std::max_element(heights.cbegin(), heights.cend());
        // A descender reaches a quarter of the letters' height below the line and more; a
        // photo's blur or a glyph's overshoot, a tenth.
        if ((runs[i].bottom() - line) * 4 >= height)
            against.push_back(i);
    }
    return against;
}

void LetterDoubts::markSecondReading(std::vector<ReadWord>& kept, const std::vector<ReadWord>& other) {
    const JoinedLine keptLine = joinedOf(kept);
    for (ReadWord& word : kept)
        word.letters = lettersOf(word);
    std::vector<bool> readAsTwo;
    for (qsizetype k = 0; k < keptLine.text.size(); ++k) {
        const auto [w, letter] = keptLine.letterAt[static_cast<size_t>(k)];
        readAsTwo.push_back((keptLine.text[k] == u'i' || keptLine.text[k] == u't') &&
                            kept[w].letters[static_cast<size_t>(letter)].toldByInk);
    }
    const JoinedLine otherLine = joinedOf(other);
    const std::vector<Held> held = heldBy(keptLine.text, readAsTwo, otherLine.text);
    // A second reading that holds less than half the letters alike read something else
    // (a button's fill beside the text, enlarged): it tells nothing of them.
    const auto alike = std::count_if(held.cbegin(), held.cend(), [](const Held& how) { return how.alike; });
    if (alike * 2 < static_cast<qsizetype>(held.size()))
        return;
    for (qsizetype k = 0; k < keptLine.text.size(); ++k) {
        const auto [w, letter] = keptLine.letterAt[static_cast<size_t>(k)];
        LetterReading& reading = kept[w].letters[static_cast<size_t>(letter)];
        const Held& how = held[static_cast<size_t>(k)];
        // A letter beside a glyph the engine lost stays read otherwise.
        if (reading.second == LetterReading::SecondReading::differs && reading.secondCharacter.isNull())
            continue;
        // A glyph whose own ink told it, apart from its neighbours' ink, is a glyph of its
        // own however the second reading ran it into a neighbour ("Z" for "Zz").
        if (how.leftOut && reading.toldByInk)
            continue;
        reading.second = how.alike ? LetterReading::SecondReading::agrees : LetterReading::SecondReading::differs;
        reading.secondCharacter = how.instead;
        // Read alike at another size, where the glyph's ink told it, it is told: a ring's
        // width or a stroke's flag shows clearer the larger the glyph is drawn.
        if (how.at >= 0) {
            const auto [ow, ol] = otherLine.letterAt[static_cast<size_t>(how.at)];
            const std::vector<LetterReading>& others = other[ow].letters;
            if (static_cast<size_t>(ol) < others.size() && others[static_cast<size_t>(ol)].toldByInk)
                reading.toldByInk = true;
        }
    }
}

}  // namespace platform::recognition
