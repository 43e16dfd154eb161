/*
 * Lays out one month as a grid of clickable day cells, with an optional week-number label in front
 * of each row and a header of weekday symbols. On every relevant signal, refresh rebuilds a
 * MonthGridModel from the app state, the store's events, the settings and the current date, then
 * pushes each cell's state into its DayCell and each row's number into its label. Clicking a cell
 * selects its date and, when that date lies outside the displayed month, moves the month as well.
 * Moving the month, changing the first weekday, or Qt itself showing the widget asks the store, on
 * a later event-loop turn, to load the span of dates the grid shows.
 */
#include "popover/MonthGridView.h"

#include "core/Clock.h"
#include "design/widgets/CalendarMarks.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"
#include "platform/haptics/Haptics.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "store/CalendarStore.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

namespace popover {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal kNumberSize = 18;
constexpr qreal kPlusSize = 7;
constexpr qreal kCellPadding = 2;
constexpr qreal kCellSpacing = 2;
constexpr int kRowPadding = 1;
constexpr int kHeaderPadding = 3;
constexpr qreal kMarkSpacing = 2;
constexpr qreal kMarkHeight = 4;
constexpr qreal kSinglePillWidth = 10;
constexpr qreal kPillWidth = 6;
constexpr qreal kDotSize = 4;
constexpr qreal kDotCapsulePadding = 4;
// Length of the hover fade in and out, in milliseconds.
constexpr int kHoverMilliseconds = 120;

QFont numberFont() {
    return design::ODFont::display(kNumberSize);
}

QFont plusFont() {
    return design::ODFont::body(kPlusSize, design::FontWeight::bold);
}

QFont weekdayFont() {
    return design::ODFont::body(12, design::FontWeight::bold);
}

QFont weekColumnTitleFont() {
    return design::ODFont::body(11, design::FontWeight::semibold);
}

QFont weekNumberFont() {
    return design::ODFont::display(11);
}

// The marks row is as tall as a line of the "+n" font, so the overflow count fits beside the
// marks.
qreal marksRowHeight() {
    return QFontMetricsF(plusFont()).height();
}

// Padding, number line, spacing, marks row and padding, rounded up: with a 22 px number line and a
// 9 px marks row that is 2 + 22 + 2 + 9 + 2 = 37.
int cellHeight() {
    return static_cast<int>(std::ceil(kCellPadding + QFontMetricsF(numberFont()).height() + kCellSpacing +
                                      marksRowHeight() + kCellPadding));
}

QString plusText(int count) {
    return u"+"_s + QString::number(count);
}

}  // namespace

// One day of the grid: its number, its marks, and the selection, today and hover looks.
class DayCell final : public QAbstractButton {
public:
    // Takes focus from Tab only, not from a click; WA_Hover makes the widget repaint as the
    // pointer enters and leaves it.
    DayCell(app::AppSettings& settings, platform::Haptics& haptics, QWidget* parent)
        : QAbstractButton(parent), m_settings(settings), m_haptics(haptics) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        design::setAccessibleRole(this, QAccessible::Button);
        design::followAppearance(this);
        design::odFocusRing(this, design::Shape::rounded(MonthGridView::kCornerRadius));
        setAccessibleDescription(u"Shows this day's events"_s);
        m_hover.setDuration(kHoverMilliseconds);
        m_hover.setEasingCurve(QEasingCurve::OutQuad);
        // Each animation frame stores the hover amount, from 0 to 1, and repaints with it.
        connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_hoverAmount = value.toReal();
            update();
        });
    }

    const DayCellState& state() const { return m_state; }

    // An equal state returns early, so an unchanged refresh causes no repaint; the accessible name
    // is set only when its text differs.
    void setState(DayCellState state) {
        if (state == m_state)
            return;
        m_state = std::move(state);
        const QString label = m_state.accessibilityText();
        if (label != accessibleName())
            setAccessibleName(label);
        design::setAccessibleSelected(this, m_state.isSelected);
        update();
    }

protected:
    // The haptic plays only when the hover-haptics setting is on; the hover look follows either
    // way.
    void enterEvent(QEnterEvent* event) override {
        if (m_settings.hoverHaptics())
            m_haptics.perform(platform::Haptics::Pattern::alignment);
        setHovered(true);
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        setHovered(false);
        QAbstractButton::leaveEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!design::clickOnReturn(this, event))
            QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shape is inset one pixel on each side, so the backgrounds of neighbouring cells do
        // not touch.
        const QRectF shapeRect = QRectF(rect()).adjusted(1, 0, -1, 0);
        const design::Shape shape = design::Shape::rounded(MonthGridView::kCornerRadius);
        // The selected fill takes precedence over the hover fill, and the today ring is drawn only
        // on a day that is not selected.
        if (m_state.isSelected) {
            shape.fill(painter, shapeRect, design::toQColor(design::Theme::flame()));
        } else if (m_hoverAmount > 0) {
            QColor soft = design::toQColor(design::Theme::fillSoft());
            // The hover amount scales the soft fill's alpha: at 0.5, a fill with alpha 0.8 paints
            // at 0.4.
            soft.setAlphaF(soft.alphaF() * static_cast<float>(m_hoverAmount));
            shape.fill(painter, shapeRect, soft);
        }
        if (m_state.isToday && !m_state.isSelected)
            shape.strokeBorder(painter, shapeRect, design::toQColor(design::Theme::flame()), 2);

        const QFontMetricsF numberMetrics(numberFont());
        const QRectF numberRect(0, kCellPadding, width(), numberMetrics.height());
        painter.setFont(numberFont());
        painter.setPen(numberColor());
        painter.drawText(numberRect, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(m_state.day));

        const QRectF marksRect(0, numberRect.bottom() + kCellSpacing, width(), marksRowHeight());
        paintMarks(painter, marksRect);
    }

private:
    // Any running fade is stopped and a new one starts from the current amount, so leaving halfway
    // through fades back from there; with reduce motion the look jumps straight to the target.
    void setHovered(bool hovered) {
        const qreal target = hovered ? 1.0 : 0.0;
        m_hover.stop();
        if (design::Theme::appearance().reduceMotion) {
            m_hoverAmount = target;
            update();
            return;
        }
        m_hover.setStartValue(m_hoverAmount);
        m_hover.setEndValue(target);
        m_hover.start();
    }

    // Checked in order: selected, outside the displayed month, today, past, then the plain text
    // colour.
    QColor numberColor() const {
        if (m_state.isSelected)
            return design::toQColor(design::Theme::onAccent());
        if (!m_state.isCurrentMonth)
            return design::toQColor(design::Theme::textFaint());
        if (m_state.isToday)
            return design::toQColor(design::Theme::flame());
        if (m_state.isPast)
            return design::toQColor(design::Theme::textPast());
        return design::toQColor(design::Theme::text());
    }

    // The marks side by side, centred in `row`: dots on a card-coloured capsule
    // for the selected day, pills otherwise; then the count of the rest.
    void paintMarks(QPainter& painter, const QRectF& row) const {
        const DayMarks marks = m_state.marks();
        if (marks.shown.empty())
            return;
        const bool dots = m_state.isSelected;
        // The selected day gets dots; otherwise a lone pill is drawn wider than pills that share
        // the row.
        const qreal markWidth = dots ? kDotSize : marks.shown.size() == 1 ? kSinglePillWidth : kPillWidth;
        const int count = static_cast<int>(marks.shown.size());
        // Three pills take 3 × 6 + 2 × 2 = 22 px, and an overflow count adds 2 px plus the width
        // of its text.
        qreal contentWidth = count * markWidth + (count - 1) * kMarkSpacing;
        const QFont font = plusFont();
        const QString plus = marks.overflow > 0 ? plusText(marks.overflow) : QString();
        const qreal plusWidth = plus.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(plus);
        if (!plus.isEmpty())
            contentWidth += kMarkSpacing + plusWidth;

        painter.save();
        // The first mark starts half the content width left of the row's centre.
        qreal x = row.center().x() - contentWidth / 2;
        if (dots) {
            // The capsule reaches 4 px beyond the dots on each side and fills the full height of
            // the row.
            const QRectF capsule(x - kDotCapsulePadding, row.top(), contentWidth + 2 * kDotCapsulePadding,
                                 row.height());
            design::Shape::capsule().fill(painter, capsule, design::toQColor(design::Theme::card()));
        } else if (!m_state.isCurrentMonth || m_state.isPast) {
            // Pills on days outside the month or in the past are half opaque; painter.restore puts
            // the opacity back.
            painter.setOpacity(0.5);
        }
        const qreal markTop = row.center().y() - kMarkHeight / 2;
        for (const core::Color& color : marks.shown) {
            const QRectF mark(x, markTop, markWidth, kMarkHeight);
            if (dots)
                design::CalendarDot::paint(painter, mark, color, kDotSize);
            else
                design::CalendarPill::paint(painter, mark, color);
            x += markWidth + kMarkSpacing;
        }
        if (!plus.isEmpty()) {
            painter.setFont(font);
            painter.setPen(design::toQColor(dots ? design::Theme::text2() : design::Theme::text3()));
            // The text rectangle is one pixel wider than the measured advance of the count.
            painter.drawText(QRectF(x, row.top(), plusWidth + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             plus);
        }
        painter.restore();
    }

    // Both references are held, not owned, and must outlive the cell.
    app::AppSettings& m_settings;
    platform::Haptics& m_haptics;
    DayCellState m_state;
    QVariantAnimation m_hover;
    // Current hover look, from 0 for none to 1 for full.
    qreal m_hoverAmount = 0;
};

// The number of a week in front of its row.
class WeekNumberLabel final : public QWidget {
public:
    explicit WeekNumberLabel(QWidget* parent) : QWidget(parent) {
        design::setAccessibleRole(this, QAccessible::StaticText);
        design::followAppearance(this);
    }

    // The label starts at -1, so the first number always sets the accessible name and repaints.
    void setNumber(int number) {
        if (number == m_number)
            return;
        m_number = number;
        setAccessibleName(u"Week "_s + QString::number(number));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(weekNumberFont());
        painter.setPen(design::toQColor(design::Theme::text3()));
        // Set 4 pixels lower than the middle of the row, closer to the day numbers' baseline.
        painter.drawText(QRectF(rect()).adjusted(0, 4, 0, 0), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number = -1;
};

// The cells are created in reading order, so the cell for row r and column c is at index 7 × r +
// c, the order layoutChildren places them in.
MonthGridView::MonthGridView(store::CalendarStore& store, app::AppState& appState, app::AppSettings& settings,
                             platform::Haptics& haptics, QWidget* parent)
    : QWidget(parent), m_store(store), m_appState(appState), m_settings(settings), m_haptics(haptics) {
    design::followAppearance(this);
    for (int i = 0; i < MonthGridModel::kDays; ++i) {
        auto* cell = new DayCell(settings, haptics, this);
        // The clicked cell's date is read when the click happens, so the connection stays right
        // after each refresh.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] { select(cell->state().date); });
        m_cells.push_back(cell);
    }
    for (int row = 0; row < MonthGridModel::kWeeks; ++row)
        m_weekNumbers.push_back(new WeekNumberLabel(this));

    connect(&m_store, &store::CalendarStore::eventsChanged, this, &MonthGridView::refresh);
    connect(&m_appState, &app::AppState::selectedDateChanged, this, &MonthGridView::refresh);
    connect(&m_appState, &app::AppState::displayedMonthChanged, this, [this] {
        refresh();
        requestLoad();
    });
    // Showing or hiding week numbers moves the column edges, so the children are laid out again
    // and the header is repainted.
    connect(&m_settings, &app::AppSettings::showWeekNumbersChanged, this, [this] {
        refresh();
        layoutChildren();
        update();
    });
    // Another first weekday moves the shown days by up to six: they must be loaded too.
    connect(&m_settings, &app::AppSettings::firstWeekdayChanged, this, [this] {
        refresh();
        requestLoad();
    });
    // The first load of events is left to showEvent.
    refresh();
}

MonthGridView::~MonthGridView() = default;

// An out-of-range index gives nullptr.
QAbstractButton* MonthGridView::cell(int index) const {
    if (index < 0 || index >= static_cast<int>(m_cells.size()))
        return nullptr;
    return m_cells[static_cast<size_t>(index)];
}

void MonthGridView::refresh() {
    // The callback lets the model ask the store for the events touching a range of dates.
    m_model = MonthGridModel::build(m_appState.displayedMonth(), m_appState.selectedDate(), m_store.events(),
                                    MonthGridModel::gridCalendar(m_settings), core::Date::now(),
                                    [this](core::Date start, core::Date end) { return m_store.eventsTouching(start, end); });
    // Bounded by both sizes, so a model with fewer cells leaves the extra DayCells as they were.
    for (size_t i = 0; i < m_cells.size() && i < m_model.cells.size(); ++i)
        m_cells[i]->setState(m_model.cells[i]);
    const bool weekNumbers = m_settings.showWeekNumbers();
    for (size_t row = 0; row < m_weekNumbers.size(); ++row) {
        m_weekNumbers[row]->setNumber(m_model.weekNumbers[row]);
        m_weekNumbers[row]->setVisible(weekNumbers);
    }
    // Only the header is repainted here, since each cell repaints itself in setState.
    update(QRect(0, 0, width(), headerHeight()));
}

void MonthGridView::requestLoad() {
    std::vector<core::Date> days;
    days.reserve(m_model.cells.size());
    for (const DayCellState& cell : m_model.cells)
        days.push_back(cell.date);
    // With no interval, nothing is requested.
    const auto interval = MonthGridModel::loadInterval(days);
    if (!interval)
        return;
    // Asked on a later turn, never from inside the change that moved the month.
    const QPointer<store::CalendarStore> store(&m_store);
    QMetaObject::invokeMethod(
        this,
        [store, interval = *interval] {
            if (store)
                store->ensureLoaded(interval);
        },
        Qt::QueuedConnection);
}

// The date is selected first; the displayed month is changed only when the date falls outside it,
// by the grid's calendar from the settings.
void MonthGridView::select(core::Date date) {
    m_appState.setSelectedDate(date);
    const core::Calendar calendar = MonthGridModel::gridCalendar(m_settings);
    if (!calendar.isDate(date, m_appState.displayedMonth(), core::CalendarUnit::Month))
        m_appState.setDisplayedMonth(date);
}

int MonthGridView::headerHeight() const {
    // 3 px above and below a weekday line whose height is rounded up.
    return kHeaderPadding + static_cast<int>(std::ceil(QFontMetricsF(weekdayFont()).height())) + kHeaderPadding;
}

int MonthGridView::rowHeight() const {
    // 1 px above and below each cell.
    return kRowPadding + cellHeight() + kRowPadding;
}

QSize MonthGridView::sizeHint() const {
    // Preferred width is fixed at 364; height is the header, every week row and the bottom
    // padding.
    return QSize(364, headerHeight() + MonthGridModel::kWeeks * rowHeight() + kBottomPadding);
}

QSize MonthGridView::minimumSizeHint() const {
    // Leaves at least 30 px per day column and always counts the week column, whether it is shown
    // or not.
    return QSize(2 * kSidePadding + kWeekColumnWidth + 7 * 30, sizeHint().height());
}

std::vector<int> MonthGridView::columnEdges() const {
    const int left = kSidePadding + (m_settings.showWeekNumbers() ? kWeekColumnWidth : 0);
    const int right = width() - kSidePadding;
    const double columnWidth = std::max(0, right - left) / 7.0;
    std::vector<int> edges;
    for (int i = 0; i <= 7; ++i)
        edges.push_back(left + static_cast<int>(std::lround(i * columnWidth)));
    return edges;
}

void MonthGridView::layoutChildren() {
    const std::vector<int> edges = columnEdges();
    const int top = headerHeight();
    const int row = rowHeight();
    for (int r = 0; r < MonthGridModel::kWeeks; ++r) {
        const int y = top + r * row;
        // The week label fills the whole row, while the cells are inset vertically by the row
        // padding.
        m_weekNumbers[static_cast<size_t>(r)]->setGeometry(kSidePadding, y, kWeekColumnWidth, row);
        for (int c = 0; c < 7; ++c) {
            const auto i = static_cast<size_t>(c);
            m_cells[static_cast<size_t>(7 * r + c)]->setGeometry(edges[i], y + kRowPadding, edges[i + 1] - edges[i],
                                                                 row - 2 * kRowPadding);
        }
    }
}

void MonthGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MonthGridView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example on restore, so it requests no
    // load.
    if (!event->spontaneous())
        requestLoad();
}

void MonthGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF header(0, kHeaderPadding, width(), headerHeight() - 2 * kHeaderPadding);
    // The "Wk" title is drawn only while week numbers are shown, above the same column as the
    // labels.
    if (m_settings.showWeekNumbers()) {
        painter.setFont(weekColumnTitleFont());
        painter.setPen(design::toQColor(design::Theme::text3()));
        painter.drawText(QRectF(kSidePadding, header.top(), kWeekColumnWidth, header.height()), Qt::AlignCenter,
                         u"Wk"_s);
    }
    painter.setFont(weekdayFont());
    painter.setPen(design::toQColor(design::Theme::text()));
    const std::vector<int> edges = columnEdges();
    // Weekday symbols use the same column edges as the cells below them; fewer than seven symbols
    // leave the remaining columns blank.
    for (int c = 0; c < 7 && c < m_model.weekdaySymbols.size(); ++c) {
        const auto i = static_cast<size_t>(c);
        painter.drawText(QRectF(edges[i], header.top(), edges[i + 1] - edges[i], header.height()), Qt::AlignCenter,
                         m_model.weekdaySymbols[c]);
    }
}

}  // namespace popover
