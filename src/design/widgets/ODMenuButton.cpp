/*
 * Implements the field-like menu button: it keeps a given width, widened only after
 * fitLongestTitle sets a ceiling, and a list of entries with an optional current index that the
 * subclass supplies through setEntries. setEntries stores the entries, refits the width, then
 * updates the accessible value and repaints, in that order. A click runs popUp, which builds a
 * fresh KitMenu from the entries, with one action per row from choice(). The static paint draws
 * the field from an entry pointer alone, so it needs no live button.
 */
#include "design/widgets/ODMenuButton.h"

#include "design/widgets/CalendarMarks.h"
#include "design/widgets/FieldFrame.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Symbols.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace design {

namespace {

constexpr QMarginsF kPadding{10, 6, 10, 6};
constexpr qreal kSpacing = 8;
// The least room between the texts and the chevron: a spacer of 4 with the
// row's spacing on each side.
constexpr qreal kChevronGap = kSpacing + 4 + kSpacing;
constexpr QSizeF kPillSize{12, 6};
constexpr qreal kChevronSize = 9;

QFont titleFont() {
    return ODFont::body(13, FontWeight::medium);
}

QFont detailFont() {
    return ODFont::body(11);
}

void drawLine(QPainter& painter, qreal left, const QRectF& row, qreal width, const QString& text, const QFont& font,
              const QColor& color) {
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // The box and the elision width both have slack over `width`, so a text whose measured advance
    // is exactly `width` is drawn whole instead of being elided by rounding.
    painter.drawText(QRectF(left, row.top(), width + 1, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, width + 0.5));
}

}  // namespace

// The given width is kept apart from the current one, so fitWidth can always return to it; only
// Tab gives focus, and a click opens the menu.
MenuButtonControl::MenuButtonControl(qreal width, const QString& placeholder, bool focused, QWidget* parent)
    : QAbstractButton(parent), m_givenWidth(width), m_width(width), m_placeholder(placeholder), m_focused(focused) {
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    setAccessibleRole(this, QAccessible::ComboBox);
    followAppearance(this);
    odFocusRing(this, Shape::rounded(FieldBackground::kCornerRadius));
    connect(this, &QAbstractButton::clicked, this, &MenuButtonControl::popUp);
}

void MenuButtonControl::setPlaceholder(const QString& placeholder) {
    m_placeholder = placeholder;
    showCurrent();
}

void MenuButtonControl::setShowsFocused(bool focused) {
    m_focused = focused;
    update();
}

void MenuButtonControl::setEntries(std::vector<Entry> entries, std::optional<size_t> current) {
    m_entries = std::move(entries);
    m_current = current;
    fitWidth();
    showCurrent();
}

void MenuButtonControl::fitLongestTitle(qreal mostWidth) {
    m_mostWidth = mostWidth;
    fitWidth();
}

// For a title of advance 60 with a swatch: 10 + (12 + 8) + 60 + 20 + boxSide(9) + 10, that is 120
// plus the chevron's box.
qreal MenuButtonControl::widthToShow(const MenuRow& row) {
    const qreal swatch = row.swatch ? kPillSize.width() + kSpacing : 0;
    return kPadding.left() + swatch + QFontMetricsF(titleFont()).horizontalAdvance(row.title) + kChevronGap +
           Symbols::boxSide(kChevronSize) + kPadding.right();
}

qreal MenuButtonControl::widthToShowDetail(const MenuRow& row) {
    if (!row.detail)
        return widthToShow(row);
    // The detail comes after the title with one spacing of 8 before it.
    return widthToShow(row) + kSpacing + QFontMetricsF(detailFont()).horizontalAdvance(*row.detail);
}

bool MenuButtonControl::fitsDetail(const MenuRow& row, qreal width) {
    return row.detail && widthToShowDetail(row) <= width;
}

bool MenuButtonControl::showsDetail() const {
    // With no current entry there is no detail to show.
    return m_current && fitsDetail(m_entries[*m_current].row, m_width);
}

// Does nothing until fitLongestTitle has set a ceiling. The width is the largest of the given
// width and every title's need, rounded up, then capped at the ceiling, but never below the given
// width. Given 150, titles needing 170 and 210, ceiling 200: 210 is capped to 200; with a ceiling
// of 100 the cap is max(150, 100), so 150.
void MenuButtonControl::fitWidth() {
    if (!m_mostWidth)
        return;
    qreal width = m_givenWidth;
    for (const Entry& entry : m_entries)
        width = std::max(width, std::ceil(widthToShow(entry.row)));
    width = std::min(width, std::max(m_givenWidth, *m_mostWidth));
    // The size is set again only when the width really changed.
    if (width == m_width)
        return;
    m_width = width;
    setFixedSize(sizeHint());
}

void MenuButtonControl::showCurrent() {
    // With no current entry, the placeholder is read out as the value.
    setAccessibleValue(this, m_current ? m_entries[*m_current].row.title : m_placeholder);
    update();
}

qreal MenuButtonControl::detailStop(qreal width) {
    // Never below 220 before the inset of 40: width 180 gives 180, width 300 gives 260.
    return std::max(kMinimumTextWidth, width) - kDetailInset;
}

std::unique_ptr<KitMenu> MenuButtonControl::buildMenu() const {
    auto menu = std::make_unique<KitMenu>(
        KitMenu::Look{ODFont::nsBody(13, FontWeight::semibold), KitMenu::Swatch::pill, detailStop(m_width)});
    // The menu is at least as wide as the field, rounded up to whole pixels.
    menu->setMinimumWidth(static_cast<int>(std::ceil(m_width)));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].separatorBefore)
            menu->addSeparator();
        menu->addRow(m_entries[i].row, choice(i));
    }
    return menu;
}

void MenuButtonControl::popUp() {
    // Runs the menu to its end; the chosen entry's action has run by then, and it
    // may have replaced this button: nothing here is touched afterwards.
    const std::unique_ptr<KitMenu> menu = buildMenu();
    menu->runAt(this);
}

QSize MenuButtonControl::sizeHint() const {
    // One line of the title font plus the top and bottom padding of 6 each.
    const qreal height = QFontMetricsF(titleFont()).height() + kPadding.top() + kPadding.bottom();
    return QSize(static_cast<int>(std::ceil(m_width)), static_cast<int>(std::ceil(height)));
}

void MenuButtonControl::paint(QPainter& painter, const QRectF& rect, const Entry* current,
                              const QString& placeholder, bool focused) {
    FieldBackground::paint(painter, rect, focused, false);
    const QRectF row = rect.marginsRemoved(kPadding);
    const qreal chevronSide = Symbols::boxSide(kChevronSize);
    const QRectF chevron(row.right() - chevronSide, row.top(), chevronSide, row.height());
    Symbols::paint(painter, chevron, QStringLiteral("chevron.up.chevron.down"), toQColor(Theme::text2()),
                   kChevronSize, FontWeight::semibold);
    // The texts must end one chevron gap before the chevron.
    const qreal end = chevron.left() - kChevronGap;

    qreal x = row.left();
    if (current != nullptr && current->row.swatch) {
        const QRectF pill(QPointF(x, row.center().y() - kPillSize.height() / 2), kPillSize);
        CalendarPill::paint(painter, pill, *current->row.swatch);
        x += kPillSize.width() + kSpacing;
    }
    painter.save();
    const QString title = current != nullptr ? current->row.title : placeholder;
    // The title gets its own advance, but no more than the room left before `end`, and never less
    // than 0 when the field is too narrow.
    const qreal titleWidth = std::clamp(QFontMetricsF(titleFont()).horizontalAdvance(title), 0.0, std::max(0.0, end - x));
    drawLine(painter, x, row, titleWidth, title, titleFont(),
             toQColor(current != nullptr ? Theme::text() : Theme::text3()));
    x += titleWidth + kSpacing;
    // The detail gives way first when the field is narrow, whole: a stub of it says nothing.
    if (current != nullptr && fitsDetail(current->row, rect.width()))
        drawLine(painter, x, row, QFontMetricsF(detailFont()).horizontalAdvance(*current->row.detail),
                 *current->row.detail, detailFont(), toQColor(Theme::text3()));
    painter.restore();
}

void MenuButtonControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button paints everything at half opacity.
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    paint(painter, QRectF(rect()), m_current ? &m_entries[*m_current] : nullptr, m_placeholder, m_focused);
}

void MenuButtonControl::keyPressEvent(QKeyEvent* event) {
    // Return or Enter clicks; any other key, Space among them, goes to QAbstractButton.
    if (clickOnReturn(this, event))
        return;
    QAbstractButton::keyPressEvent(event);
}

}  // namespace design
