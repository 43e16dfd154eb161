/*
 * Draws five two-column event pages and pairs each picture with its expected text and a Truth
 * record. EventPage holds one page's text, its PageLook styling, the Truth and the notYet list.
 * paintedPage lays that text out on a 1280×860 canvas. pagePicture gathers the same text into a
 * reading-order list and packs everything into a Picture. twoColumnEventPages defines the five
 * looks and the page data, and returns one Picture per page.
 */
#include "PictureSamples.h"

#include "PicturePainting.h"

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {
namespace {

// Styling shared by every part of a page. family is handed to face() for each piece of text, and
// paper and ink also colour the top bar, with their roles swapped there.
struct PageLook {
    QString family;
    QColor paper;
    QColor ink;
    QColor quiet;   // breadcrumbs, the sidebar's places
    QColor accent;  // the sidebar's dates
    QColor card;    // behind each sidebar entry; the paper for none
    // Puts the sidebar at x 40 and the main column at x 420. When false, the main column is at x
    // 60 and the sidebar at x 900.
    bool sidebarLeft;
};

// One card in the "Also coming up" column, drawn top to bottom as date, title and place.
struct SidebarEvent {
    QString when;
    QString title;
    QString place;
};

// Everything needed to paint one page and state what should be read from it. name becomes the
// Picture's name.
struct EventPage {
    QString name;
    PageLook look;
    QString site;
    QString heading;
    QStringList details;      // under the heading: when, where
    QStringList description;  // a paragraph, then the tickets line
    std::vector<SidebarEvent> sidebar;
    Truth truth;
    // Truth field names that the pages' own comments explain as not matching. It defaults to
    // empty, so only the pages that need it pass one.
    QStringList notYet = {};
};

// A venue's page for one event: the site's bar across the top, the event in a wide
// column, and beside it a narrow column of other events whose first date stands level
// with the event's heading.
QImage paintedPage(const EventPage& page) {
    const PageLook& look = page.look;
    // The size is fixed. With sidebarLeft false, the sidebar's cards run from x 888 to 1228, which
    // stays inside the 1280 width.
    QImage image = blank({1280, 860}, look.paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A 56-pixel bar in the ink colour. The site name and menu are written on it in the paper
    // colour, so a dark look gets a light bar.
    painter.fillRect(0, 0, 1280, 56, look.ink);
    write(painter, 40, 36, page.site, face(look.family, 20, true), look.paper);
    const QFont nav = face(look.family, 14);
    // The menu items sit 100 pixels apart from x 820, at 820, 920, 1020 and 1120, on baseline 34.
    const QStringList items{u"Programme"_s, u"Venues"_s, u"Tickets"_s, u"About"_s};
    for (qsizetype i = 0; i < items.size(); ++i)
        write(painter, 820 + static_cast<int>(i) * 100, 34, items[i], nav, look.paper);

    const int mainLeft = look.sidebarLeft ? 420 : 60;
    const int sideLeft = look.sidebarLeft ? 40 : 900;
    write(painter, mainLeft, 104, u"Events  ›  "_s + page.site, face(look.family, 13), look.quiet);
    write(painter, mainLeft, 150, page.heading, face(look.family, 34, true), look.ink);
    // The details start 46 below the heading's baseline of 150 and step 30. With two lines they
    // land at 196 and 226, leaving baseline at 256.
    int baseline = 196;
    for (const QString& line : page.details) {
        write(painter, mainLeft, baseline, line, face(look.family, 17), look.ink);
        baseline += 30;
    }
    // The extra 24 gap puts the first description line at 280, with later lines at 306 and 332.
    baseline += 24;
    for (const QString& line : page.description) {
        write(painter, mainLeft, baseline, line, face(look.family, 15), look.ink);
        baseline += 26;
    }

    // The sidebar heading shares baseline 104 with the breadcrumb. Because top starts at 124 and
    // the date is drawn at top + 26, the first date lands on 150, the heading's baseline.
    write(painter, sideLeft, 104, u"Also coming up"_s, face(look.family, 18, true), look.ink);
    int top = 124;
    for (const SidebarEvent& event : page.sidebar) {
        // The card is 84 tall and starts 12 left of the text. In the looks whose card colour
        // equals the paper, the fill cannot be seen.
        painter.fillRect(sideLeft - 12, top, 340, 84, look.card);
        write(painter, sideLeft, top + 26, event.when, face(look.family, 13, true), look.accent);
        write(painter, sideLeft, top + 50, event.title, face(look.family, 16), look.ink);
        write(painter, sideLeft, top + 72, event.place, face(look.family, 13), look.quiet);
        // A 100 step leaves 16 pixels between cards. Three cards start at 124, 224 and 324, and
        // the last one ends at 408.
        top += 100;
    }
    return image;
}

// Lists the text in order: site, heading, details, description, then each sidebar card's date,
// title and place. The menu items, the breadcrumb and "Also coming up" are painted but left out of
// the list.
Picture pagePicture(const EventPage& page) {
    QStringList lines{page.site, page.heading};
    lines << page.details << page.description;
    for (const SidebarEvent& event : page.sidebar)
        lines << event.when << event.title << event.place;
    // The details are passed a second time as their own argument, apart from the full line list.
    return {page.name, paintedPage(page), lines, page.details, page.truth, page.notYet};
}

}  // namespace

// Two of the five looks set sidebarLeft, and three use a card colour that differs from neither
// their paper nor their page.
std::vector<Picture> twoColumnEventPages() {
    const PageLook light{u"DejaVu Sans"_s, Qt::white, QColor(0x1b, 0x1b, 0x1f), QColor(0x6b, 0x6b, 0x70),
                         QColor(0xb0, 0x1e, 0x5a), Qt::white, false};
    const PageLook cards{u"Lato"_s, QColor(0xfc, 0xfb, 0xf8), QColor(0x22, 0x22, 0x22), QColor(0x70, 0x70, 0x70),
                         QColor(0x1f, 0x5f, 0xa8), QColor(0xee, 0xec, 0xe6), true};
    const PageLook dark{u"Inter"_s, QColor(0x12, 0x12, 0x14), QColor(0xee, 0xee, 0xee), QColor(0x9a, 0x9a, 0xa0),
                        QColor(0xff, 0xb3, 0x47), QColor(0x12, 0x12, 0x14), false};
    const PageLook serif{u"Liberation Serif"_s, QColor(0xff, 0xfd, 0xf7), QColor(0x2a, 0x1f, 0x1a), QColor(0x7a, 0x6e, 0x66),
                         QColor(0x8c, 0x2f, 0x1b), QColor(0xff, 0xfd, 0xf7), false};
    const PageLook market{u"Liberation Sans"_s, Qt::white, QColor(0x10, 0x30, 0x20), QColor(0x5a, 0x66, 0x60),
                          QColor(0x1e, 0x7a, 0x3c), QColor(0xf0, 0xf6, 0xf1), true};
    // Each Truth's date and time repeat the first details line, and its place string joins the
    // venue, the venue with its street, and the street alone.
    return {
        pagePicture({u"film evening, sidebar at the right"_s, light, u"Lichtspiel"_s, u"Northern Lights Film Evening"_s,
                     {u"Friday 15 January 2027 · 19:30"_s, u"Kino Babylon, Rosa-Luxemburg-Straße 30"_s},
                     {u"Three short films shot above the Arctic Circle, with the directors in"_s,
                      u"conversation afterwards. Running time about two hours."_s,
                      u"Tickets at lichtspiel.example.org/northern-lights"_s},
                     {{u"SUN 10 JAN 11:00"_s, u"Family Matinee"_s, u"Zeughauskino"_s},
                      {u"WED 13 JAN 20:15"_s, u"Silent Film with Piano"_s, u"Kino Arsenal"_s},
                      {u"SAT 23 JAN 18:00"_s, u"Documentary Night"_s, u"Lichtblick Kino"_s}},
                     {QDate(2027, 1, 15), QTime(19, 30), u"Northern Lights Film Evening"_s,
                      u"Kino Babylon|Kino Babylon, Rosa-Luxemburg-Straße 30|Rosa-Luxemburg-Straße 30"_s,
                      u"http://lichtspiel.example.org/northern-lights"_s}}),
        pagePicture({u"concert, sidebar of cards at the left"_s, cards, u"Harbour Hall"_s, u"Brass Quintet in Concert"_s,
                     {u"Saturday 8 November 2025, 20:00"_s, u"Harbour Hall, Große Elbstraße 12"_s},
                     {u"Works by Ewald, Arnold and Bach for two trumpets, horn, trombone"_s,
                      u"and tuba. Doors open half an hour before the concert."_s,
                      u"Book at harbourhall.example.com/brass"_s},
                     {{u"Sun 2 Nov, 11:00"_s, u"Organ Matinee"_s, u"St. Katharinen"_s},
                      {u"Thu 13 Nov, 19:30"_s, u"Jazz Trio"_s, u"Harbour Hall Studio"_s},
                      {u"Fri 21 Nov, 20:00"_s, u"Choir Night"_s, u"Laeiszhalle"_s}},
                     {QDate(2025, 11, 8), QTime(20, 0), u"Brass Quintet in Concert"_s,
                      u"Harbour Hall|Harbour Hall, Große Elbstraße 12|Große Elbstraße 12"_s,
                      u"http://harbourhall.example.com/brass"_s}}),
        pagePicture({u"theatre, dark page"_s, dark, u"Stage Nine"_s, u"The Lighthouse Keeper"_s,
                     {u"Thursday 4 December 2025 · 19:00 - 21:15"_s, u"Stage Nine, Kastanienallee 7"_s},
                     {u"A new play about the last keeper of a lighthouse on the North Sea"_s,
                      u"coast and the letters she never sent. In English."_s,
                      u"Tickets: stagenine.example.net/keeper"_s},
                     {{u"FRI 28 NOV 20:00"_s, u"Improv Jam"_s, u"Stage Nine Bar"_s},
                      {u"SAT 6 DEC 15:00"_s, u"Puppet Theatre"_s, u"Studio B"_s},
                      {u"MON 15 DEC 19:30"_s, u"Open Rehearsal"_s, u"Main Stage"_s}},
                     {QDate(2025, 12, 4), QTime(19, 0), u"The Lighthouse Keeper"_s,
                      u"Stage Nine|Stage Nine, Kastanienallee 7|Kastanienallee 7"_s,
                      u"http://stagenine.example.net/keeper"_s},
                     // The heading's clean-up drops its leading "The".
                     {u"title"_s}}),
        pagePicture({u"lecture, serif page"_s, serif, u"City Library"_s, u"Maps That Changed the World"_s,
                     {u"Tuesday 10 March 2026, 18:30"_s, u"Reading Room, Breite Straße 36"_s},
                     {u"The curator of the map collection shows ten maps from five centuries"_s,
                      u"and tells how each of them changed what people believed."_s,
                      u"Free entry, register at library.example.org/maps"_s},
                     {{u"12 MAR · 17:00"_s, u"Poetry Workshop"_s, u"Room 2"_s},
                      {u"19 MAR · 18:00"_s, u"Author Talk"_s, u"Lecture Hall"_s},
                      {u"26 MAR · 16:00"_s, u"Children's Reading"_s, u"Kids' Corner"_s}},
                     {QDate(2026, 3, 10), QTime(18, 30), u"Maps That Changed the World"_s,
                      u"Reading Room|Reading Room, Breite Straße 36|Breite Straße 36"_s,
                      u"http://library.example.org/maps"_s}}),
        pagePicture({u"market, sidebar of cards at the left"_s, market, u"Green Quarter"_s, u"Autumn Farmers' Market"_s,
                     {u"Sunday 12 October 2025, 10:00 - 16:00"_s, u"Marktplatz, Lindenstraße 4"_s},
                     {u"Forty stalls of apples, cheese, bread and honey from farms within"_s,
                      u"fifty kilometres, with music from noon."_s,
                      u"More at greenquarter.example.com/market"_s},
                     {{u"Sat 4 Oct, 09:00"_s, u"Plant Swap"_s, u"Community Garden"_s},
                      {u"Sat 18 Oct, 14:00"_s, u"Cider Pressing"_s, u"Old Orchard"_s},
                      {u"Sun 26 Oct, 11:00"_s, u"Harvest Walk"_s, u"Town Hall"_s}},
                     {QDate(2025, 10, 12), QTime(10, 0), u"Autumn Farmers' Market"_s,
                      u"Marktplatz|Marktplatz, Lindenstraße 4|Lindenstraße 4"_s,
                      u"http://greenquarter.example.com/market"_s},
                     // "Market" makes the heading a place line, and the address under it
                     // (its "ß" read as "f") wins the heading.
                     {u"title"_s}}),
    };
}

}  // namespace testsupport::samples
