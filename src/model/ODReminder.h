#pragma once

#include "core/Color.h"
#include "core/Date.h"
#include "model/AlarmMoment.h"
#include "model/Sparse.h"
#include "platform/eventstore/PlatformTypes.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace model {

// One incomplete reminder.
struct ODReminder {
    QString id;  // the calendar item identifier
    QString title;
    std::optional<core::Date> due;
    bool hasDueTime = false;
    QString listTitle;
    core::Color color;
    int priority = 0;
    // When its alarms to show fall: at their own moment, or an offset from the due date (none without one).
    SparseList<AlarmMoment> alarmMoments;

    // The due date is built with the current calendar.
    static ODReminder fromPlatform(const platform::PlatformReminder& reminder);

    // A timed reminder is overdue once its moment has passed; a date-only one only
    // once its day is over.
    bool isOverdue(core::Date now) const;

    bool operator==(const ODReminder&) const = default;
};

size_t qHash(const ODReminder& reminder, size_t hashSeed = 0) noexcept;

}  // namespace model
