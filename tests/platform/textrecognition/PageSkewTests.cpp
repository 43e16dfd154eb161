#include "platform/textrecognition/PageSkew.h"

#include "PicturePainting.h"
#include "TestImages.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::PageSkew;
using testsupport::textImage;

namespace {

constexpr int kGround = 0xfb;

QImage mailPage() {
    QImage page = textImage({{u"Sprint planning"_s, 22},
                             {u"Dana Whitfield <dana@acme.example>"_s, 14},
                             {u"Hi all, let us plan the next sprint together."_s, 16},
                             {u"When: Wednesday 17 June 2026 10:00 - 11:00 (CEST)"_s, 16},
                             {u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZjZiNDg2MTEt"_s, 16},
                             {u"Meeting ID: 851 2345 6789"_s, 16},
                             {u"Thanks, Dana"_s, 16}},
                            {1100, 520}, QColor(0x22, 0x22, 0x22), QColor(kGround, kGround, kGround));
    return page.convertToFormat(QImage::Format_Grayscale8);
}

// The page turned by `degrees`, clockwise as its rows then fall to the right.
QImage turned(const QImage& page, double degrees) {
    return testsupport::samples::turned(page, degrees, QColor(kGround, kGround, kGround))
        .convertToFormat(QImage::Format_Grayscale8);
}

TEST(PageSkew, APhotographedPageSlopesByTheAngleItWasTurnedAndStandsLevelStraightened) {
    const QImage page = mailPage();
    for (const double degrees : {3.5, -3.0, 1.2, -6.0}) {
        const QImage photo = turned(page, degrees);
        const double slope = PageSkew::angleOf(photo, kGround);
        EXPECT_NEAR(slope, degrees, 0.3) << degrees;
        const QImage straight = PageSkew::straightened(photo, slope, kGround);
        // Turned on a canvas that holds all of it, nothing cut at the corners.
        EXPECT_GE(straight.width(), photo.width());
        EXPECT_GE(straight.height(), photo.height());
        EXPECT_EQ(PageSkew::angleOf(straight, kGround), 0.0) << degrees;
    }
}

TEST(PageSkew, ASolidSheetDarkerThanTheTableRoundItSlopesByItsRows) {
    // A receipt on a table, turned dark on light: the sheet is a solid mass with its
    // letters light in it, far more ink than all its rows, and large enough that only
    // every so-many of its points is counted.
    const QImage sheet = textImage({{u"CORNER CAFE"_s, 35},
                                    {u"11/12/2026 09:42"_s, 24},
                                    {u"Flat white    3.20"_s, 24},
                                    {u"Croissant     2.40"_s, 24},
                                    {u"TOTAL         5.60"_s, 26},
                                    {u"Returns until"_s, 22},
                                    {u"24 December 2026"_s, 22}},
                                   {600, 1700}, QColor(kGround, kGround, kGround), QColor(0x10, 0x10, 0x10));
    QImage table(1500, 2000, QImage::Format_ARGB32_Premultiplied);
    table.fill(QColor(kGround, kGround, kGround));
    QPainter(&table).drawImage(450, 150, sheet);
    for (const double degrees : {4.0, -3.0})
        EXPECT_NEAR(PageSkew::angleOf(turned(table, degrees), kGround), degrees, 0.3) << degrees;
}

TEST(PageSkew, ADarkDeskRoundALightSheetGivesNoSlopeTheSheetNeverHad) {
    // A receipt on a dark wooden table whose grain spreads its greys, so that the sheet's
    // one grey is the photo's ground and the desk, reaching every edge, is ink: far more
    // of it than of the rows, so that only some of its points are weighed.
    const QImage sheet = textImage({{u"CORNER CAFE"_s, 35},
                                    {u"11/12/2026 09:42"_s, 24},
                                    {u"Flat white    3.20"_s, 24},
                                    {u"TOTAL         5.60"_s, 26},
                                    {u"24 December 2026"_s, 22}},
                                   {600, 1700}, QColor(0x10, 0x10, 0x10), QColor(kGround, kGround, kGround));
    QImage photo(1500, 2000, QImage::Format_RGB32);
    photo.fill(QColor(0x60, 0x48, 0x30));
    {
        QPainter painter(&photo);
        painter.drawImage(450, 150, sheet);
    }
    for (const double degrees : {0.0, 3.0}) {
        const double slope = PageSkew::angleOf(turned(photo, degrees), kGround);
        // Level as the desk, or the sheet's own slope: never the slope of a lattice of points.
        EXPECT_TRUE(slope == 0.0 || std::abs(slope - degrees) <= 0.3) << degrees << " gave " << slope;
    }
}

TEST(PageSkew, ALevelPageAndOneWithoutRowsAreLeftAsTheyAre) {
    const QImage page = mailPage();
    EXPECT_EQ(PageSkew::angleOf(page, kGround), 0.0);
    // Half a degree or less: a line's box still holds it whole.
    EXPECT_EQ(PageSkew::angleOf(turned(page, 0.3), kGround), 0.0);
    // A screenshot's frames and a lone word line up level or not at all.
    QImage screen = textImage({{u"Inbox"_s, 14}}, {900, 600}, QColor(0x22, 0x22, 0x22), QColor(kGround, kGround, kGround))
                        .convertToFormat(QImage::Format_Grayscale8);
    {
        QPainter painter(&screen);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(QRect(200, 40, 600, 500));
        painter.drawLine(200, 100, 800, 100);
    }
    EXPECT_EQ(PageSkew::angleOf(screen, kGround), 0.0);
    QImage blank(400, 300, QImage::Format_Grayscale8);
    blank.fill(kGround);
    EXPECT_EQ(PageSkew::angleOf(blank, kGround), 0.0);
}

// A slope of three degrees lays the sidebar's rows onto the left column's and lines the
// whole page up better than level, though neither column slopes.
TEST(PageSkew, AScreenshotsColumnsAreNotTakenForASlope) {
    for (const int stamp : {11, 13})
        EXPECT_EQ(PageSkew::angleOf(testsupport::samples::venuePage(stamp).convertToFormat(QImage::Format_Grayscale8), 0xff),
                  0.0)
            << stamp;
}

}  // namespace
