#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;
class QWidgetItem;

namespace popover {

// The agenda's pieces stacked top to bottom with a spacing between them, measured and placed by hand in one pass.
// A box layout lays every item out again each time a piece is shown into it, so showing a busy day's hundreds of
// rows cost the square of their number; here a new set of pieces is measured once and only the pieces whose place
// changed move. Each piece is sized as a box layout would size it (its limits and size policies), through an item of
// its own.
class AgendaStack {
public:
    AgendaStack(QWidget& owner, int spacing);
    ~AgendaStack();
    AgendaStack(const AgendaStack&) = delete;
    AgendaStack& operator=(const AgendaStack&) = delete;

    void setMargins(const QMargins& margins);
    // The pieces in the order they show, children of the owner; pieces no longer among them are forgotten.
    void setPieces(const std::vector<QWidget*>& pieces);
    const std::vector<QWidget*>& pieces() const { return m_pieces; }
    // A piece's size may have changed: the next question measures again.
    void invalidate();

    int heightForWidth(int width) const;
    QSize sizeHint() const;
    QSize minimumSize() const;
    // Places the pieces across the owner's width, from its top.
    void place();

    // Links the pieces' Tab stops in the order they show, a piece's own controls right after it, as one stretch
    // after whatever precedes the owner in its window. A widget joins the Tab order of its window at the end when
    // it is made, so rows made after the screen's later controls, or for an event that arrived in the middle of
    // the day, would otherwise be reached out of turn.
    void chainTabOrder() const;

private:
    struct Entry {
        std::unique_ptr<QWidgetItem> item;
        // Where the piece was last placed, so that one that stays is not set again.
        std::optional<QRect> placed;
        // Its height at an inner width, asked once for measuring and placing alike.
        mutable std::optional<std::pair<int, int>> height;
    };

    // The height a piece takes at the stack's inner width.
    static int heightOf(const Entry& entry, int innerWidth);
    // The sum of the sizes of the pieces shown (heights added, the widest width), with the spacing and margins.
    template <class Size>
    QSize stacked(Size size) const;
    int innerWidth(int width) const;
    // How many of `stops`, from the first, are those linked last time in the same order.
    size_t chainedPrefix(const std::vector<QWidget*>& stops) const;

    QWidget& m_owner;
    const int m_spacing;
    QMargins m_margins;
    std::vector<QWidget*> m_pieces;
    // One for each piece, in the same order.
    std::vector<Entry> m_entries;
    // The height measured at a width.
    mutable std::optional<std::pair<int, int>> m_measured;
    // The stops last linked and the one they were linked after: a redraw links only the stops from the first that
    // changed, and one that leaves them as they were links nothing, where linking a busy day's rows anew cost more
    // than the rest of its redraw.
    // Held weakly: a widget made where a linked one was deleted is a new stop.
    mutable std::vector<QPointer<QWidget>> m_chained;
    mutable QPointer<QWidget> m_chainedAfter;
};

}  // namespace popover
