#include "imageimport/extraction/TextColumns.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace imageimport {
namespace {

// A gutter is at least this many text heights wide: pieces of one row stand further
// apart than one and a half heights only as a label and its value do.
constexpr double kGutterInHeights = 1.5;
// Of the pieces of the side with fewer, at least this share lining up with pieces of
// the other makes the two sides one table.
constexpr double kTableShare = 0.6;
// Boxes of text of one size, some with descenders and ascenders and some without, or
// a site's bar of names of two sizes; a heading beside a sidebar's small print is more
// than twice as tall.
constexpr double kLikeHeights = 2.0;
// A bar across the columns stands at least this many text heights clear of them.
constexpr double kBarGapInHeights = 2.0;
// A page photographed askew by up to about six degrees: a row ends lower by a tenth of
// its length.
constexpr double kMostTilt = 0.1;
// Cells of one row stand off from the row's step by less than this share of their
// height: a label's descenders against its value's capitals, and no more.
constexpr double kLevelInHeights = 0.35;
// A wrapped paragraph: at least this many rows from one left edge, most of them many
// letters long, and some plainly parts of sentences. A table's cells are as long as
// their words and are no sentences: a label, a name, a value.
constexpr int kParagraphRows = 4;
constexpr double kLongRowInHeights = 8.0;
constexpr double kLongRowsShare = 0.75;
constexpr int kSentenceRows = 2;

// A box in units of the image's height across and down, top down.
struct Span {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double height() const { return bottom - top; }
    double middle() const { return (top + bottom) / 2; }
};

using Members = std::vector<size_t>;

// Members cut into bands at every blank stretch across, top to bottom, with the height
// of the blank above each band but the first.
struct Bands {
    std::vector<Members> bands;
    std::vector<double> gaps;
};

class Cutter {
public:
    Cutter(std::vector<Span> spans, std::vector<bool> prose)
        : m_spans(std::move(spans)), m_prose(std::move(prose)), m_places(m_spans.size()) {}

    std::vector<TextColumns::Place> placed() {
        Members all(m_spans.size());
        std::iota(all.begin(), all.end(), size_t{0});
        cut(std::move(all), 0);
        return m_places;
    }

private:
    void cut(Members members, int column) {
        if (members.size() > 1) {
            const Bands across = bandsOf(members);
            if (const auto sides = gutterSplit(members)) {
                if (auto parts = barAtAnEnd(members, across, *sides)) {
                    cut(std::move(parts->first), column);
                    cut(std::move(parts->second), column);
                    return;
                }
                if (auto parts = headOverOneSide(*sides)) {
                    cut(std::move(parts->first), column);
                    cut(std::move(parts->second), column);
                    return;
                }
                if (apartAsColumns(sides->first, sides->second)) {
                    // The column holding the tallest text, the heading's, is read first.
                    const bool rightFirst = tallest(sides->second) > tallest(sides->first);
                    cut(rightFirst ? sides->second : sides->first, ++m_columns);
                    cut(rightFirst ? sides->first : sides->second, ++m_columns);
                    return;
                }
            }
            if (across.bands.size() > 1) {
                const auto widest = std::max_element(across.gaps.cbegin(), across.gaps.cend()) - across.gaps.cbegin();
                const auto split = across.bands.cbegin() + widest + 1;
                cut(joined(across.bands.cbegin(), split), column);
                cut(joined(split, across.bands.cend()), column);
                return;
            }
        }
        for (const size_t i : members)
            m_places[i] = {column, m_order};
        ++m_order;
    }

    static Members joined(std::vector<Members>::const_iterator from, std::vector<Members>::const_iterator to) {
        Members out;
        for (auto it = from; it != to; ++it)
            out.insert(out.end(), it->cbegin(), it->cend());
        return out;
    }

    double medianHeight(const Members& members) const {
        std::vector<double> heights;
        heights.reserve(members.size());
        for (const size_t i : members)
            heights.push_back(m_spans[i].height());
        const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
        std::nth_element(heights.begin(), middle, heights.end());
        return *middle;
    }

    double tallest(const Members& members) const {
        double most = 0;
        for (const size_t i : members)
            most = std::max(most, m_spans[i].height());
        return most;
    }

    Bands bandsOf(Members members) const {
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) { return m_spans[a].top < m_spans[b].top; });
        Bands out;
        out.bands.push_back({members.front()});
        double reach = m_spans[members.front()].bottom;
        for (size_t k = 1; k < members.size(); ++k) {
            const Span& span = m_spans[members[k]];
            if (span.top > reach) {
                out.gaps.push_back(span.top - reach);
                out.bands.emplace_back();
            }
            out.bands.back().push_back(members[k]);
            reach = std::max(reach, span.bottom);
        }
        return out;
    }

    // The members left and right of the widest blank stretch down their whole height,
    // when it is wide enough to be a gutter.
    std::optional<std::pair<Members, Members>> gutterSplit(Members members) const {
        const double least = kGutterInHeights * medianHeight(members);
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) { return m_spans[a].left < m_spans[b].left; });
        double reach = m_spans[members.front()].right;
        double widest = least;
        std::optional<size_t> at;
        for (size_t k = 1; k < members.size(); ++k) {
            const double gap = m_spans[members[k]].left - reach;
            if (gap > widest) {
                widest = gap;
                at = k;
            }
            reach = std::max(reach, m_spans[members[k]].right);
        }
        if (!at)
            return std::nullopt;
        const auto split = members.begin() + static_cast<std::ptrdiff_t>(*at);
        return std::pair{Members(members.begin(), split), Members(split, members.end())};
    }

    // One row of like text with pieces on both sides of the gutter, standing clear of
    // the rest: a site's bar over the columns, a footer under them, belongs to neither.
    std::optional<std::pair<Members, Members>> barAtAnEnd(const Members& members, const Bands& across,
                                                          const std::pair<Members, Members>& sides) const {
        if (across.bands.size() < 2)
            return std::nullopt;
        std::vector<char> left(m_spans.size(), 0);
        for (const size_t i : sides.first)
            left[i] = 1;
        const double clear = kBarGapInHeights * medianHeight(members);
        const auto isBar = [&](const Members& band, double gap) {
            const bool leftToo = std::any_of(band.cbegin(), band.cend(), [&](size_t i) { return left[i] != 0; });
            const bool rightToo = std::any_of(band.cbegin(), band.cend(), [&](size_t i) { return left[i] == 0; });
            double lowestTop = -1e9, highestBottom = 1e9, shortest = 1e9, tallestHeight = 0;
            for (const size_t i : band) {
                lowestTop = std::max(lowestTop, m_spans[i].top);
                highestBottom = std::min(highestBottom, m_spans[i].bottom);
                shortest = std::min(shortest, m_spans[i].height());
                tallestHeight = std::max(tallestHeight, m_spans[i].height());
            }
            return leftToo && rightToo && gap >= clear && lowestTop < highestBottom &&
                   tallestHeight <= kLikeHeights * shortest;
        };
        if (isBar(across.bands.front(), across.gaps.front()))
            return std::pair{across.bands.front(), joined(across.bands.cbegin() + 1, across.bands.cend())};
        if (isBar(across.bands.back(), across.gaps.back()))
            return std::pair{joined(across.bands.cbegin(), across.bands.cend() - 1), across.bands.back()};
        return std::nullopt;
    }

    // A masthead at the top of one side, over that side's column alone: what stands
    // wholly above the other side and clear of its own column below, when the columns
    // under it are apart. It heads the page, not the column it happens to stand over.
    std::optional<std::pair<Members, Members>> headOverOneSide(const std::pair<Members, Members>& sides) const {
        for (const auto& [own, other] : {std::pair{&sides.first, &sides.second}, std::pair{&sides.second, &sides.first}}) {
            double otherTop = 1e9;
            for (const size_t i : *other)
                otherTop = std::min(otherTop, m_spans[i].top);
            Members head, rest;
            double headBottom = -1e9, restTop = 1e9;
            for (const size_t i : *own) {
                if (m_spans[i].bottom < otherTop) {
                    head.push_back(i);
                    headBottom = std::max(headBottom, m_spans[i].bottom);
                } else {
                    rest.push_back(i);
                    restTop = std::min(restTop, m_spans[i].top);
                }
            }
            if (head.empty() || rest.empty() || restTop - headBottom < medianHeight(rest) ||
                !apartAsColumns(rest, *other))
                continue;
            rest.insert(rest.end(), other->cbegin(), other->cend());
            return std::pair{std::move(head), std::move(rest)};
        }
        return std::nullopt;
    }

    // Whether the members hold a wrapped paragraph: rows from one left edge, most of
    // them long, some plainly parts of sentences.
    bool holdsAParagraph(const Members& members) const {
        if (m_prose.empty())
            return false;
        std::vector<size_t> sorted(members);
        std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return m_spans[a].left < m_spans[b].left; });
        // Runs of members whose left edges stand within a text height of the run's first.
        for (size_t from = 0; from < sorted.size();) {
            const Span& first = m_spans[sorted[from]];
            size_t to = from + 1;
            while (to < sorted.size() && m_spans[sorted[to]].left - first.left <= first.height())
                ++to;
            int rows = 0, lengthy = 0, sentences = 0;
            for (size_t k = from; k < to; ++k) {
                const Span& span = m_spans[sorted[k]];
                ++rows;
                lengthy += span.right - span.left >= kLongRowInHeights * span.height() ? 1 : 0;
                sentences += m_prose[sorted[k]] ? 1 : 0;
            }
            if (rows >= kParagraphRows && lengthy >= kLongRowsShare * rows && sentences >= kSentenceRows)
                return true;
            from = to;
        }
        return false;
    }

    // Rows, counted as runs of members whose spans down overlap.
    int rowsOf(Members members) const {
        return static_cast<int>(bandsOf(std::move(members)).bands.size());
    }

    // Two stacks of rows each, whose rows do not line up as a table's do. A table
    // photographed a little askew has its cells' rows stand lower by the same step from
    // one side to the other: rows line up when, piece by piece, the nearest piece of
    // like size on the other side stands off by nearly the same step.
    bool apartAsColumns(const Members& one, const Members& other) const {
        if (rowsOf(one) < 2 || rowsOf(other) < 2)
            return false;
        // Two columns set on one line pitch line up row by row as a table does; a
        // column of wrapped prose is no table's.
        if (holdsAParagraph(one) || holdsAParagraph(other))
            return true;
        const Members& fewer = one.size() <= other.size() ? one : other;
        Members more = one.size() <= other.size() ? other : one;
        std::sort(more.begin(), more.end(), [&](size_t a, size_t b) { return m_spans[a].middle() < m_spans[b].middle(); });
        double widest = 0;
        for (const size_t i : more)
            widest = std::max(widest, m_spans[i].right);
        struct Step {
            double offset;
            double height;
        };
        std::vector<Step> steps;
        for (const size_t i : fewer) {
            const Span& a = m_spans[i];
            const double reach = a.height() + kMostTilt * widest;
            auto it = std::lower_bound(more.cbegin(), more.cend(), a.middle() - reach,
                                       [&](size_t j, double value) { return m_spans[j].middle() < value; });
            std::optional<Step> nearest;
            for (; it != more.cend() && m_spans[*it].middle() <= a.middle() + reach; ++it) {
                const Span& b = m_spans[*it];
                const double offset = b.middle() - a.middle();
                const double across = std::abs((b.left + b.right) / 2 - (a.left + a.right) / 2);
                const double shorter = std::min(a.height(), b.height());
                if (std::max(a.height(), b.height()) > kLikeHeights * shorter ||
                    std::abs(offset) > kMostTilt * across + 0.5 * shorter)
                    continue;
                if (!nearest || std::abs(offset) < std::abs(nearest->offset))
                    nearest = Step{offset, shorter};
            }
            if (nearest)
                steps.push_back(*nearest);
        }
        if (steps.empty())
            return true;
        std::vector<double> offsets;
        for (const Step& step : steps)
            offsets.push_back(step.offset);
        const auto middle = offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2);
        std::nth_element(offsets.begin(), middle, offsets.end());
        const double common = *middle;
        const auto level = std::count_if(steps.cbegin(), steps.cend(), [&](const Step& step) {
            return std::abs(step.offset - common) < kLevelInHeights * step.height;
        });
        return static_cast<double>(level) < kTableShare * static_cast<double>(fewer.size());
    }

    std::vector<Span> m_spans;
    std::vector<bool> m_prose;
    std::vector<TextColumns::Place> m_places;
    int m_columns = 0;
    int m_order = 0;
};

}  // namespace

std::vector<TextColumns::Place> TextColumns::of(const std::vector<QRectF>& boxes, double aspect,
                                                const std::vector<bool>& prose) {
    std::vector<Span> spans;
    spans.reserve(boxes.size());
    for (const QRectF& box : boxes) {
        // The origin at the bottom: the box's y is its lower edge.
        spans.push_back({box.left() * aspect, box.right() * aspect, 1.0 - box.bottom(), 1.0 - box.top()});
    }
    return Cutter(std::move(spans), prose.size() == boxes.size() ? prose : std::vector<bool>()).placed();
}

}  // namespace imageimport
