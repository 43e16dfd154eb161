/*
 * Builds what the tray item shows from the calendar store and the settings: a title, a countdown
 * pill, a calendar symbol, a tooltip and an accessible text. statusPresentation is the entry
 * point. It asks countdownText and nextToday for the event that just began or the next one, then
 * shortens titles with shortTitle and remaining time with formatMinutes so they fit the tray.
 * Apart from the cached name, the functions keep no state between calls; each result depends only
 * on the store, the settings and the time passed in.
 */
#include "shell/StatusTitle.h"

#include "core/Calendar.h"
#include "core/CharacterClass.h"
#include "core/DateFormat.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <QStringList>

#include <cmath>

namespace app {

namespace {

// Titles of this many characters or more are shortened. A single word that long is cut to
// kCutLength characters plus an ellipsis, 14 in all, so the result stays under the limit.
constexpr int kShortTitleLength = 15;
constexpr int kCutLength = 13;
// An event counts as just started for 300 seconds, five minutes, after its start.
constexpr double kJustStartedSeconds = 300;
// Space before the pill when it follows the date title.
constexpr int kDateGap = 6;

const QString& appName() {
    static const QString name = QStringLiteral("Orbitday");
    return name;
}

}  // namespace

// Under an hour gives minutes alone, and whole hours drop the minutes: 45 gives "45m", 120 gives
// "2h", 135 gives "2h 15m".
QString formatMinutes(int minutes) {
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + u'h';
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + u'm';
}

// "Team sync" (9 characters) comes back whole. "Quarterly planning review" (25) gives its first
// word "Quarterly". A 20-character first word gives its first 13 characters and an ellipsis. A
// title of spaces only has no words, so the whole title is used and cut.
QString shortTitle(const QString& title) {
    if (core::chars::characterCount(title) < kShortTitleLength)
        return title;
    const QStringList words = title.split(u' ', Qt::SkipEmptyParts);
    const QString word = words.isEmpty() ? title : words.first();
    if (core::chars::characterCount(word) < kShortTitleLength)
        return word;
    return core::chars::leadingCharacters(word, kCutLength) + QChar(0x2026);
}

// An event that just started wins over the next one. A lead time of zero or less is taken as zero,
// so only an event starting at this moment passes the lead check.
std::optional<QString> countdownText(const store::CalendarStore& store, core::Date now, double leadTime) {
    // Only the events near now can have just started: testing every event of the loaded window cost milliseconds at
    // each change of the events.
    for (const size_t position : store.eventsTouching(now - kJustStartedSeconds, now)) {
        const model::ODEvent& e = store.events()[position];
        // It must have started at most 300 seconds ago, still be running, be timed and not be
        // declined: started 10:00, now 10:03, it shows "<title> now".
        if (e.start <= now && now - e.start < kJustStartedSeconds && e.end > now && !e.isAllDay && !e.isDeclined())
            return shortTitle(e.title) + QStringLiteral(" now");
    }
    const auto next = store.nextEvent(now, false);
    if (!next || next->isAllDay)
        return std::nullopt;
    const double seconds = next->start - now;
    if (seconds > (leadTime > 0 ? leadTime : 0))
        return std::nullopt;
    // Rounded up, so 61 seconds left shows "in 2m", never "in 1m".
    const int minutes = static_cast<int>(std::ceil(seconds / 60));
    return shortTitle(next->title) + QStringLiteral(" in ") + formatMinutes(minutes);
}

// The next timed event, only when it starts on the same calendar day as now; an all-day event or
// one tomorrow gives nothing.
std::optional<model::ODEvent> nextToday(const store::CalendarStore& store, core::Date now) {
    auto next = store.nextEvent(now, false);
    if (!next || next->isAllDay || !core::Calendar::current().isDateInSameDay(next->start, now))
        return std::nullopt;
    return next;
}

QString shortTime(core::Date date) {
    return core::DateFormat::formatStyles(date, core::DateFormat::Style::None, core::DateFormat::Style::Short);
}

StatusPresentation statusPresentation(const store::CalendarStore& store, const AppSettings& settings,
                                      core::Date now) {
    StatusPresentation shown;
    const std::optional<QString> countdown =
        settings.showMeetingCountdown() ? countdownText(store, now, settings.meetingCountdownLeadTime())
                                        : std::nullopt;
    const QString date = settings.formattedDate(now);

    // In icon mode the calendar symbol shows only while there is no countdown; with one, the pill
    // replaces it.
    if (settings.menuBarDisplayMode() == MenuBarDisplayMode::icon) {
        shown.pill = countdown;
        shown.calendarSymbol = !countdown;
    } else {
        shown.title = date;
        if (countdown) {
            shown.pill = countdown;
            shown.pillLeadingGap = kDateGap;
        } else if (settings.menuBarDisplayMode() == MenuBarDisplayMode::dateAndNext) {
            if (const auto event = nextToday(store, now))
                shown.title += QStringLiteral("  \u00B7  ") + shortTitle(event->title) + u' ' + shortTime(event->start);
        }
    }

    // Unlike the title, the tooltip and the accessible text take the next event whatever the mode,
    // even on a later day.
    const auto next = store.nextEvent(now, false);
    if (next)
        shown.toolTip = next->title + QStringLiteral(" at ") + shortTime(next->start);

    // For example "<name>, <date>, Standup in 5m", or "<name>, <date>, Next: Standup" without a
    // countdown.
    QStringList parts{appName(), date};
    if (countdown)
        parts << *countdown;
    else if (next)
        parts << QStringLiteral("Next: ") + next->title;
    shown.accessibleText = parts.join(QStringLiteral(", "));
    return shown;
}

}  // namespace app
