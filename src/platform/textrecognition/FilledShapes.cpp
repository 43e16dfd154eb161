#include "platform/textrecognition/FilledShapes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace platform::recognition {
namespace {

// A shape's fill darker than the ground by this much is a fill to see through: a
// sidebar or a card a shade off the page's white holds text the layout finds as it is.
constexpr int kFillContrast = 16;
// What keeps this share of its surroundings' lightness is their own tone (a rim, grain,
// a shadow), not ink.
constexpr int kPaperPercent = 75;
// Text beside a shape (a join button's address) stands within this many windows of it.
constexpr int kBesideWindows = 4;
// The window on the page made smaller to find where to look.
constexpr int kWindowAtTheSmallerSize = 4;
// A shape's edge as the layout boxes it lies within these rows of its box's, and this
// share of a row across its middle is the shape's fill or the ground round it.
constexpr int kEdgeRows = 2;
constexpr int kFilledPercent = 90;

// The extreme of the `window` values centred on each of a row's `count` values (fewer
// at the ends), in time independent of the window: the row is cut into blocks as long
// as the window, and each window, which spans at most two of them, is the better of
// its first block's running extreme from the block's end and its last block's from
// the block's start.
template <typename Better>
void runningExtreme(const uchar* in, uchar* out, int count, int window, uchar neutral, std::vector<uchar>& forward,
                    std::vector<uchar>& backward, Better better) {
    const int reach = window / 2;
    const int padded = count + 2 * reach;
    forward.assign(static_cast<size_t>(padded), neutral);
    backward.assign(static_cast<size_t>(padded), neutral);
    const auto at = [&](int i) { return i < reach || i >= reach + count ? neutral : in[i - reach]; };
    for (int i = 0; i < padded; ++i)
        forward[static_cast<size_t>(i)] = i % window == 0 ? at(i) : better(forward[static_cast<size_t>(i - 1)], at(i));
    for (int i = padded - 1; i >= 0; --i) {
        const bool blockEnd = i % window == window - 1 || i == padded - 1;
        backward[static_cast<size_t>(i)] = blockEnd ? at(i) : better(backward[static_cast<size_t>(i + 1)], at(i));
    }
    for (int i = 0; i < count; ++i)
        out[i] = better(backward[static_cast<size_t>(i)], forward[static_cast<size_t>(i + window - 1)]);
}

// `image` with each pixel the extreme of the `wide` × `high` rectangle round it.
template <typename Better>
QImage rectangleExtreme(const QImage& image, int wide, int high, uchar neutral, Better better) {
    QImage across(image.size(), QImage::Format_Grayscale8);
    std::vector<uchar> forward, backward;
    for (int y = 0; y < image.height(); ++y)
        runningExtreme(image.constScanLine(y), across.scanLine(y), image.width(), wide, neutral, forward, backward,
                       better);
    const int window = high;
    // Down the columns the same walk, a whole row at a time: the blocks' running
    // extremes from their first row and from their last, row by row.
    const int width = image.width();
    const int count = image.height();
    const int reach = window / 2;
    const int padded = count + 2 * reach;
    const std::vector<uchar> blank(static_cast<size_t>(width), neutral);
    const auto row = [&](int i) {
        return i < reach || i >= reach + count ? blank.data() : across.constScanLine(i - reach);
    };
    std::vector<uchar> fromStart(static_cast<size_t>(padded) * width), fromEnd(fromStart.size());
    for (int i = 0; i < padded; ++i) {
        uchar* to = fromStart.data() + static_cast<size_t>(i) * width;
        const uchar* in = row(i);
        if (i % window == 0) {
            std::copy_n(in, width, to);
        } else {
            const uchar* before = to - width;
            for (int x = 0; x < width; ++x)
                to[x] = better(before[x], in[x]);
        }
    }
    for (int i = padded - 1; i >= 0; --i) {
        uchar* to = fromEnd.data() + static_cast<size_t>(i) * width;
        const uchar* in = row(i);
        if (i % window == window - 1 || i == padded - 1) {
            std::copy_n(in, width, to);
        } else {
            const uchar* after = to + width;
            for (int x = 0; x < width; ++x)
                to[x] = better(after[x], in[x]);
        }
    }
    QImage square(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < count; ++y) {
        const uchar* first = fromEnd.data() + static_cast<size_t>(y) * width;
        const uchar* last = fromStart.data() + static_cast<size_t>(y + window - 1) * width;
        uchar* to = square.scanLine(y);
        for (int x = 0; x < width; ++x)
            to[x] = better(first[x], last[x]);
    }
    return square;
}

const auto lighter = [](uchar a, uchar b) { return std::max(a, b); };
const auto darker = [](uchar a, uchar b) { return std::min(a, b); };

}  // namespace

namespace {

// The flattening of `gray` at its own size; `ink` in its own pixels.
FilledShapes::Flattened flattenedAsIs(const QImage& gray, int ground, int window) {
    // Closed over: strokes thinner than the window are gone, a shape's fill stays to its edge.
    const QImage fill =
        rectangleExtreme(rectangleExtreme(gray, window, window, 0, lighter), window, window, 255, darker);
    const int fillBelow = ground - kFillContrast;
    QImage shapes(gray.size(), QImage::Format_Grayscale8);
    qint64 filled = 0;
    for (int y = 0; y < fill.height(); ++y) {
        const uchar* row = fill.constScanLine(y);
        uchar* to = shapes.scanLine(y);
        for (int x = 0; x < fill.width(); ++x) {
            to[x] = row[x] < fillBelow ? 255 : 0;
            filled += to[x] ? 1 : 0;
        }
    }
    // Fewer than a few strokes' squares: a bold stroke, not a shape.
    if (filled < static_cast<qint64>(4) * window * window)
        return {};
    // What a look through the shapes is for: ink on them and beside them. Ink elsewhere
    // was looked at already.
    const QImage near = rectangleExtreme(shapes, 2 * kBesideWindows * window + 1, window, 0, lighter);
    FilledShapes::Flattened flat{QImage(gray.size(), QImage::Format_Grayscale8), {}};
    qint64 inked = 0;
    int left = gray.width(), right = -1, top = gray.height(), bottom = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* from = gray.constScanLine(y);
        const uchar* under = fill.constScanLine(y);
        const uchar* nearby = near.constScanLine(y);
        uchar* to = flat.gray.scanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            // Ink clearly darker than what it stands on; on a black fill nothing is.
            const bool ink = under[x] - from[x] > kFillContrast && from[x] * 100 < kPaperPercent * under[x];
            to[x] = ink ? static_cast<uchar>(from[x] * 255 / under[x]) : uchar(255);
            if (!ink || !nearby[x])
                continue;
            ++inked;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // A speck or two is no text to look for.
    if (inked < 2 * window)
        return {};
    flat.ink = QRect(QPoint(left, top), QPoint(right, bottom));
    return flat;
}

}  // namespace

FilledShapes::Flattened FilledShapes::flattened(const QImage& gray, int ground, int window) {
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8 || window < 3)
        return {};
    window |= 1;
    // Whether and where there is ink on or beside a shape is told on the page made
    // smaller, where the window is a few pixels: the closing's time grows with the page.
    const int shrink = std::max(1, window / kWindowAtTheSmallerSize);
    QRect rows = gray.rect();
    if (shrink > 1) {
        const QImage small =
            gray.scaled(gray.width() / shrink, gray.height() / shrink, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Flattened coarse = flattenedAsIs(small, ground, (window / shrink) | 1);
        if (coarse.gray.isNull())
            return {};
        const int margin = 2 * window + shrink;
        rows = QRect(0, coarse.ink.top() * shrink - margin, gray.width(), coarse.ink.height() * shrink + 2 * margin)
                   .intersected(gray.rect());
    }
    Flattened flat = flattenedAsIs(rows == gray.rect() ? gray : gray.copy(rows), ground, window);
    if (flat.gray.isNull())
        return {};
    flat.at = rows.topLeft();
    flat.ink.translate(flat.at);
    return flat;
}

bool FilledShapes::isShape(const QImage& gray, int ground, const QRect& box) {
    // A row's middle: a shape's rounded corners leave its ends to the ground.
    const int left = box.left() + box.width() / 8;
    const int right = box.right() - box.width() / 8;
    if (right - left < 2 || box.left() < 0 || box.right() >= gray.width() || box.top() < 0 ||
        box.bottom() >= gray.height())
        return false;
    // A row of the ground, or of one even fill clearly off it: a row through a line of
    // text on a shade of the ground holds ink as well.
    std::vector<uchar> middle(static_cast<size_t>(right - left + 1));
    const auto mostly = [&](int y, bool fill) {
        const uchar* row = gray.constScanLine(y);
        int grey = ground;
        if (fill) {
            std::copy(row + left, row + right + 1, middle.begin());
            std::nth_element(middle.begin(), middle.begin() + static_cast<qsizetype>(middle.size() / 2), middle.end());
            grey = middle[middle.size() / 2];
            if (std::abs(grey - ground) <= kFillContrast)
                return false;
        }
        const auto alike = std::count_if(row + left, row + right + 1,
                                         [&](uchar pixel) { return std::abs(pixel - grey) <= kFillContrast; });
        return alike * 100 >= static_cast<qsizetype>(kFilledPercent) * (right - left + 1);
    };
    // The ground just outside the box, and the shape's fill a little way inside it: the
    // layout's box holds some of the ground round a shape, more of it where the shape
    // stands slightly askew.
    const int reach = std::max(kEdgeRows, box.height() / 4);
    const auto edge = [&](int from, int step) {
        const int outside = from - step * (kEdgeRows + 1);
        if (outside < 0 || outside >= gray.height() || !mostly(outside, false))
            return false;
        for (int y = from, moved = 0; moved <= reach; y += step, ++moved) {
            if (mostly(y, true))
                return true;
        }
        return false;
    };
    return box.height() > 2 * reach && edge(box.top(), 1) && edge(box.bottom(), -1);
}

}  // namespace platform::recognition
