/*
 * Shared helpers for the application benchmarks: the binary to run, HOMEs prepared once per run
 * under names built from their arguments, and waits until the tray item names the next event.
 */
#include "ShellBenchSupport.h"

#include "EventLoop.h"
#include "VdirGenerator.h"

#include <QSet>

namespace bench {

QString appBinary() {
    return qEnvironmentVariable("ORBITDAY_BENCH_BINARY", QStringLiteral(ORBITDAY_APP_BINARY));
}

QString prepareHomeWith(int events, bool synced, bool quiet) {
    // For example 5000 events, synced and not quiet gives "home-5000-synced".
    const QString name = QStringLiteral("home-%1").arg(events) + (synced ? QStringLiteral("-synced") : QString()) +
                         (quiet ? QStringLiteral("-quiet") : QString());
    // Lives for the whole process, so each distinct HOME is generated once; later calls with the
    // same arguments only return its name.
    static QSet<QString> prepared;
    if (!prepared.contains(name)) {
        testsupport::AppDriver app(appBinary(), name);
        app.grantCalendarAccess();
        if (events > 0) {
            VdirShape shape = synced ? syncedShape(events) : VdirShape{.files = events};
            shape.quietMinutes = quiet ? 90 : 0;
            generateVdir(app.calendarRoot(), core::Date::now(), shape);
        }
        prepared.insert(name);
    }
    return name;
}

bool eventsRead(testsupport::AppDriver& app, bool withEvents) {
    // With no events this returns true at once; otherwise it waits up to 15 s for a non-empty
    // tooltip title.
    return !withEvents || testsupport::waitUntil([&] { return !app.tray().toolTipTitle().isEmpty(); }, 15000);
}

bool startWithEventsRead(testsupport::AppDriver& app, bool withEvents) {
    return app.start() && app.tray().waitForItem(15000) && eventsRead(app, withEvents);
}

}  // namespace bench
