#include "design/widgets/FocusRing.h"

#include "design/widgets/KitWidget.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

#include <optional>
#include <utility>

namespace design {

namespace {

class RingOverlay final : public QWidget {
public:
    RingOverlay(QWidget* parent, Shape shape) : QWidget(parent), m_shape(shape) {
        makeOverlay(this);
    }

    // Where the control and the piece it encloses too stand, in this overlay's coordinates. The outline round
    // both takes path arithmetic: it is worked out when they move, not each time what lies under the overlay
    // repaints it (a caret blinking beside it).
    void setOutline(const QRectF& control, const std::optional<std::pair<QRectF, Shape>>& piece) {
        m_control = control;
        m_ringAround.reset();
        if (piece)
            m_ringAround = FocusRing::ringAround(control, m_shape, piece->first, piece->second);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_ringAround) {
            FocusRing::paint(painter, m_control, m_shape);
            return;
        }
        Shape::fillBorderRing(painter, *m_ringAround, toQColor(Theme::focus()));
    }

private:
    Shape m_shape;
    QRectF m_control;
    std::optional<QPainterPath> m_ringAround;
};

}  // namespace

FocusRing::FocusRing(QWidget* control, Shape shape) : QObject(control), m_control(control), m_shape(shape) {
    control->installEventFilter(this);
}

FocusRing::~FocusRing() {
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    if (m_piece)
        m_piece->removeEventFilter(this);
    delete m_overlay.data();
}

void FocusRing::alsoEnclose(QWidget* piece, Shape shape) {
    if (m_piece && m_piece != piece)
        m_piece->removeEventFilter(this);
    m_piece = piece;
    m_pieceShape = shape;
    // Its moves, sizes and showing change the ring's outline as the control's own do.
    if (piece != nullptr)
        piece->installEventFilter(this);
    refresh();
}

bool FocusRing::isShown() const {
    return m_overlay != nullptr && m_overlay->isVisible();
}

void FocusRing::paint(QPainter& painter, const QRectF& controlRect, const Shape& shape) {
    const QRectF frame = controlRect.adjusted(-kOutset, -kOutset, kOutset, kOutset);
    shape.strokeBorder(painter, frame, toQColor(Theme::focus()), kRingWidth);
}

QPainterPath FocusRing::ringAround(const QRectF& controlRect, const Shape& shape, const QRectF& pieceRect,
                                   const Shape& pieceShape) {
    const auto outset = [](const QRectF& rect) { return rect.adjusted(-kOutset, -kOutset, kOutset, kOutset); };
    // Each outline as the ring of a control alone draws it; where one runs inside the other's,
    // it is left out, so the ring runs round the outside of both.
    const QPainterPath outer = shape.path(outset(controlRect)).united(pieceShape.path(outset(pieceRect)));
    const QPainterPath controlInner = shape.insetPath(outset(controlRect), kRingWidth);
    const QPainterPath inner = controlInner.united(pieceShape.insetPath(outset(pieceRect), kRingWidth));
    return outer.subtracted(inner);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_control) {
        // A widget between the control and the ring's host moved the control with it.
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
                refresh();
                break;
            default:
                break;
        }
    } else {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                // Focus that comes back with the window (or after a menu) keeps the ring
                // it had; the first focus a window hands out by itself shows none.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    m_keyboardFocus = event->type() == QEvent::FocusIn && reason != Qt::MouseFocusReason;
                refresh();
                break;
            }
            case QEvent::KeyPress:
                // Keys pressed on the control, Tab among them, show where the focus is.
                if (!m_keyboardFocus) {
                    m_keyboardFocus = true;
                    refresh();
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // A click never leaves a ring behind, whatever focus there was.
                m_keyboardFocus = false;
                refresh();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::EnabledChange:
                refresh();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* FocusRing::hostFor(QRect ring) const {
    QWidget* host = m_control->parentWidget();
    while (!host->rect().contains(ring) && !host->isWindow() && host->parentWidget() != nullptr &&
           qobject_cast<QAbstractScrollArea*>(host->parentWidget()) == nullptr) {
        ring.translate(host->pos());
        host = host->parentWidget();
    }
    return host;
}

void FocusRing::watchUpTo(QWidget* host) {
    QList<QPointer<QWidget>> chain;
    for (QWidget* w = m_control->parentWidget(); w != nullptr && w != host; w = w->parentWidget())
        chain.append(w);
    if (chain == m_watched)
        return;
    // Only the widgets that join or leave the chain: this may run inside one of
    // their filters, whose list must not be reordered under it.
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w && !chain.contains(w))
            w->removeEventFilter(this);
    for (const QPointer<QWidget>& w : std::as_const(chain))
        if (!m_watched.contains(w))
            w->installEventFilter(this);
    m_watched = chain;
}

void FocusRing::refresh() {
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    // A few rounds at most: layouts that kept moving the control would keep asking.
    for (int round = 0; round < 4; ++round) {
        m_placeAgain = false;
        place();
        if (!m_placeAgain)
            break;
    }
    m_placing = false;
}

void FocusRing::place() {
    QWidget* parent = m_control->parentWidget();
    const bool show = m_keyboardFocus && parent != nullptr && m_control->isVisible() && m_control->hasFocus() &&
                      m_control->isEnabled();
    if (!show) {
        watchUpTo(parent);
        if (m_overlay != nullptr)
            m_overlay->hide();
        return;
    }
    // Around the contents rectangle: a control that keeps room beside what it
    // draws (a switch in its wider slot) says so with its contents margins.
    const QRect drawn = m_control->contentsRect().translated(m_control->pos());
    QRect ring = drawn.adjusted(-kOutset, -kOutset, kOutset, kOutset);
    std::optional<QRect> piece;
    if (m_piece && m_piece->isVisible() && m_piece->window() == m_control->window()) {
        const QWidget* window = m_control->window();
        piece = QRect(m_piece->mapTo(window, QPoint()) - parent->mapTo(window, QPoint()), m_piece->size());
        ring |= piece->adjusted(-kOutset, -kOutset, kOutset, kOutset);
    }
    QWidget* host = hostFor(ring);
    watchUpTo(host);
    if (m_overlay == nullptr || m_overlay->parentWidget() != host) {
        // Not deleted at once: its own showing may be what moved the control.
        if (m_overlay != nullptr) {
            m_overlay->hide();
            m_overlay->deleteLater();
        }
        m_overlay = new RingOverlay(host, m_shape);
    }
    m_overlay->setGeometry(ring.translated(parent->mapTo(host, QPoint())));
    const QPoint origin = ring.topLeft();
    std::optional<std::pair<QRectF, Shape>> pieceOutline;
    if (piece)
        pieceOutline = std::pair{QRectF(piece->translated(-origin)), m_pieceShape};
    static_cast<RingOverlay*>(m_overlay.data())->setOutline(QRectF(drawn.translated(-origin)), pieceOutline);
    m_overlay->show();
    m_overlay->raise();
}

FocusRing* odFocusRing(QWidget* control, Shape shape) {
    return new FocusRing(control, shape);
}

FocusRing* focusRingOf(const QWidget* control) {
    return control != nullptr ? control->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace design
