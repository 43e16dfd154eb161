/*
 * The painting helpers the sample pictures share: a flat canvas, seeded noise and a JPEG round
 * trip that together stand for a camera, a turn about the middle, font and text shortcuts, the
 * venue page, and English day formats. Noise depends only on the image and the seed, so each
 * sample is the same on every run.
 */
#include "PicturePainting.h"

#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {

QImage blank(QSize size, QColor fill) {
    // A 32-bit RGB format lets addNoise read each scanline as QRgb.
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void addNoise(QImage& image, int amount, quint32 seed) {
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // The scanline is read as QRgb, so the image must be 32 bits a pixel. blank and
        // jpegRoundTrip both give RGB32.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto moved = [&](int value) {
                // bounded's upper end is exclusive, so the move runs from -amount to +amount
                // inclusive. With amount 2, a channel at 254 lands in 252 to 256, and the clamp
                // caps it at 255.
                return std::clamp(value + random.bounded(-amount, amount + 1), 0, 255);
            };
            // Red, green and blue are drawn in that order for each pixel, so one seed always
            // yields one image.
            row[x] = qRgb(moved(qRed(row[x])), moved(qGreen(row[x])), moved(qBlue(row[x])));
        }
    }
}

QImage jpegRoundTrip(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    // Decoded and converted back to RGB32, so the result can go through addNoise or turned again.
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
}

QImage photographed(QImage image, int noise, quint32 seed, int quality) {
    // The image arrives by value, so noise is added to this copy and the caller's image is left as
    // it was.
    addNoise(image, noise, seed);
    return jpegRoundTrip(image, quality);
}

QImage turned(const QImage& image, double degrees, QColor ground) {
    // The output is the same size as the input. Corners turned past the edge are cut off, and the
    // ground fills what the turned image leaves bare.
    QImage photo(image.size(), QImage::Format_RGB32);
    photo.fill(ground);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Turning about the middle needs a move there, the rotation, and a move back before drawing at
    // 0, 0.
    painter.translate(photo.width() / 2.0, photo.height() / 2.0);
    painter.rotate(degrees);
    painter.translate(-photo.width() / 2.0, -photo.height() / 2.0);
    painter.drawImage(0, 0, image);
    painter.end();
    return photo;
}

QFont face(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void write(QPainter& painter, int x, int y, const QString& text, const QFont& font, QColor ink) {
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(x, y, text);
}

QImage venuePage(int stampPixels, const QString& family, const VenueStyle& style) {
    QImage page = blank({1280, 760}, style.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
    QPainter painter(&page);
    const QColor ink = style.dark ? QColor(0xed, 0xed, 0xed) : QColor(0x1b, 0x1b, 0x1b);
    const QString serif = u"Liberation Serif"_s;
    write(painter, 60, 140, u"Spring Lecture Series"_s, face(serif, 40, true), ink);
    write(painter, 60, 195, u"Friday 18 December 2026, 19:30"_s, face(serif, 24), ink);
    // The sidebar panel spans x 920 to 1240. Its listings start at 940, clear of the left column's
    // text.
    painter.fillRect(QRect(920, 90, 320, 610), style.dark ? QColor(0x1d, 0x1d, 0x1d) : QColor(0xfa, 0xfa, 0xfa));
    const QStringList stamps{u"SUN 7 FEB · 17:00"_s, u"TUE 9 FEB · 14:30"_s, u"SAT 13 FEB · 12:30"_s};
    const QStringList names{u"Quartet recital"_s, u"Reading group"_s, u"Print fair"_s};
    for (int i = 0; i < stamps.size(); ++i) {
        // Listings are 58 pixels apart from 165, each name 20 pixels under its stamp.
        const int y = 165 + 58 * i;
        if (style.thumbnails)
            painter.fillRect(QRect(940, y - 15, 48, 36), QColor(0x90, 0xa4, 0xae));
        write(painter, 1000, y, stamps[i], face(family, stampPixels), style.stamp);
        write(painter, 1000, y + 20, names[i], face(serif, 16), ink);
    }
    return page;
}

QString format(QDate day, const QString& pattern) {
    // A fixed English (US) locale keeps day and month names the same on any machine.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, pattern);
}

QString longDay(QDate day) {
    return format(day, QStringLiteral("dddd d MMMM yyyy"));
}

}  // namespace testsupport::samples
