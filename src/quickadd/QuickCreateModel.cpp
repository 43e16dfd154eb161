/*
 * Backs the quick-add line. The typed text is parsed with NLParser, and the result is merged with
 * the user's picks for date, time, all-day, length and calendar into one EventDraft. The draft's
 * day is loaded from the store to build a preview and a conflict list. appear() and disappear()
 * bracket the visible time: they install and remove the escape handler and the minute tick.
 * reparse() must run before updateDraft(), because computeDraft() reads m_parsed or m_fallback.
 * add() hands the draft to the store; when that fails it remembers the calendar so the line keeps
 * naming it.
 */
#include "quickadd/QuickCreateModel.h"

#include "core/CharacterClass.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/Locale.h"
#include "design/values/ODFormat.h"
#include "design/values/Theme.h"
#include "platform/eventstore/EventStoreError.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"
#include "store/EventOrdering.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace quickadd {

namespace {

// Seconds (one hour). This is the parser's default length, and the length given when an all-day
// line becomes timed.
constexpr double kDefaultLength = 3600;
// The hour given to a day that has no time.
constexpr int kDefaultHour = 9;

// A line of one word that names nothing: parsed, it gives the default start and length.
const QString kPlaceholderWord = u"x"_s;

// The day the date arithmetic gives, or the plain count of seconds where the
// calendar yields none (at the edge of its range): a draft always has an end.
core::Date addingDays(const core::Calendar& calendar, int days, core::Date date) {
    // The calendar's own arithmetic handles days of unusual length. The fixed 86400-second
    // fallback is used only when that arithmetic gives nothing.
    if (const std::optional<core::Date> moved = calendar.dateByAdding(core::CalendarUnit::Day, days, date))
        return *moved;
    return date + days * 86400.0;
}

// All-day first, then by start: the order of the preview.
int sortKey(bool isAllDay) {
    // The first part of the (kind, start) pair that preview() compares when it places the new row.
    return isAllDay ? 0 : 1;
}

}  // namespace

// The parse runs first, so m_parsed or m_fallback is set before updateDraft() reads it.
QuickCreateModel::QuickCreateModel(store::CalendarStore& store, app::AppState& appState,
                                   const app::AppSettings& settings, QObject* parent)
    : QObject(parent), m_store(store), m_appState(appState), m_settings(settings) {
    reparse();
    updateDraft();
    // Every reload publishes the events last, after the calendars, whose names
    // feed the parse; "now" moves on between reloads too.
    connect(&m_store, &store::CalendarStore::eventsChanged, this, [this] {
        // Clearing the loaded day makes loadDay() read the store again even when the day has not
        // changed; otherwise its guard would keep the old events.
        m_loadedDay.reset();
        reparse();
        updateDraft();
        // updateDraft() only loads a day when the draft changes, so this call covers an unchanged
        // draft.
        loadDay(m_draft.start);
    });
    connect(&m_settings, &app::AppSettings::defaultCalendarIDChanged, this, &QuickCreateModel::updateDraft);
    connect(&m_minuteTick, &core::ClockTimer::timeout, this, &QuickCreateModel::minutePassed);
}

QuickCreateModel::~QuickCreateModel() {
    // The handler points at this object; the state outlives it.
    m_appState.removeEscapeHandler(m_escapeToken);
}

// --- Lifecycle ------------------------------------------------------------------------------------

void QuickCreateModel::appear() {
    // Text handed over by the app state is taken once. It is cleared before setText() so that a
    // later appear() does not apply it again.
    if (const std::optional<QString> handed = m_appState.quickCreateText()) {
        m_appState.setQuickCreateText(std::nullopt);
        setText(*handed);
    }
    // A new handler is installed on every appear(). disappear() removes it and zeroes the token.
    m_escapeToken = m_appState.installEscapeHandler([this] { return handleEscape(); });
    loadDay(m_draft.start);
    // The first tick is set at the next minute boundary, and minutePassed() sets each later one
    // the same way, so the ticks do not drift off the minute.
    m_minuteTick.startAt(core::Date::now().startOfNextMinute());
}

void QuickCreateModel::disappear() {
    m_appState.removeEscapeHandler(m_escapeToken);
    m_escapeToken = 0;
    m_minuteTick.stop();
}

// The parser's "now" moves on: a bare time that has just passed now means tomorrow, and a line
// with no time starts at a later whole hour.
void QuickCreateModel::minutePassed() {
    reparse();
    updateDraft();
    m_minuteTick.startAt(core::Date::now().startOfNextMinute());
}

bool QuickCreateModel::handleEscape() {
    // Escape is consumed only when a card is open; returning false leaves it to other handlers.
    if (!m_openCard)
        return false;
    setOpenCard(std::nullopt);
    return true;
}

// --- The line -------------------------------------------------------------------------------------

void QuickCreateModel::setText(const QString& text) {
    // Setting the same text emits nothing and does not reparse.
    if (text == m_text)
        return;
    m_text = text;
    // The parse runs before textChanged, so listeners that read highlights() see the new text's
    // tokens. draftChanged, if any, follows.
    reparse();
    emit textChanged();
    updateDraft();
}

bool QuickCreateModel::isBlank() const {
    // Any white space: a pasted line break alone is as empty as a space.
    bool blank = true;
    // Empty text stays blank, because the callback never runs.
    core::chars::forEachCodePoint(m_text, [&](char32_t c) { blank = blank && core::chars::isWhitespace(c); });
    return blank;
}

// Without calendars, a slash word matches nothing, because matchCalendar() returns early on an
// empty list.
NLParser QuickCreateModel::parser(bool withCalendars) const {
    std::vector<NLParser::CalendarRef> calendars;
    if (withCalendars) {
        const std::vector<model::ODCalendar> writable = m_store.writableCalendars();
        // The calendar a failed add was for stays one the line names, though the store has learnt since that it
        // cannot be written: the line reads as it did, and the next add goes there or says again why not.
        for (const model::ODCalendar& calendar : m_failedCalendarID ? m_store.calendars() : writable) {
            const bool named = calendar.id == m_failedCalendarID ||
                               std::any_of(writable.begin(), writable.end(),
                                           [&](const model::ODCalendar& other) { return other.id == calendar.id; });
            if (named)
                calendars.push_back({calendar.id, calendar.title});
        }
    }
    // "now" is read fresh for each parser, so each reparse measures against the current moment.
    return NLParser{.now = core::Clock::current().now(),
                    .calendar = m_calendar,
                    .defaultDuration = kDefaultLength,
                    .calendars = std::move(calendars),
                    .monthFirst = NLParser::localePrefersMonthFirst(core::Locale::current())};
}

void QuickCreateModel::reparse() {
    // parse() returns nothing only for a line with no words.
    m_parsed = parser(true).parse(m_text);
    if (!m_parsed)
        m_fallback = *parser(false).parse(kPlaceholderWord);
}

// Empty for a blank line.
std::set<NLParser::TokenKind> QuickCreateModel::tokenKinds() const {
    std::set<NLParser::TokenKind> kinds;
    if (m_parsed) {
        for (const NLParser::Token& token : m_parsed->tokens)
            kinds.insert(token.kind);
    }
    return kinds;
}

// The ranges are UTF-16 offsets into m_text, as the tokens record them.
std::vector<QuickCreateModel::Highlight> QuickCreateModel::highlights() const {
    std::vector<Highlight> result;
    if (m_parsed) {
        for (const NLParser::Token& token : m_parsed->tokens)
            result.push_back({token.range, highlightColor(token.kind)});
    }
    return result;
}

// Time and all-day share a colour. The colour after the switch is returned only for a value
// outside the listed kinds.
core::Color QuickCreateModel::highlightColor(NLParser::TokenKind kind) {
    using design::Theme;
    switch (kind) {
        case NLParser::TokenKind::date:
            return Theme::sky();
        case NLParser::TokenKind::time:
        case NLParser::TokenKind::allDay:
            return Theme::flame();
        case NLParser::TokenKind::duration:
            return Theme::green();
        case NLParser::TokenKind::calendar:
            return Theme::amber();
        case NLParser::TokenKind::location:
            return Theme::teal();
    }
    return Theme::flame();
}

// --- Choices ----------------------------------------------------------------------------------------

template <class Change>
void QuickCreateModel::changeOverrides(Change&& change) {
    // overridesChanged is emitted on every call, even when change() left the fields as they were;
    // only setOverride() checks for equality first.
    change();
    emit overridesChanged();
    updateDraft();
}

template <class T>
void QuickCreateModel::setOverride(std::optional<T>& field, std::optional<T> value) {
    // An unchanged value emits nothing.
    if (field == value)
        return;
    changeOverrides([&] { field = std::move(value); });
}

void QuickCreateModel::setDateOverride(std::optional<core::Date> date) {
    setOverride(m_dateOverride, date);
}

void QuickCreateModel::setTimeOverride(std::optional<core::Date> time) {
    setOverride(m_timeOverride, time);
}

void QuickCreateModel::setAllDayOverride(std::optional<bool> allDay) {
    setOverride(m_allDayOverride, allDay);
}

void QuickCreateModel::setDurationOverride(std::optional<double> seconds) {
    setOverride(m_durationOverride, seconds);
}

void QuickCreateModel::setCalendarOverride(std::optional<QString> calendarID) {
    setOverride(m_calendarOverride, std::move(calendarID));
}

void QuickCreateModel::setOpenCard(std::optional<Card> card) {
    if (card == m_openCard)
        return;
    m_openCard = card;
    emit openCardChanged();
}

// --- The cards ------------------------------------------------------------------------------------

QuickCreateModel::CardFace QuickCreateModel::face(Card card) const {
    const std::set<NLParser::TokenKind> kinds = tokenKinds();
    const auto has = [&](NLParser::TokenKind kind) { return kinds.contains(kind); };
    const core::TimeZone zone = core::TimeZone::current();
    switch (card) {
        case Card::date:
            return {design::ODFormat::format(m_draft.start, u"EEEdMMM"_s, zone),
                    has(NLParser::TokenKind::date) || m_dateOverride.has_value(), std::nullopt};
        case Card::time:
            return {m_draft.isAllDay ? u"All day"_s : design::ODFormat::format(m_draft.start, u"jmm"_s, zone),
                    has(NLParser::TokenKind::time) || has(NLParser::TokenKind::allDay) || m_timeOverride.has_value(),
                    std::nullopt};
        case Card::duration:
            // An all-day draft shows its day count instead of a length.
            return {m_draft.isAllDay ? dayCount(m_draft) : design::ODFormat::duration(m_draft.end - m_draft.start),
                    has(NLParser::TokenKind::duration) || m_durationOverride.has_value(), std::nullopt};
    }
    return {};
}

// "Default" is shown when the draft has no calendar id or the store does not know it.
QuickCreateModel::CardFace QuickCreateModel::calendarFace() const {
    const bool active = tokenKinds().contains(NLParser::TokenKind::calendar) || m_calendarOverride.has_value();
    const std::optional<model::ODCalendar> calendar = m_store.calendar(m_draft.calendarID.value_or(QString()));
    if (!calendar)
        return {u"Default"_s, active, std::nullopt};
    return {calendar->title, active, calendar->color};
}

// Only writable calendars are offered. The one the draft uses is marked as chosen.
std::vector<QuickCreateModel::CalendarChoice> QuickCreateModel::calendarChoices() const {
    std::vector<CalendarChoice> choices;
    for (const model::ODCalendar& calendar : m_store.writableCalendars())
        choices.push_back({calendar.id, calendar.title, calendar.color, m_draft.calendarID == calendar.id});
    return choices;
}

void QuickCreateModel::toggleCard(Card card) {
    // Clicking the open card closes it; clicking another card opens that one.
    setOpenCard(m_openCard == card ? std::nullopt : std::optional(card));
}

void QuickCreateModel::cardDismissed(Card card) {
    // Opening another card closes this one's pop-over too: that one stays open.
    if (m_openCard == card)
        setOpenCard(std::nullopt);
}

void QuickCreateModel::chooseDay(core::Date day) {
    setDateOverride(day);
}

// Turning all-day off with no time picked pins 9:00 on the draft's current day. If the calendar
// cannot set that time, no time is pinned and computeDraft() picks the time.
void QuickCreateModel::setAllDay(bool allDay) {
    changeOverrides([&] {
        if (!allDay && !m_timeOverride)
            m_timeOverride = m_calendar.dateBySettingTime(kDefaultHour, 0, 0, m_draft.start);
        m_allDayOverride = allDay;
    });
}

// All-day is set to false explicitly, so the picked time wins over an all-day line.
void QuickCreateModel::chooseTime(core::Date time) {
    changeOverrides([&] {
        m_timeOverride = time;
        m_allDayOverride = false;
    });
}

// An hour the calendar cannot set on that day (skipped by a zone shift) is left out.
std::vector<core::Date> QuickCreateModel::quickHours() const {
    std::vector<core::Date> hours;
    for (const int hour : {9, 12, 13, 15, 18}) {
        if (const std::optional<core::Date> time = m_calendar.dateBySettingTime(hour, 0, 0, m_draft.start))
            hours.push_back(*time);
    }
    return hours;
}

void QuickCreateModel::chooseQuickHour(core::Date time) {
    chooseTime(time);
    setOpenCard(std::nullopt);
}

// Truncated to whole minutes: 5400 seconds gives 90.
std::optional<int> QuickCreateModel::selectedDurationMinutes() const {
    if (m_draft.isAllDay)
        return std::nullopt;
    return static_cast<int>((m_draft.end - m_draft.start) / 60);
}

void QuickCreateModel::chooseDuration(int minutes) {
    changeOverrides([&] {
        m_durationOverride = minutes * 60.0;
        m_allDayOverride = false;
    });
    setOpenCard(std::nullopt);
}

// --- The draft ----------------------------------------------------------------------------------

std::optional<QString> QuickCreateModel::defaultCalendarID() const {
    // The store picks the calendar, given the one in the settings.
    return m_store.calendarForNewEvents({m_settings.defaultCalendarID()});
}

// An unchanged draft emits nothing. loadDay() itself skips a start on the day already loaded.
void QuickCreateModel::updateDraft() {
    model::EventDraft draft = computeDraft();
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    emit draftChanged();
    // Typing "tomorrow" or picking a day moves the preview; another hour of the same day does not.
    loadDay(m_draft.start);
}

model::EventDraft QuickCreateModel::computeDraft() const {
    const NLParser::Result& parsed = m_parsed ? *m_parsed : m_fallback;
    model::EventDraft draft = parsed.draft();
    // The placeholder parse would otherwise put its word in the title.
    if (!m_parsed)
        draft.title.clear();

    bool allDay = m_allDayOverride.value_or(parsed.isAllDay);
    // A picked time or length makes a timed event of an all-day line, unless
    // the all-day switch itself was set.
    if ((m_timeOverride || m_durationOverride) && !m_allDayOverride)
        allDay = false;
    // The chosen day is the picked date, else the parsed start, taken at the start of its day.
    const core::Date day = m_calendar.startOfDay(m_dateOverride.value_or(parsed.start));

    draft.isAllDay = allDay;
    if (!allDay) {
        // The clock time comes from the picked time, then from a timed parse, then 9:00 on the
        // day. Only its hour and minute are kept and set on the chosen day. For example, "tomorrow
        // 14:30" moved to Friday starts Friday 14:30.
        std::optional<core::Date> source = m_timeOverride;
        if (!source && !parsed.isAllDay)
            source = parsed.start;
        if (!source)
            source = m_calendar.dateBySettingTime(kDefaultHour, 0, 0, day);
        // If even 9:00 could not be set, the numbers for 9:00 are used, and a failure then falls
        // back to the day's start.
        const int hour = source ? m_calendar.component(core::CalendarUnit::Hour, *source) : kDefaultHour;
        const int minute = source ? m_calendar.component(core::CalendarUnit::Minute, *source) : 0;
        draft.start = m_calendar.dateBySettingTime(hour, minute, 0, day).value_or(day);
        // The length comes from the picked length, else one hour for an all-day parse, else the
        // parsed length.
        const double length = m_durationOverride.value_or(parsed.isAllDay ? kDefaultLength : parsed.end - parsed.start);
        draft.end = draft.start + length;
    } else {
        // The whole span moves to the chosen day, its number of days kept.
        const int extraDays = parsed.isAllDay ? std::max(0, m_calendar.daysBetween(parsed.start, parsed.end)) : 0;
        draft.start = day;
        draft.end = addingDays(m_calendar, extraDays + 1, day) - 1;
    }
    // The store's default moves on from a calendar it learnt it cannot write: the event does not follow it unasked.
    const bool failedCalendarKnown = m_failedCalendarID && m_store.calendar(*m_failedCalendarID);
    // The calendar comes from the picked calendar, then the line's slash word, then a failed
    // calendar the store still knows, then the store's default.
    draft.calendarID = m_calendarOverride    ? m_calendarOverride
                       : parsed.calendarID   ? parsed.calendarID
                       : failedCalendarKnown ? m_failedCalendarID
                                             : defaultCalendarID();
    return draft;
}

// An all-day draft clashes with nothing, and all-day events never count as clashes.
std::vector<model::ODEvent> QuickCreateModel::conflicts() const {
    std::vector<model::ODEvent> result;
    if (m_draft.isAllDay)
        return result;
    // Strictly: one ending as the other begins is no clash.
    std::copy_if(m_dayEvents.begin(), m_dayEvents.end(), std::back_inserter(result), [&](const model::ODEvent& e) {
        // A draft from 10:00 to 11:00 clashes with an event from 10:30 to 10:45, but not with one
        // from 11:00 to 12:00.
        return !e.isAllDay && e.start < m_draft.end && e.end > m_draft.start;
    });
    return result;
}

QString QuickCreateModel::dayCount(const model::EventDraft& draft) {
    const core::Calendar calendar;
    // Adding one second takes the end, the last second of the span, to the following midnight, so
    // a single day counts as 1. Fewer than two days, zero included, reads "1 day".
    const int days = calendar.daysBetween(draft.start, draft.end + 1);
    if (days >= 2)
        return QString::number(days) + u" days"_s;
    return u"1 day"_s;
}

// --- The day ----------------------------------------------------------------------------------------

void QuickCreateModel::loadDay(core::Date day) {
    // A day is read from the store at most once until m_loadedDay is reset.
    const core::Date start = m_calendar.startOfDay(day);
    if (m_loadedDay == start)
        return;
    m_loadedDay = start;
    std::vector<model::ODEvent> events = m_store.events(start, m_calendar);
    store::ordering::sortDayEvents(events);
    m_dayEvents = std::move(events);
    emit dayEventsChanged();
}

// Each flash starts its own timer, which captures the id it was started for.
void QuickCreateModel::flash(const QString& eventID) {
    setFlashID(eventID);
    core::ClockTimer::singleShotAt(core::Clock::current().now() + kFlashSeconds, this, [this, eventID] {
        // A later flash of the same row ends at the first timer that still finds it.
        if (m_flashID == eventID)
            setFlashID(std::nullopt);
    });
}

void QuickCreateModel::setFlashID(std::optional<QString> id) {
    if (id == m_flashID)
        return;
    m_flashID = std::move(id);
    emit flashIDChanged();
}

// The preview lists the day's events, each marked if it overlaps the draft, then inserts the draft
// as the new row. It shows a window of at most kPreviewRows rows around the new row, plus the
// flashed row, and adds a closing line.
QuickCreateModel::Preview QuickCreateModel::preview() const {
    QSet<QString> overlapping;
    for (const model::ODEvent& event : conflicts())
        overlapping.insert(event.id);

    std::vector<PreviewItem> items;
    items.reserve(m_dayEvents.size() + 1);
    for (const model::ODEvent& event : m_dayEvents)
        items.push_back({event.id, event.title, event.start, event.end, event.isAllDay, event.color, false,
                         overlapping.contains(event.id)});

    const std::optional<model::ODCalendar> calendar = m_store.calendar(m_draft.calendarID.value_or(QString()));
    // The new row takes amber when its calendar is unknown.
    const PreviewItem added{
        kNewItemID,       m_draft.title.isEmpty() ? u"New event"_s : m_draft.title, m_draft.start, m_draft.end,
        m_draft.isAllDay, calendar ? calendar->color : design::Theme::amber(),      true,          false};
    // After every row that sorts with it or before it.
    const auto later = std::find_if(items.begin(), items.end(), [&](const PreviewItem& item) {
        // The new row goes before the first row that sorts strictly after it, so ties come first.
        // With events at 9:00, 10:00 and 11:00 and a 10:00 draft, it goes in at index 2.
        return std::pair(sortKey(item.isAllDay), item.start) > std::pair(sortKey(added.isAllDay), added.start);
    });
    const int insertion = static_cast<int>(later - items.begin());
    items.insert(later, added);

    std::optional<int> revealed;
    if (m_flashID) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const PreviewItem& item) { return item.id == *m_flashID; });
        if (found != items.end())
            revealed = static_cast<int>(found - items.begin());
    }

    Preview preview;
    for (const int index : previewIndices(static_cast<int>(items.size()), insertion, revealed, kPreviewRows))
        preview.rows.push_back(items[static_cast<size_t>(index)]);
    // A closing line appears only when the new row is the only row, or the last one.
    if (items.size() == 1)
        preview.closingLine = u"Nothing else that day. Free as a bird."_s;
    else if (items.back().isNew)
        preview.closingLine = u"Then nothing else. Go outside."_s;
    return preview;
}

QString QuickCreateModel::timeRange(core::Date start, core::Date end) {
    return design::ODFormat::timeRange(start, end, core::TimeZone::current());
}

// count includes the first overlap, so 3 overlaps add " +2".
QString QuickCreateModel::conflictText(const model::ODEvent& first, int count) {
    QString text = u"Overlaps \u201c"_s + first.title + u"\u201d "_s + timeRange(first.start, first.end);
    if (count >= 2)
        text += u" +"_s + QString::number(count - 1);
    return text;
}

QString QuickCreateModel::dayHeading(core::Date day) {
    return design::ODFormat::format(day, u"EEEdMMM"_s, core::TimeZone::current()).toUpper();
}

// The window of max rows is centred on `around` and clamped to the list. With count 10, around 7
// and max 5, first = clamp(5, 0, 5) = 5, giving 5..9. Revealing 1 then replaces 5, the lower of
// the two rows farthest from 7, giving 1, 6, 7, 8, 9.
std::vector<int> QuickCreateModel::previewIndices(int count, int around, std::optional<int> revealing, int max) {
    std::vector<int> indices;
    if (count <= 0 || max <= 0)
        return indices;
    if (max >= count) {
        for (int i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
    const int first = std::clamp(around - max / 2, 0, count - max);
    for (int i = first; i < first + max; ++i)
        indices.push_back(i);
    // A revealed index that is already in the window, or out of range, changes nothing.
    if (!revealing || (*revealing >= first && *revealing < first + max) || *revealing < 0 || *revealing >= count)
        return indices;
    // The farthest from the new row goes; of two as far, the lower one.
    const auto farthest = std::max_element(indices.begin(), indices.end(), [&](int a, int b) {
        const int da = std::abs(a - around);
        const int db = std::abs(b - around);
        return da < db || (da == db && a > b);
    });
    *farthest = *revealing;
    std::sort(indices.begin(), indices.end());
    return indices;
}

// --- Ways out -------------------------------------------------------------------------------------

void QuickCreateModel::add() {
    // A blank line creates nothing.
    if (isBlank())
        return;
    // A copy is taken because reparse() and updateDraft() in the catch block replace m_draft.
    const model::EventDraft draft = m_draft;
    try {
        m_store.create(draft);
    } catch (const platform::LocalizedError& error) {
        // The failed calendar is recorded only when it is a new one. The reparse then lets the
        // line keep naming it, even though it has dropped out of the writable list.
        if (draft.calendarID && draft.calendarID != m_failedCalendarID) {
            m_failedCalendarID = draft.calendarID;
            reparse();
            updateDraft();
        }
        setErrorText(error.errorDescription());
        return;
    }
    // On success the popover returns to the main view, showing the new event's day and month.
    m_appState.setSelectedDate(m_calendar.startOfDay(draft.start));
    m_appState.setDisplayedMonth(draft.start);
    m_appState.setRoute(app::PopoverRoute::main());
}

// The current draft is handed to the full editor. A blank line gives an empty title, and the
// location comes from the parse only when there is one.
void QuickCreateModel::moreDetails() {
    model::EventDraft draft = m_draft;
    if (isBlank())
        draft.title.clear();
    draft.location = m_parsed ? m_parsed->location : std::nullopt;
    m_appState.setPendingDraft(draft);
    m_appState.setRoute(app::PopoverRoute::eventCreate(draft.start));
}

// An unchanged text emits nothing.
void QuickCreateModel::setErrorText(const std::optional<QString>& text) {
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

}  // namespace quickadd
