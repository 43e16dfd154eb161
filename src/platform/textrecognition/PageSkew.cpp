#include "platform/textrecognition/PageSkew.h"

#include "platform/textrecognition/PageLayout.h"

#include <algorithm>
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
// Enough ink points for the rows' profile; more only takes longer.
constexpr size_t kMostPoints = 60000;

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

}  // namespace

double PageSkew::angleOf(const QImage& gray, int ground) {
    if (gray.format() != QImage::Format_Grayscale8 || gray.isNull())
        return 0.0;
    const int ink = ground - PageLayout::kInkContrast;
    size_t count = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        count += static_cast<size_t>(std::count_if(row, row + gray.width(), [ink](uchar grey) { return grey < ink; }));
    }
    if (count == 0)
        return 0.0;
    const size_t stride = count / kMostPoints + 1;
    std::vector<Point> points;
    points.reserve(count / stride + 1);
    size_t seen = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] < ink && seen++ % stride == 0)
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
    const auto at = [&](int x, int y) -> double {
        return x < 0 || y < 0 || x >= width || y >= height ? ground : gray.constScanLine(y)[x];
    };
    for (int v = 0; v < turnedHeight; ++v) {
        uchar* out = turned.scanLine(v);
        // Along a row of the straight page, the sloping row it comes from.
        double x = fromX - toX * c - (v - toY) * s;
        double y = fromY - toX * s + (v - toY) * c;
        for (int u = 0; u < turnedWidth; ++u, x += c, y += s) {
            const int left = static_cast<int>(std::floor(x));
            const int top = static_cast<int>(std::floor(y));
            if (left < -1 || top < -1 || left >= width || top >= height) {
                out[u] = static_cast<uchar>(ground);
                continue;
            }
            const double dx = x - left;
            const double dy = y - top;
            const double grey = (at(left, top) * (1 - dx) + at(left + 1, top) * dx) * (1 - dy) +
                                (at(left, top + 1) * (1 - dx) + at(left + 1, top + 1) * dx) * dy;
            out[u] = static_cast<uchar>(std::clamp(std::lround(grey), 0L, 255L));
        }
    }
    return turned;
}

}  // namespace platform::recognition
