#include "platform/textrecognition/GreyChoice.h"

#include "platform/textrecognition/PageLayout.h"
#include "platform/textrecognition/RowBands.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform::recognition {
namespace {

using Histogram = std::array<qint64, 256>;

// A channel is taken over the lightness only when it parts ink from ground by this
// much more: a screenshot's dark text on white is as clear in every channel, and its
// blue links fade in the blue one.
constexpr double kChannelAdvantage = 1.5;
// Every other pixel of every other row: enough to weigh a page, a quarter of the work.
constexpr int kStride = 2;

int valueOf(QRgb pixel, GreyChoice::Source source) {
    switch (source) {
    case GreyChoice::Source::Red:
        return qRed(pixel);
    case GreyChoice::Source::Green:
        return qGreen(pixel);
    case GreyChoice::Source::Blue:
        return qBlue(pixel);
    case GreyChoice::Source::Lightness:
        break;
    }
    return qGray(pixel);
}

// How far apart the two classes of greys lie when split where they part best (Otsu's
// threshold): the distance between their means.
double separation(const Histogram& histogram) {
    qint64 total = 0;
    double sum = 0;
    for (int value = 0; value < 256; ++value) {
        total += histogram[static_cast<size_t>(value)];
        sum += static_cast<double>(value) * static_cast<double>(histogram[static_cast<size_t>(value)]);
    }
    if (total == 0)
        return 0;
    qint64 darkCount = 0;
    double darkSum = 0;
    double bestSpread = -1;
    double bestDistance = 0;
    for (int value = 0; value < 255; ++value) {
        darkCount += histogram[static_cast<size_t>(value)];
        darkSum += static_cast<double>(value) * static_cast<double>(histogram[static_cast<size_t>(value)]);
        const qint64 lightCount = total - darkCount;
        if (darkCount == 0 || lightCount == 0)
            continue;
        const double darkMean = darkSum / static_cast<double>(darkCount);
        const double lightMean = (sum - darkSum) / static_cast<double>(lightCount);
        const double distance = lightMean - darkMean;
        const double spread = static_cast<double>(darkCount) * static_cast<double>(lightCount) * distance * distance;
        if (spread > bestSpread) {
            bestSpread = spread;
            bestDistance = distance;
        }
    }
    return bestDistance;
}

// Greys this close to the ground count as ground when weighing its grain.
constexpr int kGroundReach = 3;

// The grey above which faint ink is deepened, up to the ground: half of it.
int deepenedFrom(int ground) {
    return ground / 2;
}

}  // namespace

bool GreyChoice::hasGrainyGround(const QImage& gray, int ground) {
    qint64 near = 0, exact = 0;
    for (int y = 0; y < gray.height(); y += kStride) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); x += kStride) {
            const int difference = std::abs(row[x] - ground);
            near += difference <= kGroundReach ? 1 : 0;
            exact += difference == 0 ? 1 : 0;
        }
    }
    // A screenshot's ground is nearly all of one grey; grain spreads it over several.
    return near > 0 && exact * 2 < near;
}

QImage GreyChoice::withFaintInkDeepened(const QImage& gray, int ground) {
    std::array<uchar, 256> deepened{};
    const int middle = deepenedFrom(ground);
    const int span = std::max(1, ground - middle);
    for (int grey = 0; grey < 256; ++grey) {
        const int above = grey - middle;
        deepened[static_cast<size_t>(grey)] =
            static_cast<uchar>(grey <= middle || grey >= ground ? grey : middle + above * above / span);
    }
    QImage out(gray.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* from = gray.constScanLine(y);
        uchar* to = out.scanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            to[x] = deepened[from[x]];
    }
    return out;
}

void GreyChoice::evenShadesOfGround(QImage& gray, int ground) {
    std::array<uchar, 256> evened{};
    for (int grey = 0; grey < 256; ++grey)
        evened[static_cast<size_t>(grey)] =
            static_cast<uchar>(std::abs(grey - ground) <= PageLayout::kInkContrast / 2 ? ground : grey);
    for (int y = 0; y < gray.height(); ++y) {
        uchar* row = gray.scanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            row[x] = evened[row[x]];
    }
}

bool GreyChoice::deepeningReaches(int rowGround, int ground) {
    return rowGround > deepenedFrom(ground);
}

GreyChoice::Source GreyChoice::bestSource(const QImage& image) {
    constexpr std::array kSources{Source::Lightness, Source::Red, Source::Green, Source::Blue};
    using Histograms = std::array<Histogram, kSources.size()>;
    Histograms histograms{};
    std::mutex adding;
    inRowBands(image.height(), image.width(), [&](int first, int end) {
        Histograms band{};
        for (int y = (first + kStride - 1) / kStride * kStride; y < end; y += kStride) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); x += kStride) {
                for (size_t i = 0; i < kSources.size(); ++i)
                    ++band[i][static_cast<size_t>(valueOf(row[x], kSources[i]))];
            }
        }
        std::lock_guard lock(adding);
        for (size_t i = 0; i < kSources.size(); ++i)
            std::transform(band[i].cbegin(), band[i].cend(), histograms[i].cbegin(), histograms[i].begin(), std::plus<>());
    });
    const double lightness = separation(histograms[0]);
    Source best = Source::Lightness;
    double bestSeparation = lightness * kChannelAdvantage;
    for (size_t i = 1; i < kSources.size(); ++i) {
        const double channel = separation(histograms[i]);
        if (channel > bestSeparation) {
            best = kSources[i];
            bestSeparation = channel;
        }
    }
    return best;
}

QImage GreyChoice::grey(const QImage& image, Source source) {
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    inRowBands(image.height(), image.width(), [&](int first, int end) {
        if (source == Source::Lightness) {
            // Qt's own lightness, band by band: the greys the page has always been read in.
            QImage band(image.constScanLine(first), image.width(), end - first, image.bytesPerLine(), image.format());
            band.setColorSpace(image.colorSpace());
            const QImage lightness = band.convertToFormat(QImage::Format_Grayscale8);
            for (int y = first; y < end; ++y)
                std::copy_n(lightness.constScanLine(y - first), image.width(), grey.scanLine(y));
            return;
        }
        for (int y = first; y < end; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uchar* out = grey.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = static_cast<uchar>(valueOf(row[x], source));
        }
    });
    return grey;
}

}  // namespace platform::recognition
