#pragma once

#include <QImage>
#include <QRect>

namespace platform::recognition {

// What a glyph's ink shows of a bar across its stem: an "f" and a "t" are crossed by
// theirs above the stem's middle, reaching out on both sides of it, as no stroke is in a
// common face ("1" flags to one side, a serif's "I" or "l" is widest at its top and foot).
class CrossedStems {
public:
    CrossedStems() = delete;

    // Whether the glyph boxed by `glyph` in `image` (dark on a light ground) is one piece
    // of ink down its height, a stem crossed by a bar on both sides below the stem's top and
    // above its middle, the stem going on narrow below the bar. None where the glyph's ink
    // reaches beyond its box (a neighbour touches it) or it is too small to show a bar.
    static bool crossed(const QImage& image, const QRect& glyph);
};

}  // namespace platform::recognition
