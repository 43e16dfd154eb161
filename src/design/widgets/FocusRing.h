#pragma once

#include "design/widgets/Painting.h"

#include <QObject>
#include <QList>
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

    // Owned by the control; follows its geometry, parent and focus.
    FocusRing(QWidget* control, Shape shape);
    ~FocusRing() override;

    bool isShown() const;
    // What draws the ring while it shows, standing over the control.
    const QWidget* overlay() const { return m_overlay; }

    // The ring around a control that occupies `controlRect`.
    static void paint(QPainter& painter, const QRectF& controlRect, const Shape& shape);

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

// Marks a widget that hangs over a control's edge (a zone's chip on its button):
// a focus ring drawn among its siblings passes under it, not through it.
void standAboveFocusRings(QWidget* widget);

}  // namespace design
