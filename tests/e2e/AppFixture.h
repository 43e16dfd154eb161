#pragma once

// What the end-to-end tests that run the application share: a zone in which it is late morning whenever they run,
// screenshots kept for looking at, and a fixture that starts with calendar access and fails on the app's errors.

#include "AppDriver.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>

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

// The meeting card: the application's mapped window 340 pixels wide.
inline std::optional<QRect> meetingCard(const testsupport::AppDriver& driver) {
    for (const QRect& window : driver.visibleWindows())
        if (window.width() == 340)
            return window;
    return std::nullopt;
}

// Whether the card's countdown tile, under its header row, shows the accent: the card has been drawn.
inline bool showsCountdown(const testsupport::AppDriver& driver, const QRect& card) {
    const QColor tile =
        driver.screenshot(QRect(card.topLeft() + QPoint(14 + 4, 14 + 24 + 12 + 42), QSize(1, 1))).pixelColor(0, 0);
    return tile.red() > 140 && tile.green() < 110 && tile.blue() < 90;
}

// Whether the card covers none of the popover, standing 8 px beside it or 8 px below it.
inline bool standsBesideOrBelow(const QRect& card, const QRect& popover) {
    const bool beside = card.right() + 1 + 8 == popover.left() || popover.right() + 1 + 8 == card.left();
    const bool below = card.top() == popover.bottom() + 1 + 8;
    return !card.intersects(popover) && (beside || below);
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
