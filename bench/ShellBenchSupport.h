#pragma once

#include "AppDriver.h"

#include <QString>

// What the application benchmarks (bench_shell) share: the build they run and the
// HOMEs they run it in.
namespace bench {

inline constexpr int kEvents = 5000;
inline constexpr int kManyEvents = 50000;

// The application's binary; ORBITDAY_BENCH_BINARY runs another build, to compare two.
QString appBinary();
// A HOME with calendar access granted and `events` events (files) around today,
// made once per run; its name for AppDriver. `synced`: as a server's calendars are, with an invitation's text on
// every event, zone definitions on 30 % and a busy day of 300 events today (VdirGenerator.h). `quiet`: nothing starts
// within an hour and a half of now, for measuring rest.
QString prepareHomeWith(int events, bool synced = false, bool quiet = false);
// Waits until the tray item names the next event, where there are events: the item
// comes before the calendars are read.
bool eventsRead(testsupport::AppDriver& app, bool withEvents);
bool startWithEventsRead(testsupport::AppDriver& app, bool withEvents);

}  // namespace bench
