#pragma once

#include "design/widgets/Painting.h"

#include <QObject>
#include <QList>
#include <QPainterPath>
#include <QPointer>

class QWidget;

namespace design {

// The keyboard focus ring of a custom control: a 2-pixel ring in the focus
// colour lying between 1 and 3 pixels outside the control's shape. It shows
// while the control has focus that did not come from a mouse click, takes no
// clicks and is not read out. Drawn over the control's parent, or over the
// nearest widget round it with room for the whole ring where the parent is cut
// to the control's size (a row of controls without margins), so it adds
// nothing to the control's size and shows whole. It never leaves a scrolled
// area's content, which would leave it standing when the content scrolls.
class FocusRing : public QObject {
    Q_OBJECT

public:
    static constexpr int kOutset = 3;
    static constexpr qreal kRingWidth = 2;

    // Owned by the control; follows its geometry, parent and focus.
    FocusRing(QWidget* control, Shape shape);
    ~FocusRing() override;

    bool isShown() const;
    // What draws the ring while it shows, standing over the control.
    const QWidget* overlay() const { return m_overlay; }

    // The ring around a control that occupies `controlRect`.
    static void paint(QPainter& painter, const QRectF& controlRect, const Shape& shape);
    // The ring around a control and a piece of it that stands out over its edge, as one outline.
    static QPainterPath ringAround(const QRectF& controlRect, const Shape& shape, const QRectF& pieceRect,
                                   const Shape& pieceShape);

    // While `piece` shows, the ring goes round it too, in its shape: a widget laid over the
    // control's edge that belongs to it (a zone's chip on its button). Null, none.
    void alsoEnclose(QWidget* piece, Shape shape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();
    // The widget the ring is drawn on, for a ring at `ring` in the parent's coordinates.
    QWidget* hostFor(QRect ring) const;
    // Follows the moves of the widgets between the control and the ring's host.
    void watchUpTo(QWidget* host);

    QWidget* m_control;
    Shape m_shape;
    QPointer<QWidget> m_piece;
    Shape m_pieceShape = Shape::rectangle();
    bool m_keyboardFocus = false;
    QPointer<QWidget> m_overlay;
    QList<QPointer<QWidget>> m_watched;
    // Showing the ring lays out the widgets it stands among, whose moves come back
    // here: those wait for the placing under way, which is then done once more.
    bool m_placing = false;
    bool m_placeAgain = false;
};

// Gives a control a focus ring of its shape.
FocusRing* odFocusRing(QWidget* control, Shape shape);
// The focus ring a control was given, if any.
FocusRing* focusRingOf(const QWidget* control);

}  // namespace design
