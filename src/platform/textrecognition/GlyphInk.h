#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace platform::recognition {

// The ink of one word of a grey image (dark on a light ground): what its glyphs show of
// themselves where the engine's reading of them can be doubted.
class GlyphInk {
public:
    GlyphInk(const QImage& gray, const QRect& word);

    // The top row of ink in the columns from `left` to `right`; none where they hold none.
    std::optional<int> top(int left, int right) const;
    // The bottom row of ink in those columns.
    std::optional<int> bottom(int left, int right) const;
    // A glyph's own columns, the middle half of its box, clear of a neighbour's box
    // reaching into it: the top and bottom of its ink there.
    std::optional<int> topOf(const QRect& box) const;
    std::optional<int> bottomOf(const QRect& box) const;

    // How many glyphs stand in the columns from `left` to `right`: runs of columns with
    // ink, blank columns between them. A sliver at an edge whose ink goes on beyond it is
    // a neighbour's, reaching into a box the engine drew a little wide.
    int glyphsIn(int left, int right) const;

    // The run of inked columns through the middle of `box`, as wide as the glyph's ink
    // and as high: none where the middle holds no ink, where the run reaches beyond the
    // box by more than a little on either side (a neighbour touches it), or where it
    // fills little of the box (the box is drawn over a neighbour's ink as well).
    std::optional<QRect> inkOf(const QRect& box) const;

    // The ink of a glyph that touches a neighbour's: the run of inked columns through the
    // middle of `box`, cut off where it reaches well into the box of a neighbour (`before`,
    // `after`) at the column of least ink between them, midway between the first and the
    // last where several are as thin (an arm as thick as the bar it meets). None where it
    // reaches well into no neighbour's box, beyond its own where no neighbour stands, or
    // where no column between them is thin against the glyph's height: the line between
    // them is not clear.
    std::optional<QRect> cutFromNeighbours(const QRect& box, const std::optional<QRect>& before,
                                           const std::optional<QRect>& after) const;

    // The run of inked columns through the middle of `box` of a glyph as narrow as a
    // stroke ("i", "l"), which fills little of the box the engine draws round it; where
    // the middle holds no ink or that run reaches beyond the box, the one run that lies
    // within the box whole; none where none or more than one does.
    std::optional<QRect> strokeOf(const QRect& box) const;
    // The runs of inked columns whose middles lie between `left` and `right`, each as
    // high as its ink.
    std::vector<QRect> runsIn(int left, int right) const;
    // The top row of the ink below the first blank row under the topmost ink in the
    // columns from `left` to `right`: none where that ink is one piece down to `bottom`.
    std::optional<int> topBelowGap(int left, int right, int bottom) const;

    // In the columns from `left` to `right`, the one run of columns each holding from the
    // top down a piece of ink no higher than `dotRows`, a blank, and a stroke of at least
    // `strokeRows` standing on `line` and reaching no lower: a dotted "i" whose ink
    // touches a neighbour's, so that no blank column sets it apart. The stroke's rows,
    // and the dot's top.
    struct DottedStroke {
        int dotTop = 0;
        QRect stroke;
    };
    std::optional<DottedStroke> dottedStrokeIn(int left, int right, int line, int dotRows, int strokeRows) const;

    bool inkIn(int x) const;
    // Whether any ink stands in `area`.
    bool inkWithin(const QRect& area) const;
    // The blank pieces `glyph`'s ink closes round, each of two pixels and more: one in an
    // "o", a "9" or a "b", two in an "8"; none in an "s" or a "c". A glyph blurred shut
    // shows fewer.
    int holesIn(const QRect& glyph) const;
    // Per row of `glyph`, its ink's leftmost and rightmost columns; none for a blank row.
    std::vector<std::optional<std::pair<int, int>>> rowSpans(const QRect& glyph) const;
    // A stem standing down `glyph`: per row, its ink's leftmost and rightmost columns, and
    // the stem's width, the median of the rows of the lower half but the foot (a serif's or
    // a tail's). None where a row of it is blank.
    struct Stem {
        std::vector<std::pair<int, int>> rows;
        int width = 0;
    };
    std::optional<Stem> stemOf(const QRect& glyph) const;
    // How many pieces of ink the middle column of `glyph` and its middle row each cross:
    // two for a ring, three for a ring with a mark inside it.
    std::pair<int, int> piecesThroughMiddle(const QRect& glyph) const;

private:
    bool inked(int x, int y) const;
    int inkedRows(int x) const;
    // The middle of the columns of least ink from `from` to `to`, between the first and
    // the last of them, fewer than `thin` rows of it; none where no column is that thin.
    std::optional<int> thinnestBetween(int from, int to, int thin) const;
    // The inked columns through the middle of `box`, however far they reach, with the rows
    // their ink spans; none where the middle holds no ink.
    std::optional<QRect> inkedRunThrough(const QRect& box) const;

    static constexpr int kLeastContrast = 64;
    const QImage& m_image;
    QRect m_word;
    int m_threshold = 128;
    int m_contrast = 0;
};

std::optional<int> medianOf(std::vector<int> values);

// Whether the glyph of `c` closes round no blank in any common face ("s", "3", "h").
bool closesRoundNoBlank(QChar c);

}  // namespace platform::recognition
