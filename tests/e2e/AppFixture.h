#pragma once

// What the end-to-end tests that run the application share: a zone in which it is late morning whenever they run,
// screenshots kept for looking at, and a fixture that starts with calendar access and fails on the app's errors.

#include "AppDriver.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace e2e {

// A fixed-offset zone in which it is late morning now, so that an event two hours from now is still today whenever
// the test runs.
inline QByteArray lateMorningZone() {
    const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
    const int offset = ((11 - utcHour) + 36) % 24 - 12;
    if (offset == 0)
        return "Etc/GMT";
    // The Etc zones count the other way round: Etc/GMT-3 is three hours ahead.
    return (offset > 0 ? "Etc/GMT-" : "Etc/GMT+") + QByteArray::number(std::abs(offset));
}

inline void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ORBITDAY_E2E_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "needs a session bus";
        app.setTimeZone(zone);
        app.grantCalendarAccess();
    }
    void TearDown() override {
        const QString errors = app.stop();
        EXPECT_FALSE(errors.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive)) << errors.toStdString();
        if (HasFailure())
            std::cerr << "The application wrote:\n" << errors.toStdString();
    }

    QByteArray zone = lateMorningZone();
    testsupport::AppDriver app{QStringLiteral(ORBITDAY_APP_BINARY)};
};

}  // namespace e2e
