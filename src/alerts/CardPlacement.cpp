/*
 * Finds where an alert card stands in the screen's available area. cardTopLeft gives its first
 * place from the tray item's rectangle, and cardTopLeftClearOf then moves a place off the popover
 * window when the two overlap, so the first's result can be passed to the second as `card`.
 */
#include "alerts/CardPlacement.h"

#include <algorithm>

namespace alerts {

QPointF cardTopLeft(std::optional<QRectF> anchor, QRectF visible, QSizeF size) {
    double x = visible.right() - size.width() - kCardCornerMargin;
    if (anchor) {
        x = std::max(anchor->center().x() - size.width() / 2, visible.left() + kCardMargin);
        x = std::min(x, visible.right() - size.width() - kCardMargin);
    }
    // The tray counts as at the bottom when the anchor's centre is below the area's centre;
    // without an anchor the card always goes to the top.
    const bool trayAtBottom = anchor && anchor->center().y() > visible.center().y();
    const double y = trayAtBottom ? visible.bottom() - size.height() - kCardMargin : visible.top() + kCardMargin;
    return QPointF(x, y);
}

QPointF cardTopLeftClearOf(QRectF card, QRectF window, QRectF visible) {
    if (!card.intersects(window))
        return card.topLeft();
    const QRectF room = visible.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    // Inside the room, the right and bottom edges giving way where it is too small.
    const auto inside = [&](QPointF at) {
        // With the room spanning x 8 to 508 and a card 600 wide, min gives -92 and max lifts it
        // back to 8.
        const double x = std::max(room.left(), std::min(at.x(), room.right() - card.width()));
        const double y = std::max(room.top(), std::min(at.y(), room.bottom() - card.height()));
        return QPointF(x, y);
    };
    const auto covered = [&](QPointF at) {
        const QRectF both = QRectF(at, card.size()).intersected(window);
        return both.isEmpty() ? 0.0 : both.width() * both.height();
    };
    const QPointF left = inside({window.left() - kCardMargin - card.width(), card.top()});
    const QPointF right = inside({window.right() + kCardMargin, card.top()});
    // On equal room the left side is tried first.
    const bool moreRoomLeft = window.left() - room.left() >= room.right() - window.right();
    const QPointF below = inside({card.left(), window.bottom() + kCardMargin});
    const QPointF above = inside({card.left(), window.top() - kCardMargin - card.height()});
    // The first that covers nothing; on a screen too small for that, the one that covers least.
    QPointF best = card.topLeft();
    // Starting from where the card is means a candidate is taken only if it covers strictly less;
    // on a tie the earlier place stays.
    double least = covered(best);
    for (const QPointF at : {moreRoomLeft ? left : right, moreRoomLeft ? right : left, below, above}) {
        const double cover = covered(at);
        if (cover < least) {
            best = at;
            least = cover;
        }
        // Candidates after the first clear one are never tried, so the order of the list sets the
        // preference.
        if (cover == 0)
            break;
    }
    return best;
}

}  // namespace alerts
