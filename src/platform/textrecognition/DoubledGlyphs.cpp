#include "platform/textrecognition/DoubledGlyphs.h"

#include "platform/textrecognition/GlyphInk.h"

#include <algorithm>
#include <optional>

namespace platform::recognition {
namespace {

// Letters whose top stands at the small letters' height, and those (with digits and
// capitals) whose top stands at the capitals' height: what the glyph's ink is held
// against.
bool isSmallLetterHigh(QChar c) { return QStringView(u"acemnorsuvwxz").contains(c); }
bool isCapitalHigh(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || QStringView(u"bdhkl").contains(c);
}
// Small letters whose top stands as high as their capital's: no ink tells their case.
bool isTallSmallLetter(QChar c) { return QStringView(u"bdfhklt").contains(c); }

// One letter read in both its cases. The same character twice is not: the engine's
// boxes of the two "o" of "zoom" or the two "4" of "4471" overlap as much as those of a
// glyph read twice.
bool areCaseTwins(const ReadGlyph& one, const ReadGlyph& other) {
    if (one.text.size() != 1 || other.text.size() != 1)
        return false;
    const QChar a = one.text.front();
    const QChar b = other.text.front();
    return a != b && a.isLetter() && a.toLower() == b.toLower();
}

// Two characters either of which the engine weighed for the other ("8" and "S" for one
// glyph of an "8").
bool weighedForEachOther(const ReadGlyph& one, const ReadGlyph& other) {
    if (one.text.size() != 1 || other.text.size() != 1 || one.text == other.text)
        return false;
    return one.alternatives.contains(other.text.front()) || other.alternatives.contains(one.text.front());
}

bool overlap(const QRect& one, const QRect& other) {
    return std::min(one.right(), other.right()) >= std::max(one.left(), other.left());
}

// Whether the glyph under both readings stands as high as a capital: none when the
// word's letters do not tell the two heights apart.
std::optional<bool> standsAsCapital(const std::vector<ReadGlyph>& glyphs, size_t first, const GlyphInk& ink) {
    std::vector<int> smallTops, capitalTops;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (i == first || i == first + 1 || glyphs[i].text.size() != 1)
            continue;
        const QChar c = glyphs[i].text.front();
        if (!isSmallLetterHigh(c) && !isCapitalHigh(c))
            continue;
        if (const auto top = ink.topOf(glyphs[i].box))
            (isSmallLetterHigh(c) ? smallTops : capitalTops).push_back(*top);
    }
    const auto smallTop = medianOf(std::move(smallTops));
    const auto capitalTop = medianOf(std::move(capitalTops));
    const QRect& one = glyphs[first].box;
    const QRect& other = glyphs[first + 1].box;
    const auto top = ink.top(std::max(one.left(), other.left()), std::min(one.right(), other.right()));
    // Heights closer than two rows are noise's to tell apart.
    if (!smallTop || !capitalTop || !top || *smallTop - *capitalTop < 2)
        return std::nullopt;
    return *top - *capitalTop < *smallTop - *top;
}

}  // namespace

QString DoubledGlyphs::readOnce(const std::vector<ReadGlyph>& glyphs, const QImage& image) {
    return spelled(givenOnce(glyphs, image));
}

std::vector<ReadGlyph> DoubledGlyphs::givenOnce(const std::vector<ReadGlyph>& glyphs, const QImage& image) {
    std::vector<ReadGlyph> kept = glyphs;
    QRect word;
    for (const ReadGlyph& glyph : kept)
        word = word.united(glyph.box);
    const QImage gray = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const GlyphInk ink(gray, word);
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        ReadGlyph& one = kept[i];
        const ReadGlyph& other = kept[i + 1];
        // Two letters side by side show two glyphs' ink under their boxes, however the
        // engine drew the boxes; one glyph read twice shows one.
        if (!(areCaseTwins(one, other) || weighedForEachOther(one, other)) || !overlap(one.box, other.box) ||
            ink.glyphsIn(std::min(one.box.left(), other.box.left()), std::max(one.box.right(), other.box.right())) != 1)
            continue;
        const bool caseTwins = areCaseTwins(one, other);
        const QChar letter = one.text.front().toLower();
        const std::optional<bool> capital =
            !caseTwins || isTallSmallLetter(letter) ? std::nullopt : standsAsCapital(kept, i, ink);
        // Two characters weighed for each other are one glyph where its ink tells which: a
        // glyph closing round a blank is not the one whose glyph closes round none ("S" read
        // beside the "8" it is). Otherwise either may be the glyph, and both stay. The
        // glyph is the ink where the two boxes overlap.
        const QRect both = one.box.intersected(other.box);
        const QRect either = one.box.united(other.box);
        const std::vector<QRect> runs = caseTwins ? std::vector<QRect>{} : ink.runsIn(either.left(), either.right());
        const auto glyph = std::find_if(runs.cbegin(), runs.cend(), [&](const QRect& run) {
            return run.left() <= both.center().x() && both.center().x() <= run.right();
        });
        const bool closed = glyph != runs.cend() && ink.holesIn(*glyph) > 0;
        const auto ruledOut = [&](const ReadGlyph& reading) { return closed && closesRoundNoBlank(reading.text.front()); };
        if (!caseTwins && ruledOut(one) == ruledOut(other))
            continue;
        const ReadGlyph& chosen = !caseTwins ? (ruledOut(one) ? other : one)
                                  : capital  ? (one.text.front().isUpper() == *capital ? one : other)
                                             : (other.confidence > one.confidence ? other : one);
        // Which case the glyph is was weighed, not read: it stays in doubt.
        const ReadGlyph& dropped = &chosen == &one ? other : one;
        ReadGlyph merged{chosen.text, one.box.united(other.box), std::min(one.confidence, other.confidence),
                         chosen.alternatives + dropped.text};
        one = std::move(merged);
        kept.erase(kept.begin() + static_cast<qsizetype>(i) + 1);
    }
    return kept;
}

QString spelled(const std::vector<ReadGlyph>& glyphs) {
    QString text;
    for (const ReadGlyph& glyph : glyphs)
        text += glyph.text;
    return text;
}

}  // namespace platform::recognition
