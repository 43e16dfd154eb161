#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

// What the painters of the sample pictures share: grounds, faces, and the camera's
// noise and compression.
namespace testsupport::samples {

QImage blank(QSize size, QColor fill);
// Sensor noise: each channel of each pixel moved by up to `amount` either way.
void addNoise(QImage& image, int amount, quint32 seed);
QImage jpegRoundTrip(const QImage& image, int quality);
// As a camera gives it: noise, then its compression.
QImage photographed(QImage image, int noise, quint32 seed, int quality = 70);
// The image turned by `degrees` about its middle, as a phone held askew takes it, on
// `ground` where the turned image leaves its corners.
QImage turned(const QImage& image, double degrees, QColor ground);

QFont face(const QString& family, int pixels, bool bold = false);
// `text` in `font` and `ink` with its baseline starting at (x, y).
void write(QPainter& painter, int x, int y, const QString& text, const QFont& font, QColor ink);

struct VenueStyle {
    // Light print on a near-black page, the sidebar's panel a shade lighter.
    bool dark = false;
    QColor stamp = QColor(0x9e, 0x9e, 0x9e);
    bool thumbnails = true;
};

// A venue's page: its event in large print at the left, and a sidebar of listings at the
// right, each a thumbnail beside a small grey stamp ("SAT 13 FEB · 12:30") in `family` of
// `stampPixels` over its name, at heights that have nothing to do with the left column's
// rows.
QImage venuePage(int stampPixels, const QString& family = QStringLiteral("Liberation Serif"),
                 const VenueStyle& style = {});

// "Thursday 19 June 2025", "19 Jun", "THU": as pages and tickets print a day.
QString longDay(QDate day);
QString format(QDate day, const QString& pattern);

}  // namespace testsupport::samples
