#pragma once

#include "core/Date.h"
#include "core/TimeZone.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace platform::vdir {

// A calendar date and clock time as written in a file, before any zone is applied. Each field takes what the file's
// digits (and libical's rule parts, which it keeps as short) can say; a parsed file holds two of these for every event.
struct WallTime {
    WallTime() = default;
    // Out of a field's reach a value stays at its end: nothing read or walked here comes near it.
    WallTime(qint64 y, qint64 mo, qint64 d, qint64 h = 0, qint64 mi = 0, qint64 s = 0)
        : year(field(y)), month(field(mo)), day(field(d)), hour(field(h)), minute(field(mi)), second(field(s)) {}
    static qint16 field(qint64 value) {
        return static_cast<qint16>(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(),
                                                      std::numeric_limits<qint16>::max()));
    }

    qint16 year = 1970;
    qint16 month = 1;
    qint16 day = 1;
    qint16 hour = 0;
    qint16 minute = 0;
    qint16 second = 0;

    bool operator==(const WallTime&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date (months and days may overflow).
qint64 daysFromCivil(int year, int month, int day);
WallTime civilFromDays(qint64 days);
WallTime addDays(const WallTime& wall, qint64 days);
// Seconds since 1970-01-01 00:00 on the wall clock, as if no zone applied, and back.
qint64 wallSeconds(const WallTime& wall);
WallTime wallFromSeconds(qint64 seconds);

// The moment a wall time names in a zone. A time skipped by a DST change is read with the offset before the
// change (02:30 becomes 03:30), a repeated one as its first occurrence, which is how iCalendar defines them.
// Goes through ICU offsets only: the zone's own rules, never libical's zone code, which is far too slow here.
core::Date wallToDate(const WallTime& wall, const core::TimeZone& zone);
WallTime dateToWall(core::Date date, const core::TimeZone& zone);

}  // namespace platform::vdir
