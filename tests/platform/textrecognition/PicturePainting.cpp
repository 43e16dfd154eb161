#include "PicturePainting.h"

#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>

namespace testsupport::samples {

QImage blank(QSize size, QColor fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void addNoise(QImage& image, int amount, quint32 seed) {
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto moved = [&](int value) {
                return std::clamp(value + random.bounded(-amount, amount + 1), 0, 255);
            };
            row[x] = qRgb(moved(qRed(row[x])), moved(qGreen(row[x])), moved(qBlue(row[x])));
        }
    }
}

QImage jpegRoundTrip(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
}

QImage photographed(QImage image, int noise, quint32 seed, int quality) {
    addNoise(image, noise, seed);
    return jpegRoundTrip(image, quality);
}

QImage turned(const QImage& image, double degrees, QColor ground) {
    QImage photo(image.size(), QImage::Format_RGB32);
    photo.fill(ground);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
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

QString format(QDate day, const QString& pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, pattern);
}

QString longDay(QDate day) {
    return format(day, QStringLiteral("dddd d MMMM yyyy"));
}

}  // namespace testsupport::samples
