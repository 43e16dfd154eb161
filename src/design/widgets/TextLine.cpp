/*
 * Paints one line of text in a kit Tint, cut short with an ellipsis when the widget is narrower
 * than the text. The size hint is the text's advance by the font's height. Changes to the text or
 * the font call updateGeometry, so layouts ask for the size again. Painting dims the text the way
 * the kit dims disabled controls.
 */
#include "design/widgets/TextLine.h"

#include "design/widgets/KitWidget.h"
#include "design/widgets/Painting.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace design {

TextLine::TextLine(const QString& text, const QFont& font, Tint color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFont(font);
    // The height is fixed to the font's line height. The width may shrink, because minimumSizeHint
    // is zero wide and paintEvent then elides the text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(text);
    followAppearance(this);
}

void TextLine::setText(const QString& text) {
    // Lines set again each second with the same text (a card's header beside its clock) would
    // otherwise lay out their parent anew and wake the loop for it.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The width hint is the text's advance, so a new text changes what the layout should give.
    updateGeometry();
    update();
}

void TextLine::setColor(Tint color) {
    m_color = color;
    update();
}

void TextLine::setTracking(qreal tracking) {
    QFont tracked = font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    // setFont sends a FontChange, and changeEvent turns that into updateGeometry, so the width
    // follows the new spacing.
    setFont(tracked);
}

void TextLine::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

QSize TextLine::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize TextLine::minimumSizeHint() const {
    // A zero width lets a layout squeeze the line below its text's width, with the text then
    // elided in paintEvent.
    return QSize(0, sizeHint().height());
}

void TextLine::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void TextLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(dimmedOpacity(this));
    const QFontMetricsF metrics(font());
    // The Tint is resolved at every paint rather than kept as a fixed colour.
    painter.setPen(m_color.resolve());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_text, m_elideMode, width()));
}

}  // namespace design
