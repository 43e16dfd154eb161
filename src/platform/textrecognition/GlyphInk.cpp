/*
 * Reads where a word's ink lies in a grey image, column by column and row by row. The constructor
 * clips the word's box to the image and sets one threshold for the whole word, halfway between its
 * darkest and lightest pixel; every later query takes a pixel darker than that as ink, within the
 * clipped box only. Most queries give nothing when the word's contrast is below kLeastContrast.
 * inkedRunThrough grows the run of inked columns through a box's centre, and inkOf and
 * cutFromNeighbours fit that run to the box.
 */
#include "platform/textrecognition/GlyphInk.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::recognition {

// Clipping keeps every scan inside the image. A word wholly off it leaves the loops unrun, so the
// contrast comes out at -255.
GlyphInk::GlyphInk(const QImage& gray, const QRect& word) : m_image(gray), m_word(word.intersected(gray.rect())) {
    int darkest = 255, lightest = 0;
    for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
        const uchar* row = m_image.constScanLine(y);
        for (int x = m_word.left(); x <= m_word.right(); ++x) {
            darkest = std::min<int>(darkest, row[x]);
            lightest = std::max<int>(lightest, row[x]);
        }
    }
    // A word whose pixels run from 30 to 230 gets threshold 130 and contrast 200: a pixel of 129
    // is ink, one of 130 is not.
    m_threshold = (darkest + lightest) / 2;
    m_contrast = lightest - darkest;
}

// Gives the first row from the word's top with ink in the columns, clipped to the word; nothing
// when no column is left or none is inked.
std::optional<int> GlyphInk::top(int left, int right) const {
    left = std::max(left, m_word.left());
    right = std::min(right, m_word.right());
    if (m_contrast < kLeastContrast || left > right)
        return std::nullopt;
    for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
        const uchar* row = m_image.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            if (row[x] < m_threshold)
                return y;
        }
    }
    return std::nullopt;
}

std::optional<int> GlyphInk::bottom(int left, int right) const {
    left = std::max(left, m_word.left());
    right = std::min(right, m_word.right());
    if (m_contrast < kLeastContrast || left > right)
        return std::nullopt;
    for (int y = m_word.bottom(); y >= m_word.top(); --y) {
        const uchar* row = m_image.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            if (row[x] < m_threshold)
                return y;
        }
    }
    return std::nullopt;
}

// Only the middle half of the box's columns count: a box from 100 to 119 is 20 wide with a quarter
// of 5, so columns 105 to 114 are searched.
std::optional<int> GlyphInk::topOf(const QRect& box) const {
    const int quarter = box.width() / 4;
    return top(box.left() + quarter, box.right() - quarter);
}

std::optional<int> GlyphInk::bottomOf(const QRect& box) const {
    const int quarter = box.width() / 4;
    return bottom(box.left() + quarter, box.right() - quarter);
}

// Looks for one run of neighbouring columns, each reading from the top: a dot at most `dotRows`
// tall, a blank, a stroke at least `strokeRows` tall ending within a row of `line`, and blank
// below. The stroke is boxed from its highest top down to `line`.
std::optional<GlyphInk::DottedStroke> GlyphInk::dottedStrokeIn(int left, int right, int line, int dotRows,
                                                               int strokeRows) const {
    left = std::max(left, m_word.left());
    right = std::min(right, m_word.right());
    if (m_contrast < kLeastContrast || left > right || line > m_word.bottom())
        return std::nullopt;
    // The dot's top and the stroke's top in column `x`, where it holds a dotted stroke.
    const auto dotted = [&](int x) -> std::optional<std::pair<int, int>> {
        int y = m_word.top();
        while (y <= m_word.bottom() && !inked(x, y))
            ++y;
        const int dotTop = y;
        while (y <= m_word.bottom() && inked(x, y))
            ++y;
        // Reaching the bottom here means the column is blank, or its first ink runs to the bottom
        // with no dot apart from it.
        if (y > m_word.bottom() || y - dotTop > dotRows)
            return std::nullopt;
        while (y <= m_word.bottom() && !inked(x, y))
            ++y;
        const int strokeTop = y;
        while (y <= m_word.bottom() && inked(x, y))
            ++y;
        // `y - 1` is the stroke's last inked row, so a stroke ending at 40 fits a `line` of 39, 40
        // or 41.
        if (std::abs(y - 1 - line) > 1 || y - strokeTop < strokeRows)
            return std::nullopt;
        while (y <= m_word.bottom() && !inked(x, y))
            ++y;
        if (y <= m_word.bottom())
            return std::nullopt;
        return std::pair{dotTop, strokeTop};
    };
    std::optional<DottedStroke> found;
    for (int x = left; x <= right;) {
        auto first = dotted(x);
        if (!first) {
            ++x;
            continue;
        }
        // A second run of dotted columns in the range leaves it untold which is meant, so none is
        // given.
        if (found)
            return std::nullopt;
        DottedStroke run{first->first, QRect(QPoint(x, first->second), QPoint(x, line))};
        for (++x; x <= right; ++x) {
            const auto next = dotted(x);
            if (!next)
                break;
            run.dotTop = std::min(run.dotTop, next->first);
            run.stroke.setTop(std::min(run.stroke.top(), next->second));
            run.stroke.setRight(x);
        }
        found = run;
    }
    return found;
}

// Counts the separate pieces of ink down the box's centre column and across its centre row, within
// the word; a ring such as an O's gives 2 and 2.
std::pair<int, int> GlyphInk::piecesThroughMiddle(const QRect& glyph) const {
    const QRect within = glyph.intersected(m_word);
    if (m_contrast < kLeastContrast || within.isEmpty())
        return {0, 0};
    const int x = within.center().x();
    const int y = within.center().y();
    int down = 0, across = 0;
    for (int row = within.top(); row <= within.bottom(); ++row)
        down += inked(x, row) && (row == within.top() || !inked(x, row - 1)) ? 1 : 0;
    for (int column = within.left(); column <= within.right(); ++column)
        across += inked(column, y) && (column == within.left() || !inked(column - 1, y)) ? 1 : 0;
    return {down, across};
}

bool GlyphInk::inked(int x, int y) const { return m_image.constScanLine(y)[x] < m_threshold; }

// True for the listed characters, each taken as closing round no blank; those left out, such as 0,
// 8, a or B, may close round one, as holesIn counts.
bool closesRoundNoBlank(QChar c) { return QStringView(u"12357cfhijklmnrstuvwxyzCEFGHIJKLMNSTUVWXYZ").contains(c); }

bool GlyphInk::inkWithin(const QRect& area) const {
    const QRect within = area.intersected(m_word);
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (inked(x, y))
                return true;
        }
    }
    return false;
}

// Blank pieces touching the box's edge are marked first as the ground round the glyph. Each piece
// left after that is enclosed, and pieces of one pixel count as specks, so a boxed 8 gives 2.
// Boxes under 3 pixels either way give 0.
int GlyphInk::holesIn(const QRect& glyph) const {
    const QRect within = glyph.intersected(m_word);
    if (m_contrast < kLeastContrast || within.width() < 3 || within.height() < 3)
        return 0;
    const int width = within.width();
    const int height = within.height();
    // 0 blank not yet reached, 1 ink, 2 blank reached.
    std::vector<quint8> cells(static_cast<size_t>(width * height));
    const auto at = [width](int x, int y) { return static_cast<size_t>(y * width + x); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            cells[at(x, y)] = inked(within.left() + x, within.top() + y) ? 1 : 0;
    }
    // The blank piece `x`, `y` stands in, marked reached; its size.
    std::vector<std::pair<int, int>> stack;
    // Uses an explicit stack rather than recursion, so a large blank's walk grows on the heap.
    const auto fill = [&](int x, int y) {
        int size = 0;
        stack.assign(1, {x, y});
        cells[at(x, y)] = 2;
        while (!stack.empty()) {
            const auto [cx, cy] = stack.back();
            stack.pop_back();
            ++size;
            // Blanks join only through edges, so ink pixels touching at a corner still close a
            // hole.
            for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && cells[at(nx, ny)] == 0) {
                    cells[at(nx, ny)] = 2;
                    stack.emplace_back(nx, ny);
                }
            }
        }
        return size;
    };
    // The blank round the glyph reaches its box's edge; what the ink closes round does not.
    for (int x = 0; x < width; ++x) {
        for (const int y : {0, height - 1}) {
            if (cells[at(x, y)] == 0)
                fill(x, y);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (const int x : {0, width - 1}) {
            if (cells[at(x, y)] == 0)
                fill(x, y);
        }
    }
    int holes = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (cells[at(x, y)] == 0 && fill(x, y) >= 2)
                ++holes;
        }
    }
    return holes;
}

// For each row of the box within the word, gives its leftmost and rightmost inked column, ignoring
// blanks between them; a blank row gives nothing in its place.
std::vector<std::optional<std::pair<int, int>>> GlyphInk::rowSpans(const QRect& glyph) const {
    const QRect within = glyph.intersected(m_word);
    std::vector<std::optional<std::pair<int, int>>> spans;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        std::optional<std::pair<int, int>> span;
        for (int x = within.left(); x <= within.right(); ++x) {
            if (inked(x, y))
                span = std::pair{span ? span->first : x, x};
        }
        spans.push_back(span);
    }
    return spans;
}

// Every row must hold ink. The width is the median span of the rows from the middle down, less the
// last three: 20 rows measure rows 10 to 16, and fewer than 7 rows give nothing.
std::optional<GlyphInk::Stem> GlyphInk::stemOf(const QRect& glyph) const {
    Stem stem;
    for (const auto& span : rowSpans(glyph)) {
        if (!span)
            return std::nullopt;
        stem.rows.push_back(*span);
    }
    std::vector<int> lower;
    for (size_t row = stem.rows.size() / 2; row + 3 < stem.rows.size(); ++row)
        lower.push_back(stem.rows[row].second - stem.rows[row].first + 1);
    const std::optional<int> width = medianOf(lower);
    if (!width)
        return std::nullopt;
    stem.width = *width;
    return stem;
}

bool GlyphInk::inkIn(int x) const {
    for (int y = m_word.top(); y <= m_word.bottom(); ++y) {
        if (inked(x, y))
            return true;
    }
    return false;
}

// A run the range cuts from ink beyond it is left out when it is under a third of the range. In
// columns 100 to 129, a run from 100 to 106 with ink at 99 is 7 wide; 21 < 30, so it is not
// counted.
int GlyphInk::glyphsIn(int left, int right) const {
    left = std::max(left, m_word.left());
    right = std::min(right, m_word.right());
    if (m_contrast < kLeastContrast || left > right)
        return 0;
    int glyphs = 0;
    for (int x = left; x <= right;) {
        if (!inkIn(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 <= right && inkIn(end + 1))
            ++end;
        const bool cutAtLeft = x == left && x > m_word.left() && inkIn(x - 1);
        const bool cutAtRight = end == right && end < m_word.right() && inkIn(end + 1);
        const bool sliver = (end - x + 1) * 3 < right - left + 1;
        if (!((cutAtLeft || cutAtRight) && sliver))
            ++glyphs;
        x = end + 1;
    }
    return glyphs;
}

// Grows the run of inked columns outward from the box's centre, clamped into the word, then boxes
// it from its top ink to its bottom ink.
std::optional<QRect> GlyphInk::inkedRunThrough(const QRect& box) const {
    if (m_contrast < kLeastContrast)
        return std::nullopt;
    const int middle = std::clamp(box.center().x(), m_word.left(), m_word.right());
    if (!inkIn(middle))
        return std::nullopt;
    int left = middle, right = middle;
    while (left - 1 >= m_word.left() && inkIn(left - 1))
        --left;
    while (right + 1 <= m_word.right() && inkIn(right + 1))
        ++right;
    const auto high = top(left, right);
    const auto low = bottom(left, right);
    if (!high || !low)
        return std::nullopt;
    return QRect(QPoint(left, *high), QPoint(right, *low));
}

std::optional<QRect> GlyphInk::inkOf(const QRect& box) const {
    const auto run = inkedRunThrough(box);
    if (!run)
        return std::nullopt;
    // The run may stray `reach` past each side and must span three fifths of the box: a box 24
    // wide gives reach 5 and takes runs of 15 columns or more.
    const int reach = 2 + box.width() / 8;
    if (run->left() < box.left() - reach || run->right() > box.right() + reach || run->width() * 5 < box.width() * 3)
        return std::nullopt;
    return run;
}

int GlyphInk::inkedRows(int x) const {
    int rows = 0;
    for (int y = m_word.top(); y <= m_word.bottom(); ++y)
        rows += inked(x, y) ? 1 : 0;
    return rows;
}

// Gives the middle of the columns holding the fewest inked rows, fewer than `thin`. Counts 5, 2,
// 2, 4 from column 100 give the least, 2, at 101 and 102, so the answer is 101.
std::optional<int> GlyphInk::thinnestBetween(int from, int to, int thin) const {
    from = std::max(from, m_word.left());
    to = std::min(to, m_word.right());
    if (from > to)
        return std::nullopt;
    int least = thin;
    int first = -1, last = -1;
    for (int x = from; x <= to; ++x) {
        const int rows = inkedRows(x);
        if (rows < least) {
            least = rows;
            first = last = x;
        } else if (rows == least && first >= 0) {
            last = x;
        }
    }
    if (first < 0)
        return std::nullopt;
    return (first + last) / 2;
}

// Cuts the run at its thinnest column toward each neighbour whose box reaches `reach` or more into
// it. Nothing is given when no side needed a cut, when a needed cut finds no thin column, or when
// under 3 columns remain.
std::optional<QRect> GlyphInk::cutFromNeighbours(const QRect& box, const std::optional<QRect>& before,
                                                 const std::optional<QRect>& after) const {
    const auto run = inkedRunThrough(box);
    if (!run)
        return std::nullopt;
    const int middle = std::clamp(box.center().x(), m_word.left(), m_word.right());
    const int reach = 2 + box.width() / 8;
    // Where two glyphs touch, a column or a few carry the ink of the touch alone, an arm
    // or a bar: thinner than a fifth of the glyphs' height, as no stem or pair of arcs is.
    const int thin = std::max(3, run->height() / 5);
    int left = run->left();
    int right = run->right();
    bool cut = false;
    // A column or two of the glyph's own edge may lie in a neighbour's box.
    if (before && before->right() - run->left() >= reach && before->center().x() < middle) {
        // The search runs from just past the neighbour's centre, or the run's left, to `reach`
        // past its right edge, short of this middle; the cut column goes to the neighbour.
        const auto at = thinnestBetween(std::max(run->left(), before->center().x()) + 1,
                                        std::min(before->right() + reach, middle - 1), thin);
        if (!at)
            return std::nullopt;
        left = *at + 1;
        cut = true;
    } else if (run->left() < box.left() - reach) {
        return std::nullopt;
    }
    if (after && run->right() - after->left() >= reach && after->center().x() > middle) {
        const auto at = thinnestBetween(std::max(after->left() - reach, middle + 1),
                                        std::min(run->right(), after->center().x()) - 1, thin);
        if (!at)
            return std::nullopt;
        right = *at - 1;
        cut = true;
    } else if (run->right() > box.right() + reach) {
        return std::nullopt;
    }
    if (!cut || right - left < 2)
        return std::nullopt;
    const auto high = top(left, right);
    const auto low = bottom(left, right);
    if (!high || !low)
        return std::nullopt;
    return QRect(QPoint(left, *high), QPoint(right, *low));
}

std::vector<QRect> GlyphInk::runsIn(int left, int right) const {
    std::vector<QRect> runs;
    if (m_contrast < kLeastContrast)
        return runs;
    // From the start of the run that reaches into `left`, up to the last run that begins
    // by `right`.
    int x = std::clamp(left, m_word.left(), m_word.right() + 1);
    // Backs up to where a run crossing `left` begins, so that it is judged by its middle column.
    // Clamping to one past the word's right leaves a range beyond the word empty.
    while (x > m_word.left() && x <= m_word.right() && inkIn(x - 1))
        --x;
    while (x <= std::min(right, m_word.right())) {
        if (!inkIn(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 <= m_word.right() && inkIn(end + 1))
            ++end;
        const int middle = (x + end) / 2;
        if (middle >= left && middle <= right) {
            const auto high = top(x, end);
            const auto low = bottom(x, end);
            if (high && low)
                runs.emplace_back(QPoint(x, *high), QPoint(end, *low));
        }
        x = end + 1;
    }
    return runs;
}

// Tries the run through the centre when it lies wholly within the box; failing that, the one run
// wholly inside it, and nothing when there are two.
std::optional<QRect> GlyphInk::strokeOf(const QRect& box) const {
    if (const auto run = inkedRunThrough(box); run && run->left() >= box.left() && run->right() <= box.right())
        return run;
    // The engine's box of a glyph it read in a long run of random letters is at times one
    // of even steps rather than round the ink; the stroke is then the one run of inked
    // columns that lies within the box whole.
    std::optional<QRect> found;
    for (const QRect& run : runsIn(box.left(), box.right())) {
        if (run.left() < box.left() || run.right() > box.right())
            continue;
        if (found)
            return std::nullopt;
        found = run;
    }
    return found;
}

// Finds the first inked row below the first blank row under the topmost ink, down to `bottom`: on
// an i's columns, the stem's top below the dot. Nothing is given when no blank or no later ink
// follows.
std::optional<int> GlyphInk::topBelowGap(int left, int right, int bottom) const {
    left = std::max(left, m_word.left());
    right = std::min(right, m_word.right());
    bottom = std::min(bottom, m_word.bottom());
    const auto rowHasInk = [&](int y) {
        const uchar* row = m_image.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            if (row[x] < m_threshold)
                return true;
        }
        return false;
    };
    const auto first = top(left, right);
    if (!first)
        return std::nullopt;
    int y = *first;
    while (y <= bottom && rowHasInk(y))
        ++y;
    while (y <= bottom && !rowHasInk(y))
        ++y;
    if (y > bottom)
        return std::nullopt;
    return y;
}

// Takes the values by copy, since nth_element reorders them. For an even count it gives the upper
// middle: 3, 1, 4, 2 gives 3.
std::optional<int> medianOf(std::vector<int> values) {
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + static_cast<qsizetype>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace platform::recognition
