/*
 * Paints a fixed screenshot of a mail client into a 1280 × 800 image and returns it encoded as PNG
 * bytes, with font() supplying the face for every run of text. The toolbar strip and its buttons
 * are drawn first, then the subject and the body lines below it, and the image is encoded only
 * once painting has ended.
 */
#include "BenchPictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace bench {

// Sized in pixels rather than points, so the text's height in the image does not depend on the
// screen's resolution.
QFont font(int pixels, bool bold) {
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QByteArray mailScreenshotPng() {
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter p(&image);
    p.fillRect(0, 0, 1280, 44, QColor(0xec, 0xee, 0xf1));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.setFont(font(13));
    const QStringList buttons{u"Reply"_s, u"Reply all"_s, u"Forward"_s, u"Archive"_s, u"Delete"_s};
    // Buttons sit 110 px apart from x = 24, so the fifth starts at 24 + 4 × 110 = 464, with
    // baseline 28 inside the 44 px strip.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        p.drawText(24 + static_cast<int>(i) * 110, 28, buttons[i]);

    p.setPen(QColor(0x11, 0x11, 0x11));
    p.setFont(font(20, true));
    p.drawText(40, 90, u"Quarterly planning review"_s);
    p.setFont(font(13));
    const QStringList body{u"From: Dana Whitfield <dana@example.com>"_s,
                           u"To: Product team"_s,
                           QString(),
                           u"When: Thursday 19 June 2025, 14:00 - 15:30"_s,
                           u"Where: Room 4.12, Harbour House"_s,
                           QString(),
                           u"Join Zoom meeting: https://zoom.us/j/94812345678?pwd=abc"_s,
                           u"Meeting ID: 948 1234 5678   Passcode: 552211"_s,
                           QString(),
                           u"Agenda: roadmap, hiring and the budget for Q3."_s,
                           u"Please reply by Monday 16 June."_s};
    // Lines fall 24 px apart from baseline 130, and the empty strings leave blank lines, so the
    // eleventh lands at 130 + 10 × 24 = 370.
    for (qsizetype i = 0; i < body.size(); ++i)
        p.drawText(40, 130 + static_cast<int>(i) * 24, body[i]);
    // Painting ends before the image is encoded.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into png, so the bytes returned are what the save produced.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace bench
