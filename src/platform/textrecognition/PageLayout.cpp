#include "platform/textrecognition/PageLayout.h"

#include "platform/textrecognition/RowBands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace platform::recognition {
namespace {

// A row holds ink when at least this many of its pixels do; a speck does not make one.
constexpr int kInkPixelsPerRow = 2;
constexpr int kSmallestTextRun = 4;
// A run of ink along a row longer than this share of the row, and than this many
// pixels, is no stroke of a letter.
constexpr int kLongRunsPerWidth = 20;
constexpr int kShortestLongRun = 8;
// Ink on the other side of the ground counts when it is at least this share of the ink
// on the side that decides: a title, not a few highlights.
constexpr qint64 kOtherSideShare = 4;

bool rowHasInk(const uchar* row, int width, int background) {
    int ink = 0;
    for (int x = 0; x < width && ink < kInkPixelsPerRow; ++x)
        ink += std::abs(row[x] - background) > PageLayout::kInkContrast ? 1 : 0;
    return ink >= kInkPixelsPerRow;
}

}  // namespace

int PageLayout::backgroundOf(const QImage& gray) {
    std::array<qint64, 256> histogram{};
    const int width = gray.width();
    const int height = gray.height();
    for (int y = 0; y < height; y += 2) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < width; x += 2)
            ++histogram[row[x]];
    }
    return static_cast<int>(std::max_element(histogram.cbegin(), histogram.cend()) - histogram.cbegin());
}

namespace {

struct InkSides {
    qint64 lighter = 0;
    qint64 darker = 0;
};

// How much ink lies on either side of the ground: only ink in short runs along a row
// counts, letters' strokes, not a table's edge around a card or a band across a ticket.
InkSides inkSidesOfRows(const QImage& gray, int ground, int first, int end) {
    const int width = gray.width();
    const int longestRun = std::max(kShortestLongRun, width / kLongRunsPerWidth);
    InkSides sides;
    for (int y = (first + 1) / 2 * 2; y < end; y += 2) {
        const uchar* row = gray.constScanLine(y);
        int run = 0;
        int sign = 0;
        for (int x = 0; x <= width; ++x) {
            const int difference = x < width ? row[x] - ground : 0;
            const int inkSign = difference > PageLayout::kInkContrast    ? 1
                                : difference < -PageLayout::kInkContrast ? -1
                                                                         : 0;
            if (inkSign == sign) {
                ++run;
                continue;
            }
            if (run <= longestRun)
                (sign > 0 ? sides.lighter : sides.darker) += sign != 0 ? run : 0;
            sign = inkSign;
            run = 1;
        }
    }
    return sides;
}

InkSides inkSides(const QImage& gray, int ground) {
    InkSides sides;
    std::mutex adding;
    inRowBands(gray.height(), gray.width(), [&](int first, int end) {
        const InkSides band = inkSidesOfRows(gray, ground, first, end);
        std::lock_guard lock(adding);
        sides.lighter += band.lighter;
        sides.darker += band.darker;
    });
    return sides;
}

bool lightInkOf(const InkSides& sides, int ground) {
    // Without such ink either way, the ground's own tone decides.
    return sides.lighter == sides.darker ? ground < 128 : sides.lighter > sides.darker;
}

bool inkOnBothSidesOf(const InkSides& sides) {
    const qint64 less = std::min(sides.lighter, sides.darker);
    const qint64 more = std::max(sides.lighter, sides.darker);
    return less > 0 && less * kOtherSideShare >= more;
}

}  // namespace

bool PageLayout::hasLightInk(const QImage& gray, int ground) { return lightInkOf(inkSides(gray, ground), ground); }

PageLayout PageLayout::of(const QImage& gray) {
    PageLayout layout;
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return layout;
    const int background = backgroundOf(gray);
    // Both verdicts come from one measure of the page: either side's ink swaps with the
    // other when a dark page is turned light, so the split holds for it either way.
    const InkSides sides = inkSides(gray, background);
    layout.m_dark = lightInkOf(sides, background);
    layout.m_inkOnBothSides = inkOnBothSidesOf(sides);

    std::vector<char> inked(static_cast<size_t>(gray.height()));
    inRowBands(gray.height(), gray.width(), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            inked[static_cast<size_t>(y)] = rowHasInk(gray.constScanLine(y), gray.width(), background) ? 1 : 0;
    });
    int runStart = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const bool hasInk = inked[static_cast<size_t>(y)] != 0;
        if (hasInk && runStart < 0)
            runStart = y;
        if (!hasInk && runStart >= 0) {
            layout.m_runs.push_back({runStart, y});
            runStart = -1;
        }
    }
    if (runStart >= 0)
        layout.m_runs.push_back({runStart, gray.height()});
    return layout;
}

bool PageLayout::showsInk(const QImage& gray) {
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return false;
    const int background = backgroundOf(gray);
    for (int y = 0; y < gray.height(); ++y) {
        if (rowHasInk(gray.constScanLine(y), gray.width(), background))
            return true;
    }
    return false;
}

QRect PageLayout::inkBounds(const QImage& gray, int ground, int contrast) {
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return {};
    std::vector<int> columns(static_cast<size_t>(gray.width()), 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        int ink = 0;
        for (int x = 0; x < gray.width(); ++x) {
            if (std::abs(row[x] - ground) > contrast) {
                ++ink;
                ++columns[static_cast<size_t>(x)];
            }
        }
        if (ink >= kInkPixelsPerRow) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    const auto inked = [](int count) { return count >= kInkPixelsPerRow; };
    const auto left = std::find_if(columns.cbegin(), columns.cend(), inked);
    if (top < 0 || left == columns.cend())
        return {};
    const auto right = std::find_if(columns.crbegin(), columns.crend(), inked);
    return QRect(QPoint(static_cast<int>(left - columns.cbegin()), top),
                 QPoint(static_cast<int>(columns.crend() - right) - 1, bottom));
}

double PageLayout::inkShare(const QImage& gray, int ground, const QRect& area, int contrast) {
    const QRect inside = area.intersected(gray.rect());
    if (inside.isEmpty() || gray.format() != QImage::Format_Grayscale8)
        return 0.0;
    qint64 ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += std::abs(row[x] - ground) > contrast ? 1 : 0;
    }
    return static_cast<double>(ink) / (static_cast<double>(inside.width()) * inside.height());
}

bool PageLayout::showsInkInside(const QImage& gray, const QRect& area) {
    const QRect inside = area.intersected(gray.rect());
    if (inside.isEmpty() || gray.format() != QImage::Format_Grayscale8)
        return false;
    const int ground = backgroundOf(gray.copy(inside));
    // Fainter than the layout's ink: a bubble's letters in a grey that barely parts them
    // from its fill are still found by the layout, and must not be taken for a bare sheet.
    const auto ink = [ground](uchar grey) { return std::abs(grey - ground) > kInkContrast / 2; };
    // Rows of it as many as the lowest text has: a photo's grain along the sheet's slanted
    // edge leaves a speck or two beside the wall in a lone row.
    int rows = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y) + inside.left();
        const uchar* end = row + inside.width();
        // What reaches a side from it is what lies round the sheet, and the sheet's edge.
        const uchar* first = std::find_if_not(row, end, ink);
        const uchar* last =
            std::find_if_not(std::make_reverse_iterator(end), std::make_reverse_iterator(first), ink).base();
        rows = std::count_if(first, last, ink) >= kInkPixelsPerRow ? rows + 1 : 0;
        if (rows >= kSmallestTextRun)
            return true;
    }
    return false;
}

int PageLayout::smallLineHeight() const {
    std::vector<int> heights;
    for (const Run& run : m_runs) {
        if (run.height() >= kSmallestTextRun)
            heights.push_back(run.height());
    }
    if (heights.empty())
        return 0;
    const auto quartile = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 4);
    std::nth_element(heights.begin(), quartile, heights.end());
    return *quartile;
}

}  // namespace platform::recognition
