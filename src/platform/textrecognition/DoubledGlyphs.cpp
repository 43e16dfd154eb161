#include "platform/textrecognition/DoubledGlyphs.h"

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

bool overlap(const QRect& one, const QRect& other) {
    return std::min(one.right(), other.right()) >= std::max(one.left(), other.left());
}

std::optional<int> median(std::vector<int> values) {
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + static_cast<qsizetype>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The word's ink: rows of the image across the word, and the grey that parts ink from ground.
class Ink {
public:
    Ink(const QImage& image, const QRect& word) : m_image(image), m_word(word.intersected(image.rect())) {
        int darkest = 255, lightest = 0;
        for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
            const uchar* row = m_image.constScanLine(y);
            for (int x = m_word.left(); x <= m_word.right(); ++x) {
                darkest = std::min<int>(darkest, row[x]);
                lightest = std::max<int>(lightest, row[x]);
            }
        }
        m_threshold = (darkest + lightest) / 2;
        m_contrast = lightest - darkest;
    }

    // The top row of ink in the columns from `left` to `right`; none where they hold none.
    std::optional<int> top(int left, int right) const {
        left = std::max(left, m_word.left());
        right = std::min(right, m_word.right());
        if (m_contrast < kLeastContrast || left > right)
            return std::nullopt;
        for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
            const uchar* row = m_image.constScanLine(y);
            for (int x = left; x <= right; ++x) {
                if (row[x] < m_threshold)
                    return y;
            }
        }
        return std::nullopt;
    }

    // How many glyphs stand in the columns from `left` to `right`: runs of columns with
    // ink, blank columns between them. A sliver at an edge whose ink goes on beyond it is
    // a neighbour's, reaching into a box the engine drew a little wide.
    int glyphsIn(int left, int right) const {
        left = std::max(left, m_word.left());
        right = std::min(right, m_word.right());
        if (m_contrast < kLeastContrast || left > right)
            return 0;
        int glyphs = 0;
        for (int x = left; x <= right;) {
            if (!inkIn(x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 <= right && inkIn(end + 1))
                ++end;
            const bool cutAtLeft = x == left && x > m_word.left() && inkIn(x - 1);
            const bool cutAtRight = end == right && end < m_word.right() && inkIn(end + 1);
            const bool sliver = (end - x + 1) * 3 < right - left + 1;
            if (!((cutAtLeft || cutAtRight) && sliver))
                ++glyphs;
            x = end + 1;
        }
        return glyphs;
    }

    // A glyph's own columns: the middle half of its box, clear of a neighbour's box
    // reaching into it.
    std::optional<int> topOf(const QRect& box) const {
        const int quarter = box.width() / 4;
        return top(box.left() + quarter, box.right() - quarter);
    }

private:
    bool inkIn(int x) const {
        for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
            if (m_image.constScanLine(y)[x] < m_threshold)
                return true;
        }
        return false;
    }

    static constexpr int kLeastContrast = 64;
    const QImage& m_image;
    QRect m_word;
    int m_threshold = 128;
    int m_contrast = 0;
};

// Whether the glyph under both readings stands as high as a capital: none when the
// word's letters do not tell the two heights apart.
std::optional<bool> standsAsCapital(const std::vector<ReadGlyph>& glyphs, size_t first, const Ink& ink) {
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
    const auto smallTop = median(std::move(smallTops));
    const auto capitalTop = median(std::move(capitalTops));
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
    std::vector<ReadGlyph> kept = glyphs;
    QRect word;
    for (const ReadGlyph& glyph : kept)
        word = word.united(glyph.box);
    const QImage gray = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const Ink ink(gray, word);
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        ReadGlyph& one = kept[i];
        const ReadGlyph& other = kept[i + 1];
        // Two letters side by side show two glyphs' ink under their boxes, however the
        // engine drew the boxes; one glyph read twice shows one.
        if (!areCaseTwins(one, other) || !overlap(one.box, other.box) ||
            ink.glyphsIn(std::min(one.box.left(), other.box.left()), std::max(one.box.right(), other.box.right())) != 1)
            continue;
        const QChar letter = one.text.front().toLower();
        const std::optional<bool> capital = isTallSmallLetter(letter) ? std::nullopt : standsAsCapital(kept, i, ink);
        const ReadGlyph& chosen = capital ? (one.text.front().isUpper() == *capital ? one : other)
                                          : (other.confidence > one.confidence ? other : one);
        ReadGlyph merged{chosen.text, one.box.united(other.box), std::max(one.confidence, other.confidence)};
        one = std::move(merged);
        kept.erase(kept.begin() + static_cast<qsizetype>(i) + 1);
    }
    QString text;
    for (const ReadGlyph& glyph : kept)
        text += glyph.text;
    return text;
}

}  // namespace platform::recognition
