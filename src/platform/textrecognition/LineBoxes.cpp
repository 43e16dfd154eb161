#include "platform/textrecognition/LineBoxes.h"

#include "platform/textrecognition/PageLayout.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace platform::recognition {
namespace {

// A label and its value stand at least this many blank rows apart, each at least
// this tall: an accent above its letter stands closer, and is smaller.
constexpr int kLeastRowGap = 4;
constexpr int kLeastPartRows = 8;
// Small print's capitals are at least this tall, taller than any accent.
constexpr int kSmallestCapitalRows = 5;
// Print less tall than this, read at its own size, is blurred into greys: its thin
// strokes and a separator's dot ("FEB · 17:00") are fainter than ink elsewhere.
constexpr int kSmallPrintRows = 10;
// A short word alone on a row ("ROW", "DOORS") is missed as a lone character is.
constexpr int kLongestLoneRun = 6;

bool isInk(const QImage& gray, int x, int y, int ground, int contrast = PageLayout::kInkContrast) {
    return ground - gray.constScanLine(y)[x] > contrast;
}

bool rowHasInk(const QImage& gray, const QRect& box, int y, int ground) {
    for (int x = box.left(); x <= box.right(); ++x) {
        if (isInk(gray, x, y, ground))
            return true;
    }
    return false;
}

// The box grown up and down over rows of ink that go on from its edges, by at most
// half its height: a box that cut a label's top off would keep the label too short
// to stand on its own.
QRect grownOverTouchingRows(const QImage& gray, int ground, QRect box) {
    const int most = box.height() / 2;
    for (int grown = 0; grown < most && box.top() > 0 && rowHasInk(gray, box, box.top() - 1, ground); ++grown)
        box.setTop(box.top() - 1);
    for (int grown = 0; grown < most && box.bottom() < gray.height() - 1 && rowHasInk(gray, box, box.bottom() + 1, ground);
         ++grown)
        box.setBottom(box.bottom() + 1);
    return box;
}

// The box cut at each run of blank rows that parts two runs of ink tall enough to be
// lines of their own, each at least `leastRows` tall.
void appendSplit(const QImage& gray, int ground, const QRect& found, std::vector<QRect>& out, LineBoxes::PageSize size,
                 int leastRows = kLeastPartRows) {
    const QRect box = grownOverTouchingRows(gray, ground, found);
    std::vector<std::pair<int, int>> runs;  // top, bottom (inclusive)
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (!rowHasInk(gray, box, y, ground))
            continue;
        if (!runs.empty() && y - runs.back().second <= kLeastRowGap)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    const bool allTall = std::all_of(runs.cbegin(), runs.cend(),
                                     [&](const auto& run) { return run.second - run.first + 1 >= leastRows; });
    if (runs.size() < 2 || !allTall) {
        // A box round the middle rows of small print is grown over the rest of its letters.
        out.push_back(LineBoxes::isSmallPrint(found.height(), size) ? box : found);
        return;
    }
    for (const auto& [top, bottom] : runs)
        out.push_back(QRect(QPoint(box.left(), top), QPoint(box.right(), bottom)));
}

enum class Column { Blank, Ink, Solid };

int inkRows(const QImage& gray, int x, const QRect& line, int ground, int contrast = PageLayout::kInkContrast) {
    int ink = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        ink += isInk(gray, x, y, ground, contrast) ? 1 : 0;
    return ink;
}

Column columnOf(const QImage& gray, int x, const QRect& line, int ground, int contrast = PageLayout::kInkContrast) {
    const int ink = inkRows(gray, x, line, ground, contrast);
    if (ink == 0)
        return Column::Blank;
    return ink == line.height() ? Column::Solid : Column::Ink;
}

// A filled shape at one end of a box (a listing's thumbnail) and the ink beside it, parted
// by blank: the layout boxes the shape with the small print beside it, and even the row
// under that, as one, and the engine reads the shape's edges and nothing of the text.
// The shape fills nearly all of the box's rows over at least as many columns as the box is
// tall, as no letter does, even in a box cut to the middle rows of its letters; a button's
// label breaks its fill, and the blank after the shape is its end.
struct ShapeAtAnEnd {
    QRect shape;
    QRect rest;
};

constexpr int kFilledShare = 10;  // a shape's column is ink in all but a tenth of the rows

std::optional<ShapeAtAnEnd> shapeAtAnEnd(const QImage& gray, int ground, const QRect& box) {
    const auto filled = [&](int x) {
        return inkRows(gray, x, box, ground) * kFilledShare >= box.height() * (kFilledShare - 1);
    };
    for (const int step : {1, -1}) {
        const int from = step > 0 ? box.left() : box.right();
        const int to = step > 0 ? box.right() : box.left();
        int x = from;
        while (x != to && filled(x))
            x += step;
        const int shapeEnd = x - step;
        if (std::abs(shapeEnd - from) + 1 < box.height())
            continue;
        const int blankFrom = x;
        while (x != to && columnOf(gray, x, box, ground) == Column::Blank)
            x += step;
        if (std::abs(x - blankFrom) < 2 || columnOf(gray, x, box, ground) == Column::Blank)
            continue;
        const QRect shape(QPoint(std::min(from, shapeEnd), box.top()), QPoint(std::max(from, shapeEnd), box.bottom()));
        QRect rest(QPoint(std::min(x, to), box.top()), QPoint(std::max(x, to), box.bottom()));
        int top = rest.top(), bottom = rest.bottom();
        while (!rowHasInk(gray, rest, top, ground))
            ++top;
        while (!rowHasInk(gray, rest, bottom, ground))
            --bottom;
        rest.setTop(top);
        rest.setBottom(bottom);
        return ShapeAtAnEnd{shape, rest};
    }
    return std::nullopt;
}

// A box no taller than this share of a line beside it holds a speck on the line's rows,
// a separator's dot or dash, never a line the line's box must stop at: a listing's
// "FEB · 17:00" gave the dot a box of its own that kept the "1" of the time out of both.
constexpr int kSpeckShare = 3;

bool insideAnother(const std::vector<QRect>& lines, size_t self, int x, const QRect& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRect& other = lines[i];
        if (i != self && x >= other.left() && x <= other.right() && other.top() <= line.bottom() &&
            other.bottom() >= line.top() && other.height() * kSpeckShare >= line.height())
            return true;
    }
    return false;
}

// The last column, going from `from` by `step`, of ink that goes on the line: gaps
// no wider than half the line's height, as between letters, and never into another
// line's box. Ink from the top of the line to its bottom over more columns than the
// line is tall is a band or an edge, no letter: the box keeps its side then.
// A gap is blank over every row the line's letters reach, `reach`: a box that cuts off
// the tops and bottoms of small letters holds only the upright of a "c", whose bows
// reach on above and below it, and the blank after the upright is as wide as a word's.
// Small print's edges are blurred into greys fainter than ink elsewhere: a faint "T"'s
// arm left outside its box is read as "[".
int inkEdge(const QImage& gray, int ground, const std::vector<QRect>& lines, size_t index, const QRect& reach, int from,
            int step, LineBoxes::PageSize size) {
    const QRect& line = lines[index];
    const int contrast =
        LineBoxes::isSmallPrint(line.height(), size) ? PageLayout::kInkContrast / 2 : PageLayout::kInkContrast;
    const int widestGap = std::max(2, line.height() / 2);
    int edge = from - step;
    int solid = 0;
    for (int gap = 0, x = from; x >= 0 && x < gray.width() && gap <= widestGap; x += step) {
        if (insideAnother(lines, index, x, line))
            break;
        const Column column = columnOf(gray, x, line, ground, contrast);
        solid = column == Column::Solid ? solid + 1 : 0;
        if (solid > line.height())
            return from - step;
        if (column == Column::Blank && columnOf(gray, x, reach, ground, contrast) == Column::Blank) {
            ++gap;
        } else {
            edge = x;
            gap = 0;
        }
    }
    return edge;
}

// Boxes of the same rows that overlap once widened are one line read in parts: each
// is merged into the first of them. The part of a line whose letters have no
// descenders ("No" of "Northern Lights") is a quarter shorter than the rest and
// stands within its rows. Boxes of other heights that overlap are text beside a chip
// or an icon, and stay apart.
bool sameRows(const QRect& one, const QRect& other) {
    const int shared = std::min(one.bottom(), other.bottom()) - std::max(one.top(), other.top()) + 1;
    const int shorter = std::min(one.height(), other.height());
    const int taller = std::max(one.height(), other.height());
    return shared * 10 >= taller * 9 || (shared * 10 >= shorter * 9 && shorter * 3 >= taller * 2);
}

std::vector<QRect> merged(const std::vector<QRect>& lines) {
    std::vector<QRect> out;
    for (const QRect& line : lines) {
        const auto overlapping = std::find_if(out.begin(), out.end(), [&](const QRect& kept) {
            return kept.intersects(line) && sameRows(kept, line);
        });
        if (overlapping == out.end())
            out.push_back(line);
        else
            *overlapping = overlapping->united(line);
    }
    return out;
}

bool coveredByAnother(const std::vector<QRect>& lines, int x, int top, int bottom) {
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QRect& line) {
        return x >= line.left() - 1 && x <= line.right() + 1 && line.top() <= bottom && line.bottom() >= top;
    });
}

bool withinRowsOf(const QRect& one, const QRect& other) {
    const int shared = std::min(one.bottom(), other.bottom()) - std::max(one.top(), other.top()) + 1;
    return shared * 10 >= std::min(one.height(), other.height()) * 9;
}

// Small print on a page enlarged for it (a sidebar's stamps at 10 or 11 px, three times
// as tall) stands between these many rows; shorter boxes there are grain.
constexpr int kEnlargedSmallPrintRows = 3 * kSmallPrintRows / 2;
constexpr int kEnlargedSmallPrintEnd = 3 * kSmallPrintRows;

// Whether two boxes are of small print, whose words the layout boxes one by one. On a
// page enlarged for its tiny text they are as well: read alone, a stamp's "17:00" comes
// back "17:60", its "12:30" as "1" and "30".
bool smallPrint(const QRect& one, const QRect& other, LineBoxes::PageSize size) {
    const int rows = std::max(one.height(), other.height());
    if (size == LineBoxes::PageSize::Enlarged)
        return rows >= kEnlargedSmallPrintRows && rows < kEnlargedSmallPrintEnd;
    return LineBoxes::isSmallPrint(rows, size);
}

bool partedByAWordSpace(const QImage& gray, int ground, const std::vector<QRect>& lines, const QRect& left,
                        const QRect& right, LineBoxes::PageSize size) {
    const int top = std::min(left.top(), right.top());
    const int bottom = std::max(left.bottom(), right.bottom());
    const int widest = std::max(left.height(), right.height());
    const bool small = smallPrint(left, right, size);
    const int widestBlank = small ? LineBoxes::smallPrintWordSpace(widest) : widest;
    const QRect rows(QPoint(left.right() + 1, top), QPoint(right.left() - 1, bottom));
    // Small print's boxes that meet end to end are one word cut in two (a faint first
    // capital boxed apart from the rest of its word).
    if (rows.width() <= 0)
        return small;
    // Ink going on above or below the gap is a picture's or a taller line's, no word of this one.
    if ((top > 0 && rowHasInk(gray, rows, top - 1, ground)) ||
        (bottom + 1 < gray.height() && rowHasInk(gray, rows, bottom + 1, ground)))
        return false;
    // Two words boxed whole side by side are the layout's to part (a pass's values in
    // their columns); only a word left between them without a box, or a box round a
    // sliver that meets no other, is mended. Small print's words are the exception: the
    // layout boxes them one by one, and read alone, "SUN 7" comes back "SUN7".
    const auto alone = [&](const QRect& box) {
        return std::none_of(lines.cbegin(), lines.cend(),
                            [&](const QRect& other) { return other != box && other.intersects(box); });
    };
    const QRect& lower = left.height() < right.height() ? left : right;
    const bool sliver = lower.height() * kSpeckShare < widest && alone(lower);
    int blank = 0;
    bool ink = false;
    for (int x = rows.left(); x <= rows.right(); ++x) {
        const bool blankColumn = columnOf(gray, x, rows, ground) == Column::Blank;
        ink = ink || (!blankColumn && !coveredByAnother(lines, x, top, bottom));
        blank = blankColumn ? blank + 1 : 0;
        if (blank > widestBlank)
            return false;
    }
    return ink || sliver || small;
}

// Small faint print (a listing's grey "SUN 7 FEB · 17:00") comes from the layout as boxes
// of its words, a word left without one ("7") or with a sliver of its ink for a box
// (the foot of "SAT"): widened letter by letter, its parts never meet, and the words
// between them are lost. Two boxes whose rows one holds the other's within are one line
// where only ink of those rows and no blank wider than the taller box's height, a word's
// space, parts them. A box on a filled shape keeps its sides, as in the widening.
// With `smallOnly`, only boxes of small print are joined.
std::vector<QRect> joinedOverWordSpaces(const QImage& gray, int ground, std::vector<QRect> lines,
                                        const std::vector<QRect>& shapes, LineBoxes::PageSize size,
                                        bool smallOnly = false) {
    std::vector<bool> isShape;
    for (const QRect& line : lines)
        isShape.push_back(std::any_of(shapes.cbegin(), shapes.cend(), [&](const QRect& shape) {
            return line.intersects(shape);
        }));
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < lines.size() && !joined; ++i) {
            for (size_t j = 0; j < lines.size() && !joined; ++j) {
                if (i == j || isShape[i] || isShape[j] || lines[i].right() >= lines[j].left() ||
                    (smallOnly && !smallPrint(lines[i], lines[j], size)) || !withinRowsOf(lines[i], lines[j]) ||
                    !partedByAWordSpace(gray, ground, lines, lines[i], lines[j], size))
                    continue;
                const size_t kept = std::min(i, j);
                const size_t gone = std::max(i, j);
                lines[kept] = lines[i].united(lines[j]);
                lines.erase(lines.begin() + static_cast<qsizetype>(gone));
                isShape.erase(isShape.begin() + static_cast<qsizetype>(gone));
                joined = true;
            }
        }
    }
    return lines;
}

// The rows of ink in columns [left, right] between `top` and `bottom`, or an empty
// box when the ink there runs on past either (a picture, a rule, a taller glyph).
QRect inkWithin(const QImage& gray, int ground, int left, int right, int top, int bottom) {
    const QRect columns(QPoint(left, top), QPoint(right, bottom));
    if (rowHasInk(gray, columns, top, ground) || rowHasInk(gray, columns, bottom, ground))
        return {};
    int first = -1, last = -1;
    for (int y = top + 1; y < bottom; ++y) {
        if (rowHasInk(gray, columns, y, ground)) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return {};
    return QRect(QPoint(left, first), QPoint(right, last));
}

// A character alone on the rows of `line`: a run of ink columns with blank on both
// sides at least half the line's height wide (a box's edge counts as ink), as tall
// as the line's letters give or take a third, and no wider than one and a half
// times its height.
void appendLoneCharacters(const QImage& gray, int ground, const std::vector<QRect>& lines, const QRect& line,
                          std::vector<QRect>& found) {
    const int height = line.height();
    if (height < kLeastPartRows)
        return;
    const int slack = std::max(2, height / 4);
    const int top = std::max(0, line.top() - slack);
    const int bottom = std::min(gray.height() - 1, line.bottom() + slack);
    const QRect band(QPoint(0, top + 1), QPoint(gray.width() - 1, bottom - 1));
    // Only the boxes on these rows can cover a column of them: asked of every column, the whole page's would cost
    // lines times lines times the page's width.
    std::vector<QRect> onRows;
    std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(onRows),
                 [&](const QRect& other) { return other.top() <= bottom && other.bottom() >= top; });
    const int widestGap = std::max(2, height / 2);
    const auto keep = [&](int left, int right) {
        const QRect ink = inkWithin(gray, ground, left, right, top, bottom);
        if (ink.isEmpty() || ink.height() < kLeastPartRows || ink.height() * 5 < height * 3 ||
            ink.height() * 4 > height * 5 || ink.width() > ink.height() * kLongestLoneRun)
            return;
        if (std::none_of(found.cbegin(), found.cend(), [&](const QRect& kept) { return kept.intersects(ink); }))
            found.push_back(ink);
    };
    int runLeft = -1, runRight = -1;
    int blank = widestGap + 1;  // the page's edge is blank enough
    for (int x = 0; x < gray.width(); ++x) {
        if (coveredByAnother(onRows, x, top, bottom)) {
            runLeft = -1;
            blank = 0;
        } else if (columnOf(gray, x, band, ground) != Column::Blank) {
            if (runLeft < 0 && blank > widestGap)
                runLeft = x;
            runRight = x;
            blank = 0;
        } else if (++blank > widestGap && runLeft >= 0) {
            keep(runLeft, runRight);
            runLeft = -1;
        }
    }
    if (runLeft >= 0)
        keep(runLeft, runRight);
}

}  // namespace

bool LineBoxes::isSmallPrint(int rows, PageSize size) {
    return size == PageSize::Own && rows < kSmallPrintRows;
}

int LineBoxes::smallPrintWordSpace(int rows) {
    return rows * 2;
}

std::vector<QRect> LineBoxes::withLoneCharacters(const QImage& gray, int ground, const std::vector<QRect>& lines,
                                                 PageSize size) {
    std::vector<QRect> lone;
    for (const QRect& line : lines)
        appendLoneCharacters(gray, ground, lines, line, lone);
    std::vector<QRect> out = lines;
    for (const QRect& character : lone) {
        // After the last box of its row that stands left of it, else before its row.
        auto at = out.end();
        for (auto it = out.begin(); it != out.end(); ++it) {
            if (sameRows(*it, character) || (it->top() <= character.bottom() && it->bottom() >= character.top())) {
                if (it->left() < character.left())
                    at = it + 1;
                else if (at == out.end())
                    at = it;
            }
        }
        out.insert(at, character);
    }
    // Small print's digits that the widening left apart from their row are lone
    // characters: read apart from "TUE 9 FEB", its "14:30" came back as "4:" and "0".
    if (lone.empty() || size != PageSize::Own)
        return out;
    return joinedOverWordSpaces(gray, ground, std::move(out), {}, size, true);
}

void LineBoxes::addFoundLater(std::vector<QRect>& found, const QRect& box) {
    const auto meets = [&box](const QRect& other) { return other.intersects(box); };
    const auto speckOfIt = [&box](const QRect& other) {
        return box.contains(other) && other.height() * 3 < box.height() * 2;
    };
    if (!std::all_of(found.cbegin(), found.cend(), [&](const QRect& other) { return !meets(other) || speckOfIt(other); }))
        return;
    std::erase_if(found, meets);
    found.push_back(box);
}

std::vector<QRect> LineBoxes::grownOverTheirInk(const QImage& gray, int ground, std::vector<QRect> lines) {
    for (QRect& line : lines) {
        if (const QRect inside = line.intersected(gray.rect()); !inside.isEmpty())
            line = grownOverTouchingRows(gray, ground, inside);
    }
    return lines;
}

std::vector<QRect> LineBoxes::mended(const QImage& gray, int ground, const std::vector<QRect>& lines,
                                     const std::vector<QRect>& shapes, PageSize size) {
    const QRect page = gray.rect();
    std::vector<QRect> split;
    std::vector<bool> shape;
    std::vector<QRect> allShapes = shapes;
    for (const QRect& line : lines) {
        const QRect inside = line.intersected(page);
        if (inside.isEmpty())
            continue;
        const bool isShape = std::find(shapes.cbegin(), shapes.cend(), line) != shapes.cend();
        if (isShape) {
            split.push_back(inside);
        } else if (const auto cut = shapeAtAnEnd(gray, ground, inside)) {
            split.push_back(cut->shape);
            allShapes.push_back(cut->shape);
            shape.resize(split.size(), true);
            // What the layout boxed with a shape is no one line: its rows are cut apart, down
            // to small print's.
            appendSplit(gray, ground, cut->rest, split, size, kSmallestCapitalRows);
        } else {
            appendSplit(gray, ground, inside, split, size);
        }
        shape.resize(split.size(), isShape);
    }
    std::vector<QRect> widened = split;
    for (size_t i = 0; i < split.size(); ++i) {
        if (shape[i])
            continue;
        const QRect reach = grownOverTouchingRows(gray, ground, split[i]);
        widened[i].setLeft(inkEdge(gray, ground, split, i, reach, split[i].left() - 1, -1, size));
        widened[i].setRight(inkEdge(gray, ground, split, i, reach, split[i].right() + 1, 1, size));
    }
    return joinedOverWordSpaces(gray, ground, merged(widened), allShapes, size);
}

}  // namespace platform::recognition
