#pragma once

#include "core/Date.h"

#include <QString>

namespace bench {

struct VdirShape {
    int files = 5000;
    double withTimeZone = 0.30;  // an embedded VTIMEZONE and a TZID
    double weekly = 0.10;        // a weekly rule
    double allDay = 0.05;
    quint32 randomSeed = 42;
    // Descriptions as invitations sent through a server carry them, several lines long, a third with a meeting link,
    // instead of one short line.
    bool invitations = false;
    // Events of their own on the day of `around`, over its waking hours: a busy day.
    int busyDay = 0;
    // No timed event starts, on any day, within this many minutes of `around`'s time of day: an application measured
    // at rest then has neither a meeting's card counting down nor an alarm coming, whatever the hour it runs at. The
    // events that would start there start later instead, so the counts stay as they are.
    int quietMinutes = 0;
};

// The folders calendars synced from a server make: an invitation's text on every event, zone definitions on 30 % and
// a busy day of 300 events today.
inline VdirShape syncedShape(int files) {
    return {.files = files, .withTimeZone = 0.32, .invitations = true, .busyDay = 300};
}

// Writes a vdir of `shape.files` one-event files under `root`, spread over a year either side of `around`, in
// five collections (two of them in an account folder). Returns the number of files written.
int generateVdir(const QString& root, core::Date around, const VdirShape& shape = {});

}  // namespace bench
