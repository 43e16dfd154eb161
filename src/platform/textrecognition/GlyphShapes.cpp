#include "platform/textrecognition/GlyphShapes.h"

#include "platform/textrecognition/GlyphInk.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform::recognition {
namespace {

// Letters written alike in both cases, told apart by their height alone.
bool isOfEitherCase(QChar c) { return QStringView(u"cosuvwxzCOSUVWXZ").contains(c); }
// What the capitals' height is read from: capitals and digits that no small letter
// shares its shape with ("I", "1" and "0" are read for "l", "l" and "o"), and the small
// letters that rise as high (within a twentieth of it in every common face). None of
// them goes below the line ("Q" and "J" may).
bool isCapitalHigh(QChar c) { return QStringView(u"ABDEFGHKLMNPRTY23456789bdhk").contains(c); }

// Where the word's capitals stand: their top, and their height down to the line they
// stand on.
struct Capitals {
    int top = 0;
    int height = 0;
};

constexpr int kFewestCapitalRows = 10;

// The tops and bottoms of the own ink of the word's glyphs whose character `picked` takes.
struct InkEdges {
    std::vector<int> tops;
    std::vector<int> bottoms;
};

InkEdges inkEdgesOf(const std::vector<ReadGlyph>& glyphs, const GlyphInk& ink, bool (*picked)(QChar)) {
    InkEdges edges;
    for (const ReadGlyph& glyph : glyphs) {
        if (glyph.text.size() != 1 || !picked(glyph.text.front()))
            continue;
        if (const auto own = ink.inkOf(glyph.box)) {
            edges.tops.push_back(own->top());
            edges.bottoms.push_back(own->bottom());
        }
    }
    return edges;
}

// A short row of a link's random letters, its end wrapped onto a row of its own, may
// hold no glyph that tells a capital's height ("0QUxvWVVv"). Its letters alike in both
// cases then show the two heights themselves: where some stand a capital's height and
// others a small letter's (a sixth of it and more lower, as `standsAsCapital` tells
// them), with none between, the taller are capitals. Where all stand as high, they may
// be capitals or small letters alike, and nothing is told.
std::optional<Capitals> capitalsOfLettersAlike(const std::vector<ReadGlyph>& glyphs, const GlyphInk& ink) {
    auto [tops, bottoms] = inkEdgesOf(glyphs, ink, isOfEitherCase);
    if (tops.empty())
        return std::nullopt;
    const int top = *std::min_element(tops.cbegin(), tops.cend());
    const int height = *medianOf(std::move(bottoms)) - top + 1;
    if (height < kFewestCapitalRows)
        return std::nullopt;
    int tall = 0, small = 0;
    for (const int glyphTop : tops) {
        const int below = glyphTop - top;
        if (below * 12 <= height)
            ++tall;
        else if (below * 6 >= height)
            ++small;
        else
            return std::nullopt;
    }
    if (tall < 2 || small < 1)
        return std::nullopt;
    return Capitals{top, height};
}

// None unless at least two capitals show it, tall enough to tell a small letter's top
// from a capital's by.
std::optional<Capitals> capitalsOf(const std::vector<ReadGlyph>& glyphs, const GlyphInk& ink) {
    auto [tops, bottoms] = inkEdgesOf(glyphs, ink, isCapitalHigh);
    if (tops.size() < 2)
        return capitalsOfLettersAlike(glyphs, ink);
    const int top = *medianOf(std::move(tops));
    const int height = *medianOf(std::move(bottoms)) - top + 1;
    if (height < kFewestCapitalRows)
        return std::nullopt;
    return Capitals{top, height};
}

// Whether a glyph whose ink is `ink` is a capital. A small letter's top stands a quarter
// of a capital's height or more below a capital's in every common face (its x-height is
// at most three quarters of its capitals' height): taken as one from a sixth down, as a
// capital within a twelfth, so that a photo's blur of a row or so never decides. None
// between, nor for a glyph that does not stand on the capitals' line.
std::optional<bool> standsAsCapital(const QRect& ink, const Capitals& capitals) {
    const int line = capitals.top + capitals.height - 1;
    if (std::abs(ink.bottom() - line) * 8 > capitals.height)
        return std::nullopt;
    const int below = ink.top() - capitals.top;
    if (std::abs(below) * 12 <= capitals.height)
        return true;
    if (below * 6 >= capitals.height)
        return false;
    return std::nullopt;
}

// Whether the word is set in letters of their own widths: some of its glyphs stand
// much nearer to or farther from their neighbours than most ("m", "i", "/", "."). In a
// face whose characters are all as wide every glyph stands as far from the next, and an
// "O" is as narrow as a "0", and so is a "W". Short words do not tell.
bool setInLettersOfTheirOwnWidths(const std::vector<ReadGlyph>& glyphs, const GlyphInk& ink) {
    // A "W" or an "m" much wider than the capitals and digits beside it tells at once.
    // Capitals alike in both cases count too ("U", "V"): a small letter read as one is
    // narrower only in a face of letters of their own widths, which this tells anyway. A
    // face for code draws its "W" to the edges of its cell, a quarter wider than its "H"
    // and more: in a word long enough to show its steps, it takes two fifths.
    constexpr size_t kFewestGlyphs = 8;
    const bool longWord = glyphs.size() >= kFewestGlyphs;
    std::vector<int> widths;
    int widest = 0;
    for (const ReadGlyph& glyph : glyphs) {
        if (glyph.text.size() != 1)
            continue;
        const QChar c = glyph.text.front();
        const bool wide = QStringView(u"MWmw").contains(c);
        if (!wide && !isCapitalHigh(c) && !QStringView(u"CQSUVXZ").contains(c))
            continue;
        if (const auto own = ink.inkOf(glyph.box))
            wide ? void(widest = std::max(widest, own->width())) : widths.push_back(own->width());
    }
    if (!widths.empty() && widest * (longWord ? 5 : 4) >= *medianOf(widths) * (longWord ? 7 : 5))
        return true;
    if (!longWord)
        return false;
    // A glyph of its own width stands farther from both its neighbours, or nearer to both,
    // than glyphs stand in the word: the two steps round it are both long or both short.
    // A glyph whose ink or box lies off its cell's middle (a face for code's "r", a box the
    // engine drew out of step) makes one step long and the next short, and a row of blur
    // a step or two a pixel off, neither of which tells. The steps are taken between the
    // glyphs' own ink, and between their boxes where a glyph's ink touches a neighbour's.
    std::vector<std::optional<int>> middles;
    for (const ReadGlyph& glyph : glyphs) {
        const std::optional<QRect> own = ink.inkOf(glyph.box);
        middles.push_back(own ? std::optional<int>(own->center().x()) : std::nullopt);
    }
    const auto unevenSteps = [&](auto middleOf) {
        std::vector<std::optional<int>> steps;
        for (size_t i = 1; i < glyphs.size(); ++i) {
            const auto from = middleOf(i - 1);
            const auto to = middleOf(i);
            steps.push_back(from && to ? std::optional<int>(*to - *from) : std::nullopt);
        }
        std::vector<int> known;
        for (const auto& step : steps) {
            if (step)
                known.push_back(*step);
        }
        const std::optional<int> usual = medianOf(known);
        if (!usual || *usual <= 0)
            return false;
        for (size_t i = 1; i < steps.size(); ++i) {
            if (!steps[i - 1] || !steps[i])
                continue;
            const int before = *steps[i - 1] - *usual;
            const int after = *steps[i] - *usual;
            if (before * after > 0 && std::abs(before) >= 2 && std::abs(after) >= 2 && std::abs(before + after) * 5 > *usual)
                return true;
        }
        return false;
    };
    return unevenSteps([&](size_t i) { return middles[i]; }) ||
           unevenSteps([&](size_t i) { return std::optional<int>(glyphs[i].box.center().x()); });
}

// In every face of letters of their own widths an "O" is nearly as wide as it is high
// (0.9 and more), a zero much narrower (0.75 and less, 0.8 once a photo's blur thickens it).
std::optional<QChar> roundCapitalOrZero(const QRect& ink) {
    const double aspect = static_cast<double>(ink.width()) / ink.height();
    if (aspect <= 0.8)
        return u'0';
    // Wider still, it is two glyphs whose ink touches.
    if (aspect >= 0.86 && aspect <= 1.1)
        return u'O';
    return std::nullopt;
}

// A round glyph as tall as a capital whose width falls between a zero's and an "O"'s
// (an aspect of 0.8 to 0.86) is told against the zeros of its own word that their width
// told: an "O" is a fifth wider than its face's zero and more in every common face of
// letters of their own widths (a quarter in most), a zero as wide as the others. Taken
// as an "O" from a sixth wider on, and only beside zeros wide enough that a row of blur
// does not make the difference.
void tellRoundCapitalsBesideZeros(std::vector<ReadGlyph>& glyphs, const std::vector<std::optional<QRect>>& owns,
                                  const GlyphInk& ink, const Capitals& capitals) {
    constexpr int kNarrowestZero = 8;
    std::vector<int> zeros;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].text == u"0" && glyphs[i].toldByInk && owns[i])
            zeros.push_back(owns[i]->width());
    }
    const std::optional<int> zero = medianOf(std::move(zeros));
    if (!zero || *zero < kNarrowestZero)
        return;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        if ((glyph.text != u"O" && glyph.text != u"0") || glyph.toldByInk || !owns[i] ||
            (i > 0 && owns[i - 1] == owns[i]) || (i + 1 < owns.size() && owns[i + 1] == owns[i]) ||
            standsAsCapital(*owns[i], capitals) != true || ink.piecesThroughMiddle(*owns[i]) != std::pair{2, 2})
            continue;
        if (owns[i]->width() * 6 >= *zero * 7) {
            glyph.text = QString(u'O');
            glyph.toldByInk = true;
        }
    }
}

// A dotted "i" read as "I" or "l": its stroke rises to a small letter's height only, its
// dot stands apart above it. Without a dot, an "I" and an "l" look alike in most faces
// and stay as read; a stroke reaching below the line is a "j".
std::optional<QChar> dottedSmallI(const QRect& stroke, const GlyphInk& ink, const Capitals& capitals) {
    const std::optional<int> stem = ink.topBelowGap(stroke.left(), stroke.right(), stroke.bottom());
    if (!stem)
        return std::nullopt;
    const QRect body(QPoint(stroke.left(), *stem), stroke.bottomRight());
    // What stands apart above the stroke is a dot, not a stroke of its own ("!" upside down).
    const bool dotAbove = (*stem - stroke.top()) * 2 <= capitals.height && body.height() * 3 >= capitals.height;
    if (!dotAbove || standsAsCapital(body, capitals) != false)
        return std::nullopt;
    return u'i';
}

// A "j" read as itself or as a stroke ("|", "i", "l", "I"): in its own ink's columns, or
// its box's where its ink touches a neighbour's, one stem as narrow as a stroke crosses the small letters' middle, rises from a small letter's height, goes on
// unbroken to hang below the line as far as a descender does (a fifth of a capital's
// height and more in every common face), and a dot stands apart above it. A dotted "i"
// stands on the line, an "l" and an "I" show no dot, a "p" or a "q" no dot and a bowl.
std::optional<QChar> dottedDescender(const QRect& box, const GlyphInk& ink, const Capitals& capitals) {
    const int line = capitals.top + capitals.height - 1;
    const int middle = line - capitals.height / 4;
    // The glyph's own columns where its ink stands apart from its neighbours', else its box's.
    const std::optional<QRect> own = ink.strokeOf(box);
    const int from = own ? own->left() : box.left();
    const int to = own ? own->right() : box.right();
    std::optional<std::pair<int, int>> stem;
    for (int x = from; x <= to; ++x) {
        if (!ink.inkWithin(QRect(x, middle, 1, 1)))
            continue;
        if (stem && stem->second + 1 < x)
            return std::nullopt;
        stem = std::pair{stem ? stem->first : x, x};
    }
    if (!stem || (stem->second - stem->first + 1) * 4 > capitals.height)
        return std::nullopt;
    const int left = stem->first;
    const int right = stem->second;
    // Up and down from the middle the stem is unbroken; the ink of a neighbour that
    // reaches over its columns farther off tells nothing.
    const auto inked = [&](int y) { return ink.inkWithin(QRect(QPoint(left, y), QPoint(right, y))); };
    int top = middle;
    while (top > capitals.top - capitals.height && inked(top - 1))
        --top;
    int bottom = middle;
    while (bottom < line + capitals.height && inked(bottom + 1))
        ++bottom;
    // Below the line the stem curls to the left in most faces: its hook, unbroken from the
    // stem's foot, hangs lower. The stem itself reaches two rows below the line at least,
    // as a dotted "i"'s foot, blurred, does not.
    if (bottom < line + 2)
        return std::nullopt;
    // The hook is followed row by row through ink touching the row above's, so that a
    // neighbour's descender close by is never taken for it.
    const int stroke = right - left + 1;
    int hook = bottom;
    std::pair<int, int> span{left, right};
    while (hook < line + capitals.height) {
        std::optional<std::pair<int, int>> below;
        for (int x = std::max(span.first - 1, left - 2 * stroke); x <= std::min(span.second + 1, right); ++x) {
            if (ink.inkWithin(QRect(x, hook + 1, 1, 1)))
                below = std::pair{below ? below->first : x, x};
        }
        if (!below)
            break;
        for (int x = below->first - 1; x >= left - 2 * stroke && ink.inkWithin(QRect(x, hook + 1, 1, 1)); --x)
            below->first = x;
        span = *below;
        ++hook;
    }
    bool dotAbove = false;
    for (int y = top - 2; y >= top - capitals.height / 2 && !dotAbove; --y)
        dotAbove = inked(y);
    const bool fromSmallHeight = standsAsCapital(QRect(QPoint(left, top), QPoint(right, line)), capitals) == false;
    const bool hanging = (hook - line) * 5 >= capitals.height;
    if (dotAbove && fromSmallHeight && hanging)
        return u'j';
    return std::nullopt;
}

// A dotted "i" read as "I" or "l" whose ink touches a neighbour's, or whose box the
// engine drew out of step with the glyphs, over the next one: between the middles of the
// boxes beside it stands a dot over a stroke that rises to a small letter's height only,
// and neither neighbour was read as a stroke of its own that the dot could be.
std::optional<QChar> dottedAmongNeighbours(const std::vector<ReadGlyph>& glyphs, size_t i, const GlyphInk& ink,
                                           const Capitals& capitals) {
    const auto stroke = [&](size_t j) {
        return glyphs[j].text.size() == 1 && QStringView(u"iIl1j|!").contains(glyphs[j].text.front());
    };
    if ((i > 0 && stroke(i - 1)) || (i + 1 < glyphs.size() && stroke(i + 1)))
        return std::nullopt;
    const QRect& box = glyphs[i].box;
    const int left = i > 0 ? std::min(box.left(), glyphs[i - 1].box.center().x()) : box.left();
    const int right = i + 1 < glyphs.size() ? std::max(box.right(), glyphs[i + 1].box.center().x()) : box.right();
    const int line = capitals.top + capitals.height - 1;
    // A small letter is half a capital's height and more in every common face: the arcs
    // of an "o" or an "e" over their hollow are no dot over a stroke.
    const auto dotted = ink.dottedStrokeIn(left, right, line, capitals.height / 4, capitals.height / 2);
    if (!dotted)
        return std::nullopt;
    if ((dotted->stroke.top() - dotted->dotTop) * 2 > capitals.height ||
        standsAsCapital(dotted->stroke, capitals) != false)
        return std::nullopt;
    return u'i';
}

// A "1" flags to the left from its top: its ink, a bare stem through the middle, reaches
// out left of the stem in a diagonal that ends well below the top, and nowhere to the
// right of the stem above that. In every common face an "I" is a bare stroke or as wide
// to the right of its stem as to the left, and an "l" a bare stroke, one whose serif
// stands out at its top row, or a stroke with a tail at its foot. Short of a stroke's
// width of flag, or a flag that ends as high as the top, it tells nothing.
std::optional<QChar> flaggedOne(const QRect& own, const GlyphInk& ink, const Capitals& capitals) {
    const int line = capitals.top + capitals.height - 1;
    if (own.height() * 4 < capitals.height * 3 || std::abs(own.bottom() - line) * 8 > capitals.height)
        return std::nullopt;
    const auto spans = ink.rowSpans(own);
    if (std::any_of(spans.cbegin(), spans.cend(), [](const auto& span) { return !span.has_value(); }))
        return std::nullopt;
    const size_t rows = spans.size();
    std::vector<int> lefts, rights;
    for (size_t row = rows * 2 / 5; row <= rows * 3 / 5; ++row) {
        lefts.push_back(spans[row]->first);
        rights.push_back(spans[row]->second);
    }
    const int stemLeft = *medianOf(lefts);
    const int stemRight = *medianOf(rights);
    const int stem = stemRight - stemLeft + 1;
    for (size_t row = rows * 2 / 5; row <= rows * 3 / 5; ++row) {
        if (spans[row]->first < stemLeft - 1 || spans[row]->second > stemRight + 1)
            return std::nullopt;
    }
    // The flag's tip: the leftmost ink above the middle, the lowest row reaching it.
    size_t tip = 0;
    for (size_t row = 1; row < rows * 2 / 5; ++row) {
        if (spans[row]->first <= spans[tip]->first)
            tip = row;
    }
    const int reach = stemLeft - spans[tip]->first;
    const int topShort = spans[0]->first - spans[tip]->first;
    // A serif's "l" and a face for code's reach out as far, but from their top row.
    const bool farOut = reach >= std::max(3, stem + 1);
    const bool diagonal = tip * 12 >= rows && topShort >= 2 && topShort * 2 >= reach;
    const bool leftAlone = std::all_of(spans.cbegin(), spans.cbegin() + static_cast<std::ptrdiff_t>(tip) + 1,
                                       [&](const auto& span) { return span->second <= stemRight + 1; });
    if (farOut && diagonal && leftAlone)
        return u'1';
    return std::nullopt;
}

// A "y" hangs below the line the capitals stand on from a small letter's height, a "Y"
// stands on it as tall as they are (a descender is a fifth of a capital's height and more
// in every common face).
std::optional<QChar> hangingY(const QRect& own, const Capitals& capitals) {
    const int line = capitals.top + capitals.height - 1;
    const int below = own.top() - capitals.top;
    if ((own.bottom() - line) * 6 >= capitals.height && below * 6 >= capitals.height)
        return u'y';
    if (standsAsCapital(own, capitals) == true)
        return u'Y';
    return std::nullopt;
}

// A "p" hangs below the line from a small letter's height as a "y" does; a "P" stands on
// it. Their bowls alike, only a descent tells the case: a glyph that stands on the line
// may yet be a "p" whose descender the engine's box or a photo's blur cut off.
std::optional<QChar> hangingP(const QRect& own, const Capitals& capitals) {
    if (hangingY(own, capitals) == u'y')
        return u'p';
    return std::nullopt;
}

// A "k" and a "K" rise alike; a "k"'s arm starts at a small letter's height, a "K"'s at
// a capital's. The arm is the right third of the glyph.
std::optional<QChar> armOfK(const QRect& own, const GlyphInk& ink, const Capitals& capitals) {
    if (standsAsCapital(own, capitals) != true)
        return std::nullopt;
    const std::optional<int> arm = ink.top(own.right() - own.width() / 3, own.right());
    if (!arm)
        return std::nullopt;
    const std::optional<bool> capital = standsAsCapital(QRect(QPoint(own.left(), *arm), own.bottomRight()), capitals);
    if (!capital)
        return std::nullopt;
    return *capital ? u'K' : u'k';
}

// The characters the engine weighed for a glyph, less those of another height or descent
// than its ink's: a glyph as tall as a capital on the line is no "e" or "g", one of a
// small letter's height on it no "B" or "h", one hanging below it no letter but "g",
// "j", "p", "q" or "y". A letter written alike in both cases is weighed in the case its
// height shows ("s" for a glyph as tall as an "8" is an "S"). A "t", an "i" and the
// digits, whose height and descent differ from face to face, stay weighed; so does all
// where the ink tells neither height nor descent.
QString weighedAsItsInkStands(const QString& weighed, const QRect& own, const Capitals& capitals) {
    const int line = capitals.top + capitals.height - 1;
    const bool fromSmallHeight = (own.top() - capitals.top) * 6 >= capitals.height;
    const bool hanging = fromSmallHeight && (own.bottom() - line) * 6 >= capitals.height;
    const std::optional<bool> capital = standsAsCapital(own, capitals);
    if (!hanging && !capital)
        return weighed;
    static constexpr QStringView descending = u"gjpqy";
    QString kept;
    for (QChar c : weighed) {
        if (hanging) {
            if (!descending.contains(c) && !c.isDigit())
                continue;
        } else if (*capital) {
            if (QStringView(u"aemnrgq").contains(c))
                continue;
            if (QStringView(u"cosuvwxzyp").contains(c))
                c = c.toUpper();
        } else {
            if (QStringView(u"ABDEFGHJKLMNPQRTYbdfhklgjpqy").contains(c))
                continue;
            if (isOfEitherCase(c))
                c = c.toLower();
        }
        if (!kept.contains(c))
            kept += c;
    }
    return kept;
}

// The glyph as its ink told it, where it did.
void tell(ReadGlyph& glyph, std::optional<QChar> told) {
    if (!told)
        return;
    glyph.text = QString(*told);
    glyph.toldByInk = true;
}

bool isSmallLetter(QChar c) { return QStringView(u"acemnorsuvwxz").contains(c); }

// A stroke read as "i", "I" or "l" whose neighbour's box stands over it was boxed out of
// step with the glyphs: what the box holds may be the neighbour's.
bool strokeBoxedAlone(const std::vector<ReadGlyph>& glyphs, size_t i, const QRect& stroke) {
    const auto onStroke = [&](size_t j) {
        return j < glyphs.size() && glyphs[j].box.center().x() >= stroke.left() &&
               glyphs[j].box.center().x() <= stroke.right();
    };
    return !(i > 0 && onStroke(i - 1)) && !onStroke(i + 1);
}

// Where a word's small letters stand: their top, the line they stand on, and their height.
struct SmallLetters {
    int top = 0;
    int line = 0;
    int height = 0;
};

// None unless three small letters show it, tall enough to tell by.
std::optional<SmallLetters> smallLettersOf(const std::vector<ReadGlyph>& glyphs, const GlyphInk& ink) {
    auto [tops, bottoms] = inkEdgesOf(glyphs, ink, isSmallLetter);
    constexpr size_t kFewestSmallLetters = 3;
    constexpr int kFewestSmallRows = 6;
    if (tops.size() < kFewestSmallLetters)
        return std::nullopt;
    const int top = *medianOf(std::move(tops));
    const int line = *medianOf(std::move(bottoms));
    if (line - top + 1 < kFewestSmallRows)
        return std::nullopt;
    return SmallLetters{top, line, line - top + 1};
}

// A word of small letters alone (a meeting's code in lower case) shows no capital's
// height; a dotted "i" in it is still told by its dot: a piece of ink standing apart
// within a small letter's height above a stroke that rises as high as the small letters
// round it and stands on their line. An "l", an "I" and a "1" are one piece of ink.
void tellDottedAmongSmallLetters(std::vector<ReadGlyph>& glyphs, const GlyphInk& ink, const SmallLetters& small) {
    const auto [top, line, height] = small;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        if (glyph.text != u"i" && glyph.text != u"I" && glyph.text != u"l")
            continue;
        const std::optional<QRect> stroke = ink.strokeOf(glyph.box);
        if (!stroke || !strokeBoxedAlone(glyphs, i, *stroke))
            continue;
        const std::optional<int> stem = ink.topBelowGap(stroke->left(), stroke->right(), stroke->bottom());
        if (!stem)
            continue;
        const bool smallStroke = std::abs(*stem - top) * 4 <= height && std::abs(stroke->bottom() - line) * 4 <= height;
        const bool dotAbove = *stem - stroke->top() <= height;
        if (smallStroke && dotAbove)
            tell(glyph, u'i');
    }
}

// Whether the glyph is open on the right between its top and bottom strokes, as a "c" is
// and an "e", whose bar and bowl close it there, is not: its right part blank through
// the middle rows and its ink closing round no blank.
bool openOnTheRight(const QRect& own, const GlyphInk& ink) {
    constexpr int kFewestRows = 7;
    if (own.height() < kFewestRows || own.width() < 4)
        return false;
    const QRect middle(QPoint(own.left() + own.width() * 11 / 20, own.top() + own.height() * 7 / 20),
                       QPoint(own.right(), own.top() + own.height() * 12 / 20));
    return !ink.inkWithin(middle) && ink.holesIn(own) == 0;
}

// Whether the glyph is a "t": one piece of ink, a stem with a bar across it, the bar
// reaching out on both sides of the stem below the stem's top and the stem going on well
// below it. A serif's "I" is widest at its top and foot, a "1" flags to one side only, and
// a dotted "i" is two pieces.
bool crossedStem(const QRect& own, const GlyphInk& ink) {
    constexpr int kFewestRows = 9;
    if (own.height() < kFewestRows)
        return false;
    const std::optional<GlyphInk::Stem> found = ink.stemOf(own);
    if (!found)
        return false;
    const auto& spans = found->rows;
    const int stem = found->width;
    const auto width = [&](size_t row) { return spans[row].second - spans[row].first + 1; };
    const size_t mid = spans.size() / 2;
    const int stemLeft = spans[mid].first;
    const int stemRight = spans[mid].second;
    if (stemRight - stemLeft + 1 > stem + 1)
        return false;
    for (size_t row = 1; row * 2 < spans.size(); ++row) {
        if (width(row) < 2 * stem || width(row) < stem + 3)
            continue;
        const bool across = spans[row].first < stemLeft && spans[row].second > stemRight + 1;
        const bool stemAbove = width(row - 1) <= stem + 1 || width(0) <= stem + 1;
        // Below the bar, a stem down to the foot.
        size_t narrow = 0;
        for (size_t below = row + 1; below < spans.size(); ++below)
            narrow += width(below) <= stem + 1 ? 1 : 0;
        return across && stemAbove && narrow * 2 >= spans.size();
    }
    return false;
}

// Which side the stem that rises above a glyph's bowl stands on: the ink of its top
// fifth within its left two fifths ("b", "h", "k" in every common face) or its right two
// fifths ("d"); none where it spreads wider or the glyph is too small to tell.
enum class Side : quint8 { left, right };
std::optional<Side> risingStem(const QRect& own, const GlyphInk& ink) {
    constexpr int kFewestRows = 10;
    if (own.height() < kFewestRows || own.width() < 5)
        return std::nullopt;
    const QRect top(own.topLeft(), QPoint(own.right(), own.top() + own.height() / 5 - 1));
    const QRect left(top.topLeft(), QPoint(own.left() + own.width() * 2 / 5 - 1, top.bottom()));
    const QRect right(QPoint(own.right() - own.width() * 2 / 5 + 1, top.top()), top.bottomRight());
    const bool inLeft = ink.inkWithin(left);
    const bool inRight = ink.inkWithin(right);
    const bool between =
        ink.inkWithin(QRect(QPoint(left.right() + 1, top.top()), QPoint(right.left() - 1, top.bottom())));
    if (inLeft == inRight || between)
        return std::nullopt;
    return inLeft ? Side::left : Side::right;
}

// What the engine weighed for a glyph, less the characters its ink's shape rules out: a
// glyph closing round a blank is none of those that close round none ("8" weighed for
// "s", "9" for "3"); a glyph open on the right is no "e"; a "t" crossed by its bar is no
// stroke; a glyph whose stem rises on the left is no "d", on the right no "b", "h" or
// "k". Where the ink rules out all that was weighed, it told the glyph.
void weighedAsItsShapeShows(ReadGlyph& glyph, const QRect& own, const GlyphInk& ink) {
    const QChar read = glyph.text.front();
    QString kept;
    const bool holes = !closesRoundNoBlank(read) && ink.holesIn(own) > 0;
    const bool open = (read == u'c' || read == u'C') && openOnTheRight(own, ink);
    const bool crossed = read == u't' && crossedStem(own, ink);
    const std::optional<Side> stem = QStringView(u"bdhk").contains(read) ? risingStem(own, ink) : std::nullopt;
    const bool stemLeft = stem == Side::left;
    const bool stemRight = stem == Side::right;
    for (const QChar c : glyph.alternatives) {
        const bool ruledOut = (holes && closesRoundNoBlank(c)) || (open && (c == u'e' || c == u'E')) ||
                              (crossed && QStringView(u"iIl1|").contains(c)) ||
                              (stemLeft && c == u'd') || (stemRight && QStringView(u"bhk").contains(c));
        if (!ruledOut)
            kept += c;
    }
    if (kept.size() == glyph.alternatives.size())
        return;
    glyph.toldByInk = glyph.toldByInk || kept.isEmpty();
    glyph.alternatives = kept;
}

// The ink of glyph `i` that touches a neighbour's, cut from theirs; none where the line
// between them is not clear.
std::optional<QRect> cutOwnInk(const std::vector<ReadGlyph>& glyphs, size_t i, const GlyphInk& ink) {
    const auto boxAt = [&glyphs](size_t j) { return j < glyphs.size() ? std::optional(glyphs[j].box) : std::nullopt; };
    return ink.cutFromNeighbours(glyphs[i].box, i > 0 ? boxAt(i - 1) : std::nullopt, boxAt(i + 1));
}

// Each glyph whose ink is its own alone weighed as its shape shows. A glyph whose ink
// touches a neighbour's, so that no blank column sets either apart (a neighbour's own
// ink is not told, or its own is not), is weighed on its ink cut from the neighbour's
// at the clearly thinnest column between them ("rt" joined at the "r"'s arm).
void weighShapes(std::vector<ReadGlyph>& glyphs, const GlyphInk& ink) {
    std::vector<std::optional<QRect>> owns;
    for (const ReadGlyph& glyph : glyphs)
        owns.push_back(ink.inkOf(glyph.box));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const bool shared = owns[i] && ((i > 0 && owns[i - 1] == owns[i]) ||
                                        (i + 1 < owns.size() && owns[i + 1] == owns[i]));
        if (glyphs[i].text.size() != 1 || glyphs[i].alternatives.isEmpty() || shared)
            continue;
        const bool touching = !owns[i] || (i > 0 && !owns[i - 1]) || (i + 1 < owns.size() && !owns[i + 1]);
        const std::optional<QRect> cut = touching ? cutOwnInk(glyphs, i, ink) : std::nullopt;
        if (const std::optional<QRect> own = cut ? cut : owns[i])
            weighedAsItsShapeShows(glyphs[i], *own, ink);
    }
}

// In a word of small letters alone, a small letter standing on the line, as high as the
// others, does not hang as a "y" would: what hangs is not weighed for it.
void weighDescentsAmongSmallLetters(std::vector<ReadGlyph>& glyphs, const GlyphInk& ink, const SmallLetters& small) {
    const auto [top, line, height] = small;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        if (glyph.text.size() != 1 || !isSmallLetter(glyph.text.front()) || glyph.alternatives.isEmpty())
            continue;
        const auto own = ink.inkOf(glyph.box);
        const bool shared = own && ((i > 0 && ink.inkOf(glyphs[i - 1].box) == own) ||
                                    (i + 1 < glyphs.size() && ink.inkOf(glyphs[i + 1].box) == own));
        if (!own || shared || std::abs(own->top() - top) * 4 > height || std::abs(own->bottom() - line) * 6 > height)
            continue;
        const qsizetype before = glyph.alternatives.size();
        glyph.alternatives.removeIf([](QChar c) { return QStringView(u"gjpqy").contains(c); });
        glyph.toldByInk = glyph.toldByInk || (before > 0 && glyph.alternatives.isEmpty());
    }
}

// A letter written alike in both cases whose ink touches a neighbour's ("pu" run
// together) is a small letter where its ink cut from theirs rises to a small letter's
// height alone, as `heightOf` finds it. Risen to a capital's, it tells nothing: what the
// cut leaves of a neighbour's taller ink may have raised it.
template <typename HeightOf>
void tellCasesOfTouchingGlyphs(std::vector<ReadGlyph>& glyphs, const std::vector<std::optional<QRect>>& owns,
                               const Capitals& capitals, HeightOf heightOf) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        const bool shared = owns[i] && ((i > 0 && owns[i - 1] == owns[i]) || (i + 1 < owns.size() && owns[i + 1] == owns[i]));
        if (glyph.toldByInk || glyph.text.size() != 1 || !isOfEitherCase(glyph.text.front()) || (owns[i] && !shared))
            continue;
        const std::optional<QRect> own = heightOf(i);
        const std::optional<bool> capital = own ? standsAsCapital(*own, capitals) : std::nullopt;
        if (capital != false)
            continue;
        glyph.text = glyph.text.toLower();
        glyph.toldByInk = true;
    }
}

}  // namespace

std::vector<ReadGlyph> GlyphShapes::settled(std::vector<ReadGlyph> glyphs, const QImage& image) {
    QRect word;
    for (const ReadGlyph& glyph : glyphs)
        word = word.united(glyph.box);
    if (word.isEmpty())
        return glyphs;
    const QImage gray = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const GlyphInk ink(gray, word);
    const std::optional<Capitals> capitals = capitalsOf(glyphs, ink);
    if (!capitals) {
        if (const std::optional<SmallLetters> small = smallLettersOf(glyphs, ink)) {
            tellDottedAmongSmallLetters(glyphs, ink, *small);
            weighDescentsAmongSmallLetters(glyphs, ink, *small);
        }
        weighShapes(glyphs, ink);
        return glyphs;
    }
    const bool ownWidths = setInLettersOfTheirOwnWidths(glyphs, ink);
    // Each glyph's own ink, not the box the engine drew, which may take in a neighbour's.
    // Ink two neighbouring glyphs both find is not surely either's: the engine's box of
    // one of them lies over the other ("s" of "usO2" boxed over its "O").
    std::vector<std::optional<QRect>> owns;
    owns.reserve(glyphs.size());
    for (const ReadGlyph& glyph : glyphs)
        owns.push_back(ink.inkOf(glyph.box));
    // A ring boxed over its neighbour as well ("0" over "0d"), its box's middle between the
    // two: its own ink is the one run lying whole within its box, on which neither
    // neighbour's box stands, closing round one blank.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (owns[i] || !QStringView(u"0Oo").contains(glyphs[i].text))
            continue;
        const std::optional<QRect> run = ink.strokeOf(glyphs[i].box);
        if (run && strokeBoxedAlone(glyphs, i, *run) && ink.holesIn(*run) == 1)
            owns[i] = run;
    }
    // A box drawn over its neighbour's glyph as well as its own: its own ink is the one
    // run in it that the neighbour's own ink is not ("z" boxed over "zZ").
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (owns[i] || glyphs[i].text.size() != 1 || !isOfEitherCase(glyphs[i].text.front()))
            continue;
        const auto claimed = [&](const QRect& run) {
            return (i > 0 && owns[i - 1] == run) || (i + 1 < owns.size() && owns[i + 1] == run);
        };
        std::optional<QRect> unclaimed;
        int unclaimedRuns = 0;
        bool claimedOne = false;
        for (const QRect& run : ink.runsIn(glyphs[i].box.left(), glyphs[i].box.right())) {
            if (claimed(run)) {
                claimedOne = true;
                continue;
            }
            unclaimed = run;
            ++unclaimedRuns;
        }
        if (claimedOne && unclaimedRuns == 1)
            owns[i] = unclaimed;
    }
    const auto shared = [&owns](size_t i, size_t j) { return j < owns.size() && owns[j] && *owns[j] == *owns[i]; };
    // Ink between a glyph's own and its neighbour's that neither claims is a glyph the
    // boxes have slipped past: the engine's boxes of this part of the word are out of
    // step with its glyphs ("u" boxed over "us", "s" over the "O" after it). A neighbour
    // whose own ink is not told (it touches another) tells nothing either way.
    const auto unclaimedInk = [&](int from, int to) {
        int run = 0;
        for (int x = from; x <= to; ++x) {
            run = ink.inkIn(x) ? run + 1 : 0;
            if (run * 6 >= capitals->height)
                return true;
        }
        return false;
    };
    const auto inStep = [&](size_t i) {
        const bool afterPrevious = i == 0 || !owns[i - 1] || !unclaimedInk(owns[i - 1]->right() + 1, owns[i]->left() - 1);
        const bool beforeNext = i + 1 >= owns.size() || !owns[i + 1] || !unclaimedInk(owns[i]->right() + 1, owns[i + 1]->left() - 1);
        return afterPrevious && beforeNext;
    };
    // What a stroke read as "i", "I", "l" or "1" shows by `shows`. A stroke fills little
    // of its box, so its own ink is the stroke alone; a neighbour whose box's middle falls
    // on it was boxed over it.
    const auto strokeShows = [&](size_t i, auto shows) -> std::optional<QChar> {
        const std::optional<QRect> stroke = ink.strokeOf(glyphs[i].box);
        if (!stroke || !strokeBoxedAlone(glyphs, i, *stroke))
            return std::nullopt;
        const std::optional<QRect> boxed = std::exchange(owns[i], stroke);
        const bool alone = inStep(i);
        owns[i] = boxed;
        return alone ? shows(*stroke) : std::nullopt;
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        // A dotted stroke hanging below the line is a "j", read as one or as a stroke.
        if (glyph.text.size() == 1 && QStringView(u"jiIl|").contains(glyph.text.front())) {
            if (const std::optional<QChar> j = dottedDescender(glyph.box, ink, *capitals)) {
                tell(glyph, j);
                continue;
            }
        }
        // A stroke that flags is a "1", read as one or as "I" or "l".
        if (glyph.text == u"1" || glyph.text == u"I" || glyph.text == u"l") {
            tell(glyph, strokeShows(i, [&](const QRect& stroke) { return flaggedOne(stroke, ink, *capitals); }));
            if (glyph.text == u"1")
                continue;
        }
        // A dotted "i", read as one or as "I" or "l", is told by its dot.
        if (glyph.text == u"I" || glyph.text == u"l" || glyph.text == u"i") {
            tell(glyph, strokeShows(i, [&](const QRect& stroke) { return dottedSmallI(stroke, ink, *capitals); }));
            // Read right, an "i" whose ink touches a neighbour's is told by the same dot:
            // else a link must doubt it against the strokes of its shape.
            if (glyph.text != u"i" || !glyph.toldByInk)
                tell(glyph, dottedAmongNeighbours(glyphs, i, ink, *capitals));
            continue;
        }
        if (glyph.text.size() != 1 || !owns[i] || (i > 0 && shared(i, i - 1)) || shared(i, i + 1) || !inStep(i))
            continue;
        QChar c = glyph.text.front();
        if (c == u'y' || c == u'Y') {
            tell(glyph, hangingY(*owns[i], *capitals));
            continue;
        }
        if (c == u'k' || c == u'K') {
            tell(glyph, armOfK(*owns[i], ink, *capitals));
            continue;
        }
        if (c == u'p' || c == u'P') {
            tell(glyph, hangingP(*owns[i], *capitals));
            continue;
        }
        if (!isOfEitherCase(c) && c != u'0')
            continue;
        const QRect& own = *owns[i];
        const std::optional<bool> capital = standsAsCapital(own, *capitals);
        if (!capital)
            continue;
        if (isOfEitherCase(c))
            c = *capital ? c.toUpper() : c.toLower();
        // As high as a capital, an "O" or a "0" is told by its width; as high as a small
        // letter, the round glyph is an "o", and every other its case alone.
        bool told = c != u'O' && c != u'0';
        if ((c == u'O' || c == u'0') && *capital && ownWidths) {
            const std::optional<QChar> round = roundCapitalOrZero(own);
            told = round.has_value();
            c = round.value_or(c);
        }
        glyph.text = QString(c);
        glyph.toldByInk = told;
    }
    if (ownWidths)
        tellRoundCapitalsBesideZeros(glyphs, owns, ink, *capitals);
    // The ink of a glyph that touches a neighbour's is not its own alone: the middle of its
    // ink cut from theirs, or else of its box, still shows how high it rises and how low it
    // hangs.
    const auto heightOf = [&](size_t i) -> std::optional<QRect> {
        if (owns[i] && !(i > 0 && shared(i, i - 1)) && !shared(i, i + 1))
            return inStep(i) ? owns[i] : std::nullopt;
        const std::optional<QRect> cut = owns[i] ? std::nullopt : cutOwnInk(glyphs, i, ink);
        const QRect box = cut.value_or(glyphs[i].box);
        const std::optional<int> top = ink.topOf(box);
        const std::optional<int> bottom = ink.bottomOf(box);
        if (!top || !bottom)
            return std::nullopt;
        // Ink at the edge rising well above the middle's may be the glyph's own stem ("d",
        // "b") as well as a neighbour's, and so may ink standing apart above it (a "T"'s bar
        // over an "x"): its height is not clear.
        const std::optional<int> edges = ink.top(box.left(), box.right());
        if ((*top - *edges) * 6 >= capitals->height)
            return std::nullopt;
        const int line = capitals->top + capitals->height - 1;
        if (const std::optional<int> below = ink.topBelowGap(box.left(), box.right(), *bottom);
            below && *below < line && (*below - *edges) * 6 >= capitals->height)
            return std::nullopt;
        return QRect(QPoint(box.left(), *top), QPoint(box.right(), *bottom));
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ReadGlyph& glyph = glyphs[i];
        if (glyph.alternatives.isEmpty() || glyph.text.size() != 1)
            continue;
        const std::optional<QRect> own = heightOf(i);
        if (!own)
            continue;
        glyph.alternatives = weighedAsItsInkStands(glyph.alternatives, *own, *capitals);
        glyph.alternatives.remove(glyph.text.front());
    }
    tellCasesOfTouchingGlyphs(glyphs, owns, *capitals, heightOf);
    weighShapes(glyphs, ink);
    // A face made for code marks its zeros inside, with a dot or a stroke, and its "O" is
    // as narrow: where a word shows both a round glyph marked inside and a hollow one,
    // each is told by its middle. Both the middle column and the middle row must show
    // it, so that a neighbour's ink taken into a glyph's own does not.
    std::vector<std::pair<size_t, bool>> round;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if ((glyphs[i].text != u"O" && glyphs[i].text != u"0") || !owns[i] || !inStep(i) ||
            standsAsCapital(*owns[i], *capitals) != true)
            continue;
        const auto [down, across] = ink.piecesThroughMiddle(*owns[i]);
        if (down == 3 && across == 3)
            round.emplace_back(i, true);
        else if (down == 2 && across == 2)
            round.emplace_back(i, false);
        else
            return glyphs;
    }
    const auto marked = std::count_if(round.cbegin(), round.cend(), [](const auto& glyph) { return glyph.second; });
    if (marked > 0 && marked < static_cast<qsizetype>(round.size())) {
        for (const auto& [i, zero] : round) {
            glyphs[i].text = QString(zero ? u'0' : u'O');
            glyphs[i].toldByInk = true;
        }
    }
    return glyphs;
}

}  // namespace platform::recognition
