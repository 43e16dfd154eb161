/*
 * Builds ODReminder values from platform reminders and decides when each counts as overdue.
 * fromPlatform reads the due date through the current calendar and records whether it carries an
 * hour, and isOverdue relies on that flag. qHash mixes the displayed fields through ValueHasher.
 */
#include "model/ODReminder.h"

#include "core/Calendar.h"
#include "model/ODCalendar.h"
#include "model/ValueHash.h"

namespace model {

ODReminder ODReminder::fromPlatform(const platform::PlatformReminder& source) {
    ODReminder reminder;
    reminder.id = source.calendarItemIdentifier;
    reminder.title = source.title && !source.title->isEmpty() ? *source.title : QStringLiteral("Untitled");
    // Without due components, due stays nullopt and hasDueTime stays false. With them, an hour
    // component marks the reminder as timed.
    if (source.dueDateComponents) {
        reminder.due = core::Calendar::current().date(*source.dueDateComponents);
        reminder.hasDueTime = source.dueDateComponents->hour.has_value();
    }
    if (source.calendar) {
        reminder.listTitle = source.calendar->title;
        reminder.color = source.calendar->color.value_or(kDefaultCalendarColor);
    } else {
        reminder.color = kDefaultCalendarColor;
    }
    reminder.priority = source.priority;
    // Alarms are keyed by the item identifier with no date; a reminder without a due date passes
    // nullopt as its base.
    if (!source.alarms.empty())
        reminder.alarmMoments =
            alarmMomentsOf(source.alarms, reminder.due,
                           alarmItemKey(source.externalIdentifierBytes, source.calendarItemExternalIdentifier,
                                        reminder.id, std::nullopt));
    return reminder;
}

bool ODReminder::isOverdue(core::Date now) const {
    if (!due) {
        return false;
    }
    if (hasDueTime) {
        return *due < now;
    }
    // A date-only reminder due today is not overdue until today has ended, since its due date is
    // compared with the start of the current day.
    return *due < core::Calendar::current().startOfDay(now);
}

size_t qHash(const ODReminder& reminder, size_t hashSeed) noexcept {
    return ValueHasher(hashSeed)
        .add(reminder.id)
        .add(reminder.title)
        .add(reminder.due)
        .add(reminder.hasDueTime)
        .add(reminder.listTitle)
        .add(reminder.color)
        .add(reminder.priority)
        .result();
}

}  // namespace model
