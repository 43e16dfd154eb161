#pragma once

#include <QImage>

namespace platform::recognition {

// A page photographed askew, its rows of text sloping by a few degrees. Each of its
// lines is read in the box round it, and a sloping line's box holds parts of the lines
// above and below it while the line's own ends drift out of it: the engine then reads
// a row in pieces, or not at all, that it reads whole on the page turned straight.
class PageSkew {
public:
    PageSkew() = delete;

    // The slope of the page's rows of text in degrees, positive where they fall to the
    // right; 0 where they stand level, or where no slope lines the ink up clearly
    // better than level does. `gray` is an 8-bit grey image of dark ink on a light
    // ground of the grey `ground`.
    static double angleOf(const QImage& gray, int ground);

    // The page turned by `degrees` so that rows falling by that much stand level, on a
    // canvas large enough to hold all of it, the corners it uncovers filled with `ground`.
    static QImage straightened(const QImage& gray, double degrees, int ground);
};

}  // namespace platform::recognition
