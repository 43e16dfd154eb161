/*
 * Edits the hour and minute of a date as separate selectable parts, laid out in the locale's
 * order. readLocale derives the parts, the separator, the hour padding and the AM/PM marks from
 * the locale's hour-and-minute pattern. setDate splits a date into m_hour and m_minute through
 * m_calendar. Clicks, Tab and the left/right arrows choose a part through selectPart and
 * moveSelection. typeDigit and step work out a new hour and minute and hand them to setTime, which
 * rebuilds m_date on the same day, reads back the time the calendar actually gave and emits
 * dateEdited while m_reporting is set. partRects and sizeHint measure with the same widths, so
 * painting, hit-testing and the size hint agree.
 */
#include "design/widgets/TimeField.h"

#include "core/DateFormat.h"
#include "design/values/Theme.h"
#include "design/widgets/FieldFrame.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/Painting.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace design {

namespace {

// Room at each end of the field; sizeHint counts it twice.
constexpr qreal kSidePadding = 8;
// How far the selection highlight reaches past a part's box on the left and right.
constexpr qreal kPartPadding = 2;
constexpr qreal kPartRadius = 4;

QFont digitsFont() {
    return ODFont::body(13, FontWeight::semibold);
}

// The pattern's letters outside quoted literals, each field once, in order.
QString fieldLetters(const QString& pattern) {
    QString letters;
    bool quoted = false;
    // For "'at' h:mm a" the quoted "at" is skipped and the result is "hma". For "HH:mm" it is
    // "Hm", since a repeated letter is kept once.
    for (const QChar c : pattern) {
        // A quote only toggles quoting and is never kept; a doubled quote toggles twice and leaves
        // the state as it was.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isLetter() && !letters.contains(c))
            letters += c;
    }
    return letters;
}

}  // namespace

TimeField::TimeField(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets both Tab and a click give the field the keyboard, which the digit and arrow
    // keys need.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    setAccessibleRole(this, QAccessible::SpinBox);
    followAppearance(this);
    // This must run before setDate: setDate announces text(), which is built from m_parts and the
    // separator set here.
    readLocale();
    setDate(m_date);
}

void TimeField::readLocale() {
    // Only the letters of this pattern and the text between its hour and minute are used; the rest
    // of the field's layout follows from them.
    const QString pattern = core::DateFormat::bestPattern(u"jmm"_s);
    const QString letters = fieldLetters(pattern);
    // An h or K among the field letters switches partText to the 12-hour display; otherwise (H or
    // k) the hour shows 0–23.
    m_twelveHours = letters.contains(u'h') || letters.contains(u'K');
    // Padding applies if any hour letter is doubled: "HH:mm" shows 09:05, while "h:mm a" shows
    // 9:05.
    m_padHour = pattern.contains(u"HH"_s) || pattern.contains(u"hh"_s) || pattern.contains(u"kk"_s) ||
                pattern.contains(u"KK"_s);
    // What stands between the hour and the minute, as the locale writes it.
    const qsizetype hour = pattern.indexOf(QRegularExpression(u"[HhKk]"_s));
    const qsizetype minute = pattern.indexOf(u'm');
    // For "h:mm a", hour is 0 and minute is 2, end steps over the h to 1, and the separator
    // becomes ":". For "HH.mm" it becomes ".". An empty gap keeps the default ":".
    if (hour >= 0 && minute > hour) {
        qsizetype end = hour;
        while (end < minute && QStringLiteral("HhKk").contains(pattern[end]))
            ++end;
        // Quotes are removed so that a quoted literal separator shows as its text.
        const QString between = pattern.mid(end, minute - end).remove(u'\'');
        if (!between.isEmpty())
            m_separator = between;
    }
    // The parts follow the first appearance of each letter: "a h:mm" gives mark, hour, minute. A
    // mark is kept only on a 12-hour clock, and other letters add no part.
    m_parts.clear();
    for (const QChar c : letters) {
        if (QStringLiteral("HhKk").contains(c))
            m_parts.push_back(Part::hour);
        else if (c == u'm')
            m_parts.push_back(Part::minute);
        else if (c == u'a' && m_twelveHours)
            m_parts.push_back(Part::meridiem);
    }
    // If the pattern gives neither an hour nor a minute, the field falls back to hour then minute.
    if (m_parts.empty())
        m_parts = {Part::hour, Part::minute};
    const std::optional<core::DateFormat> mark = core::DateFormat::fromPattern(u"a"_s);
    const core::Calendar utc(core::TimeZone::utc(), core::Locale::current());
    // The marks are read by formatting 09:00 and 21:00 UTC of one fixed day with a pattern of just
    // the mark letter. If that pattern cannot be made, "AM" and "PM" are used.
    m_amSymbol = mark ? mark->format(*utc.date({.year = 2001, .month = 1, .day = 1, .hour = 9})) : u"AM"_s;
    m_pmSymbol = mark ? mark->format(*utc.date({.year = 2001, .month = 1, .day = 1, .hour = 21})) : u"PM"_s;
}

void TimeField::setCalendar(const core::Calendar& calendar) {
    m_calendar = calendar;
    // The kept date is split again in the new calendar, so the shown hour and minute follow its
    // time zone.
    setDate(m_date);
}

void TimeField::setDate(core::Date date) {
    // The hour and minute are counted in m_calendar, so the same instant may show a different time
    // after setCalendar.
    const int hour = m_calendar.component(core::CalendarUnit::Hour, date);
    const int minute = m_calendar.component(core::CalendarUnit::Minute, date);
    const bool sameTime = hour == m_hour && minute == m_minute;
    // A screen that shows back what was just typed must not forget the digit
    // before it: "1" then "1" is 11. Its rules may have put that edit on
    // another day (an end before the start is the next day's); the field stays
    // on its own, so the next edit is again of this day's time and the screen
    // judges the day anew from what it then says.
    if (!(m_reporting && sameTime))
        m_date = date;
    // A different time means the digits typed so far no longer match what is shown, so the next
    // digit starts a new number.
    if (!sameTime)
        m_typed.clear();
    m_hour = hour;
    m_minute = minute;
    announce();
    updateGeometry();
    update();
}

QString TimeField::partText(Part part) const {
    switch (part) {
        case Part::hour: {
            // On a 12-hour clock, 0 and 12 show as 12 and 13 shows as 1.
            const int shown = m_twelveHours ? (m_hour % 12 == 0 ? 12 : m_hour % 12) : m_hour;
            // Padded to two digits with zeros, so 9 becomes "09".
            return m_padHour ? QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0')) : QString::number(shown);
        }
        case Part::minute:
            return QStringLiteral("%1").arg(m_minute, 2, 10, QLatin1Char('0'));
        case Part::meridiem:
            // Hours 0–11 take the AM mark and 12–23 the PM mark.
            return m_hour < 12 ? m_amSymbol : m_pmSymbol;
    }
    return {};
}

// Only an hour followed by a minute is joined by the locale's separator. Every other pair is
// joined by a space: mark, hour, minute shows as "AM 9:05". The first part has nothing before it.
QString TimeField::separatorBefore(size_t index) const {
    if (index == 0)
        return {};
    const Part before = m_parts[index - 1];
    const Part part = m_parts[index];
    if (before == Part::hour && part == Part::minute)
        return m_separator;
    return u" "_s;
}

QString TimeField::text() const {
    QString shown;
    for (size_t i = 0; i < m_parts.size(); ++i)
        shown += separatorBefore(i) + partText(m_parts[i]);
    return shown;
}

std::vector<std::pair<TimeField::Part, QRectF>> TimeField::partRects() const {
    const QFontMetricsF metrics(digitsFont());
    std::vector<std::pair<Part, QRectF>> rects;
    qreal x = kSidePadding;
    // Each part's box starts after its separator's advance. The boxes span the full height, and
    // paintEvent and mousePressEvent both rely on them.
    for (size_t i = 0; i < m_parts.size(); ++i) {
        x += metrics.horizontalAdvance(separatorBefore(i));
        // Two digits' room, so that the field keeps its width while typing.
        const qreal width = std::max(metrics.horizontalAdvance(partText(m_parts[i])),
                                     m_parts[i] == Part::meridiem ? 0 : metrics.horizontalAdvance(u"00"_s));
        // The mark takes its own width. Digits take at least the width of "00", so 9 and 10 take
        // the same room.
        rects.emplace_back(m_parts[i], QRectF(x, 0, width, height()));
        x += width;
    }
    return rects;
}

QSize TimeField::sizeHint() const {
    const QFontMetricsF metrics(digitsFont());
    qreal width = 2 * kSidePadding;
    // This is the same sum as in partRects, plus the padding at both ends; the two must change
    // together or the last part overruns the field. Because the mark's text width counts, the hint
    // can change with the mark, and setDate calls updateGeometry for that.
    for (size_t i = 0; i < m_parts.size(); ++i)
        width += metrics.horizontalAdvance(separatorBefore(i)) +
                 std::max(metrics.horizontalAdvance(partText(m_parts[i])),
                          m_parts[i] == Part::meridiem ? 0 : metrics.horizontalAdvance(u"00"_s));
    return QSize(static_cast<int>(std::ceil(width)), kHeight);
}

void TimeField::selectPart(std::optional<Part> part) {
    m_selected = part;
    // Selecting, even the same part again, starts typing afresh.
    m_typed.clear();
    update();
}

std::optional<core::Date> TimeField::dateAt(int hour, int minute) const {
    // The time is set from the start of m_date's day, so the edit stays on that day; the result is
    // empty when the calendar cannot build the date.
    return m_calendar.dateBySettingTime(hour, minute, 0, m_calendar.startOfDay(m_date));
}

bool TimeField::exists(int hour, int minute) const {
    const std::optional<core::Date> date = dateAt(hour, minute);
    // The date is built and then read back: a time the day skips comes back with another hour or
    // minute, so the comparison fails.
    return date && m_calendar.component(core::CalendarUnit::Hour, *date) == hour &&
           m_calendar.component(core::CalendarUnit::Minute, *date) == minute;
}

void TimeField::setTime(int hour, int minute) {
    // If the date cannot be built, m_date stays as it was, and the hour and minute read back show
    // that.
    m_date = dateAt(hour, minute).value_or(m_date);
    // A time the day skips became the next one that exists: show that.
    m_hour = m_calendar.component(core::CalendarUnit::Hour, m_date);
    m_minute = m_calendar.component(core::CalendarUnit::Minute, m_date);
    announce();
    update();
    // m_reporting is true only while dateEdited is emitted, and the rollback restores it when the
    // scope ends. A setDate called from a connected slot during the emit sees it set.
    const QScopedValueRollback reporting(m_reporting, true);
    emit dateEdited(m_date);
}

void TimeField::typeDigit(int digit) {
    if (!m_selected || *m_selected == Part::meridiem)
        return;
    const bool hour = *m_selected == Part::hour;
    const int largest = hour ? (m_twelveHours ? 12 : 23) : 59;
    int value = QString(m_typed + QString::number(digit)).toInt();
    // In 24-hour time: typing 1 gives 1, and since 10 ≤ 23 the hour stays selected; then 5 gives
    // 15, two digits, so the selection moves on. Typing 2 then 7 gives 27 > 23, which starts again
    // at 7, and because 70 > 23 the selection moves on. If two digits were already typed (the last
    // part, where moving fails), the next digit starts over.
    if (value > largest || m_typed.size() >= 2) {
        m_typed.clear();
        value = digit;
    }
    m_typed += QString::number(digit);
    if (hour) {
        int hour24 = value;
        if (m_twelveHours) {
            const bool pm = m_hour >= 12;
            // The typed 1–12 keeps the current half of the day. With 14:00 shown, typing 3 gives
            // 15, and typing 12 in the morning gives 0.
            hour24 = (value == 0 ? 0 : value % 12) + (pm ? 12 : 0);
        }
        setTime(hour24, m_minute);
    } else {
        setTime(m_hour, value);
    }
    // No further digit could follow: on to the next part.
    if (value * 10 > largest || m_typed.size() >= 2)
        moveSelection(1);
}

void TimeField::step(int by) {
    if (!m_selected)
        return;
    // The wrap keeps results non-negative: wrap(-1, 24) = 23, and wrap(60, 60) = 0.
    const auto wrap = [](int value, int count) { return (value % count + count) % count; };
    switch (*m_selected) {
        case Part::hour: {
            // Over a time the day skips (the spring-forward hour) the step goes
            // on to the next hour that exists, down as well as up.
            int hour = wrap(m_hour + by, 24);
            // There are at most 24 candidates in all, so a day with no matching hour cannot loop
            // forever; setTime then takes the last candidate.
            for (int tries = 1; tries < 24 && !exists(hour, m_minute); ++tries)
                hour = wrap(hour + by, 24);
            setTime(hour, m_minute);
            break;
        }
        case Part::minute: {
            int minute = wrap(m_minute + by, 60);
            for (int tries = 1; tries < 60 && !exists(m_hour, minute); ++tries)
                minute = wrap(minute + by, 60);
            setTime(m_hour, minute);
            break;
        }
        case Part::meridiem:
            // The mark flips the time by twelve hours, 9 to 21 and 21 to 9, with no check that the
            // new time exists.
            setTime((m_hour + 12) % 24, m_minute);
            break;
    }
    // Digits typed before a step must not join the digit typed after it.
    m_typed.clear();
}

bool TimeField::moveSelection(int by) {
    const auto at = m_selected ? std::find(m_parts.begin(), m_parts.end(), *m_selected) : m_parts.end();
    // With no part selected, the index starts just outside the list, so +1 lands on the first part
    // and -1 on the last; with three parts and -1 it starts at 3 and goes to 2.
    const int index =
        at == m_parts.end() ? (by > 0 ? -1 : static_cast<int>(m_parts.size())) : int(at - m_parts.begin());
    const int next = index + by;
    // Past either end the selection is left as it is and false is returned, which lets
    // focusNextPrevChild pass Tab on.
    if (next < 0 || next >= static_cast<int>(m_parts.size()))
        return false;
    selectPart(m_parts[static_cast<size_t>(next)]);
    return true;
}

void TimeField::announce() {
    setAccessibleName(u"Time"_s);
    // The accessible value is the whole time exactly as shown, for example "2:05 PM".
    setAccessibleValue(this, text());
}

void TimeField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background shows focus the way the kit's text fields do.
    FieldBackground::paint(painter, QRectF(rect()), hasFocus(), false);
    painter.setFont(digitsFont());
    const QFontMetricsF metrics(digitsFont());
    const auto rects = partRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const auto& [part, area] = rects[i];
        const QString separator = separatorBefore(i);
        painter.setPen(toQColor(Theme::text2()));
        // Each separator is drawn in the room just left of its part's box, the same advance
        // partRects added before it. The first part's separator is empty and takes no width.
        painter.drawText(QRectF(area.left() - metrics.horizontalAdvance(separator), 0,
                                metrics.horizontalAdvance(separator), height()),
                         Qt::AlignCenter, separator);
        const bool selected = hasFocus() && m_selected == part;
        if (selected)
            Shape::rounded(kPartRadius)
                .fill(painter, area.adjusted(-kPartPadding, 4, kPartPadding, -4), toQColor(Theme::flame()));
        painter.setPen(selected ? toQColor(Theme::onAccent()) : toQColor(Theme::text()));
        // An hour of one digit stands by its separator, the room for a second
        // one before it.
        const Qt::Alignment align = part == Part::hour && m_parts.size() > i + 1 && m_parts[i + 1] == Part::minute
                                        ? Qt::AlignRight | Qt::AlignVCenter
                                        : Qt::AlignCenter;
        painter.drawText(area, align, partText(part));
    }
}

// The part whose box centre is nearest the click across is chosen, so a click on a separator or
// the padding still selects a part. Taking focus first runs focusInEvent's default selection,
// which this then replaces.
void TimeField::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    std::optional<Part> hit;
    qreal nearest = 1e9;
    for (const auto& [part, area] : partRects()) {
        const qreal distance = std::abs(area.center().x() - event->position().x());
        if (distance < nearest) {
            nearest = distance;
            hit = part;
        }
    }
    selectPart(hit);
}

void TimeField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Only a single character with a decimal value counts as a typed digit.
    if (typed.size() == 1 && typed[0].isDigit() && typed[0].digitValue() >= 0) {
        typeDigit(typed[0].digitValue());
        return;
    }
    // Only a letter names a mark: Escape and Return come with texts of one
    // character too, and must reach the pop-over and the screen.
    if (m_selected == Part::meridiem && typed.size() == 1 && typed[0].isLetter()) {
        const QChar letter = typed[0].toLower();
        const auto initial = [](const QString& mark) { return mark.isEmpty() ? QChar() : mark.at(0).toLower(); };
        // Letters are matched against the lowercased first character of each mark. Pressing the
        // mark already shown does nothing, and the letter is consumed either way.
        if (letter == initial(m_amSymbol) && m_hour >= 12)
            setTime(m_hour - 12, m_minute);
        else if (letter == initial(m_pmSymbol) && m_hour < 12)
            setTime(m_hour + 12, m_minute);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Up:
            step(1);
            return;
        case Qt::Key_Down:
            step(-1);
            return;
        case Qt::Key_Left:
            moveSelection(-1);
            return;
        case Qt::Key_Right:
            moveSelection(1);
            return;
        default:
            // Other keys, such as Escape and Return, go to QWidget, which passes them on to the
            // parent.
            QWidget::keyPressEvent(event);
    }
}

bool TimeField::focusNextPrevChild(bool next) {
    // Tab goes through the parts first, then on to the next control.
    if (moveSelection(next ? 1 : -1))
        return true;
    // At the last part going forward, or the first going back, focus leaves the field as usual.
    return QWidget::focusNextPrevChild(next);
}

void TimeField::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Backtab from the next control lands on the last part, and any other focus on the first.
    // focusOutEvent clears the selection, so each new focus chooses again.
    if (!m_selected)
        selectPart(event->reason() == Qt::BacktabFocusReason ? m_parts.back() : m_parts.front());
    update();
}

void TimeField::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Leaving drops the selection and the typed digits, so no part stays highlighted.
    selectPart(std::nullopt);
}

}  // namespace design
