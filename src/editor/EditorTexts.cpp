/*
 * Turns the editor's draft values into the words its buttons, menus, time-zone hints and prompts
 * show. Recurrence choices and alert offsets map to fixed English phrases. Dates and times go
 * through ODFormat's skeleton patterns on a zone the caller passes, with the day and time parts
 * joined by a middle dot. All of these are free functions that keep no state; the alert labels,
 * summaries and prompts are built from the smaller helpers, and everyButtonText renders every
 * possible button text so a caller can size buttons to the widest one.
 */
#include "editor/EditorTexts.h"

#include "core/Calendar.h"
#include "core/DateFormat.h"
#include "design/values/ODFormat.h"

#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace editor::texts {

QString recurrenceTitle(model::RecurrenceOption option) {
    using model::RecurrenceOption;
    switch (option) {
        case RecurrenceOption::none:
            return u"Never"_s;
        case RecurrenceOption::daily:
            return u"Every day"_s;
        case RecurrenceOption::weekdays:
            return u"Every weekday"_s;
        case RecurrenceOption::weekly:
            return u"Every week"_s;
        case RecurrenceOption::biweekly:
            return u"Every 2 weeks"_s;
        case RecurrenceOption::monthly:
            return u"Every month"_s;
        case RecurrenceOption::yearly:
            return u"Every year"_s;
    }
    // Every enumerator returns inside the switch; this line only answers a value outside them.
    return u"Never"_s;
}

QString alertTitle(std::optional<double> offset, bool allDay) {
    if (!offset)
        return u"No alert"_s;
    if (*offset == 0)
        return allDay ? u"On the day"_s : u"At time of event"_s;
    // The menu only offers alerts before the start; a calendar file may hold any
    // offset, so alerts after the start and under a minute get words too. Counting
    // in doubles keeps an absurd offset from a file a number, never an overflow.
    const QString side = *offset > 0 ? u" after"_s : u" before"_s;
    // Worked examples: -5400 s gives 90 minutes, which divides by neither 1440 nor 60, so "90
    // minutes before"; -86400 gives 1440, so "1 day before"; -90 gives 1.5, truncated to 1, so "1
    // minute before"; -30 truncates to 0.
    const double minutes = std::trunc(std::abs(*offset) / 60);
    if (minutes == 0)
        return u"Less than a minute"_s + side;
    const auto counted = [&](double count, const QString& one, const QString& many) -> QString {
        if (count == 1)
            return u"1 "_s + one + side;
        // The count is always whole here, since minutes is truncated and each division is tested
        // with fmod first, so printing it with no decimals drops nothing.
        return QString::number(count, 'f', 0) + u' ' + many + side;
    };
    // Days are tested before hours because every whole day is also whole hours: 2880 minutes reads
    // "2 days", not "48 hours".
    if (std::fmod(minutes, 1440) == 0)
        return counted(minutes / 1440, u"day"_s, u"days"_s);
    if (std::fmod(minutes, 60) == 0)
        return counted(minutes / 60, u"hour"_s, u"hours"_s);
    return counted(minutes, u"minute"_s, u"minutes"_s);
}

QString alertLabel(const std::vector<double>& offsets, bool allDay) {
    if (offsets.empty())
        return alertTitle(std::nullopt, allDay);
    QString label = alertTitle(offsets.front(), allDay);
    // Three offsets of which the first is -600 read "10 minutes before +2".
    if (offsets.size() > 1)
        label += u" +"_s + QString::number(offsets.size() - 1);
    return label;
}

namespace {

QString dayText(core::Date date, const core::TimeZone& zone) {
    return design::ODFormat::format(date, u"EEEdMMM"_s, zone);
}

QString timeText(core::Date date, const core::TimeZone& zone) {
    return design::ODFormat::format(date, u"jmm"_s, zone);
}

}  // namespace

QString alertLabel(const model::EventDraft& draft, const core::TimeZone& zone) {
    // Without a fixed alert this is the offset label. With one, the fixed date and time stand in
    // the first place, and the count after " +" still comes from alarmOffsets alone.
    if (!draft.fixedAlert)
        return alertLabel(draft.alarmOffsets, draft.isAllDay);
    QString label = dayText(*draft.fixedAlert, zone) + u" · "_s + timeText(*draft.fixedAlert, zone);
    if (draft.alarmOffsets.size() > 1)
        label += u" +"_s + QString::number(draft.alarmOffsets.size() - 1);
    return label;
}

QString joinParts(const QStringList& parts) {
    return parts.join(u" · "_s);
}

QString timeRange(const QString& from, const QString& to) {
    return from + u" → "_s + to;
}

QStringList sameDayLines(const model::EventDraft& draft, const core::TimeZone& zone) {
    // All-day events give one line, the start's day. Timed ones give two: the start's day, then
    // start and end times; the end's day is never shown.
    if (draft.isAllDay)
        return {dayText(draft.start, zone)};
    return {dayText(draft.start, zone), timeRange(timeText(draft.start, zone), timeText(draft.end, zone))};
}

QString conflictMessage(const std::vector<std::pair<model::DraftField, QString>>& onDisk) {
    QStringList parts;
    for (const auto& [field, value] : onDisk)
        parts << model::fieldNames(field) + u" is now "_s + value;
    // The last part is taken off and the rest comma-joined before " and ": three fields read "A is
    // now x, B is now y and C is now z", one reads on its own, and none leaves nothing between the
    // colon and the period.
    QString list = parts.isEmpty() ? QString() : parts.takeLast();
    if (!parts.isEmpty())
        list = parts.join(u", "_s) + u" and "_s + list;
    return u"Another program changed this event while you edited it: "_s + list + u". Save again to keep yours."_s;
}

QString quotedValue(const std::optional<QString>& text) {
    constexpr qsizetype kLongest = 40;
    if (!text || text->isEmpty())
        return u"empty"_s;
    // Notes run to many lines; the message names them by their start.
    QString shown = text->simplified();
    // Over 40 characters, the first 39 are kept, trailing spaces trimmed and an ellipsis added, so
    // the quoted text never passes 40.
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 1).trimmed() + u"\u2026"_s;
    return u"\u201C"_s + shown + u"\u201D"_s;
}

QString sameDaySummary(const model::EventDraft& draft, const core::TimeZone& zone) {
    return joinParts(sameDayLines(draft, zone));
}

ButtonTexts everyButtonText() {
    // UTC on both the calendar and the formatting keeps the day and minute steps free of clock
    // changes; 2028 is a leap year, so the 366 days include Feb 29.
    const core::TimeZone utc = core::TimeZone::utc();
    const core::Calendar calendar(utc, core::Locale::current());
    ButtonTexts texts;
    const core::Date year = *calendar.date({.year = 2028, .month = 1, .day = 1});
    for (int day = 0; day < 366; ++day)
        texts.days.push_back(dayText(calendar.dateByAdding(core::CalendarUnit::Day, day, year).value_or(year), utc));
    constexpr int kMinutesOfADay = 24 * 60;
    for (int minute = 0; minute < kMinutesOfADay; ++minute) {
        // Each step adds minute * 60 seconds to midnight; the lengths run from 0 to 1439 minutes,
        // in the same seconds that lengthText passes to duration.
        texts.times.push_back(timeText(year + minute * 60.0, utc));
        texts.lengths.push_back(design::ODFormat::duration(minute * 60.0));
    }
    return texts;
}

QString lengthText(const model::EventDraft& draft) {
    return draft.isAllDay ? QString() : design::ODFormat::duration(draft.end - draft.start);
}

QString endpointValue(core::Date date, bool allDay, const core::TimeZone& zone) {
    return allDay ? dayText(date, zone) : dayText(date, zone) + u" · "_s + timeText(date, zone);
}

QString placeName(const QString& zoneIdentifier) {
    // SkipEmptyParts keeps a trailing slash from yielding an empty place. An identifier that
    // splits into nothing is returned as given, and one without slashes, such as "UTC", stays
    // whole.
    const QStringList parts = zoneIdentifier.split(u'/', Qt::SkipEmptyParts);
    QString place = parts.isEmpty() ? zoneIdentifier : parts.last();
    return place.replace(u'_', u' ');
}

std::optional<QString> timeZoneChip(const core::TimeZone& eventZone, core::Date start, bool isAllDay,
                                    const core::TimeZone& here) {
    if (isAllDay)
        return std::nullopt;
    // The start time is formatted on `here`'s clock, not the event's zone, which only supplies the
    // place name.
    return placeName(eventZone.identifier()) + u" ("_s + core::DateFormat::formatTemplate(start, u"jmm"_s, here) +
           u" here)"_s;
}

QString timeZoneHelp(const core::TimeZone& eventZone, core::Date start, core::Date end, const core::TimeZone& here) {
    return placeName(eventZone.identifier()) + u" time · "_s + core::DateFormat::formatTemplate(start, u"jmm"_s, here) +
           u" – "_s + core::DateFormat::formatTemplate(end, u"jmm"_s, here) + u" here"_s;
}

bool isDeleteAction(const QString& actionTitle) {
    // Compared after toLower, so "Delete" and "DELETE" both count.
    return actionTitle.toLower() == u"delete"_s;
}

QString recurringPromptTitle(const QString& actionTitle) {
    return isDeleteAction(actionTitle) ? u"Delete a repeating event"_s : u"Change a repeating event"_s;
}

QString recurringPromptSentence(const QString& actionTitle, const QString& eventTitle,
                                model::RecurrenceOption recurrence) {
    // An empty title becomes "This event". For "Standup" repeating weekly: "“Standup” repeats
    // every week. Which ones should get the changes?"; with no recurrence the sentence just says
    // "repeats".
    const QString name = eventTitle.isEmpty() ? u"This event"_s : u"“"_s + eventTitle + u"”"_s;
    QString repeats = u"repeats"_s;
    if (recurrence != model::RecurrenceOption::none)
        repeats += u' ' + recurrenceTitle(recurrence).toLower();
    const QString question =
        isDeleteAction(actionTitle) ? u". Which ones should be deleted?"_s : u". Which ones should get the changes?"_s;
    return name + u' ' + repeats + question;
}

}  // namespace editor::texts
