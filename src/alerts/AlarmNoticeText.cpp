/*
 * Builds the platform notices for alarms from an item and the current moment: each function fills
 * a fresh Notice's title and body, and only an event's notice can carry an action. Days and times
 * are written through the two helpers here, so event and reminder texts agree, and the current
 * calendar decides what counts as the same day.
 */
#include "alerts/AlarmNoticeText.h"

#include "core/Calendar.h"
#include "core/DateFormat.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace alerts {

namespace {

QString dayText(core::Date date) {
    return core::DateFormat::formatTemplate(date, u"EEEdMMM"_s);
}

QString timeText(core::Date date) {
    return core::DateFormat::formatStyles(date, core::DateFormat::Style::None, core::DateFormat::Style::Short);
}

}  // namespace

// Layered: the time span or "All day", then a day prefix when needed, then the place on a line of
// its own. An event from 9:00 to 10:00 on one day reads "9:00 – 10:00"; one ending on another day
// has its end written with a fuller template.
platform::Notice AlarmNoticeText::of(const model::ODEvent& event, core::Date now) {
    const core::Calendar calendar = core::Calendar::current();
    QString when;
    if (event.isAllDay) {
        when = u"All day"_s;
    } else {
        const QString end = calendar.isDateInSameDay(event.start, event.end)
                                ? timeText(event.end)
                                : core::DateFormat::formatTemplate(event.end, u"EEEjmm"_s);
        when = timeText(event.start) + u" \u2013 "_s + end;
    }
    // Of another day than today (an alarm the day before), the day is said; of an event under way, not.
    if (event.start > now && !calendar.isDateInSameDay(event.start, now))
        when = dayText(event.start) + u" \u00B7 "_s + when;
    platform::Notice notice;
    notice.title = event.title;
    notice.body = when;
    // A place of whitespace alone counts as none, so no empty second line is added.
    if (event.location && !event.location->trimmed().isEmpty())
        notice.body += u"\n"_s + event.location->trimmed();
    // Join is offered only for a web link and only until the event ends; any other meeting gets no
    // action.
    if (event.meeting && event.meeting->isWebLink() && event.end > now)
        notice.actions.emplace_back(u"join"_s, u"Join"_s);
    return notice;
}

platform::Notice AlarmNoticeText::of(const model::ODReminder& reminder, core::Date now) {
    const core::Calendar calendar = core::Calendar::current();
    QString when;
    // No due date leaves the body empty; a date without a time never shows a time, and a time due
    // today leaves the day out.
    if (!reminder.due)
        when = QString();
    else if (!reminder.hasDueTime)
        when =
            calendar.isDateInSameDay(*reminder.due, now) ? u"Due today"_s : QString(u"Due "_s + dayText(*reminder.due));
    else if (calendar.isDateInSameDay(*reminder.due, now))
        when = u"Due "_s + timeText(*reminder.due);
    else
        when = u"Due "_s + dayText(*reminder.due) + u", "_s + timeText(*reminder.due);
    platform::Notice notice;
    notice.title = reminder.title;
    notice.body = when;
    return notice;
}

platform::Notice AlarmNoticeText::ofMore(int count, const QStringList& titles) {
    platform::Notice notice;
    // With kTitlesNamed 3: for 4 alarms all four titles are named, since 4 is not above 4; for 5,
    // three are named and the body ends "and 2 others". The cap by titles.size() sends any titles
    // not given into the "others" clause.
    notice.title = count == 1 ? u"1 more alarm"_s : u"%1 more alarms"_s.arg(count);
    // "and 1 other" would take the room of its title.
    const qsizetype named = std::min<qsizetype>(count > kTitlesNamed + 1 ? kTitlesNamed : count, titles.size());
    notice.body = titles.mid(0, named).join(u", "_s);
    if (named < count)
        notice.body += u" and %1 others"_s.arg(count - named);
    return notice;
}

}  // namespace alerts
