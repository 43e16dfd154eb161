#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace platform::recognition {

// The boxes Tesseract's layout gives the lines of a page of small label/value cells
// are often wrong in three ways, each losing text: a small label and the value under
// it in one box (only the value is read), a box that stops inside a word of small
// capitals ("BOARD" of BOARDING, an I's stroke taken for the word's end), and two
// boxes inside one word (read as two halves). Mended on the page's own ink, as are
// the words of small faint print boxed one by one, a word between them left without a
// box or with a sliver of it for one, and a box round a filled shape (a thumbnail)
// with the text beside it. And a value of one character ("ROW H", "GATE 5") gets no
// box at all: the layout takes it for a speck.
class LineBoxes {
public:
    // Whether the page is read at its own size, where rows of print under 10 px are small
    // print, its words boxed one by one and its edges faint; or enlarged for its small text,
    // where rows that short are grain.
    enum class PageSize { Own, Enlarged };
    // Whether a row `rows` tall on a page of `size` is small print.
    static bool isSmallPrint(int rows, PageSize size);
    // The widest blank between two words of small print `rows` tall: its thin strokes
    // beside the blank and a separator's dot in it are too faint to count as ink, so a
    // word's space looks up to twice as wide as it is.
    static int smallPrintWordSpace(int rows);

    // `gray` is dark text on a light ground of the grey `ground`; `lines` are in
    // reading order, and the mended boxes keep it. A box among `shapes`, the layout's
    // box round a whole filled shape (a button), keeps its sides: text beside the
    // shape is no part of it.
    static std::vector<QRect> mended(const QImage& gray, int ground, const std::vector<QRect>& lines,
                                     const std::vector<QRect>& shapes = {}, PageSize size = PageSize::Own);
    // Each box grown up and down over the rows of ink that go on from its edges, by at
    // most half its height: a box round a line's small letters alone, without their
    // ascenders and descenders, is read as garbage.
    static std::vector<QRect> grownOverTheirInk(const QImage& gray, int ground, std::vector<QRect> lines);
    // Boxes for lone characters that stand on the rows of a line of the same height
    // apart from every box, each placed after the boxes left of it on its row; one of
    // small print a word's space from a box of its row is joined to it.
    static std::vector<QRect> withLoneCharacters(const QImage& gray, int ground, const std::vector<QRect>& lines,
                                                 PageSize size = PageSize::Own);
    // `box`, found by a later look at the page, added to the boxes `found` before it
    // where it meets none of them. A faint row the first look broke into specks comes
    // whole from a later one: where every box it meets lies within it, too short to be
    // a line of its own, it takes their place.
    static void addFoundLater(std::vector<QRect>& found, const QRect& box);
};

}  // namespace platform::recognition
