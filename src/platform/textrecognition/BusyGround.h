#pragma once

#include "platform/textrecognition/PageLayout.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace platform::recognition {

// A phone's photo of a sheet lying on wood, stone or cloth. The ground's grain puts ink
// in every row of the page: the sparse layout takes it for lines by the hundred, each
// read as nothing (a stone table's chips alone kept it busy for a minute), the looks for
// what it overlooked go over all of it again, and the sheet's slope is lost among the
// grain's. The whole-page layout, the command line's, tells the grain from the sheet's
// text; such a page is then read only on the sheets that text stands on.
class BusyGround {
public:
    BusyGround() = delete;

    // Whether an 8-bit grey page of dark ink on the grey `ground`, laid out as `layout`,
    // may be a photo of a busy ground: its ground grainy, ink in nearly every row, and the
    // tiles along its edges, where the table shows round a sheet, mostly textured. A sheet
    // on a plain wall leaves the wall's rows above and below it bare; one on a plain desk
    // is bare round it, however dark the desk.
    static bool mayShow(const QImage& gray, int ground, const PageLayout& layout);

    // How many times a page of `size` is reduced for the whole-page layout, in the order
    // to try them until one finds text. A phone photo's print reduced a third stands about
    // as tall as a scanned page's, and a table's chips are specks: at its own size the
    // layout takes chips for words and a poster's large bold title for a picture, and a
    // camera's twelve million pixels cost it as long as reading the sheet. Print near the
    // size of the grain round it (a receipt on a checked cloth) comes apart only nearer
    // its own size.
    static std::vector<int> reductions(QSize size);

    // Whether `block`, found as text on a page of `size`, is the ground's own pattern: a
    // checked cloth's squares, taken for a table's cells, fill most of the page.
    static bool isPattern(const QRect& block, QSize size);

    // Where the lines of `gray` may stand, given `blocks`, the boxes of text the
    // whole-page layout found on it: round each block, for the small print beside it
    // that the layout overlooks, and the sheet it lies on, the bare ground reached from it
    // with the words on that ground (a footer far below a poster's title). None when that
    // is most of the page, where leaving the rest out would save little; nothing at all
    // where the layout found no text.
    static std::optional<std::vector<QRect>> textAreas(const QImage& gray, const std::vector<QRect>& blocks);

    // `gray` with all that lies outside `areas` painted the most common grey inside them,
    // the sheet's own: its edges are then no strokes beside its lines, and a light sheet
    // on a dark table is a light page.
    static QImage keptTo(const QImage& gray, const std::vector<QRect>& areas);
};

}  // namespace platform::recognition
