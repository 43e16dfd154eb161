#include "platform/textrecognition/CrossedStems.h"

#include "platform/textrecognition/GlyphInk.h"

#include <algorithm>
#include <vector>

namespace platform::recognition {

bool CrossedStems::crossed(const QImage& image, const QRect& glyph) {
    constexpr int kFewestRows = 9;
    const GlyphInk ink(image, glyph.adjusted(-2, -2, 2, 2));
    // A box drawn wide over the neighbours of a glyph as narrow as an "f" holds its ink
    // through the middle still.
    std::optional<QRect> own = ink.inkOf(glyph);
    if (!own)
        own = ink.strokeOf(glyph);
    if (!own || own->height() < kFewestRows)
        return false;
    const std::optional<GlyphInk::Stem> found = ink.stemOf(*own);
    if (!found)
        return false;
    const auto& spans = found->rows;
    const int stem = found->width;
    const auto width = [&](size_t row) { return spans[row].second - spans[row].first + 1; };
    const size_t mid = spans.size() / 2;
    const int stemLeft = spans[mid].first;
    const int stemRight = spans[mid].second;
    const auto narrow = [&](size_t row) { return width(row) <= stem + 1; };
    if (!narrow(mid))
        return false;
    // Below the bar the stem goes on narrow down to the foot; above it, a narrow row shows
    // the stem reaching over the bar (a hook to one side above that, an "f"'s, is no bar).
    bool stemAbove = false;
    for (size_t row = 0; row < mid; ++row) {
        const bool wide = width(row) >= 2 * stem && width(row) >= stem + 3;
        const bool across = spans[row].first < stemLeft && spans[row].second > stemRight + 1;
        if (wide && across && stemAbove) {
            const auto below =
                std::count_if(spans.cbegin() + static_cast<std::ptrdiff_t>(row) + 1, spans.cend(),
                              [&](const auto& span) { return span.second - span.first + 1 <= stem + 1; });
            return below * 2 >= static_cast<std::ptrdiff_t>(spans.size());
        }
        stemAbove = stemAbove || narrow(row);
    }
    return false;
}

}  // namespace platform::recognition
