#include "editor/TimeRows.h"

#include "core/Locale.h"
#include "design/values/Theme.h"
#include "design/widgets/FieldFrame.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/ODSwitch.h"
#include "design/widgets/Painting.h"
#include "design/widgets/Symbols.h"
#include "design/widgets/TextLine.h"
#include "editor/EditorPopover.h"
#include "editor/EditorRows.h"
#include "editor/EditorSpan.h"
#include "editor/EditorTexts.h"
#include "editor/EventEditorModel.h"
#include "editor/TimePopovers.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace editor {

using design::FieldBox;
using design::FontWeight;
using design::ODFont;
using design::Symbols;
using design::Theme;

namespace {

QFont valueFont(qreal size = TimeButton::kValueSize) {
    return ODFont::body(size, FontWeight::semibold);
}

QFont labelFont() {
    return ODFont::body(TimeButton::kLabelSize, FontWeight::medium);
}

QFont chipFont() {
    return ODFont::body(TimeZoneChip::kTextSize, FontWeight::semibold);
}

constexpr QMarginsF kChipPadding{6, 2, 6, 2};
// The rows of the form stand 8 apart; the switch 8 from its button.
constexpr int kRowSpacing = 8;
constexpr int kToggleSpacing = 8;
// Between the zone's chip and the all-day switch's line under it.
constexpr int kChipClearance = 4;

int ceil(qreal value) {
    return static_cast<int>(std::ceil(value));
}

}  // namespace

// --- The buttons --------------------------------------------------------------------------------

TimeButton::TimeButton(const QString& label, Form form, QWidget* parent)
    : QAbstractButton(parent), m_label(label), m_form(form) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    design::setAccessibleRole(this, QAccessible::ButtonDropDown);
    setAccessibleName(label.isEmpty() ? u"Time"_s : label);
    design::followAppearance(this);
    design::odFocusRing(this, design::Shape::rounded(FieldBox::kCornerRadius));
}

QString TimeButton::value() const {
    return texts::joinParts(m_lines);
}

void TimeButton::setValue(const QStringList& lines, const QString& length) {
    if (lines == m_lines && length == m_length)
        return;
    m_lines = lines;
    m_length = length;
    setText(value());
    design::setAccessibleValue(this, length.isEmpty() ? value() : value() + u", "_s + length);
    update();
}

void TimeButton::setWidest(const QStringList& lines, const QString& length) {
    m_widestLines = lines;
    m_widestLength = length;
    updateGeometry();
}

void TimeButton::setValueSize(qreal size) {
    if (size == m_valueSize)
        return;
    m_valueSize = size;
    update();
}

void TimeButton::setShowsFocused(bool focused) {
    if (m_focused == focused)
        return;
    m_focused = focused;
    update();
}

QRectF TimeButton::linesRect(qreal width) const {
    QRectF content = QRectF(0, 0, width, height()).marginsRemoved(QMarginsF(FieldBox::kPadding));
    if (!m_label.isEmpty())
        content.setLeft(content.left() + kLabelWidth + kSpacing);
    content.setRight(std::max(content.left(), content.right() - kSpacing - Symbols::boxSide(kChevronSize)));
    return content;
}

qreal TimeButton::lengthRoom(const QString& length) const {
    return length.isEmpty() ? 0 : kSpacing + QFontMetricsF(labelFont()).horizontalAdvance(length);
}

bool TimeButton::fits(const QStringList& lines, const QString& length, qreal size, qreal width) const {
    const QFontMetricsF metrics(valueFont(size));
    const qreal room = linesRect(width).width();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal taken = i == lines.size() - 1 ? lengthRoom(length) : 0;
        if (metrics.horizontalAdvance(lines[i]) > room - taken)
            return false;
    }
    return true;
}

qreal TimeButton::fittingValueSize(int width) const {
    qreal size = kValueSize;
    while (size > kValueSize * kLeastScale && !fits(m_widestLines, m_widestLength, size, width))
        size = std::max(kValueSize * kLeastScale, size - 0.5);
    return size;
}

bool TimeButton::showsWholeValue() const {
    return fits(m_lines, m_length, m_valueSize, width());
}

QSize TimeButton::sizeHint() const {
    const QMarginsF pad(FieldBox::kPadding);
    const QFontMetricsF metrics(valueFont());
    // Two lines stand a line's spacing apart; the box is as high for a day alone.
    const qreal lines = metrics.height() + (lineCount() - 1) * metrics.lineSpacing();
    const qreal content = std::max(lines, Symbols::boxSide(kChevronSize));
    qreal widest = 0;
    for (qsizetype i = 0; i < m_widestLines.size(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_widestLines[i]) +
                                      (i == m_widestLines.size() - 1 ? lengthRoom(m_widestLength) : 0));
    const qreal around = pad.left() + pad.right() + kSpacing + Symbols::boxSide(kChevronSize) +
                         (m_label.isEmpty() ? 0 : kLabelWidth + kSpacing);
    return QSize(ceil(around + widest), ceil(content + pad.top() + pad.bottom()));
}

QSize TimeButton::minimumSizeHint() const {
    // The value shrinks and is cut; the label, the length and the chevron stay.
    const qreal least = linesRect(0).left() + FieldBox::kPadding.right() + kSpacing +
                        Symbols::boxSide(kChevronSize) + lengthRoom(m_length) + 2;
    return QSize(ceil(least), sizeHint().height());
}

void TimeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : design::ODButtonStyle::kDisabledOpacity);
    FieldBox::paint(painter, QRectF(rect()), design::toQColor(Theme::card()), m_focused);
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(FieldBox::kPadding));
    const int align = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    if (!m_label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(design::toQColor(Theme::text3()));
        painter.drawText(QRectF(content.left(), content.top(), kLabelWidth, content.height()), align, m_label);
    }
    // The lines stand together in the middle of the box, each a line's spacing below the one before.
    const QFont font = valueFont(m_valueSize);
    const QFontMetricsF metrics(font);
    const QRectF area = linesRect(width());
    const qreal block = metrics.height() + (m_lines.size() - 1) * metrics.lineSpacing();
    qreal top = area.center().y() - block / 2;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const bool last = i == m_lines.size() - 1;
        const QRectF line(area.left(), top, area.width() - (last ? lengthRoom(m_length) : 0), metrics.height());
        painter.setFont(font);
        painter.setPen(design::toQColor(Theme::text()));
        painter.drawText(line, align, metrics.elidedText(m_lines[i], Qt::ElideRight, line.width()));
        if (last && !m_length.isEmpty()) {
            painter.setFont(labelFont());
            painter.setPen(design::toQColor(Theme::text3()));
            painter.drawText(QRectF(line.right() + kSpacing, line.top(), area.right() - line.right(), line.height()),
                             align, m_length);
        }
        top += metrics.lineSpacing();
    }
    const qreal side = Symbols::boxSide(kChevronSize);
    Symbols::paint(painter, QRectF(content.right() - side, content.center().y() - side / 2, side, side),
                   u"chevron.down"_s, design::toQColor(Theme::text3()), kChevronSize, FontWeight::bold);
}

void TimeButton::keyPressEvent(QKeyEvent* event) {
    if (design::clickOnReturn(this, event))
        return;
    QAbstractButton::keyPressEvent(event);
}

// --- The zone's chip ----------------------------------------------------------------------------

TimeZoneChip::TimeZoneChip(QWidget* parent) : QWidget(parent) {
    design::makeOverlay(this);
    hide();
}

void TimeZoneChip::setText(const QString& text) {
    m_text = text;
    setVisible(shows());
    resize(sizeHint());
    place();
    update();
}

void TimeZoneChip::follow(QWidget* button) {
    if (m_button) {
        for (QWidget* w = m_button; w && w != parentWidget(); w = w->parentWidget())
            w->removeEventFilter(this);
        if (design::FocusRing* ring = design::focusRingOf(m_button); ring && m_button != button)
            ring->alsoEnclose(nullptr, design::Shape::capsule());
    }
    m_button = button;
    // The chip is not the button's child, so that it may hang below it: every
    // move between the two moves the button on the chip's parent.
    for (QWidget* w = button; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    // It hangs over the button's edge, where the button's focus ring would run through it:
    // the ring goes round the two as one.
    if (design::FocusRing* ring = design::focusRingOf(button))
        ring->alsoEnclose(this, design::Shape::capsule());
    setText(m_text);
}

bool TimeZoneChip::shows() const {
    // Never a window of its own, before the rows have a parent to lay it in.
    return !m_text.isEmpty() && m_button && !m_button->isHidden() && parentWidget();
}

QSize TimeZoneChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    return QSize(ceil(kChipPadding.left() + metrics.horizontalAdvance(m_text) + kChipPadding.right()),
                 ceil(kChipPadding.top() + metrics.height() + kChipPadding.bottom()));
}

void TimeZoneChip::place() {
    if (!m_button || !parentWidget())
        return;
    const QPoint corner = m_button->mapTo(parentWidget(), QPoint(0, m_button->height()));
    move(corner.x() + kOffset.x(), corner.y() + kOffset.y() - height());
    raise();
}

bool TimeZoneChip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            setVisible(shows());
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TimeZoneChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const design::Shape capsule = design::Shape::capsule();
    capsule.fill(painter, frame, design::toQColor(Theme::card()));
    capsule.strokeBorder(painter, frame, design::toQColor(Theme::line()), 1);
    painter.setFont(chipFont());
    painter.setPen(design::toQColor(Theme::text2()));
    painter.drawText(frame.marginsRemoved(kChipPadding), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

// --- The rows -----------------------------------------------------------------------------------

namespace {

// The widest texts the buttons may show in this locale, measured once for each.
struct WidestTexts {
    QString day;
    QString time;
    QString length;
};

// The widest of a list of texts in a font (the first of the widest), measured a part at a time: the texts of every day
// of a year, every minute of a day and every length take the main thread some twenty milliseconds to measure.
struct WidestSearch {
    std::vector<QString> texts;
    QFont font;
    size_t next = 0;
    qreal most = -1;
    QString found;

    // Measures up to `count` more; returns how many it measured.
    size_t measure(size_t count) {
        const QFontMetricsF metrics(font);
        const size_t end = next + std::min(count, texts.size() - next);
        const size_t measured = end - next;
        for (; next < end; ++next)
            if (const qreal width = metrics.horizontalAdvance(texts[next]); width > most) {
                most = width;
                found = texts[next];
            }
        return measured;
    }
    bool done() const { return next == texts.size(); }
};

struct Measuring {
    QString locale;
    std::array<WidestSearch, 3> searches;
};

std::map<QString, WidestTexts>& measuredByLocale() {
    static std::map<QString, WidestTexts> byLocale;
    return byLocale;
}

std::optional<Measuring>& measuring() {
    static std::optional<Measuring> underWay;
    return underWay;
}

// Measures up to `count` more of this locale's texts (making them first, which counts as a part); returns whether
// all are measured.
bool measureWidest(size_t count) {
    const QString locale = core::Locale::current().name();
    if (measuredByLocale().count(locale) != 0)
        return true;
    std::optional<Measuring>& underWay = measuring();
    if (!underWay || underWay->locale != locale) {
        texts::ButtonTexts every = texts::everyButtonText();
        underWay.emplace(Measuring{locale,
                                   {WidestSearch{std::move(every.days), valueFont()},
                                    WidestSearch{std::move(every.times), valueFont()},
                                    WidestSearch{std::move(every.lengths), labelFont()}}});
        if (count != std::numeric_limits<size_t>::max())
            return false;
    }
    for (WidestSearch& search : underWay->searches) {
        count -= search.measure(count);
        if (!search.done())
            return false;
    }
    const auto& [days, times, lengths] = underWay->searches;
    measuredByLocale().emplace(locale, WidestTexts{days.found, times.found, lengths.found});
    underWay.reset();
    return true;
}

const WidestTexts& widestTexts() {
    measureWidest(std::numeric_limits<size_t>::max());
    return measuredByLocale().at(core::Locale::current().name());
}

}  // namespace

bool TimeRows::measureTextsAhead() {
    constexpr size_t kTextsMeasuredAtOnce = 250;
    return measureWidest(kTextsMeasuredAtOnce);
}

TimeRows::TimeRows(EventEditorModel& model, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_stack(new QVBoxLayout(this)),
      m_chip(new TimeZoneChip(parent)),
      m_dayPopover(new EditorPopover(
          this, [this] { return new SameDayPopover(m_model); }, [this] { m_model.setShowTime(false); })),
      m_startPopover(new EditorPopover(
          this, [this] { return new EndpointPopover(m_model, true); }, [this] { m_model.setShowStart(false); })),
      m_endPopover(new EditorPopover(
          this, [this] { return new EndpointPopover(m_model, false); }, [this] { m_model.setShowEnd(false); })) {
    setObjectName(u"TimeRows"_s);
    m_stack->setContentsMargins(0, 0, 0, 0);
    build(model.isMultiDay());
    connect(&model, &EventEditorModel::draftChanged, this, &TimeRows::refresh);
    for (auto changed : {&EventEditorModel::showTimeChanged, &EventEditorModel::showStartChanged,
                         &EventEditorModel::showEndChanged})
        connect(&model, changed, this, &TimeRows::syncPopovers);
}

TimeRows::~TimeRows() {
    delete m_chip.data();
}

bool TimeRows::event(QEvent* event) {
    // The chip hangs below the day button, out of these rows: it lives in their parent.
    if (event->type() == QEvent::ParentChange && m_chip) {
        m_chip->setParent(parentWidget());
        m_chip->follow(m_sameDay);
    }
    return QWidget::event(event);
}

void TimeRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitValues();
}

void TimeRows::fitValues() {
    TimeButton* first = m_sameDay ? m_sameDay : m_start;
    const int room = width() - formRowContentLeft() - kToggleSpacing - m_toggle->sizeHint().width();
    const qreal size = first->fittingValueSize(room);
    for (TimeButton* button : {m_sameDay, m_start, m_end})
        if (button)
            button->setValueSize(size);
}

int TimeRows::chipClearance() const {
    // The chip hangs 9 below the day button, over the form's next row, and the
    // button's focus ring runs round it: the rows make room for both there.
    const bool chipShown = m_sameDay && m_chip && !m_chip->text().isEmpty();
    const int below = TimeZoneChip::kOffset.y() + design::FocusRing::kOutset + kChipClearance;
    return chipShown ? std::max(0, below - kRowSpacing) : 0;
}

QWidget* TimeRows::makeAllDayToggle() {
    auto* toggle = new QWidget;
    auto* layout = new QHBoxLayout(toggle);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new design::TextLine(u"All day"_s, ODFont::body(12, FontWeight::medium), Theme::text2(), toggle);
    layout->addWidget(label);
    m_allDay = new design::ODSwitch(m_model.draft().isAllDay, design::ODSwitch::Size::mini, toggle);
    design::dimWith(label, m_allDay);
    m_allDay->setAccessibleName(u"All day"_s);
    m_allDay->setEnabled(!m_model.readOnly());
    // The model decides the dates and the flag; the switch shows what it holds.
    connect(m_allDay, &QAbstractButton::clicked, this, [this](bool on) {
        m_model.setAllDay(on);
        m_allDay->setOn(m_model.draft().isAllDay);
    });
    layout->addWidget(m_allDay);
    return toggle;
}

void TimeRows::build(bool twoRows) {
    // A button of the old rows that had the focus hands it to the first of the new.
    const bool hadFocus = m_rows && m_rows->isAncestorOf(QApplication::focusWidget());
    if (m_rows) {
        // Late: the switch or a button of the old rows may be what changed the draft.
        m_rows->hide();
        m_stack->removeWidget(m_rows);
        m_rows->deleteLater();
    }
    m_sameDay = m_start = m_end = nullptr;
    m_twoRows = twoRows;
    m_rows = new QWidget(this);
    auto* stack = new QVBoxLayout(m_rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kRowSpacing);
    const bool readOnly = m_model.readOnly();
    const WidestTexts& widest = widestTexts();
    const auto firstRow = [&](TimeButton* button) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kToggleSpacing);
        row->addWidget(button, 1);
        m_toggle = makeAllDayToggle();
        row->addWidget(m_toggle);
        stack->addWidget(formRow(u"clock"_s, content, m_rows));
    };
    if (twoRows) {
        m_start = new TimeButton(u"Starts"_s);
        m_end = new TimeButton(u"Ends"_s);
        for (TimeButton* button : {m_start, m_end}) {
            button->setEnabled(!readOnly);
            button->setWidest({texts::joinParts({widest.day, widest.time})});
        }
        connect(m_start, &QAbstractButton::clicked, this, [this] { m_model.setShowStart(!m_model.showStart()); });
        connect(m_end, &QAbstractButton::clicked, this, [this] { m_model.setShowEnd(!m_model.showEnd()); });
        firstRow(m_start);
        stack->addWidget(formRow(u"clock.arrow.circlepath"_s, m_end, m_rows));
    } else {
        m_sameDay = new TimeButton(QString(), TimeButton::Form::dayAboveTimes);
        m_sameDay->setWidest({widest.day, texts::timeRange(widest.time, widest.time)}, widest.length);
        m_sameDay->setEnabled(!readOnly);
        connect(m_sameDay, &QAbstractButton::clicked, this, [this] { m_model.setShowTime(!m_model.showTime()); });
        firstRow(m_sameDay);
    }
    m_stack->addWidget(m_rows);
    m_rows->show();
    if (m_chip)
        m_chip->follow(m_sameDay);
    if (hadFocus)
        (m_sameDay ? m_sameDay : m_start)->setFocus(Qt::OtherFocusReason);
    fitValues();
    refresh();
}

bool TimeRows::keepsForm() const {
    // What is typed into an open pop-over must reach the field it was typed into,
    // and one digit on the way may make the event another day's: the rows change
    // form once the pop-over has closed.
    return openPopover() != nullptr;
}

void TimeRows::refresh() {
    const bool twoRows = m_model.isMultiDay();
    if (twoRows != m_twoRows && !keepsForm()) {
        build(twoRows);
        // The pop-over flag of a button that went goes with it.
        if (twoRows)
            m_model.setShowTime(false);
        else {
            m_model.setShowStart(false);
            m_model.setShowEnd(false);
        }
        return;
    }
    const model::EventDraft& draft = m_model.draft();
    const core::TimeZone zone = m_model.editingTimeZone();
    if (m_sameDay) {
        m_sameDay->setValue(texts::sameDayLines(draft, zone), texts::lengthText(draft));
        m_sameDay->setToolTip(design::plainToolTip(m_model.timeZoneHelp().value_or(QString())));
    } else {
        m_start->setValue({texts::endpointValue(draft.start, draft.isAllDay, zone)});
        m_end->setValue({texts::endpointValue(span::shownEnd(draft), draft.isAllDay, zone)});
    }
    m_allDay->setOn(draft.isAllDay);
    if (m_chip)
        m_chip->setText(m_model.timeZoneChip().value_or(QString()));
    m_stack->setContentsMargins(0, 0, 0, chipClearance());
    syncPopovers();
}

void TimeRows::syncPopovers() {
    if (m_sameDay)
        m_sameDay->setShowsFocused(m_model.showTime());
    if (m_start) {
        m_start->setShowsFocused(m_model.showStart());
        m_end->setShowsFocused(m_model.showEnd());
    }
    m_dayPopover->sync(m_model.showTime(), m_sameDay);
    m_startPopover->sync(m_model.showStart(), m_start);
    m_endPopover->sync(m_model.showEnd(), m_end);
    // The pop-over that kept the rows' form has closed.
    if (m_model.isMultiDay() != m_twoRows && !keepsForm())
        refresh();
}

design::AnchoredPopover* TimeRows::openPopover() const {
    for (EditorPopover* popover : {m_dayPopover, m_startPopover, m_endPopover})
        if (popover->popover())
            return popover->popover();
    return nullptr;
}

}  // namespace editor
