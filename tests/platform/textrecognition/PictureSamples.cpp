/*
 * Paints the samples the recognition tests read: textless photos that should yield no text,
 * coloured flyers, tickets, posters photographed askew and shaded, and posters lying on busy table
 * tops. Each comes back as a Picture with its expected lines, musts and, for most, its truth.
 * Every painter seeds its own QRandomGenerator, so each picture comes out the same on every run,
 * and nearly every one ends in photographed for sensor noise and JPEG loss. characterErrorRate
 * measures recognised text against the expected text as edit distance per expected character.
 */
#include "PictureSamples.h"

#include "PicturePainting.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {
namespace {

// The size shared by the six textless photos.
constexpr QSize kPhotoSize{1024, 768};

// A blue gradient, darker at the top, with 40 soft clouds.
QImage sky() {
    QImage image = blank(kPhotoSize, Qt::white);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, kPhotoSize.height());
    ground.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    ground.setColorAt(1, QColor(0xb8, 0xd8, 0xf2));
    painter.fillRect(image.rect(), ground);
    QRandomGenerator random(11);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // Cloud centres fall only in the upper half. Each cloud is drawn 1.6 times wider than
        // tall.
        const QPointF centre(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height() / 2));
        const double radius = 30 + random.bounded(90);
        QRadialGradient cloud(centre, radius);
        cloud.setColorAt(0, QColor(255, 255, 255, 200));
        cloud.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(cloud);
        painter.drawEllipse(centre, radius * 1.6, radius);
    }
    painter.end();
    // Uses photographed's default quality of 70.
    return photographed(image, 6, 12);
}

QImage grass() {
    QImage image = blank(kPhotoSize, QColor(0x3d, 0x6b, 0x2a));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(21);
    for (int i = 0; i < 9000; ++i) {
        // Roots may lie up to 40 pixels below the frame, so blades growing up from below still
        // reach into the bottom edge.
        const QPointF root(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height() + 40));
        const double length = 10 + random.bounded(40);
        const double lean = random.bounded(-12, 13);
        const int shade = random.bounded(60, 170);
        // Green dominates: red is a third and blue a quarter of the shade. The pen is 1 or 2
        // pixels wide.
        painter.setPen(QPen(QColor(shade / 3, shade, shade / 4), 1 + random.bounded(2)));
        painter.drawLine(root, root + QPointF(lean, -length));
    }
    painter.end();
    return photographed(image, 8, 22);
}

QImage gravel() {
    QImage image = blank(kPhotoSize, QColor(0x9a, 0x8f, 0x80));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRandomGenerator random(31);
    for (int i = 0; i < 5000; ++i) {
        // Greys from 70 to 219, with green and blue lowered slightly to warm them. The lowest grey
        // still leaves blue at 50, above zero.
        const int grey = random.bounded(70, 220);
        painter.setBrush(QColor(grey, grey - 8, grey - 20));
        const double size = 3 + random.bounded(9);
        painter.drawEllipse(QPointF(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height())),
                            size, size * (0.5 + random.bounded(0.5)));
    }
    painter.end();
    // The strongest noise and the lowest quality of the textless set.
    return photographed(image, 14, 32, 60);
}

QImage bokeh() {
    QImage image = blank(kPhotoSize, QColor(0x12, 0x10, 0x1c));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRandomGenerator random(41);
    const QColor lights[] = {QColor(0xff, 0xc8, 0x60), QColor(0xff, 0x70, 0x90), QColor(0x80, 0xc0, 0xff)};
    for (int i = 0; i < 70; ++i) {
        const QPointF centre(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height()));
        const double radius = 15 + random.bounded(60);
        QColor light = lights[random.bounded(3)];
        QRadialGradient glow(centre, radius);
        light.setAlpha(170);
        glow.setColorAt(0, light);
        // The glow stays flat out to 80 % of the radius, then fades to clear, giving the disc a
        // soft rim.
        glow.setColorAt(0.8, light);
        light.setAlpha(0);
        glow.setColorAt(1, light);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();
    return photographed(image, 10, 42);
}

QImage brickWall() {
    QImage image = blank(kPhotoSize, QColor(0xc8, 0xc0, 0xb4));
    QPainter painter(&image);
    QRandomGenerator random(51);
    painter.setPen(Qt::NoPen);
    constexpr int kBrick = 64;
    constexpr int kCourse = 26;
    // Courses are 26 pixels tall. Every other course is shifted by half a brick, and x starts at
    // -shift so the row is covered from the left edge.
    for (int course = 0; course * kCourse < kPhotoSize.height(); ++course) {
        const int shift = course % 2 ? kBrick / 2 : 0;
        for (int x = -shift; x < kPhotoSize.width(); x += kBrick) {
            painter.setBrush(QColor(0x8a + random.bounded(-25, 26), 0x3c + random.bounded(-12, 13), 0x2a));
            // Bricks are inset 2 pixels on each side, leaving 4-pixel joints in the pale ground
            // colour.
            painter.drawRect(x + 2, course * kCourse + 2, kBrick - 4, kCourse - 4);
        }
    }
    painter.end();
    return photographed(image, 12, 52);
}

QImage woodGrain() {
    QImage image = blank(kPhotoSize, Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A sine of y, warped by slow sines of x, gives wavy horizontal bands roughly 31
            // pixels apart (2π × 5).
            const double ring = std::sin((y + 14 * std::sin(x / 90.0)) / 5.0 + std::sin(x / 37.0));
            const int shade = static_cast<int>(40 * ring);
            // shade stays within ±40, so red stays between 0x80 and 0xd0 and no channel leaves 0
            // to 255.
            row[x] = qRgb(0xa8 + shade, 0x74 + shade * 3 / 4, 0x48 + shade / 2);
        }
    }
    return photographed(image, 9, 62);
}

// The layout for paintHeadedLines: where the first baseline falls, the heading's size and the step
// after it, and the size and step of each later line.
struct Sheet {
    QPoint firstBaseline;
    int headingPixels;
    int headingStep;
    int linePixels;
    int lineStep;
};

// A bold heading and lines under it, spaced as on a printed sheet.
void paintHeadedLines(QPainter& painter, const QStringList& lines, const Sheet& sheet) {
    int baseline = sheet.firstBaseline.y();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QFont font(u"DejaVu Sans"_s);
        // Only the first line is the large bold heading.
        font.setPixelSize(i == 0 ? sheet.headingPixels : sheet.linePixels);
        font.setBold(i == 0);
        painter.setFont(font);
        painter.drawText(sheet.firstBaseline.x(), baseline, lines[i]);
        // After the heading the baseline moves by headingStep, then by lineStep. The flyer's {70,
        // 160}, 64, 150, 40, 90 puts the heading at 160 and the next lines at 310, 400 and 490.
        baseline += i == 0 ? sheet.headingStep : sheet.lineStep;
    }
}

// ground and groundFar are the two ends of the diagonal gradient. They are close in colour, so the
// ink's contrast stays about the same across the flyer.
struct Flyer {
    QString name;
    QColor ground;
    QColor groundFar;
    QColor ink;
    QStringList lines;
    QStringList musts;
    Truth truth;
};

QImage paintedFlyer(const Flyer& flyer, quint32 seed) {
    QImage image = blank({900, 1200}, flyer.ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Runs from the top left to the bottom right over the whole 900 × 1200 canvas.
    QLinearGradient ground(0, 0, 900, 1200);
    ground.setColorAt(0, flyer.ground);
    ground.setColorAt(1, flyer.groundFar);
    painter.fillRect(image.rect(), ground);
    painter.setPen(flyer.ink);
    paintHeadedLines(painter, flyer.lines, {{70, 160}, 64, 150, 40, 90});
    painter.end();
    // Light noise at quality 85.
    return photographed(image, 5, seed, 85);
}

struct Cell {
    QString label;
    QString value;
};

// A boarding pass or ticket: a coloured band with the issuer, then rows of cells, each
// a small grey label over its value.
QImage paintedTicket(const QString& issuer, QColor band, const std::vector<std::vector<Cell>>& rows, quint32 seed) {
    // Height is 200 plus 110 per row, so two rows give a 420-pixel ticket.
    QImage image = blank({1000, 200 + 110 * static_cast<int>(rows.size())}, QColor(0xf4, 0xf4, 0xf2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRect(0, 0, image.width(), 90), band);
    QFont heading(u"DejaVu Sans"_s);
    heading.setPixelSize(30);
    heading.setBold(true);
    painter.setFont(heading);
    painter.setPen(Qt::white);
    painter.drawText(40, 58, issuer);
    QFont label(u"DejaVu Sans"_s);
    label.setPixelSize(11);
    QFont value(u"DejaVu Sans"_s);
    value.setPixelSize(18);
    value.setBold(true);
    int top = 130;
    for (const std::vector<Cell>& row : rows) {
        int left = 40;
        for (const Cell& cell : row) {
            painter.setFont(label);
            painter.setPen(QColor(0x80, 0x80, 0x80));
            // The label's baseline is the row top, and its value sits 26 pixels lower.
            painter.drawText(left, top, cell.label);
            painter.setFont(value);
            painter.setPen(QColor(0x1a, 0x1a, 0x1a));
            painter.drawText(left, top + 26, cell.value);
            // Cells are spaced by 920 divided by the row's count: 230 for four cells, about 306
            // for three.
            left += 920 / static_cast<int>(row.size());
        }
        top += 110;
    }
    painter.end();
    return photographed(image, 3, seed, 90);
}

Picture ticket(const QString& name, const QString& issuer, QColor band, const std::vector<std::vector<Cell>>& rows,
               quint32 seed, Truth truth) {
    // The expected lines start with the issuer, then the labels and values of each row as they
    // read across.
    Picture picture{name, paintedTicket(issuer, band, rows, seed), {issuer}, {}, std::move(truth)};
    for (const std::vector<Cell>& row : rows) {
        QStringList labels, values;
        for (const Cell& cell : row) {
            labels << cell.label;
            values << cell.value;
            picture.musts << cell.label << cell.value;
        }
        picture.lines << labels.join(u' ') << values.join(u' ');
    }
    return picture;
}

struct Poster {
    QString name;
    QStringList lines;
    QStringList musts;
    double tilt;
    // How dark the shadow over the far corner is, 0 to 1.
    double shadow;
    Truth truth;
};

// A poster on a wall, photographed: paper lit unevenly (a shadow across one side), the
// camera turned a little, then the sensor's noise and the phone's compression.
QImage photographedPoster(const Poster& poster, quint32 seed) {
    // The poster is painted on its own sheet first, then laid onto the wall photo.
    QImage paper = blank({1200, 900}, QColor(0xf2, 0xee, 0xe6));
    {
        QPainter painter(&paper);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(0x20, 0x1c, 0x1a));
        // The heading sits at 150 in 72 pixels, and the later lines at 300, 395 and 490 in 44
        // pixels.
        paintHeadedLines(painter, poster.lines, {{90, 150}, 72, 150, 44, 95});
    }
    QImage photo = blank({1200, 900}, QColor(0x6a, 0x64, 0x5c));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(600, 450);
    painter.rotate(poster.tilt);
    // Shrunk to 90 %, the 1200 × 900 sheet becomes 1080 × 810 about the middle, leaving a wall
    // border of about 60 by 45 pixels before the tilt.
    painter.scale(0.9, 0.9);
    painter.drawImage(-600, -450, paper);
    painter.resetTransform();
    QLinearGradient light(0, 0, 1200, 900);
    light.setColorAt(0, QColor(0, 0, 0, 0));
    // The shadow scales the far corner's alpha. A shadow of 0.55 gives 140, 0.7 gives 178.
    light.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * poster.shadow)));
    painter.fillRect(photo.rect(), light);
    painter.end();
    // Heavy noise and quality 60, as from a phone in poor light.
    return photographed(photo, 8, seed, 60);
}

}  // namespace

std::vector<Picture> textlessPhotos() {
    // These have no lines and no musts, so nothing should be read from them.
    return {{u"sky"_s, sky(), {}, {}},
            {u"grass"_s, grass(), {}, {}},
            {u"gravel"_s, gravel(), {}, {}},
            {u"bokeh"_s, bokeh(), {}, {}},
            {u"brick wall"_s, brickWall(), {}, {}},
            {u"wood grain"_s, woodGrain(), {}, {}}};
}

std::vector<Picture> colouredFlyers() {
    const std::vector<Flyer> flyers{
        {u"pale yellow on pink"_s, QColor(0xff, 0x69, 0xb4), QColor(0xf5, 0x5a, 0xa8), QColor(0xff, 0xf0, 0x96),
         {u"Harbour Market"_s, u"Saturday 14 June 2025"_s, u"11:00 - 17:00"_s, u"www.harbourmarket.org"_s},
         {u"Saturday 14 June 2025"_s, u"11:00 - 17:00"_s, u"www.harbourmarket.org"_s},
         {QDate(2025, 6, 14), QTime(11, 0), u"Harbour Market"_s, {}, u"http://www.harbourmarket.org"_s}},
        {u"white on orange"_s, QColor(0xff, 0x96, 0x00), QColor(0xf8, 0x8a, 0x10), Qt::white,
         {u"Open Studio Day"_s, u"Sunday 6 July 2025"_s, u"10:30 - 16:00"_s, u"openstudios.example.com"_s},
         {u"Sunday 6 July 2025"_s, u"10:30 - 16:00"_s, u"openstudios.example.com"_s},
         {QDate(2025, 7, 6), QTime(10, 30), u"Open Studio Day"_s, {}, u"http://openstudios.example.com"_s}},
        {u"yellow on sky blue"_s, QColor(0x50, 0xc8, 0xff), QColor(0x46, 0xbc, 0xf6), QColor(0xfa, 0xdc, 0x3c),
         {u"Beach Cleanup"_s, u"Friday 22 August 2025"_s, u"Meet at 09:00"_s, u"cleanup.example.org/join"_s},
         {u"Friday 22 August 2025"_s, u"09:00"_s, u"cleanup.example.org/join"_s},
         {QDate(2025, 8, 22), QTime(9, 0), u"Beach Cleanup"_s, {}, u"http://cleanup.example.org/join"_s}},
        {u"white on green"_s, QColor(0x78, 0xd2, 0x5a), QColor(0x6c, 0xc8, 0x50), Qt::white,
         {u"Garden Tour"_s, u"Thursday 3 April 2025"_s, u"14:00 - 15:30"_s, u"www.greenway.example"_s},
         {u"Thursday 3 April 2025"_s, u"14:00 - 15:30"_s, u"www.greenway.example"_s},
         {QDate(2025, 4, 3), QTime(14, 0), u"Garden Tour"_s, {}, u"http://www.greenway.example"_s}},
        {u"lavender on coral"_s, QColor(0xff, 0x78, 0x64), QColor(0xf2, 0x6e, 0x5c), QColor(0xe6, 0xd2, 0xff),
         {u"Poetry Evening"_s, u"Wednesday 12 March 2025"_s, u"19:30 - 21:00"_s, u"poetry.example.net"_s},
         {u"Wednesday 12 March 2025"_s, u"19:30 - 21:00"_s, u"poetry.example.net"_s},
         {QDate(2025, 3, 12), QTime(19, 30), u"Poetry Evening"_s, {}, u"http://poetry.example.net"_s}},
    };
    std::vector<Picture> pictures;
    // Pre-incremented, so the flyers get seeds 101 to 105.
    quint32 seed = 100;
    for (const Flyer& flyer : flyers)
        pictures.push_back({flyer.name, paintedFlyer(flyer, ++seed), flyer.lines, flyer.musts, flyer.truth});
    return pictures;
}

std::vector<Picture> ticketsAndPasses() {
    // Each ticket's truth has an empty title. Only the date and time are set.
    return {
        ticket(u"boarding pass"_s, u"Northwind Air"_s, QColor(0x1f, 0x4e, 0x9a),
               {{{u"FLIGHT"_s, u"NW 482"_s}, {u"DATE"_s, u"14 JUN"_s}, {u"BOARDING"_s, u"06:45"_s}, {u"GATE"_s, u"B32"_s}},
                {{u"SEAT"_s, u"14A"_s}, {u"TERMINAL"_s, u"5"_s}, {u"ZONE"_s, u"2"_s}, {u"CLASS"_s, u"Economy"_s}}},
               201, {QDate(2025, 6, 14), QTime(6, 45), {}, {}, {}}),
        ticket(u"train ticket"_s, u"Coastline Rail"_s, QColor(0xb0, 0x1e, 0x2e),
               {{{u"DATE"_s, u"03 SEP"_s}, {u"DEPARTS"_s, u"08:12"_s}, {u"ARRIVES"_s, u"10:47"_s}},
                {{u"COACH"_s, u"C"_s}, {u"SEAT"_s, u"61"_s}, {u"PLATFORM"_s, u"4"_s}}},
               202, {QDate(2025, 9, 3), QTime(8, 12), {}, {}, {}}),
        ticket(u"ferry pass"_s, u"Island Ferries"_s, QColor(0x00, 0x7a, 0x87),
               {{{u"SAILING"_s, u"12 JUL"_s}, {u"CHECK-IN"_s, u"09:30"_s}, {u"DEPARTS"_s, u"10:15"_s}},
                {{u"DECK"_s, u"3"_s}, {u"CABIN"_s, u"D17"_s}, {u"VEHICLE"_s, u"None"_s}}},
               204, {QDate(2025, 7, 12), QTime(10, 15), {}, {}, {}}),
        ticket(u"museum ticket"_s, u"City Museum"_s, QColor(0x6a, 0x3d, 0x9a),
               {{{u"DATE"_s, u"08 MAR"_s}, {u"ENTRY"_s, u"11:30"_s}, {u"GALLERY"_s, u"East Wing"_s}},
                {{u"ADMITS"_s, u"2"_s}, {u"REF"_s, u"MX-20931"_s}, {u"PRICE"_s, u"EUR 18.00"_s}}},
               205, {QDate(2026, 3, 8), QTime(11, 30), {}, {}, {}}),
        ticket(u"cinema ticket"_s, u"Lumen Cinema"_s, QColor(0x8c, 0x1c, 0x4a),
               {{{u"DATE"_s, u"17 OCT"_s}, {u"STARTS"_s, u"21:15"_s}, {u"SCREEN"_s, u"7"_s}},
                {{u"ROW"_s, u"H"_s}, {u"SEATS"_s, u"11-12"_s}, {u"BOOKING"_s, u"LC-55812"_s}}},
               206, {QDate(2025, 10, 17), QTime(21, 15), {}, {}, {}}),
        ticket(u"concert ticket"_s, u"Harbour Hall"_s, QColor(0x2d, 0x2d, 0x2d),
               {{{u"DATE"_s, u"21 NOV"_s}, {u"DOORS"_s, u"19:00"_s}, {u"SHOW"_s, u"20:30"_s}},
                {{u"SECTION"_s, u"112"_s}, {u"ROW"_s, u"F"_s}, {u"SEAT"_s, u"9"_s}}},
               207, {QDate(2025, 11, 21), QTime(20, 30), {}, {}, {}}),
    };
}

std::vector<Picture> posterPhotos() {
    const std::vector<Poster> posters{
        {u"craft fair"_s, {u"Craft Fair"_s, u"Sunday 9 November 2025"_s, u"11:00 - 17:00"_s, u"www.craftfair.example.org"_s},
         {u"Sunday 9 November 2025"_s, u"11:00 - 17:00"_s, u"www.craftfair.example.org"_s}, 2.0, 0.55,
         {QDate(2025, 11, 9), QTime(11, 0), u"Craft Fair"_s, {}, u"http://www.craftfair.example.org"_s}},
        {u"choir concert"_s, {u"Choir Concert"_s, u"Saturday 13 December 2025"_s, u"19:30 - 21:00"_s, u"choir.example.com/tickets"_s},
         {u"Saturday 13 December 2025"_s, u"19:30 - 21:00"_s, u"choir.example.com/tickets"_s}, -1.5, 0.6,
         {QDate(2025, 12, 13), QTime(19, 30), u"Choir Concert"_s, {}, u"http://choir.example.com/tickets"_s}},
        {u"book swap"_s, {u"Book Swap"_s, u"Tuesday 4 March 2025"_s, u"18:00 - 20:00"_s, u"bookswap.example.net"_s},
         {u"Tuesday 4 March 2025"_s, u"18:00 - 20:00"_s, u"bookswap.example.net"_s}, 1.2, 0.7,
         {QDate(2025, 3, 4), QTime(18, 0), u"Book Swap"_s, {}, u"http://bookswap.example.net"_s}},
        {u"yoga in the park"_s, {u"Yoga in the Park"_s, u"Monday 2 June 2025"_s, u"07:00 - 08:00"_s, u"parkyoga.example.org"_s},
         {u"Monday 2 June 2025"_s, u"07:00 - 08:00"_s, u"parkyoga.example.org"_s}, -2.5, 0.5,
         {QDate(2025, 6, 2), QTime(7, 0), u"Yoga in the Park"_s, {}, u"http://parkyoga.example.org"_s}},
        {u"repair cafe"_s, {u"Repair Cafe"_s, u"Saturday 17 May 2025"_s, u"10:00 - 13:00"_s, u"repaircafe.example.com"_s},
         {u"Saturday 17 May 2025"_s, u"10:00 - 13:00"_s, u"repaircafe.example.com"_s}, 3.0, 0.65,
         {QDate(2025, 5, 17), QTime(10, 0), u"Repair Cafe"_s, {}, u"http://repaircafe.example.com"_s}},
    };
    std::vector<Picture> pictures;
    // Pre-incremented, so the posters get seeds 301 to 305.
    quint32 seed = 300;
    for (const Poster& poster : posters)
        pictures.push_back({poster.name, photographedPoster(poster, ++seed), poster.lines, poster.musts, poster.truth});
    return pictures;
}

namespace {

// A table top, 2400 × 1800 as a phone's photo reduced for a message, whose grain fills
// every row.
constexpr QSize kTableSize{2400, 1800};

// Dark chips a few to a dozen pixels across, thick as letters on a page of print.
QImage chipsTable() {
    // 40000 dark ellipses with radii of 1.5 to 6.5 pixels. This photo gets no noise here: onTable
    // photographs it after the sheet is laid down.
    QImage image = blank(kTableSize, QColor(0xd9, 0xd2, 0xc4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3b, 0x36, 0x32));
    QRandomGenerator random(51);
    for (int i = 0; i < 40000; ++i)
        painter.drawEllipse(QPointF(random.bounded(kTableSize.width()), random.bounded(kTableSize.height())),
                            1.5 + random.bounded(5.0), 1.5 + random.bounded(5.0));
    return image;
}

// Planks whose grain runs across the photo in streaks of brown.
QImage plankTable() {
    QImage image = blank(kTableSize, Qt::white);
    QRandomGenerator random(52);
    // One random phase per row of the table. Only rows reached through streak are ever used.
    std::vector<double> phase(static_cast<size_t>(kTableSize.height()));
    for (double& value : phase)
        value = random.bounded(6.28);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Rows fall into bands three pixels deep that bend slightly with x. Near the top the
            // sine can make the value negative, for example (0 − 6) / 3 = −2, which the clamp
            // below sends to row 0.
            const int streak = static_cast<int>(y + 6 * std::sin(x / 140.0)) / 3;
            const double grain = std::sin(phase[static_cast<size_t>(std::clamp(streak, 0, kTableSize.height() - 1))] + x / 300.0);
            // shade stays within ±45, so blue at least 0x36 − 22 stays above zero.
            const int shade = static_cast<int>(45 * grain);
            row[x] = qRgb(0x8a + shade, 0x5e + shade * 3 / 4, 0x36 + shade / 2);
        }
    }
    return image;
}

// A checked cloth: red bands across white both ways, darker where they cross.
QImage checkedCloth() {
    QImage image = blank(kTableSize, QColor(0xf4, 0xf1, 0xea));
    QPainter painter(&image);
    // The band is half transparent and 44 pixels wide every 88. Where a vertical and a horizontal
    // band cross, the two layers make the darker squares.
    const QColor band(0x9a, 0x10, 0x1a, 0x90);
    for (int at = 13; at < kTableSize.width(); at += 88)
        painter.fillRect(at, 0, 44, kTableSize.height(), band);
    for (int at = 13; at < kTableSize.height(); at += 88)
        painter.fillRect(0, at, kTableSize.width(), 44, band);
    return image;
}

// `lines` printed on a sheet lying askew on `table`, its footer far below the rest, photographed.
QImage onTable(QImage table, const QStringList& lines, double tilt, quint32 seed) {
    // The table is taken by value, so painting the sheet onto it leaves the caller's image as it
    // was.
    QPainter painter(&table);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kTableSize.width() / 2.0, kTableSize.height() / 2.0);
    painter.rotate(tilt);
    // The sheet, 960 × 1560, is centred on the table and turned with the painter.
    painter.fillRect(-480, -780, 960, 1560, QColor(0xf7, 0xf3, 0xea));
    const QColor ink(0x1d, 0x1d, 0x1d);
    // The heading sits at -560 in 90 pixels. Middle lines follow every 130 pixels, and the last
    // line is placed at 680 in 30 pixels however many lines there are, so a four-line poster has a
    // wide gap above its footer.
    write(painter, -400, -560, lines[0], face(u"DejaVu Sans"_s, 90, true), ink);
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        write(painter, -400, -560 + 130 * static_cast<int>(i), lines[i], face(u"DejaVu Sans"_s, 52), ink);
    write(painter, -400, 680, lines.back(), face(u"DejaVu Sans"_s, 30), ink);
    painter.end();
    // Uses the default quality of 70.
    return photographed(table, 8, seed);
}

}  // namespace

std::vector<Picture> postersOnBusyTables() {
    // The entries carry no truth, so each Picture below gets a default one.
    const struct {
        QString name;
        QImage table;
        QStringList lines;
        QStringList musts;
        double tilt;
    } posters[] = {
        {u"on stone chips"_s, chipsTable(),
         {u"Craft Market"_s, u"SUN 7 FEB \u00b7 17:00"_s, u"Corn Exchange"_s, u"stalls.example.org/feb"_s},
         {u"SUN 7 FEB"_s, u"17:00"_s, u"stalls.example.org/feb"_s}, 1.5},
        {u"on planks"_s, plankTable(),
         {u"Quartet Recital"_s, u"Saturday 16 January, 7pm"_s, u"Old Library Hall"_s, u"Tickets at the door"_s},
         {u"Saturday 16 January, 7pm"_s, u"Tickets at the door"_s}, -2.0},
        {u"on a checked cloth"_s, checkedCloth(),
         {u"Repair Cafe"_s, u"WED 10 FEB \u00b7 19:00"_s, u"Old Fire Station"_s, u"repair.example.net/cafe"_s},
         {u"WED 10 FEB"_s, u"19:00"_s, u"repair.example.net/cafe"_s}, 2.5},
    };
    std::vector<Picture> pictures;
    // Pre-incremented, so the tables get seeds 501 to 503.
    quint32 seed = 500;
    for (const auto& poster : posters)
        pictures.push_back({poster.name, onTable(poster.table, poster.lines, poster.tilt, ++seed), poster.lines, poster.musts});
    return pictures;
}

// Levenshtein distance divided by the expected length, so extra characters can push it above 1.
// Expected "DATE" read as "DAT" is one deletion, giving 0.25. An empty expected text scores 0 when
// nothing was found and 1 otherwise.
double characterErrorRate(const QString& truth, const QString& found) {
    if (truth.isEmpty())
        return found.isEmpty() ? 0.0 : 1.0;
    // Only two rows of the table are kept. Row zero holds the distance from an empty expected text
    // to each prefix of found, which is j.
    std::vector<qsizetype> previous(static_cast<size_t>(found.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<qsizetype>(j);
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        // Reaching an empty found prefix takes deleting all i expected characters.
        current[0] = i;
        for (qsizetype j = 1; j <= found.size(); ++j) {
            // The diagonal move costs nothing when the characters match and one when they differ.
            const qsizetype change = previous[static_cast<size_t>(j - 1)] + (truth[i - 1] == found[j - 1] ? 0 : 1);
            current[static_cast<size_t>(j)] =
                std::min({change, previous[static_cast<size_t>(j)] + 1, current[static_cast<size_t>(j - 1)] + 1});
        }
        // After the swap, previous holds row i. Once the loop ends, it holds the last row.
        std::swap(previous, current);
    }
    // The last cell is the distance between the whole texts. For example, "11 OCT" read as "11
    // 0CT" gives 1 / 6.
    return static_cast<double>(previous.back()) / static_cast<double>(truth.size());
}

}  // namespace testsupport::samples
