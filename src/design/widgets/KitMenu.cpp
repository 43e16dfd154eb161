/*
 * Gives the kit's pop-up menu its look and keyboard behaviour on top of a plain QMenu. One shared
 * proxy style answers metrics, hints, sizes and drawing for KitMenu widgets and hands every other
 * widget to the application's style. Each row's MenuRow is kept against its action;
 * initStyleOption packs the row's title and detail into the option text, split by a tab, and the
 * style splits it again to measure and draw the row. Swatches and symbols are icon engines that
 * draw at whatever size is asked. Key presses pass through the type-ahead search before QMenu sees
 * them. followAppearanceInStandardMenus gives Qt's own menus a palette built from the theme.
 */
#include "design/widgets/KitMenu.h"

#include "design/widgets/CalendarMarks.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "design/widgets/Symbols.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace design {

namespace {

// Row geometry, in the row's own coordinates.
constexpr qreal kInset = 5;  // of the highlight from the menu's sides
// The check mark column after the inset; with no icon column a title starts at kInset +
// kCheckWidth = 23.
constexpr qreal kCheckWidth = 18;
constexpr qreal kSwatchGap = 6;
constexpr qreal kTrailing = 14;
constexpr qreal kDetailGap = 12;
constexpr qreal kHighlightRadius = 4;
constexpr qreal kCheckSize = 11;
constexpr int kPanelBorder = 1;
constexpr int kVerticalMargin = 4;
// Multiplies the painter's opacity already in force rather than replacing it.
constexpr qreal kDisabledSwatchOpacity = 0.45;

// The dot is drawn kDotDiameter across inside this box; the box, not the dot, sets the icon's size
// and the column width.
constexpr QSizeF kDotBox{10, 10};
constexpr qreal kDotDiameter = 8;
constexpr QSizeF kPillSize{12, 6};
constexpr qreal kSymbolSize = 12;

// Used both when addRow measures a detail and when drawRow draws it, so the two must stay the same
// font.
QFont detailFont() {
    return ODFont::nsBody(11);
}

// The title and detail ride in the option's text, split by a tab as menus carry
// a shortcut; a tab inside either is shown as a space.
QString joined(const MenuRow& row) {
    // Tabs are turned into spaces so that the only tab left is the separator that split looks for.
    QString text = row.title;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (row.detail) {
        QString detail = *row.detail;
        detail.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text += QLatin1Char('\t') + detail;
    }
    return text;
}

// Splits at the first tab: "Work\tWeekly" gives ("Work", "Weekly"), and text with no tab gives no
// detail.
std::pair<QString, std::optional<QString>> split(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, std::nullopt};
    return {text.left(tab), text.mid(tab + 1)};
}

QSizeF swatchSize(KitMenu::Swatch shape) {
    return shape == KitMenu::Swatch::dot ? kDotBox : kPillSize;
}

// An icon drawn afresh at every size and state, its pixmaps included.
class DrawnIconEngine : public QIconEngine {
public:
    // Renders through paint into a transparent pixmap of the asked size, so a pixmap comes from
    // the same drawing as a painted icon.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
};

class SwatchEngine final : public DrawnIconEngine {
public:
    SwatchEngine(core::Color color, KitMenu::Swatch shape) : m_color(color), m_shape(shape) {}

    // The swatch keeps its fixed size and is centred in whatever rect it is given: a dot in a 16 ×
    // 16 rect from (0, 0) has centre (8, 8) and its box starts at (3, 3).
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * kDisabledSwatchOpacity);
        const QSizeF size = swatchSize(m_shape);
        const QRectF box(QRectF(rect).center() - QPointF(size.width() / 2, size.height() / 2), size);
        if (m_shape == KitMenu::Swatch::dot)
            CalendarDot::paint(*painter, box, m_color, kDotDiameter);
        else
            CalendarPill::paint(*painter, box, m_color);
        painter->restore();
    }

    // Reports the swatch's fixed size, shrunk to fit the request: a pill asked for 16 × 16 gives
    // 12 × 6, asked for 10 × 10 gives 10 × 6.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return swatchSize(m_shape).toSize().boundedTo(size);
    }

    // QIcon copies its engine through clone, so the copy must carry the same colour and shape.
    QIconEngine* clone() const override { return new SwatchEngine(m_color, m_shape); }
    QString key() const override { return QStringLiteral("orbitday-swatch"); }

private:
    core::Color m_color;
    KitMenu::Swatch m_shape;
};

// A symbol in the colour of the row's text: white on the highlight, faint when disabled.
class SymbolEngine final : public DrawnIconEngine {
public:
    explicit SymbolEngine(QString name) : m_name(std::move(name)) {}

    // The mode comes from drawRow: Selected for the highlighted row, Disabled for a disabled one,
    // and sets the colour the symbol is drawn in.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = toQColor(Theme::text());
        if (mode == QIcon::Disabled)
            color = toQColor(Theme::textFaint());
        else if (mode == QIcon::Selected)
            color = toQColor(Theme::onAccent());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        Symbols::paint(*painter, QRectF(rect), m_name, color, kSymbolSize, FontWeight::regular);
        painter->restore();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Rounded up so the reported size never cuts into the symbol's box.
        const int side = static_cast<int>(std::ceil(Symbols::boxSide(kSymbolSize)));
        return QSize(side, side).boundedTo(size);
    }

    QIconEngine* clone() const override { return new SymbolEngine(m_name); }
    QString key() const override { return QStringLiteral("orbitday-menu-symbol"); }

private:
    QString m_name;
};

// Draws the panel and rows of kit menus and gives them their metrics; anything
// else is the application style's.
class KitMenuStyle final : public QProxyStyle {
public:
    // One style serves every kit menu; it is made on the first call and parented to qApp, so the
    // application deletes it.
    static KitMenuStyle* instance() {
        static KitMenuStyle* style = [] {
            auto* made = new KitMenuStyle;
            made->setParent(qApp);
            return made;
        }();
        return style;
    }

    // Only KitMenu widgets get these: a 1-pixel panel border, no side margin or tear-off and a
    // 4-pixel margin above and below the rows.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (qobject_cast<const KitMenu*>(widget) != nullptr) {
            switch (metric) {
                case PM_MenuPanelWidth:
                    return kPanelBorder;
                case PM_MenuHMargin:
                case PM_MenuDesktopFrameWidth:
                case PM_MenuTearoffHeight:
                    return 0;
                case PM_MenuVMargin:
                    return kVerticalMargin;
                default:
                    break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Rows cannot be active while disabled, so drawRow never highlights one; Scrollable lets a
    // menu taller than the screen scroll; Space chooses the selected row, which typeAhead relies
    // on by passing a lone space through.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (qobject_cast<const KitMenu*>(widget) != nullptr) {
            switch (hint) {
                case SH_Menu_AllowActiveAndDisabled:
                case SH_Menu_KeyboardSearch:  // the menu's own type-ahead does it
                case SH_Menu_FlashTriggeredItem:
                case SH_Menu_FadeOutOnHide:
                case SH_Menu_SupportsSections:
                case SH_Menu_Mask:
                    return 0;
                case SH_Menu_SpaceActivatesItem:
                case SH_Menu_MouseTracking:
                case SH_Menu_Scrollable:
                    return 1;
                default:
                    break;
            }
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // The menu keeps the size Qt gives it; each row ignores Qt's measure and takes kRowHeight and
    // rowWidth, and a separator asks for a width of 1 so it never widens the menu.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* menu = qobject_cast<const KitMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (menu != nullptr && type == CT_Menu)
            return size;
        if (menu == nullptr || item == nullptr || type != CT_MenuItem)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(1, KitMenu::kSeparatorHeight);
        // The text here is what initStyleOption set, title and detail joined by a tab.
        const auto [title, detail] = split(item->text);
        // Rounded up so the fractional width a row needs is never cut off.
        return QSize(static_cast<int>(std::ceil(menu->rowWidth(title, detail))), KitMenu::kRowHeight);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The panel is filled with the card colour and framed by a 1-pixel line in the strong
        // stroke colour.
        if (qobject_cast<const KitMenu*>(widget) != nullptr) {
            if (element == PE_PanelMenu) {
                painter->fillRect(option->rect, toQColor(Theme::card()));
                return;
            }
            if (element == PE_FrameMenu) {
                Shape::rectangle().strokeBorder(*painter, QRectF(option->rect), toQColor(Theme::strokeStrong()),
                                                kPanelBorder);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* menu = qobject_cast<const KitMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Skipped because PE_PanelMenu has already filled the whole panel.
        if (menu != nullptr && element == CE_MenuEmptyArea)
            return;  // the panel is filled already
        if (menu == nullptr || item == nullptr || element != CE_MenuItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Saved and restored round each item so its antialiasing, font and pen do not reach the
        // next item.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            drawSeparator(*painter, QRectF(item->rect));
        else
            drawRow(*painter, *menu, *item);
        painter->restore();
    }

private:
    // A 1-pixel line on the row's middle, rounded down to a whole pixel, inset by 2 × kInset each
    // side: in a 200-wide row it runs from left + 10 for 180.
    static void drawSeparator(QPainter& painter, const QRectF& rect) {
        const qreal y = std::floor(rect.center().y());
        painter.fillRect(QRectF(rect.left() + 2 * kInset, y, rect.width() - 4 * kInset, 1), toQColor(Theme::line()));
    }

    static void drawRow(QPainter& painter, const KitMenu& menu, const QStyleOptionMenuItem& item) {
        const QRectF rect(item.rect);
        const bool enabled = (item.state & State_Enabled) != 0;
        // A disabled row is never highlighted, even when Qt reports it selected.
        const bool selected = enabled && (item.state & State_Selected) != 0;
        if (selected)
            Shape::rounded(kHighlightRadius)
                .fill(painter, rect.adjusted(kInset, 0, -kInset, 0), toQColor(Theme::primary()));

        // ink colours the title, check mark and symbols, grey the detail; disabled rows draw both
        // faint, the highlighted row draws both on the accent, the detail at 80% alpha.
        QColor ink = toQColor(Theme::text());
        QColor grey = toQColor(Theme::text3());
        if (!enabled) {
            ink = toQColor(Theme::textFaint());
            grey = ink;
        } else if (selected) {
            ink = toQColor(Theme::onAccent());
            grey = toQColor(Theme::onAccent().withAlpha(0.8));
        }

        // addRow makes a row checkable only when it is checked, so only checked rows get a mark;
        // the column's width is reserved in titleLeft for every row all the same.
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked)
            Symbols::paint(painter, QRectF(rect.left() + kInset, rect.top(), kCheckWidth, rect.height()),
                           QStringLiteral("checkmark"), ink, kCheckSize, FontWeight::bold);
        // The icon is centred in the column right after the check column, and the mode lets the
        // engine pick its colours.
        if (!item.icon.isNull() && menu.iconColumnWidth() > 0) {
            const qreal width = menu.iconColumnWidth();
            const QRect box = QRectF(rect.left() + kInset + kCheckWidth, rect.top(), width, rect.height()).toRect();
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Selected : QIcon::Normal;
            item.icon.paint(&painter, box, Qt::AlignCenter, mode);
        }

        // In a row from x = 0 of width 200, end = 200 − 14 − 5 = 181; with titleLeft 23 and a
        // 40-wide detail the title gets 181 − 23 − 12 − 40 = 106 and is elided past that; if
        // detailEnd reaches end the detail sits from 141 to 181.
        const auto [title, detail] = split(item.text);
        const QFont titleFont = menu.look().titleFont;
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF detailMetrics(detailFont());
        const qreal left = rect.left() + menu.titleLeft();
        const qreal end = rect.right() + 1 - kTrailing - kInset;
        const qreal detailWidth = detail ? detailMetrics.horizontalAdvance(*detail) : 0;
        // Kept at zero or above so a detail wider than the row gives the title no room rather than
        // a negative width.
        const qreal titleRoom = std::max<qreal>(0, end - left - (detail ? kDetailGap + detailWidth : 0));
        const qreal titleWidth = std::min(titleMetrics.horizontalAdvance(title), titleRoom);
        painter.setFont(titleFont);
        painter.setPen(ink);
        // The drawing box and the elision width get a little slack over the measured width, so a
        // title that fits exactly is not elided by rounding.
        painter.drawText(QRectF(left, rect.top(), titleWidth + 1, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         titleMetrics.elidedText(title, Qt::ElideRight, titleWidth + 0.5));
        if (!detail)
            return;
        const qreal right = std::min(end, left + menu.detailEnd());
        // Right-aligned against the common stop, but never starting before the title's end plus
        // the gap; when they clash the detail is elided instead.
        const qreal detailLeft = std::max(left + titleWidth + kDetailGap, right - detailWidth);
        painter.setFont(detailFont());
        painter.setPen(grey);
        painter.drawText(QRectF(detailLeft, rect.top(), right - detailLeft + 0.5, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         detailMetrics.elidedText(*detail, Qt::ElideRight, right - detailLeft + 0.5));
    }
};

// QMenu reads "&" as a shortcut marker, so each one is doubled to show as itself: "R&D" becomes
// "R&&D".
QString withoutMnemonics(const QString& title) {
    QString escaped = title;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Non-collapsible separators keep every separator that was added, even two in a row or one at an
// end.
KitMenu::KitMenu(Look look, QWidget* parent) : QMenu(parent), m_look(std::move(look)) {
    setStyle(KitMenuStyle::instance());
    setFont(m_look.titleFont);
    setSeparatorsCollapsible(false);
    setToolTipsVisible(false);
}

// The row stored in m_rows keeps the title unescaped; only the action's text carries the doubled
// "&".
QAction* KitMenu::addRow(const MenuRow& row, std::function<void()> action) {
    // A title is shown as it stands: "&" marks no shortcut letter.
    auto* item = new QAction(withoutMnemonics(row.title), this);
    item->setCheckable(row.checked);
    item->setChecked(row.checked);
    item->setEnabled(row.enabled);
    // A swatch wins over a symbol when a row has both; the counts decide whether iconColumnWidth
    // reserves a column.
    if (row.swatch) {
        item->setIcon(swatchIcon(*row.swatch, m_look.swatch));
        item->setIconVisibleInMenu(true);
        ++m_swatchCount;
    } else if (row.symbol) {
        item->setIcon(QIcon(new SymbolEngine(*row.symbol)));
        item->setIconVisibleInMenu(true);
        ++m_symbolCount;
    }
    // m_detailEnd only ever grows, to the widest title + gap + detail among rows with a detail and
    // at least detailStop: a 60-wide title with a 40-wide detail needs 112, raised to 150 by a
    // stop of 150.
    if (row.detail) {
        const qreal needed = QFontMetricsF(m_look.titleFont).horizontalAdvance(row.title) + kDetailGap +
                             QFontMetricsF(detailFont()).horizontalAdvance(*row.detail);
        m_detailEnd = std::max({m_detailEnd, needed, m_look.detailStop.value_or(0)});
    }
    m_rows.insert(item, row);
    // An empty function is allowed and runs nothing when the row is chosen.
    connect(item, &QAction::triggered, this, [run = std::move(action)] {
        if (run)
            run();
    });
    addAction(item);
    return item;
}

void KitMenu::run(const QPoint& at) {
    if (actions().isEmpty())
        return;
    exec(at);
}

void KitMenu::runAt(const QWidget* control, Qt::Alignment edge) {
    if (actions().isEmpty())
        return;
    // Measured before the menu runs: a choice may take the control away.
    exec(positionFor(control, edge));
}

// Polished first so sizeHint uses the kit style's metrics and the title font. Without a screen the
// room is a 65536-pixel square from the control, which in practice clamps nothing.
QPoint KitMenu::positionFor(const QWidget* control, Qt::Alignment edge) {
    ensurePolished();
    const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QScreen* screen = control->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(at.topLeft(), QSize(1 << 16, 1 << 16));
    return placement(at, sizeHint(), room, edge);
}

// For a control at (100, 500), 80 × 24, a 200 × 300 menu and a 1920 × 1080 screen: x = 100, below
// = 528 with 552 of room, so y = 528. With the control at y 900, below has only 152 of room, above
// has 896, so y = 900 − 4 − 300 = 596.
QPoint KitMenu::placement(const QRect& control, const QSize& size, const QRect& screen, Qt::Alignment edge) {
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    int x = (edge & Qt::AlignRight) ? control.left() + control.width() - size.width() : control.left();
    // Clamped so the right edge stays on screen; a menu wider than the screen takes the screen's
    // left edge, as max is applied last.
    x = std::max(screen.left(), std::min(x, screenRight - size.width()));

    const int below = control.top() + control.height() + kControlGap;
    const int above = control.top() - kControlGap - size.height();
    const int roomBelow = screenBottom - below;
    const int roomAbove = control.top() - kControlGap - screen.top();
    int y = below;
    if (roomBelow < size.height() && roomAbove > roomBelow)
        y = above;
    y = std::max(screen.top(), std::min(y, screenBottom - size.height()));
    return QPoint(x, y);
}

const MenuRow* KitMenu::row(const QAction* action) const {
    const auto found = m_rows.constFind(action);
    return found == m_rows.constEnd() ? nullptr : &found.value();
}

// The wider of the swatch box and the symbol box, so swatches and symbols share one column: a dot
// gives 10, a pill 12.
qreal KitMenu::iconColumnWidth() const {
    qreal width = hasSwatches() ? swatchSize(m_look.swatch).width() : 0;
    if (m_symbolCount > 0)
        width = std::max(width, Symbols::boxSide(kSymbolSize));
    return width;
}

// With a dot column: 5 + 18 + 10 + 6 = 39.
qreal KitMenu::titleLeft() const {
    qreal left = kInset + kCheckWidth;
    if (iconColumnWidth() > 0)
        left += iconColumnWidth() + kSwatchGap;
    return left;
}

// Every row with a detail asks for the same width, through m_detailEnd, so the details line up:
// titleLeft 23 and a stop of 150 give 23 + 150 + 14 + 5 = 192.
qreal KitMenu::rowWidth(const QString& title, const std::optional<QString>& detail) const {
    qreal content = QFontMetricsF(m_look.titleFont).horizontalAdvance(title);
    if (detail)
        content = m_detailEnd;
    return titleLeft() + content + kTrailing + kInset;
}

QIcon KitMenu::swatchIcon(core::Color color, Swatch shape) {
    return QIcon(new SwatchEngine(color, shape));
}

// Actions that are rows get their unescaped title and detail joined by a tab; any other action
// keeps the text QMenu gives it.
void KitMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (const MenuRow* shown = row(action))
        option->text = joined(*shown);
}

void KitMenu::keyPressEvent(QKeyEvent* event) {
    if (typeAhead(event))
        return;
    QMenu::keyPressEvent(event);
}

// Shift and the keypad modifier still count as typing; any other modifier, empty text or a
// non-printing key goes to QMenu, so arrows, Return and Escape work as usual.
bool KitMenu::typeAhead(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text();
    if (modifiers != Qt::NoModifier || text.isEmpty() || !text.at(0).isPrint())
        return false;
    // Timestamps are in milliseconds; the unsigned difference is read as signed before the
    // comparison with the pause.
    const qint64 sinceLast = static_cast<qint64>(event->timestamp() - m_lastTypedAt);
    const bool fresh = m_typed.isEmpty() || sinceLast > kTypeAheadPauseMs;
    // Space on its own chooses the selected row; inside a search it is a letter.
    if (fresh && text == QLatin1String(" "))
        return false;
    m_lastTypedAt = event->timestamp();
    // Letters within the pause add to the search; if "wx" matches nothing, the search starts again
    // from "x" alone.
    QString typed = fresh ? text : m_typed + text;
    QAction* match = firstRowStartingWith(typed);
    if (match == nullptr && !fresh) {
        typed = text;
        match = firstRowStartingWith(typed);
    }
    // The search is kept and the key consumed even with no match, so a typed letter never reaches
    // QMenu's own handling.
    m_typed = typed;
    if (match != nullptr)
        setActiveAction(match);
    event->accept();
    return true;
}

// Menu order decides: the first enabled, visible row whose stored title starts with the prefix,
// ignoring case; separators and non-row actions are skipped.
QAction* KitMenu::firstRowStartingWith(const QString& prefix) const {
    for (QAction* action : actions()) {
        const MenuRow* candidate = row(action);
        if (candidate != nullptr && action->isEnabled() && action->isVisible() &&
            candidate->title.startsWith(prefix, Qt::CaseInsensitive))
            return action;
    }
    return nullptr;
}

namespace {

// Every colour group gets the card background and theme text, faint text for the disabled group.
QPalette standardMenuPalette() {
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(group, role, toQColor(Theme::card()));
        const QColor ink = toQColor(group == QPalette::Disabled ? Theme::textFaint() : Theme::text());
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, ink);
        // Disabled rows are etched in this, which would stand out bright on a dark panel.
        palette.setColor(group, QPalette::Light, toQColor(Theme::card()));
        // A chosen row as the kit's menus show it.
        palette.setColor(group, QPalette::Highlight, toQColor(Theme::primary()));
        palette.setColor(group, QPalette::HighlightedText, toQColor(Theme::onAccent()));
    }
    return palette;
}

}  // namespace

// The first call makes one Follower parented to qApp; later calls find it made and add nothing.
void followAppearanceInStandardMenus() {
    // Also when the desktop's theme changes, which hands every class of widget its palette anew.
    class Follower final : public QObject {
    public:
        explicit Follower(QObject* parent) : QObject(parent) {
            connect(&AppearanceSignal::instance(), &AppearanceSignal::changed, this, &Follower::apply);
            qApp->installEventFilter(this);
            apply();
        }

    protected:
        // A palette change on the application puts the menu palette back, since it replaces what
        // each class of widget was given.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
                apply();
            return QObject::eventFilter(watched, event);
        }

    private:
        static void apply() {
            const QPalette wanted = standardMenuPalette();
            // Set only when different, so nothing is sent when the palette is already in force.
            if (QApplication::palette("QMenu") != wanted)
                QApplication::setPalette(wanted, "QMenu");
        }
    };
    static const Follower* const follower = new Follower(qApp);
    Q_UNUSED(follower);
}

}  // namespace design
