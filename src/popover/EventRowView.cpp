/*
 * Draws one timed event of the agenda as a clickable row, and manages three child widgets over it:
 * a countdown sticker, a join button created on first need, and a location link. EventRowContent,
 * built from the EventRowInput, supplies every text and flag. refresh pushes these into the
 * children, resets the cached sizes and geometry, then places the children again. The layout is
 * computed once per width by measure, using the per-content Sizes from sizes(); paintEvent,
 * placeChildren and the tooltip handler all read that one cached Geometry, so painted text and
 * child widgets line up. A click sets the route to the event's editor.
 */
#include "popover/EventRowView.h"

#include "design/widgets/CountdownSticker.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/JoinButton.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "design/widgets/Symbols.h"
#include "state/AppState.h"
#include "state/PlatformWords.h"
#include "state/PopoverActions.h"

#include <QAction>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace popover {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal kHorizontalPadding = 10;
constexpr qreal kHighlightedPadding = 8;
constexpr qreal kPadding = 6;
constexpr qreal kColumnSpacing = 10;
constexpr qreal kLineSpacing = 4;
constexpr qreal kBarWidth = 4;
constexpr qreal kBarGap = 10;
// The lines under the head line start under the time, past the accent bar.
constexpr qreal kIndent = kBarWidth + kBarGap;
constexpr qreal kProgressHeight = 4;
constexpr qreal kCornerRadius = 12;
constexpr qreal kStickerTilt = -2.5;
constexpr qreal kTrailingSpacing = 8;
constexpr qreal kDotSide = 7;
constexpr qreal kDotTrailingPadding = 6;
const QString kOverlapsAnotherEvent = QStringLiteral("Overlaps another event");

// The time of an event in progress is drawn bold, and otherwise medium; sizes() measures its
// height with the same choice.
QFont timeFont(bool inProgress) {
    return design::ODFont::body(12, inProgress ? design::FontWeight::bold : design::FontWeight::medium);
}

// A declined title is struck through; sizes() measures the title height with the unstruck font.
QFont titleFont(bool declined) {
    QFont font = design::ODFont::body(15, design::FontWeight::semibold);
    font.setStrikeOut(declined);
    return font;
}

QFont tagFont() {
    return design::ODFont::body(11, design::FontWeight::semibold);
}

QFont declinedFont() {
    return design::ODFont::body(12, design::FontWeight::semibold);
}

QFont locationFont() {
    return design::ODFont::body(12);
}

// A capsule of a small bold symbol and a short text, padded: the overlap tag
// and the "Declined" pill.
struct Badge {
    QString symbol;
    QString text;
    QFont font;
    QMarginsF padding;

    static constexpr qreal kSymbolSize = 9;
    static constexpr qreal kSpacing = 4;

    // Width is both horizontal paddings, the glyph box, one spacing and the text; height is the
    // taller of glyph and text line plus vertical padding. For the overlap badge that is 14 +
    // glyph + 4 + text wide.
    QSizeF size() const {
        const QFontMetricsF metrics(font);
        const qreal glyph = design::Symbols::boxSide(kSymbolSize);
        return QSizeF(padding.left() + glyph + kSpacing + metrics.horizontalAdvance(text) + padding.right(),
                      padding.top() + std::max(glyph, metrics.height()) + padding.bottom());
    }

    // save and restore keep this badge's font and pen from leaking into whatever the row paints
    // after it.
    void paint(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& ink) const {
        design::Shape::capsule().fill(painter, rect, fill);
        const QRectF inner = rect.marginsRemoved(padding);
        const qreal glyph = design::Symbols::boxSide(kSymbolSize);
        design::Symbols::paint(painter, QRectF(inner.left(), inner.top(), glyph, inner.height()), symbol, ink,
                               kSymbolSize, design::FontWeight::bold);
        const qreal textLeft = inner.left() + glyph + kSpacing;
        const QFontMetricsF metrics(font);
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(textLeft, inner.top(), inner.right() - textLeft + 1, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, inner.right() - textLeft + 1));
        painter.restore();
    }
};

// The overlap tag uses tighter padding and a smaller font than the "Declined" pill.
Badge overlapBadge(const QString& text) {
    return Badge{u"exclamationmark.triangle"_s, text, tagFont(), QMarginsF(7, 2, 7, 2)};
}

Badge declinedBadge() {
    return Badge{u"xmark"_s, u"Declined"_s, declinedFont(), QMarginsF(9, 3, 9, 3)};
}

// The 0.01 taken off before rounding up keeps a float sum such as 40.000001 at 40 instead of 41,
// while 40.3 still becomes 41.
QSize ceilSize(const QSizeF& size) {
    return QSize(static_cast<int>(std::ceil(size.width() - 0.01)), static_cast<int>(std::ceil(size.height() - 0.01)));
}

}  // namespace

// The event's place, with a map pin: a click searches the map for it, Alt and
// a click copies it. The arrow after it shows while the pointer is on the row.
class LocationLink final : public QAbstractButton {
public:
    // The click handler reads m_place when it fires, so a later setPlace changes what is opened
    // without reconnecting.
    LocationLink(platform::Workspace& workspace, QWidget* parent) : QAbstractButton(parent), m_workspace(workspace) {
        setFocusPolicy(Qt::TabFocus);
        design::followAppearance(this);
        design::odFocusRing(this, design::Shape::rounded(4));
        setToolTip(app::words::openInMap() + u" ("_s + app::words::alt() + u"-click to copy)"_s);
        connect(this, &QAbstractButton::clicked, this, [this] { PopoverActions::openMaps(m_place, m_workspace); });
    }

    const QString& place() const { return m_place; }
    // An unchanged place returns early and keeps the cached size hint.
    void setPlace(const QString& place) {
        if (place == m_place)
            return;
        m_place = place;
        m_sizeHint.reset();
        setAccessibleName(u"Location: "_s + place + u". "_s + app::words::openInMap());
        updateGeometry();
        update();
    }
    void setArrowShown(bool shown) {
        if (shown == m_arrowShown)
            return;
        m_arrowShown = shown;
        update();
    }
    // Mirrors the row's opacity, so the link fades together with the row that paints around it.
    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        update();
    }

    QSize sizeHint() const override {
        // Kept until the place changes: the row asks at every minute the agenda shows.
        if (!m_sizeHint) {
            const qreal width = design::Symbols::boxSide(kPinSize) + kSpacing +
                                QFontMetricsF(locationFont()).horizontalAdvance(m_place) + kSpacing +
                                design::Symbols::boxSide(kArrowSize);
            // The height is the tallest of the pin, the text line and the arrow (see height()),
            // not the widget's current height.
            m_sizeHint = ceilSize(QSizeF(width, height()));
        }
        return *m_sizeHint;
    }
    // The minimum drops the text but keeps the pin, the arrow and both spacings, so the place is
    // what gets elided when the row is narrow.
    QSize minimumSizeHint() const override {
        return ceilSize(QSizeF(design::Symbols::boxSide(kPinSize) + 2 * kSpacing + design::Symbols::boxSide(kArrowSize),
                               height()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const qreal pin = design::Symbols::boxSide(kPinSize);
        const qreal arrow = design::Symbols::boxSide(kArrowSize);
        const QRectF area(rect());
        design::Symbols::paint(painter, QRectF(0, 0, pin, area.height()), u"mappin.and.ellipse"_s,
                               design::toQColor(design::Theme::sky()), kPinSize, design::FontWeight::semibold);
        const QFontMetricsF metrics(locationFont());
        const qreal textLeft = pin + kSpacing;
        // The room is clamped at zero, so a link squeezed below its minimum elides everything
        // rather than asking for a negative width.
        const qreal room = std::max<qreal>(0, area.width() - textLeft - kSpacing - arrow);
        const QString shown = metrics.elidedText(m_place, Qt::ElideRight, room);
        painter.setFont(locationFont());
        painter.setPen(design::toQColor(design::Theme::text2()));
        painter.drawText(QRectF(textLeft, 0, room + 1, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (!m_arrowShown)
            return;
        // The arrow follows the text, even when a short place leaves room.
        const qreal arrowLeft = textLeft + metrics.horizontalAdvance(shown) + kSpacing;
        design::Symbols::paint(painter, QRectF(arrowLeft, 0, arrow, area.height()), u"arrow.up.right"_s,
                               design::toQColor(design::Theme::text3()), kArrowSize, design::FontWeight::bold);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!design::clickOnReturn(this, event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    static constexpr qreal kPinSize = 10;
    static constexpr qreal kArrowSize = 8;
    static constexpr qreal kSpacing = 4;

    qreal height() const {
        return std::max({design::Symbols::boxSide(kPinSize), QFontMetricsF(locationFont()).height(),
                         design::Symbols::boxSide(kArrowSize)});
    }

    platform::Workspace& m_workspace;
    QString m_place;
    mutable std::optional<QSize> m_sizeHint;
    bool m_arrowShown = false;
    qreal m_opacity = 1;
};

// m_join starts null and is created by refresh only when a join button is first needed; the
// sticker starts with empty text.
EventRowView::EventRowView(EventRowInput input, app::AppState& appState, platform::Workspace& workspace,
                           QWidget* parent)
    : QAbstractButton(parent),
      m_appState(appState),
      m_workspace(workspace),
      m_content(std::move(input)),
      m_join(nullptr),
      m_sticker(new design::CountdownSticker(QString(), kStickerTilt, this)),
      m_location(new LocationLink(workspace, this)),
      m_joinAction(new QAction(u"Join meeting"_s, this)) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    design::setAccessibleRole(this, QAccessible::Button);
    design::followAppearance(this);
    design::odFocusRing(this, design::Shape::rounded(kCornerRadius));
    setAccessibleDescription(u"Opens event details"_s);
    addAction(m_joinAction);

    // The route uses m_content at click time, so after setInput a click opens the event now shown.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_appState.setRoute(app::PopoverRoute::eventEdit(m_content.event().id)); });
    // The action joins only when the current event has a meeting; otherwise triggering it does
    // nothing.
    connect(m_joinAction, &QAction::triggered, this, [this] {
        if (const auto& meeting = m_content.event().meeting)
            JoinButton::join(*meeting, m_workspace);
    });
    refresh();
}

EventRowView::~EventRowView() = default;

void EventRowView::setInput(EventRowInput input) {
    // An equal input returns before any relayout, which keeps redraws that hand every row the same
    // input cheap.
    if (input == m_content.input())
        return;
    m_content = EventRowContent(std::move(input));
    refresh();
}

void EventRowView::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    m_location->setOpacity(opacity);
    update();
}

// These accessors return null while their child is hidden, so callers only ever get what is on
// screen.
JoinButton* EventRowView::joinButton() const {
    return m_join != nullptr && !m_join->isHidden() ? m_join : nullptr;
}

design::CountdownSticker* EventRowView::sticker() const {
    return m_sticker->isHidden() ? nullptr : m_sticker;
}

QAbstractButton* EventRowView::locationLink() const {
    return m_location->isHidden() ? nullptr : m_location;
}

void EventRowView::refresh() {
    const model::ODEvent& event = m_content.event();
    setToolTip(design::plainToolTip(event.title));
    setAccessibleName(m_content.accessibilityText(core::Calendar()));

    const EventRowContent::Trailing trailing = m_content.trailing();
    const bool highlighted = trailing == EventRowContent::Trailing::highlighted;
    // The sticker shows only on the highlighted row, and only when the content has sticker text
    // for it.
    const auto stickerText = highlighted ? m_content.stickerText() : std::nullopt;
    m_sticker->setVisible(stickerText.has_value());
    if (stickerText)
        m_sticker->setText(*stickerText);

    // The join button shows only for an event with a meeting, on the highlighted row or a row
    // whose trailing kind is join. It is a medium primary button when highlighted and a small
    // ghost button otherwise.
    const bool showsJoin = event.meeting && (highlighted || trailing == EventRowContent::Trailing::join);
    if (showsJoin) {
        const design::ODButtonStyle style = highlighted
                                                ? design::ODButtonStyle(design::ODButtonKind::primary, design::ODButtonSize::medium)
                                                : design::ODButtonStyle(design::ODButtonKind::ghost, design::ODButtonSize::small);
        // Created once, then reused: later refreshes only update its link and style.
        if (m_join == nullptr) {
            m_join = new JoinButton(*event.meeting, style.kind(), style.size(), m_workspace, this);
        } else {
            m_join->setLink(*event.meeting);
            m_join->setButtonStyle(style);
        }
        m_join->show();
    } else if (m_join != nullptr) {
        // It is hidden, not deleted, so a later refresh can show it again without creating a new
        // one.
        m_join->hide();
    }

    const auto place = m_content.location();
    m_location->setVisible(place.has_value());
    if (place)
        m_location->setPlace(*place);

    // The caches must be reset after visibility is set, because sizes() reads which children are
    // hidden, and before placeChildren, which would otherwise place them with the old geometry.
    m_sizes.reset();
    m_sizeHint.reset();
    m_geometry.reset();
    updateGeometry();
    placeChildren();
    update();
}

// The cache is keyed by width alone, so any change of content has to reset m_geometry, as refresh
// does.
const EventRowView::Geometry& EventRowView::geometry(qreal width) const {
    if (!m_geometry || m_geometry->first != width)
        m_geometry.emplace(width, measure(width));
    return m_geometry->second;
}

const EventRowView::Sizes& EventRowView::sizes() const {
    if (m_sizes)
        return *m_sizes;
    Sizes& sizes = m_sizes.emplace();
    QSizeF& trailing = sizes.trailing;
    QSizeF& stickerSize = sizes.sticker;
    QSizeF& joinSize = sizes.join;
    switch (m_content.trailing()) {
        case EventRowContent::Trailing::declined:
            trailing = declinedBadge().size();
            break;
        case EventRowContent::Trailing::highlighted:
        case EventRowContent::Trailing::join:
            // A hidden sticker or join button keeps a zero size, which measure later reads as "not
            // shown".
            if (!m_sticker->isHidden())
                stickerSize = m_sticker->sizeHint();
            if (m_join != nullptr && !m_join->isHidden())
                joinSize = m_join->sizeHint();
            // Example: a sticker of 60×22 and a join button of 70×28 give 60 + 70 + 8 = 138 by 28;
            // with only the join button it is 70 by 28, with no spacing.
            trailing = QSizeF(stickerSize.width() + joinSize.width() +
                                  (stickerSize.isEmpty() || joinSize.isEmpty() ? 0 : kTrailingSpacing),
                              std::max(stickerSize.height(), joinSize.height()));
            break;
        case EventRowContent::Trailing::overlapDot:
            // The dot plus padding after it, so the dot sits a little in from the right edge.
            trailing = QSizeF(kDotSide + kDotTrailingPadding, kDotSide);
            break;
        case EventRowContent::Trailing::none:
            break;
    }
    sizes.time = QFontMetricsF(timeFont(m_content.isInProgress())).height();
    sizes.title = QFontMetricsF(titleFont(false)).height();
    if (!m_location->isHidden())
        sizes.location = m_location->sizeHint();
    if (const auto tag = m_content.overlapTag()) {
        // The tag size is cached by its text and is not reset by refresh, so a row whose tag text
        // stays the same is not measured again.
        if (!m_tagSize || m_tagSize->first != *tag)
            m_tagSize.emplace(*tag, overlapBadge(*tag).size());
        sizes.tag = m_tagSize->second;
    }
    return sizes;
}

EventRowView::Geometry EventRowView::measure(qreal width) const {
    Geometry g;
    const bool inProgress = m_content.isInProgress();
    // A highlighted row gets 8 of vertical padding instead of 6.
    const qreal padding = m_content.input().isHighlighted ? kHighlightedPadding : kPadding;
    const Sizes& sizes = this->sizes();
    const QSizeF& trailing = sizes.trailing;
    const QSizeF& stickerSize = sizes.sticker;
    const QSizeF& joinSize = sizes.join;
    // The none case leaves the trailing size empty, and then the column takes the full width.
    const bool hasTrailing = trailing.width() > 0;

    const qreal left = kHorizontalPadding;
    // Example: at width 300 with a 138-wide trailing block, the column is 300 − 20 − 148 = 132 and
    // each line is 118. The floor at kIndent keeps lineWidth from going negative on a very narrow
    // row.
    const qreal columnWidth =
        std::max<qreal>(kIndent, width - 2 * kHorizontalPadding - (hasTrailing ? trailing.width() + kColumnSpacing : 0));
    const qreal lineLeft = left + kIndent;
    const qreal lineWidth = columnWidth - kIndent;

    // The left column, from 0; moved down below when the trailing end is taller.
    const qreal timeHeight = sizes.time;
    const qreal titleHeight = sizes.title;
    // The one-unit gap between time and title is also used for the title's top in the next lines.
    const qreal headHeight = timeHeight + 1 + titleHeight;
    g.bar = QRectF(left, 0, kBarWidth, headHeight);
    g.time = QRectF(lineLeft, 0, lineWidth, timeHeight);
    g.title = QRectF(lineLeft, timeHeight + 1, lineWidth, titleHeight);
    qreal y = headHeight;
    // The progress bar appears only while the event is running, 4 below the head line.
    if (inProgress) {
        g.progress = QRectF(lineLeft, y + kLineSpacing, lineWidth, kProgressHeight);
        y = g.progress.bottom();
    }
    // Each optional line stacks 4 below the one before it, and its width is clipped to the line
    // width.
    if (sizes.location) {
        const QSizeF& hint = *sizes.location;
        g.location = QRectF(lineLeft, y + kLineSpacing, std::min(hint.width(), lineWidth), hint.height());
        y = g.location.bottom();
    }
    if (sizes.tag) {
        const QSizeF& size = *sizes.tag;
        g.tag = QRectF(lineLeft, y + kLineSpacing, std::min(size.width(), lineWidth), size.height());
        y = g.tag.bottom();
    }

    // Example of the centring: with the column ending at y = 40, a trailing block 48 high and
    // padding 6, the content is 48 high and the column starts at 6 + (48 − 40) / 2 = 10.
    const qreal contentHeight = std::max(y, trailing.height());
    const qreal columnTop = padding + (contentHeight - y) / 2;
    for (QRectF* rect : {&g.bar, &g.time, &g.title, &g.progress, &g.location, &g.tag})
        if (!rect->isNull())
            rect->translate(0, columnTop);
    // The row is the content height plus the padding above and below it.
    g.height = contentHeight + 2 * padding;

    if (hasTrailing) {
        // The trailing items are centred on the middle of the content, independently of where the
        // column sits.
        const qreal centre = padding + contentHeight / 2;
        const qreal right = width - kHorizontalPadding;
        const auto centred = [centre](qreal x, const QSizeF& size) {
            return QRectF(x, centre - size.height() / 2, size.width(), size.height());
        };
        switch (m_content.trailing()) {
            case EventRowContent::Trailing::declined:
                g.declined = centred(right - trailing.width(), trailing);
                break;
            case EventRowContent::Trailing::overlapDot:
                g.dot = centred(right - trailing.width(), QSizeF(kDotSide, kDotSide));
                break;
            // In the highlighted and join cases, the join button is flush right and the sticker
            // starts at the left of the whole trailing block, which leaves the spacing between
            // them.
            default:
                if (!joinSize.isEmpty())
                    g.join = centred(right - joinSize.width(), joinSize);
                if (!stickerSize.isEmpty())
                    g.sticker = centred(right - trailing.width(), stickerSize);
                break;
        }
    }
    return g;
}

QSize EventRowView::sizeHint() const {
    // Wide enough for a short title; the agenda gives the row its full width.
    constexpr qreal kNaturalWidth = 300;
    // Kept until refresh resets it; the width is fixed at 300, so the answer depends only on the
    // content.
    if (!m_sizeHint)
        m_sizeHint = ceilSize(QSizeF(kNaturalWidth, measure(kNaturalWidth).height));
    return *m_sizeHint;
}

QSize EventRowView::minimumSizeHint() const {
    // A minimum width of zero lets the agenda give the row any width: the column width clamps and
    // the title elides.
    return QSize(0, sizeHint().height());
}

void EventRowView::placeChildren() {
    // Children that are not shown get empty rectangles from the geometry, since their parts of it
    // were never set.
    const Geometry& g = geometry(width());
    m_sticker->setGeometry(g.sticker.toAlignedRect());
    if (m_join != nullptr)
        m_join->setGeometry(g.join.toAlignedRect());
    m_location->setGeometry(g.location.toAlignedRect());
    m_location->setArrowShown(m_hovering);
}

void EventRowView::resizeEvent(QResizeEvent* event) {
    // Children are placed for the new width before the base class handles the resize.
    placeChildren();
    QAbstractButton::resizeEvent(event);
}

void EventRowView::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void EventRowView::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void EventRowView::hideEvent(QHideEvent* event) {
    // Hidden under the pointer (its click opened the editor, which the agenda is kept behind), the row would come
    // back looking hovered where the pointer no longer is.
    setHovering(false);
    QAbstractButton::hideEvent(event);
}

void EventRowView::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_location->setArrowShown(hovering);
    update();
}

bool EventRowView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The dot explains itself; everywhere else the row shows the full title.
        const auto* help = static_cast<QHelpEvent*>(event);
        // The dot answers within 4 units around it, which gives the small target some slack.
        const QRectF dot = geometry(width()).dot;
        if (!dot.isNull() && dot.adjusted(-4, -4, 4, 4).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), kOverlapsAnotherEvent, this, dot.toAlignedRect());
            return true;
        }
    }
    // Elsewhere the base handling shows the tooltip set in refresh, which is the event's title.
    return QAbstractButton::event(event);
}

void EventRowView::keyPressEvent(QKeyEvent* event) {
    if (!design::clickOnReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

void EventRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const Geometry& g = geometry(width());
    const model::ODEvent& event = m_content.event();
    const bool declined = m_content.isDeclined();
    const bool inProgress = m_content.isInProgress();

    const design::Shape background = design::Shape::rounded(kCornerRadius);
    // The highlighted card with its border takes precedence; the hover fill is used only on rows
    // that are not highlighted.
    if (m_content.input().isHighlighted) {
        background.fill(painter, rect(), design::toQColor(design::Theme::card()));
        background.strokeBorder(painter, rect(), design::toQColor(design::Theme::line()), 1);
    } else if (m_hovering) {
        background.fill(painter, rect(), design::toQColor(design::Theme::fillSoft()));
    }

    const QColor color = design::toQColor(event.color);
    // A declined event's bar is outlined instead of filled, matching its struck-through title.
    if (declined)
        design::Shape::capsule().strokeBorder(painter, g.bar, color, 1.5);
    else
        design::Shape::capsule().fill(painter, g.bar, color);

    const QFont time = timeFont(inProgress);
    painter.setFont(time);
    painter.setPen(inProgress ? design::toQColor(design::Theme::teal()) : design::toQColor(design::Theme::text2()));
    painter.drawText(g.time, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(time).elidedText(m_content.timeText(core::Calendar()), Qt::ElideRight,
                                                    g.time.width()));

    const QFont title = titleFont(declined);
    painter.setFont(title);
    painter.setPen(design::toQColor(declined ? design::Theme::text2() : design::Theme::text()));
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(title).elidedText(event.title, Qt::ElideRight, g.title.width()));

    if (!g.progress.isNull()) {
        const design::Shape capsule = design::Shape::capsule();
        capsule.fill(painter, g.progress, design::toQColor(design::Theme::fillSoft()));
        // The filled part is proportional to progress: 0.25 on a 118-wide bar fills 29.5. At zero
        // or below only the track is drawn.
        const qreal filled = g.progress.width() * m_content.progress();
        if (filled > 0)
            capsule.fill(painter, QRectF(g.progress.topLeft(), QSizeF(filled, g.progress.height())),
                         design::toQColor(design::Theme::teal()));
    }
    // The tag is drawn only when the content has a tag and measure placed it.
    if (const auto tag = m_content.overlapTag(); tag && !g.tag.isNull())
        overlapBadge(*tag).paint(painter, g.tag, design::toQColor(design::Theme::amberSoft()),
                                 design::toQColor(design::Theme::amberInk()));
    if (!g.declined.isNull())
        declinedBadge().paint(painter, g.declined, design::toQColor(design::Theme::fillSoft()),
                              design::toQColor(design::Theme::text2()));
    // The dot is present only for the overlapDot trailing kind, which is the one case where
    // measure sets it.
    if (!g.dot.isNull())
        design::Shape::circle().fill(painter, g.dot, design::toQColor(design::Theme::amber()));
}

}  // namespace popover
