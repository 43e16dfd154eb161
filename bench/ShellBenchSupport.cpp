#include "ShellBenchSupport.h"

#include "EventLoop.h"
#include "VdirGenerator.h"

#include <QSet>

namespace bench {

QString appBinary() {
    return qEnvironmentVariable("ORBITDAY_BENCH_BINARY", QStringLiteral(ORBITDAY_APP_BINARY));
}

QString prepareHomeWith(int events) {
    const QString name = QStringLiteral("home-%1").arg(events);
    static QSet<int> prepared;
    if (!prepared.contains(events)) {
        testsupport::AppDriver app(appBinary(), name);
        app.grantCalendarAccess();
        if (events > 0)
            generateVdir(app.calendarRoot(), core::Date::now(), {.files = events});
        prepared.insert(events);
    }
    return name;
}

bool eventsRead(testsupport::AppDriver& app, bool withEvents) {
    return !withEvents || testsupport::waitUntil([&] { return !app.tray().toolTipTitle().isEmpty(); }, 15000);
}

bool startWithEventsRead(testsupport::AppDriver& app, bool withEvents) {
    return app.start() && app.tray().waitForItem(15000) && eventsRead(app, withEvents);
}

}  // namespace bench
