/*
 * Draws one all-day event as a clickable tinted bar holding a glyph, the title on the left and a
 * range text on the right. The glyph comes from DayAgenda::allDaySymbol and the range from
 * DayAgenda::allDayRange. setEvent stores the event and day, recomputes the range, tooltip and
 * accessible name, and drops both cached size hints so the next layout question measures again.
 * The bar is inset by kOuterPadding top and bottom, and hitButton tests that same rectangle, so a
 * press in the gap between stacked pills does not hit the pill. Return goes through
 * design::clickOnReturn before the base key handling.
 */
#include "popover/AllDayPill.h"

#include "design/widgets/FocusRing.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "design/widgets/Symbols.h"
#include "popover/DayAgenda.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace popover {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal kSymbolSize = 12;
constexpr qreal kSpacing = 10;
constexpr qreal kMinimumGap = 8;
constexpr qreal kHorizontalPadding = 12;
constexpr qreal kVerticalPadding = 6;
// Outside the tinted bar: the room between consecutive pills.
constexpr qreal kOuterPadding = 2;
constexpr qreal kCornerRadius = 10;
constexpr float kTintOpacity = 0.16f;

QFont titleFont() {
    return design::ODFont::body(14, design::FontWeight::semibold);
}

QFont rangeFont() {
    return design::ODFont::body(12, design::FontWeight::semibold);
}

// The tallest of the glyph box and the two fonts' line heights, so the bar fits whichever of the
// three is tallest.
qreal contentHeight() {
    return std::max({design::Symbols::boxSide(kSymbolSize), QFontMetricsF(titleFont()).height(),
                     QFontMetricsF(rangeFont()).height()});
}

}  // namespace

AllDayPill::AllDayPill(model::ODEvent event, core::Date day, QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    design::followAppearance(this);
    design::odFocusRing(this, design::Shape::rounded(kCornerRadius));
    setAccessibleDescription(u"Opens event details"_s);
    setEvent(std::move(event), day);
}

void AllDayPill::setEvent(model::ODEvent event, core::Date day) {
    // Each drawing of the agenda hands every pill its event again, mostly unchanged.
    if (day == m_day && event == m_event && !m_range.isEmpty())
        return;
    // allDayRange returns either "All day" or a built span, never an empty string, so m_range is
    // non-empty after any pass through here. The `m_range.isEmpty()` test in the check above
    // therefore lets only the constructor's first call through when the event and day compare
    // equal.
    m_event = std::move(event);
    m_day = day;
    updateTexts();
    // Reset before updateGeometry, so the layout's next sizeHint call measures the new title and
    // range instead of returning the old size.
    m_sizeHint.reset();
    m_minimumSizeHint.reset();
    updateGeometry();
    update();
}

void AllDayPill::updateTexts() {
    m_range = DayAgenda::allDayRange(m_event, m_day, core::Calendar());
    setToolTip(design::plainToolTip(m_event.title));
    setAccessibleName(m_event.title + u", "_s + m_range);
}

QString AllDayPill::symbol() const {
    return DayAgenda::allDaySymbol(m_event.title);
}

QString AllDayPill::rangeText() const {
    return m_range;
}

QSize AllDayPill::sizeHint() const {
    if (m_sizeHint)
        return *m_sizeHint;
    // Horizontally this is two paddings (24), then the glyph box, one spacing (10), the title, two
    // spacings and the gap (28), and the range: 62 plus the glyph and both texts. The same
    // spacings are subtracted in paintEvent, so at this width the title is not elided.
    const qreal width = 2 * kHorizontalPadding + design::Symbols::boxSide(kSymbolSize) + kSpacing +
                        QFontMetricsF(titleFont()).horizontalAdvance(m_event.title) + kSpacing + kMinimumGap +
                        kSpacing + QFontMetricsF(rangeFont()).horizontalAdvance(m_range);
    // The height is the content height, plus 12 of vertical padding inside the bar, plus 4 of
    // outer padding outside it.
    m_sizeHint = QSize(static_cast<int>(std::ceil(width)),
                       static_cast<int>(std::ceil(contentHeight() + 2 * kVerticalPadding + 2 * kOuterPadding)));
    return *m_sizeHint;
}

QSize AllDayPill::minimumSizeHint() const {
    if (m_minimumSizeHint)
        return *m_minimumSizeHint;
    // The title gives way; the glyph and the range keep their room.
    const qreal width = 2 * kHorizontalPadding + design::Symbols::boxSide(kSymbolSize) + kSpacing + kSpacing +
                        kMinimumGap + kSpacing + QFontMetricsF(rangeFont()).horizontalAdvance(m_range);
    // The height is taken from sizeHint: the size policy is Fixed vertically, so the minimum and
    // preferred heights must match.
    m_minimumSizeHint = QSize(static_cast<int>(std::ceil(width)), sizeHint().height());
    return *m_minimumSizeHint;
}

QRectF AllDayPill::pillRect() const {
    return QRectF(rect()).adjusted(0, kOuterPadding, 0, -kOuterPadding);
}

bool AllDayPill::hitButton(const QPoint& pos) const {
    return pillRect().contains(pos);
}

void AllDayPill::keyPressEvent(QKeyEvent* event) {
    if (!design::clickOnReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

void AllDayPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    QColor tint = design::toQColor(m_event.color);
    // The colour's own alpha is scaled, so an opaque calendar colour is filled at 16% while the
    // glyph keeps the full colour.
    tint.setAlphaF(tint.alphaF() * kTintOpacity);
    design::Shape::rounded(kCornerRadius).fill(painter, pill, tint);

    const QRectF content = pill.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const qreal glyph = design::Symbols::boxSide(kSymbolSize);
    design::Symbols::paint(painter, QRectF(content.left(), content.top(), glyph, content.height()), symbol(),
                           design::toQColor(m_event.color), kSymbolSize, design::FontWeight::semibold);

    const QFontMetricsF rangeMetrics(rangeFont());
    // The range is capped at what remains after the glyph and one spacing, so a very long range is
    // elided instead of being drawn over the glyph.
    const qreal rangeWidth = std::min(rangeMetrics.horizontalAdvance(m_range), content.width() - glyph - kSpacing);
    painter.setFont(rangeFont());
    painter.setPen(design::toQColor(design::Theme::text2()));
    // The rectangle and the elide width get one unit of slack over the measured advance, so
    // rounding does not elide a range that fits.
    painter.drawText(QRectF(content.right() - rangeWidth, content.top(), rangeWidth + 1, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     rangeMetrics.elidedText(m_range, Qt::ElideRight, rangeWidth + 1));

    const qreal titleLeft = content.left() + glyph + kSpacing;
    // Worked example: with content 300 wide, a glyph box of 14 and a range of 80, titleLeft is
    // left + 24 and the room is 300 − 80 − 20 − 8 − 24 = 168.
    const qreal titleRoom = content.right() - rangeWidth - 2 * kSpacing - kMinimumGap - titleLeft;
    // When the range leaves no room, the title is skipped entirely rather than drawn at zero or
    // negative width.
    if (titleRoom <= 0)
        return;
    const QFontMetricsF titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(design::toQColor(design::Theme::text()));
    painter.drawText(QRectF(titleLeft, content.top(), titleRoom + 1, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(m_event.title, Qt::ElideRight, titleRoom));
}

}  // namespace popover
