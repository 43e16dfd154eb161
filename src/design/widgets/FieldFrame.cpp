/*
 * Paints a field's rounded fill behind its content and lays a separate border widget over the
 * content, so a text field's own background cannot cover the border. FieldBackground and FieldBox
 * are two set-ups of this frame: FieldBackground has no padding and a card fill, while FieldBox
 * has padding and a chosen fill. Their static paint helpers draw the same look straight onto a
 * painter, with no widgets involved. A change of focus or error repaints only the border.
 */
#include "design/widgets/FieldFrame.h"

#include "design/widgets/KitWidget.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace design {

// The border is drawn over the content, as a text field's own background must
// not hide it; it lets every click through.
class FieldBorder final : public QWidget {
public:
    explicit FieldBorder(FieldFrame* frame) : QWidget(frame), m_frame(frame) {
        makeOverlay(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The border is dimmed by the frame's own opacity, so it fades together with the fill
        // painted in paintEvent.
        painter.setOpacity(dimmedOpacity(m_frame));
        FieldFrame::paintBorder(painter, QRectF(rect()), m_frame->m_cornerRadius, m_frame->isEmphasised());
    }

private:
    FieldFrame* m_frame;
};

FieldFrame::FieldFrame(QWidget* content, qreal cornerRadius, Tint fill, QMargins padding, bool focused,
                       QWidget* parent)
    : QWidget(parent), m_cornerRadius(cornerRadius), m_fill(fill), m_focused(focused), m_content(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    if (content != nullptr)
        layout->addWidget(content);
    // The border is created after the content has been added and is then raised, so it stacks
    // above the content.
    m_border = new FieldBorder(this);
    m_border->raise();
    followAppearance(this);
}

void FieldFrame::setFocused(bool focused) {
    // Setting the same value again returns here, so it costs no repaint.
    if (m_focused == focused)
        return;
    m_focused = focused;
    emphasisChanged();
}

void FieldFrame::emphasisChanged() {
    // Only the border reacts to emphasis; the fill comes from m_fill alone, so the frame itself
    // does not need a repaint.
    m_border->update();
}

QColor FieldFrame::borderColor(bool emphasised) {
    return emphasised ? toQColor(Theme::flame()) : toQColor(Theme::line());
}

qreal FieldFrame::borderWidth(bool emphasised) {
    return emphasised ? kEmphasisedBorder : kRestingBorder;
}

void FieldFrame::paintFill(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& fill) {
    Shape::rounded(cornerRadius).fill(painter, rect, fill);
}

void FieldFrame::paintBorder(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool emphasised) {
    Shape::rounded(cornerRadius).strokeBorder(painter, rect, borderColor(emphasised), borderWidth(emphasised));
}

void FieldFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(dimmedOpacity(this));
    paintFill(painter, QRectF(rect()), m_cornerRadius, m_fill.resolve());
}

void FieldFrame::resizeEvent(QResizeEvent* event) {
    // The border spans the whole frame, padding included, and is raised again so that it stays on
    // top of the content.
    m_border->setGeometry(rect());
    m_border->raise();
    QWidget::resizeEvent(event);
}

FieldBackground::FieldBackground(QWidget* content, bool focused, bool error, QWidget* parent)
    : FieldFrame(content, kCornerRadius, Theme::card(), QMargins(), focused, parent), m_error(error) {}

void FieldBackground::setError(bool error) {
    if (m_error == error)
        return;
    m_error = error;
    emphasisChanged();
}

void FieldBackground::paint(QPainter& painter, const QRectF& rect, bool focused, bool error) {
    paintFill(painter, rect, kCornerRadius, toQColor(Theme::card()));
    // Either focus or an error gives the emphasised border, which uses the flame colour and
    // kEmphasisedBorder.
    paintBorder(painter, rect, kCornerRadius, focused || error);
}

FieldBox::FieldBox(QWidget* content, Tint fill, bool focused, QWidget* parent)
    : FieldFrame(content, kCornerRadius, fill, kPadding, focused, parent) {}

void FieldBox::paint(QPainter& painter, const QRectF& rect, const QColor& fill, bool focused) {
    paintFill(painter, rect, kCornerRadius, fill);
    paintBorder(painter, rect, kCornerRadius, focused);
}

FieldBackground* fieldBackground(QWidget* content, bool focused, bool error) {
    return new FieldBackground(content, focused, error);
}

FieldBox* fieldBox(QWidget* content, bool focused, Tint fill) {
    return new FieldBox(content, fill, focused);
}

}  // namespace design
