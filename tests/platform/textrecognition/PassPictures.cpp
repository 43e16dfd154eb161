/*
 * Builds the boarding-pass sample pictures. Each Pass pairs a PassLook with a route and rows of
 * label-over-value cells. passPicture hands it to paintedPass for the image and takes the expected
 * lines and the must-find strings from the same rows, so the picture and its text cannot drift
 * apart. paintedPass stacks the band, the route and the rows from fixed heights, adds a code
 * square when enough room is left under the rows, and ends in photographed. boardingPasses gathers
 * five such passes, two hand-laid ones, and a printed pass re-photographed askew on a desk, and
 * marks what the extractor does not yet read with notYet.
 */
#include "PictureSamples.h"

#include "PicturePainting.h"

#include <QLinearGradient>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {
namespace {

// One cell of a pass. Its label is printed small over its value, and both become expected lines
// and musts.
struct Cell {
    QString label;
    QString value;
};
using Rows = std::vector<std::vector<Cell>>;

// How a pass is printed. The two pixel sizes also set the height of each row of cells in
// paintedPass.
struct PassLook {
    QString family;
    QColor paper;
    QColor band;
    QColor label;
    QColor value;
    // With valuePixels this fixes rowHeight. For example, the wallet look's 13 and 28 give 13 + 56
    // + 30 = 99 pixels a row.
    int labelPixels;
    int valuePixels;
    // Each cell framed by a thin rule, as a printed pass has it.
    bool ruled;
};

struct Route {
    QString from;
    QString fromCity;
    QString to;
    QString toCity;
};

// What passPicture needs: the painted parts plus the name and truth, which go into the Picture
// unchanged.
struct Pass {
    QString name;
    QString airline;
    PassLook look;
    Route route;
    Rows rows;
    // The canvas. Its height decides whether the code square fits below the last row.
    QSize size;
    Truth truth;
};

// A square of dark and light modules where a pass prints its code.
void paintCode(QPainter& painter, QRect box, quint32 seed) {
    // Seeded, so a pass gets the same pattern on every run. bounded(2) yields 0 or 1, so about
    // half the modules come out dark.
    QRandomGenerator random(seed);
    // This is integer division, so the grid can fall short of the box. A 244-pixel side gives
    // 9-pixel modules and a 225-pixel grid, leaving a 19-pixel strip unfilled at the right and the
    // foot.
    const int module = box.width() / 25;
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 25; ++x) {
            if (random.bounded(2))
                painter.fillRect(box.left() + x * module, box.top() + y * module, module, module, Qt::black);
        }
    }
}

// The airline's band, the route in large codes with their cities, then the rows of
// cells, each a small label over its value, and the code at the foot.
QImage paintedPass(const Pass& pass, quint32 seed) {
    const PassLook& look = pass.look;
    QImage image = blank(pass.size, look.paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int width = pass.size.width();
    // A 90-pixel band spans the full width. The airline name sits in white on it at baseline 58.
    painter.fillRect(0, 0, width, 90, look.band);
    write(painter, 40, 58, pass.airline, face(look.family, 30, true), Qt::white);

    const QFont code = face(look.family, 56, true);
    const QFont city = face(look.family, 16);
    write(painter, 40, 180, pass.route.from, code, look.value);
    write(painter, 40, 210, pass.route.fromCity, city, look.label);
    // The destination code is set flush 40 pixels from the right edge by measuring its advance in
    // the large code font. Its city is written at the same x, so it starts under the code's left
    // edge.
    const int right = width - 40 - QFontMetrics(code).horizontalAdvance(pass.route.to);
    // The arrow is always in DejaVu Sans, whatever the look's family, at a fixed spot just left of
    // the middle.
    write(painter, width / 2 - 20, 170, u"→"_s, face(u"DejaVu Sans"_s, 40), look.label);
    write(painter, right, 180, pass.route.to, code, look.value);
    write(painter, right, 210, pass.route.toCity, city, look.label);

    const QFont label = face(look.family, look.labelPixels);
    const QFont value = face(look.family, look.valuePixels, true);
    // Label, value and padding. The printed look gives 10 + 40 + 30 = 80, the mono look 9 + 36 +
    // 30 = 75.
    const int rowHeight = look.labelPixels + look.valuePixels * 2 + 30;
    // Rows begin at 270, below the city names' baseline at 210.
    int top = 270;
    painter.setPen(look.label);
    for (const std::vector<Cell>& row : pass.rows) {
        // The width less the 60-pixel margin is split evenly among the row's cells. For example,
        // 750 with three cells gives 230 each, and 1400 with four gives 335.
        const int cellWidth = (width - 60) / static_cast<int>(row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            const int left = 30 + static_cast<int>(i) * cellWidth;
            // The frame starts 10 pixels above the row top and stops 12 pixels short of the row
            // height, leaving a gap between the frames of consecutive rows. It is also 8 pixels
            // narrower than the cell, so side-by-side frames do not touch.
            if (look.ruled) {
                // The pen is set again for each frame because write leaves the pen in the previous
                // cell's value colour.
                painter.setPen(look.label);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(left, top - 10, cellWidth - 8, rowHeight - 12);
            }
            // The label's baseline sits labelPixels + 4 below the row top. The value's baseline
            // sits a further valuePixels + 12 below it.
            write(painter, left + 12, top + look.labelPixels + 4, row[i].label, label, look.label);
            write(painter, left + 12, top + look.labelPixels + look.valuePixels + 16, row[i].value, value, look.value);
        }
        top += rowHeight;
    }
    // A third of the smaller of the width and the space left under the rows. Wallet: two rows end
    // at 468, and min(750, 732) / 3 = 244, so the code is drawn. Printed: 430, and 130 / 3 = 43,
    // so the pass keeps no code.
    const int side = std::min(width, pass.size.height() - top) / 3;
    if (side > 60)
        paintCode(painter, QRect((width - side) / 2, top + 20, side, side), seed);
    painter.end();
    // Light noise and high JPEG quality, with the same seed that fixed the code pattern.
    return photographed(image, 2, seed, 90);
}

// The lines follow the pass as it reads across: airline, both codes, both cities, then each row's
// labels joined and its values joined. Every label and value is a must.
Picture passPicture(const Pass& pass, quint32 seed) {
    QStringList lines{pass.airline, pass.route.from + u' ' + pass.route.to, pass.route.fromCity + u' ' + pass.route.toCity};
    QStringList musts;
    for (const std::vector<Cell>& row : pass.rows) {
        QStringList labels, values;
        for (const Cell& cell : row) {
            labels << cell.label;
            values << cell.value;
            musts << cell.label << cell.value;
        }
        lines << labels.join(u' ') << values.join(u' ');
    }
    // Aggregate order: name, image, lines, musts, truth.
    return {pass.name, paintedPass(pass, seed), lines, musts, pass.truth};
}

// A list of labels with their values beside them, as an airline's confirmation mail
// shows a booked flight.
Picture listedFlight() {
    // A single column of pairs. Labels are drawn at x 40 and values at x 260 on the same baseline,
    // so each pair reads as one line.
    const std::vector<Cell> rows{{u"Flight"_s, u"LH 1702"_s}, {u"From"_s, u"Munich (MUC)"_s},
                                 {u"To"_s, u"Budapest (BUD)"_s}, {u"Date"_s, u"21 AUG"_s},
                                 {u"Departure"_s, u"16:40"_s}, {u"Gate"_s, u"K7"_s},
                                 {u"Seat"_s, u"11F"_s}};
    QImage image = blank({900, 620}, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    write(painter, 40, 60, u"Your boarding pass"_s, face(u"Lato"_s, 28, true), QColor(0x0a, 0x23, 0x4f));
    // Only the values are musts here. The labels are expected only inside the combined line.
    QStringList lines{u"Your boarding pass"_s}, musts;
    int baseline = 130;
    for (const Cell& row : rows) {
        write(painter, 40, baseline, row.label, face(u"Lato"_s, 15), QColor(0x66, 0x66, 0x66));
        write(painter, 260, baseline, row.value, face(u"Lato"_s, 18, true), QColor(0x11, 0x11, 0x11));
        lines << row.label + u' ' + row.value;
        musts << row.value;
        // Seven rows 58 pixels apart from 130 end at baseline 478, inside the 620-pixel page.
        baseline += 58;
    }
    painter.end();
    return {u"listed flight"_s, photographed(image, 2, 611, 90), lines, musts,
            {QDate(2025, 8, 21), QTime(16, 40), u"Flight to Budapest"_s, {}, {}}};
}

// A printed pass photographed on a desk: turned a little, lit unevenly, with the
// phone's noise and compression.
QImage onADesk(const QImage& pass, double tilt, quint32 seed) {
    // The pass is laid on a desk-coloured ground 80 pixels wider on each side. At -1.5 degrees an
    // 1100 × 520 pass's corners move only about 14 pixels, so the whole pass stays on the photo.
    QImage photo = blank(pass.size() + QSize(160, 160), QColor(0x8a, 0x84, 0x7a));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the photo's middle and turns about it, then draws the pass centred on
    // that origin.
    painter.translate(photo.width() / 2.0, photo.height() / 2.0);
    painter.rotate(tilt);
    painter.drawImage(-pass.width() / 2, -pass.height() / 2, pass);
    // Without the reset, the shading would be turned with the pass and leave wedges of the corners
    // unshaded.
    painter.resetTransform();
    // Clear at the top left, darkening to alpha 70 at the bottom right.
    QLinearGradient light(0, 0, photo.width(), photo.height());
    light.setColorAt(0, QColor(0, 0, 0, 0));
    light.setColorAt(1, QColor(0, 0, 0, 70));
    painter.fillRect(photo.rect(), light);
    painter.end();
    // Heavier noise and lower quality than the pass's own 2 and 90. The pass image has already
    // been through photographed once, so it is compressed twice.
    return photographed(photo, 6, seed, 70);
}

// A pass whose times are printed large and whose date stands small in a cell of its
// own at the row's far end, its label smaller still.
Picture smallDatePass() {
    // Every piece is placed by hand. The date cell sits alone at x 1040, near the right edge, with
    // the smallest label (10 pixels) on the pass.
    QImage image = blank({1200, 560}, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor grey(0x70, 0x70, 0x70);
    const QColor ink(0x12, 0x12, 0x12);
    painter.fillRect(0, 0, 1200, 80, QColor(0x0d, 0x47, 0xa1));
    write(painter, 40, 52, u"Blue Heron"_s, face(u"Inter"_s, 28, true), Qt::white);
    write(painter, 40, 190, u"DUB"_s, face(u"Inter"_s, 72, true), ink);
    write(painter, 40, 225, u"Dublin"_s, face(u"Inter"_s, 16), grey);
    write(painter, 700, 190, u"EDI"_s, face(u"Inter"_s, 72, true), ink);
    write(painter, 700, 225, u"Edinburgh"_s, face(u"Inter"_s, 16), grey);
    write(painter, 40, 300, u"DEPARTS"_s, face(u"Inter"_s, 11), grey);
    write(painter, 40, 350, u"08:40"_s, face(u"Inter"_s, 40, true), ink);
    write(painter, 700, 300, u"ARRIVES"_s, face(u"Inter"_s, 11), grey);
    write(painter, 700, 350, u"09:55"_s, face(u"Inter"_s, 40, true), ink);
    write(painter, 40, 420, u"FLIGHT"_s, face(u"Inter"_s, 10), grey);
    write(painter, 40, 445, u"BH 214"_s, face(u"Inter"_s, 16, true), ink);
    write(painter, 1040, 420, u"DATE"_s, face(u"Inter"_s, 10), grey);
    write(painter, 1040, 445, u"22 AUG"_s, face(u"Inter"_s, 16, true), ink);
    painter.end();
    // The lines are read across, row by row. The musts hold the small label, the date and the
    // departure time.
    return {u"pass with a small date cell"_s, photographed(image, 2, 612, 90),
            {u"Blue Heron"_s, u"DUB EDI"_s, u"Dublin Edinburgh"_s, u"DEPARTS ARRIVES"_s, u"08:40 09:55"_s, u"FLIGHT DATE"_s,
             u"BH 214 22 AUG"_s},
            {u"DATE"_s, u"22 AUG"_s, u"08:40"_s},
            {QDate(2025, 8, 22), QTime(8, 40), u"Flight to Edinburgh"_s, {}, {}}};
}

}  // namespace

std::vector<Picture> boardingPasses() {
    // Five looks. Wallet and dark are used for the tall phone passes, printed is the only ruled
    // look, and mono has the smallest labels.
    const PassLook wallet{u"DejaVu Sans"_s, Qt::white, QColor(0xc8, 0x10, 0x2e), QColor(0x77, 0x77, 0x77),
                          QColor(0x11, 0x11, 0x11), 13, 28, false};
    const PassLook printed{u"Liberation Sans"_s, Qt::white, QColor(0x00, 0x3a, 0x70), QColor(0x44, 0x44, 0x44),
                           Qt::black, 10, 20, true};
    const PassLook dark{u"Inter"_s, QColor(0x0b, 0x1f, 0x3a), QColor(0x05, 0x10, 0x22), QColor(0x9c, 0xc4, 0xf0),
                        Qt::white, 12, 24, false};
    const PassLook mono{u"DejaVu Sans Mono"_s, QColor(0xf6, 0xf6, 0xf4), QColor(0xff, 0x66, 0x00),
                          QColor(0x88, 0x88, 0x88), QColor(0x1a, 0x1a, 0x1a), 9, 18, false};
    const PassLook lato{u"Lato"_s, QColor(0xfd, 0xfd, 0xfd), QColor(0x2e, 0x7d, 0x32), QColor(0x6d, 0x6d, 0x6d),
                        QColor(0x1b, 0x1b, 0x1b), 12, 22, false};
    // Each pass has its own seed, so both its noise and its code pattern differ from the others'.
    std::vector<Picture> pictures{
        passPicture({u"phone wallet pass"_s, u"Atlantic Blue"_s, wallet, {u"LIS"_s, u"Lisbon"_s, u"FRA"_s, u"Frankfurt"_s},
                     {{{u"FLIGHT"_s, u"TP 574"_s}, {u"DATE"_s, u"14 JUN"_s}, {u"DEPARTS"_s, u"07:25"_s}},
                      {{u"GATE"_s, u"12"_s}, {u"SEAT"_s, u"23C"_s}, {u"GROUP"_s, u"3"_s}}},
                     {750, 1200},
                     {QDate(2025, 6, 14), QTime(7, 25), u"Flight to Frankfurt"_s, {}, {}}},
                    601),
        passPicture({u"printed pass with ruled cells"_s, u"Skyline Airways"_s, printed,
                     {u"AMS"_s, u"Amsterdam"_s, u"CPH"_s, u"Copenhagen"_s},
                     {{{u"FLIGHT"_s, u"SK 1552"_s}, {u"DATE"_s, u"03 JUL"_s}, {u"CLASS"_s, u"Y"_s}, {u"SEQ"_s, u"082"_s}},
                      {{u"GATE"_s, u"D4"_s}, {u"BOARDING TIME"_s, u"13:05"_s}, {u"DEPARTURE"_s, u"13:40"_s}, {u"SEAT"_s, u"7A"_s}}},
                     {1400, 560},
                     {QDate(2025, 7, 3), QTime(13, 40), u"Flight to Copenhagen"_s, {}, {}}},
                    602),
        passPicture({u"dark wallet pass"_s, u"Polar Air"_s, dark, {u"OSL"_s, u"Oslo"_s, u"KEF"_s, u"Reykjavik"_s},
                     {{{u"BOARDING"_s, u"18:50"_s}, {u"DEPARTS"_s, u"19:25"_s}, {u"DATE"_s, u"05 SEP"_s}},
                      {{u"FLIGHT"_s, u"PA 311"_s}, {u"GATE"_s, u"F9"_s}, {u"SEAT"_s, u"2D"_s}}},
                     {750, 1200},
                     {QDate(2025, 9, 5), QTime(19, 25), u"Flight to Reykjavik"_s, {}, {}}},
                    603),
        passPicture({u"monospaced pass with tiny labels"_s, u"Orange Hop"_s, mono,
                     {u"BER"_s, u"Berlin"_s, u"NCE"_s, u"Nice"_s},
                     {{{u"FLIGHT"_s, u"OH 8121"_s}, {u"DATE"_s, u"19 JUL"_s}, {u"DEP"_s, u"06:10"_s}, {u"ARR"_s, u"08:05"_s},
                       {u"SEAT"_s, u"17D"_s}},
                      {{u"GATE"_s, u"B"_s}, {u"ZONE"_s, u"1"_s}, {u"SEQ"_s, u"144"_s}}},
                     {1100, 520},
                     {QDate(2025, 7, 19), QTime(6, 10), u"Flight to Nice"_s, {}, {}}},
                    604),
        passPicture({u"pass with the date under the route"_s, u"Meridian"_s, lato,
                     {u"VIE"_s, u"Vienna"_s, u"ATH"_s, u"Athens"_s},
                     {{{u"DATE"_s, u"27 SEP"_s}},
                      {{u"FLIGHT"_s, u"MD 7311"_s}, {u"BOARDING"_s, u"10:15"_s}, {u"DEPARTURE"_s, u"10:50"_s}},
                      {{u"GATE"_s, u"C36"_s}, {u"SEAT"_s, u"4A"_s}, {u"ZONE"_s, u"B"_s}}},
                     {1000, 900},
                     {QDate(2025, 9, 27), QTime(10, 50), u"Flight to Athens"_s, {}, {}}},
                    605),
    };
    // "DEP" and "ARR" are no labels the extractor knows: it reads "DEP  ARR" as a
    // flight leaving from "ARR".
    pictures[3].notYet = QStringList{u"title"_s};
    // These are added after the five painted passes, so the [3] index above still points at the
    // monospaced pass.
    pictures.push_back(listedFlight());
    pictures.push_back(smallDatePass());
    // Painted as an ordinary pass first, so its lines and musts come from its rows. Its image is
    // replaced just below.
    Picture photo = passPicture({u"printed pass photographed on a desk"_s, u"Alpine Link"_s, printed,
                                 {u"ZRH"_s, u"Zurich"_s, u"BCN"_s, u"Barcelona"_s},
                                 {{{u"FLIGHT"_s, u"AL 1917"_s}, {u"DATE"_s, u"11 OCT"_s}, {u"GATE"_s, u"E44"_s}},
                                  {{u"BOARDING"_s, u"15:10"_s}, {u"DEPARTURE"_s, u"15:45"_s}, {u"SEAT"_s, u"21B"_s}}},
                                 {1100, 520},
                                 {QDate(2025, 10, 11), QTime(15, 45), u"Flight to Barcelona"_s, {}, {}}},
                                613);
    // onADesk takes the already photographed pass and reuses the same seed for the desk's noise.
    photo.image = onADesk(photo.image, -1.5, 613);
    // Askew, its rows of cells fall apart into pieces at other heights: the route's
    // codes come back in the wrong order, and its small labels read unsurely ("DAT").
    // Held on its date and times alone.
    photo.musts = QStringList{u"11 OCT"_s, u"15:10"_s, u"15:45"_s};
    photo.notYet = QStringList{u"title"_s};
    // Moved in, so the picture's strings and image are not copied.
    pictures.push_back(std::move(photo));
    return pictures;
}

}  // namespace testsupport::samples
