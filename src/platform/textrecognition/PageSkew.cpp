#include "platform/textrecognition/PageSkew.h"

#include "platform/textrecognition/PageLayout.h"
#include "platform/textrecognition/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace platform::recognition {
namespace {

// A phone held over a page or a screen tilts it by a few degrees; text set at a larger
// angle on purpose is no row of the page's.
constexpr double kMostDegrees = 8.0;
constexpr double kCoarseStep = 0.5;
constexpr double kFineStep = 0.1;
// Below this a line's box still holds its line whole and little of its neighbours'.
constexpr double kLeastDegrees = 0.5;
// How much better the rows must line up at the slope than level: a screenshot's
// rules, boxes and icons line up level best by far; a sloping page's rows at its slope.
constexpr double kClearlyBetter = 1.1;
// The page's upright strips, which the slope must also line up better than level does,
// each on its own: a screenshot's columns (a page's text and a sidebar of thumbnails and
// small stamps) have their rows at unrelated heights, and a slope that lays one column's
// rows onto the other's lines the whole page up better than level, though no column
// slopes. Narrower than the page, a strip gains less from its slope: a photo's strips
// line up only a little better at it.
constexpr int kStrips = 4;
// Enough ink points for the rows' profile; more only takes longer.
constexpr size_t kMostPoints = 60000;
// Square blocks of this side, three by three of them wholly inked, make a mass thicker
// than any letter's stroke.
constexpr int kBlock = 8;

// Whether the ink at (x, y) is one of the one in `stride` points the slope is weighed by.
// Chosen by a hash of where it lies, not every so-many along the rows: a mass of ink
// counted whole (the desk round a light sheet, which reaches the photo's edges) would
// otherwise give points in a lattice whose lines slope by an angle the page never had.
bool picked(int x, int y, size_t stride) {
    std::uint32_t mixed = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    mixed ^= mixed >> 15;
    mixed *= 0x2C1B3C6Du;
    mixed ^= mixed >> 12;
    return mixed % stride == 0;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

struct Point {
    int x = 0;
    int y = 0;
};

// How sharply the ink lines up in rows sloping by `degrees`: the sum of squares of the
// ink counted along each such row, largest where rows of text fall into as few as they can.
double linedUp(const std::vector<Point>& points, int width, int height, double degrees) {
    const double slope = std::tan(radians(degrees));
    const int room = static_cast<int>(std::ceil(width * std::tan(radians(kMostDegrees)))) + 1;
    std::vector<std::uint32_t> rows(static_cast<size_t>(height + 2 * room), 0);
    for (const Point& point : points) {
        const long row = std::lround(point.y - point.x * slope) + room;
        ++rows[static_cast<size_t>(std::clamp<long>(row, 0, static_cast<long>(rows.size()) - 1))];
    }
    double sum = 0;
    for (const std::uint32_t count : rows)
        sum += static_cast<double>(count) * count;
    return sum;
}

// The page's ink in square blocks, leaving out the blocks that lie, with all their
// neighbours, inside a solid mass of ink: no letter's stroke is that thick. A sheet
// darker than the table round it, once the photo is turned dark on light, is such a
// mass: counted whole it outweighs its letters, and the every so-many of its points that
// are counted stand in a lattice whose lines slope by any angle, so that the page was
// turned by several degrees its rows never had.
class InkBlocks {
public:
    InkBlocks(const QImage& gray, int ink)
        : across_((gray.width() + kBlock - 1) / kBlock),
          down_((gray.height() + kBlock - 1) / kBlock),
          inked_(static_cast<size_t>(across_) * down_, 0) {
        const int width = gray.width();
        const int height = gray.height();
        for (int y = 0; y < height; ++y) {
            const uchar* row = gray.constScanLine(y);
            int* blocks = inked_.data() + static_cast<size_t>(y / kBlock) * across_;
            for (int x = 0; x < width; ++x)
                blocks[x / kBlock] += row[x] < ink ? 1 : 0;
        }
        solid_.assign(inked_.size(), 0);
        for (int by = 1; by + 1 < down_; ++by)
            for (int bx = 1; bx + 1 < across_; ++bx)
                solid_[at(bx, by)] = fullAround(bx, by) ? 1 : 0;
        keepDeskRound();
        // A button or a bar beside the rows holds less ink than they do and lines up
        // with them or level, as ever: counted, it keeps a dark screen's photo level, and
        // its faint grey rows read better as they were taken than blurred by a turning.
        const size_t massInk = static_cast<size_t>(std::count(solid_.begin(), solid_.end(), 1)) * kBlock * kBlock;
        if (massInk <= count())
            std::fill(solid_.begin(), solid_.end(), 0);
    }

    bool counted(int x, int y) const { return solid_[at(x / kBlock, y / kBlock)] == 0; }

    // The ink outside solid masses: theirs is every pixel of each of their blocks.
    size_t count() const {
        size_t count = 0;
        for (size_t block = 0; block < inked_.size(); ++block)
            count += solid_[block] != 0 ? 0 : static_cast<size_t>(inked_[block]);
        return count;
    }

private:
    size_t at(int bx, int by) const { return static_cast<size_t>(by) * across_ + bx; }

    bool fullAround(int bx, int by) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked_[at(bx + dx, by + dy)] != kBlock * kBlock)
                    return false;
        return true;
    }

    // A mass that reaches the photo's edges is the desk round a page, level with the
    // frame; counted, it keeps a page held nearly level as it was taken, which reads
    // better than the same page turned by a degree and blurred by the turning.
    void keepDeskRound() {
        std::vector<size_t> reached;
        for (int by = 0; by < down_; ++by)
            for (int bx = 0; bx < across_; ++bx)
                if (by <= 2 || bx <= 2 || by >= down_ - 3 || bx >= across_ - 3)
                    reached.push_back(at(bx, by));
        while (!reached.empty()) {
            const size_t block = reached.back();
            reached.pop_back();
            if (solid_[block] == 0)
                continue;
            solid_[block] = 0;
            const int bx = static_cast<int>(block % across_);
            const int by = static_cast<int>(block / across_);
            // Solid blocks are never on the outermost ring, so their neighbours are all there.
            for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                reached.push_back(at(bx + dx, by + dy));
        }
    }

    int across_;
    int down_;
    std::vector<int> inked_;
    std::vector<char> solid_;
};

}  // namespace

double PageSkew::angleOf(const QImage& gray, int ground) {
    if (gray.format() != QImage::Format_Grayscale8 || gray.isNull())
        return 0.0;
    const int ink = ground - PageLayout::kInkContrast;
    const InkBlocks blocks(gray, ink);
    const size_t count = blocks.count();
    if (count == 0)
        return 0.0;
    const size_t stride = count / kMostPoints + 1;
    std::vector<Point> points;
    points.reserve(count / stride + 1);
    const int width = gray.width();
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] < ink && blocks.counted(x, y) && picked(x, y, stride))
                points.push_back({x, y});
        }
    }
    const auto best = [&](double from, double to, double step) {
        double angle = 0.0;
        double most = -1.0;
        for (double degrees = from; degrees <= to + step / 2; degrees += step) {
            if (const double score = linedUp(points, gray.width(), gray.height(), degrees); score > most) {
                most = score;
                angle = degrees;
            }
        }
        return std::pair{angle, most};
    };
    const double coarse = best(-kMostDegrees, kMostDegrees, kCoarseStep).first;
    const auto [angle, score] = best(coarse - kCoarseStep + kFineStep, coarse + kCoarseStep - kFineStep, kFineStep);
    if (std::abs(angle) < kLeastDegrees || score < kClearlyBetter * linedUp(points, gray.width(), gray.height(), 0.0))
        return 0.0;
    std::array<std::vector<Point>, kStrips> strips;
    for (const Point& point : points)
        strips[static_cast<size_t>(point.x * kStrips / gray.width())].push_back(point);
    double sloping = 0.0;
    double level = 0.0;
    for (const std::vector<Point>& strip : strips) {
        sloping += linedUp(strip, gray.width(), gray.height(), angle);
        level += linedUp(strip, gray.width(), gray.height(), 0.0);
    }
    if (sloping <= level)
        return 0.0;
    return std::round(angle / kFineStep) * kFineStep;
}

QImage PageSkew::straightened(const QImage& gray, double degrees, int ground) {
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    const int width = gray.width();
    const int height = gray.height();
    const int turnedWidth = static_cast<int>(std::ceil(width * c + height * std::abs(s)));
    const int turnedHeight = static_cast<int>(std::ceil(width * std::abs(s) + height * c));
    QImage turned(turnedWidth, turnedHeight, QImage::Format_Grayscale8);
    const double fromX = (width - 1) / 2.0;
    const double fromY = (height - 1) / 2.0;
    const double toX = (turnedWidth - 1) / 2.0;
    const double toY = (turnedHeight - 1) / 2.0;
    const uchar* const pixels = gray.constBits();
    const qsizetype stride = gray.bytesPerLine();
    uchar* const turnedPixels = turned.bits();
    const qsizetype turnedStride = turned.bytesPerLine();
    const auto at = [&](int x, int y) -> double {
        return x < 0 || y < 0 || x >= width || y >= height ? ground : pixels[y * stride + x];
    };
    // Rounds as std::lround does for the greys here, none of them negative, and floors
    // as std::floor does, without a call of the library's per pixel.
    const auto rounded = [](double grey) { return static_cast<uchar>(std::min(255, static_cast<int>(grey + 0.5))); };
    const auto floored = [](double value) {
        const int whole = static_cast<int>(value);
        return whole > value ? whole - 1 : whole;
    };
    const auto turnRows = [&](int first, int end) {
        for (int v = first; v < end; ++v) {
            uchar* out = turnedPixels + v * turnedStride;
            // Along a row of the straight page, the sloping row it comes from.
            double x = fromX - toX * c - (v - toY) * s;
            double y = fromY - toX * s + (v - toY) * c;
            for (int u = 0; u < turnedWidth; ++u, x += c, y += s) {
                if (x < -1.0 || y < -1.0 || x >= width || y >= height) {
                    out[u] = static_cast<uchar>(ground);
                    continue;
                }
                const int left = floored(x);
                const int top = floored(y);
                const double dx = x - left;
                const double dy = y - top;
                if (left >= 0 && top >= 0 && left + 1 < width && top + 1 < height) {
                    // Inside the page, as nearly every pixel is: its four neighbours read straight.
                    const uchar* near = pixels + top * stride + left;
                    const double grey = (near[0] * (1 - dx) + near[1] * dx) * (1 - dy) +
                                        (near[stride] * (1 - dx) + near[stride + 1] * dx) * dy;
                    out[u] = rounded(grey);
                    continue;
                }
                const double grey = (at(left, top) * (1 - dx) + at(left + 1, top) * dx) * (1 - dy) +
                                    (at(left, top + 1) * (1 - dx) + at(left + 1, top + 1) * dx) * dy;
                out[u] = rounded(grey);
            }
        }
    };
    inRowBands(turnedHeight, turnedWidth, turnRows);
    return turned;
}

}  // namespace platform::recognition
