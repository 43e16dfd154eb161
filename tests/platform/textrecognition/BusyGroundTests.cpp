#include "platform/textrecognition/BusyGround.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using platform::recognition::BusyGround;
using platform::recognition::PageLayout;

namespace {

constexpr QSize kPage{1200, 900};
// The sheet lying on the table, and the words printed on it: a heading near its top and
// a footer near its bottom.
const QRect kSheet(360, 120, 480, 660);
const QRect kHeading(420, 180, 300, 40);
const QRect kFooter(420, 700, 200, 16);

enum class Table { Streaks, PlainWall, Screen, ScreenWithSidebar };

// Dark ink on a light ground as the recognizer reads a page: the table round a light
// sheet with a heading and a footer, each a row of letter-sized strokes.
QImage page(Table table) {
    QImage gray(kPage, QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    for (int y = 0; y < gray.height(); ++y) {
        uchar* row = gray.scanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            switch (table) {
            case Table::Streaks:
                // Planks: streaks a few rows high, far darker than the sheet.
                row[x] = static_cast<uchar>(110 + 70 * std::sin(y / 3.0 + 4 * std::sin(x / 150.0)));
                break;
            case Table::PlainWall:
                row[x] = 150;
                break;
            case Table::Screen:
            case Table::ScreenWithSidebar:
                row[x] = 255;
                break;
            }
        }
    }
    QPainter painter(&gray);
    if (table == Table::ScreenWithSidebar)
        painter.fillRect(0, 0, 120, kPage.height(), QColor(40, 40, 40));
    painter.fillRect(kSheet, QColor(245, 245, 245));
    for (const QRect& words : {kHeading, kFooter}) {
        for (int x = words.left(); x + words.height() / 3 <= words.right(); x += words.height() / 2)
            painter.fillRect(x, words.top(), words.height() / 4, words.height(), QColor(20, 20, 20));
    }
    painter.end();
    // A camera's noise; a screenshot has none.
    if (table == Table::Streaks || table == Table::PlainWall) {
        for (int y = 0; y < gray.height(); ++y) {
            uchar* row = gray.scanLine(y);
            for (int x = 0; x < gray.width(); ++x)
                row[x] = static_cast<uchar>(std::clamp(row[x] + random.bounded(-6, 7), 0, 255));
        }
    }
    return gray;
}

bool mayShow(const QImage& gray) {
    const int ground = PageLayout::backgroundOf(gray);
    return BusyGround::mayShow(gray, ground, PageLayout::of(gray));
}

bool holds(const std::vector<QRect>& areas, QPoint point) {
    return std::any_of(areas.cbegin(), areas.cend(), [&point](const QRect& area) { return area.contains(point); });
}

TEST(BusyGround, OnlyAPhotosGrainInEveryRowIsABusyGround) {
    EXPECT_TRUE(mayShow(page(Table::Streaks)));
    // The wall's rows above and below the sheet are bare.
    EXPECT_FALSE(mayShow(page(Table::PlainWall)));
    EXPECT_FALSE(mayShow(page(Table::Screen)));
    // A dark sidebar puts ink in every row of a screenshot, whose ground is one grey.
    EXPECT_FALSE(mayShow(page(Table::ScreenWithSidebar)));
}

TEST(BusyGround, TheSheetATextBlockLiesOnIsKeptWithItsFooterAndNotTheTable) {
    const QImage gray = page(Table::Streaks);
    const auto areas = BusyGround::textAreas(gray, {kHeading});
    ASSERT_TRUE(areas.has_value());
    EXPECT_TRUE(holds(*areas, kHeading.center()));
    // Far below the heading, beyond the reach of its block: on the sheet all the same.
    EXPECT_TRUE(holds(*areas, kFooter.center()));
    EXPECT_TRUE(holds(*areas, kSheet.center()));
    for (const QPoint table : {QPoint(100, 100), QPoint(1100, 450), QPoint(600, 860), QPoint(kSheet.left() - 40, 450)})
        EXPECT_FALSE(holds(*areas, table)) << table.x() << "," << table.y();

    // Where the layout found no text, nothing of the page is kept.
    EXPECT_EQ(BusyGround::textAreas(gray, {}), std::vector<QRect>{});
    // A sheet filling the photo: its ground is most of the page, and nothing is left out.
    QImage filled = gray.copy();
    filled.fill(245);
    EXPECT_FALSE(BusyGround::textAreas(filled, {kHeading}).has_value());
}

TEST(BusyGround, ABlockFillingMostOfThePageIsTheGroundsPattern) {
    EXPECT_TRUE(BusyGround::isPattern(QRect(QPoint(16, 16), kPage - QSize(32, 32)), kPage));
    EXPECT_FALSE(BusyGround::isPattern(kSheet, kPage));
    EXPECT_FALSE(BusyGround::isPattern(kHeading, kPage));
}

TEST(BusyGround, WhatIsLeftOutIsPaintedTheGreyOfWhatIsKept) {
    const QImage gray = page(Table::Streaks);
    const QImage kept = BusyGround::keptTo(gray, {kSheet});
    EXPECT_EQ(kept.copy(kSheet), gray.copy(kSheet));
    const int sheet = PageLayout::backgroundOf(gray.copy(kSheet));
    for (const QPoint table : {QPoint(0, 0), QPoint(1199, 899), QPoint(kSheet.left() - 1, 450)})
        EXPECT_EQ(qGray(kept.pixel(table)), sheet) << table.x() << "," << table.y();
}

}  // namespace
