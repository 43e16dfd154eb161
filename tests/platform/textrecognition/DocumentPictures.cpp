/*
 * Paints the sample pictures a text-recognition test reads: mail and chat screenshots, invoices,
 * flyers and posters, train tickets, appointment cards and sticky notes. Each public builder
 * returns a std::vector of Picture entries, pairing a name and a QImage with the record the
 * picture shows. A builder describes each layout as plain data (Invitation, Invoice, Flyer, Bubble
 * or plain lists), and a painter function in the anonymous namespace turns that data into an image
 * through a Page. A Page draws boxes, gradients and texts onto one image in call order, so later
 * calls paint over earlier ones. An Ink carries each text's face, size, colour and style and is
 * copied with small changes rather than altered.
 */
#include "PictureSamples.h"

#include "PicturePainting.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {
namespace {

// Aggregate initialisation fills these members in declaration order, so Ink{face, 16} keeps the
// default dark grey and Ink{face, 56, colour, true} sets bold. Spacing comes last, so the poster
// builders set it by assignment after the braces.
struct Ink {
    QString family = u"DejaVu Sans"_s;
    // A pixel size, not a point size, so every offset below, such as a line step of pixels * 2.0,
    // is in the same image pixels as the glyphs.
    int pixels = 14;
    QColor colour = QColor(0x22, 0x22, 0x22);
    bool bold = false;
    bool italic = false;
    // The letters' spacing as a share of the normal, 100 for none added.
    double spacing = 100;

    // Returns a changed copy and leaves this Ink as it is, so one base Ink serves several rows: a
    // mail's subject uses ink.sized(pixels + 8).inBold() while its body keeps the original.
    Ink sized(int to) const {
        Ink other = *this;
        other.pixels = to;
        return other;
    }
    // Chains with the other two: an invoice's issuer is ink.sized(28).inBold().coloured(white),
    // and the base ink is untouched.
    Ink inBold() const {
        Ink other = *this;
        other.bold = true;
        return other;
    }
    // Changes only the colour, so fontOf gives the same QFont for the copy. Text measured with the
    // base ink therefore fits the recoloured text.
    Ink coloured(QColor to) const {
        Ink other = *this;
        other.colour = to;
        return other;
    }
};

// Every drawing call and every measurement builds its QFont here, so advances measured for right
// alignment or bubble widths match the painted glyphs.
QFont fontOf(const Ink& ink) {
    QFont font(ink.family);
    font.setPixelSize(ink.pixels);
    font.setBold(ink.bold);
    font.setItalic(ink.italic);
    // Letter spacing is only touched when it differs from 100, so ordinary text keeps the face's
    // own spacing. With PercentageSpacing a value of 124 sets letters about a quarter wider apart
    // than normal, as the first poster does.
    if (ink.spacing != 100)
        font.setLetterSpacing(QFont::PercentageSpacing, ink.spacing);
    return font;
}

// A picture painted piece by piece: grounds and boxes, then texts on their baselines.
class Page {
public:
    // Starts from the image blank gives for this size and paper colour. That image is the Page's
    // only state, and each later call adds to it in the order it is made.
    Page(QSize size, QColor paper) : m_image(blank(size, paper)) {}

    // Fills a rectangle with no outline, rounded by radius on both axes; the default radius of 0
    // gives square corners. Each call opens its own QPainter, which ends when the call returns,
    // and the call returns the Page so calls can be chained.
    Page& box(const QRectF& rect, QColor colour, double radius = 0) {
        QPainter painter(&m_image);
        // Shape antialiasing blends the edges of rounded boxes, such as the chat bubbles with
        // radius 18, into the ground instead of stepping them.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(rect, radius, radius);
        return *this;
    }

    // A ground fading from one corner to the other.
    Page& gradient(QColor from, QColor to) {
        // Replaces the whole ground, so it must come before any box or text, or it covers them;
        // flyerPicture calls it first.
        QPainter painter(&m_image);
        // The gradient runs along the diagonal from (0, 0) to (width, height), so the top-left
        // corner takes `from` and the bottom-right corner takes `to`.
        QLinearGradient ground(0, 0, m_image.width(), m_image.height());
        ground.setColorAt(0, from);
        ground.setColorAt(1, to);
        painter.fillRect(m_image.rect(), ground);
        return *this;
    }

    // `baseline` is the left end of the text's baseline as QPainter::drawText(QPointF, QString)
    // takes it. The letters sit on that y and rise above it by the font's ascent, so a heading at
    // y 176 is drawn mostly above 176.
    Page& text(QPointF baseline, const QString& text, const Ink& ink) {
        QPainter painter(&m_image);
        // Only text antialiasing is asked for here, so glyph edges get the intermediate greys of
        // anti-aliased text.
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(fontOf(ink));
        // The pen, not the brush, gives drawn text its colour.
        painter.setPen(ink.colour);
        painter.drawText(baseline, text);
        return *this;
    }

    // With the right end of its baseline at `baseline`.
    Page& textRight(QPointF baseline, const QString& text, const Ink& ink) {
        // Measures with the same fontOf the drawing uses, so the text ends where asked. For
        // example, an amount 60 px wide ending at x 940 starts at x 880. QFontMetricsF keeps
        // fractional advances instead of rounding them.
        const QFontMetricsF metrics(fontOf(ink));
        return this->text({baseline.x() - metrics.horizontalAdvance(text), baseline.y()}, text, ink);
    }

    // Lines one under the other, `step` apart; gives the baseline after the last.
    double lines(QPointF baseline, const QStringList& texts, const Ink& ink, double step) {
        // Each text gets its own baseline, `step` below the previous one. An empty string still
        // takes its step and leaves a blank row, as in the first mail's body.
        for (const QString& line : texts) {
            text(baseline, line, ink);
            baseline.ry() += step;
        }
        // With n texts this is the first baseline plus n * step; with none it is the starting y.
        // For example, two rows from 250 with a step of 32 return 314, where invoiceScan goes on.
        return baseline.y();
    }

    // The image as painted, with no tilt, light or noise; copying a QImage shares its data until
    // one copy is changed.
    QImage screenshot() const { return m_image; }

    // The page on a table, photographed: turned a little, lit unevenly, with the
    // sensor's noise and the phone's compression.
    QImage photo(double tilt, quint32 seed, double shadow = 0.35) const {
        // The canvas is 120 px larger each way, which leaves a 60 px border of table around the
        // page before it turns. That leaves room for the small tilts the builders pass.
        QImage photo(m_image.size() + QSize(120, 120), QImage::Format_RGB32);
        // Whatever the turned page does not cover keeps this table colour, including the wedges
        // left at its corners by the tilt.
        photo.fill(QColor(0x5c, 0x55, 0x4e));
        QPainter painter(&photo);
        // Smooth transformation filters the turned page when it is drawn, so glyph edges come out
        // blended rather than jagged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the origin to the canvas centre, turning by `tilt` degrees and drawing the page
        // centred on that origin turns the page about its own middle. Because y points down, a
        // positive tilt turns it clockwise on screen.
        painter.translate(photo.width() / 2.0, photo.height() / 2.0);
        painter.rotate(tilt);
        painter.drawImage(QPointF(-m_image.width() / 2.0, -m_image.height() / 2.0), m_image);
        // The transform is reset before the light is added, so the shading runs along the canvas
        // diagonal instead of turning with the page.
        painter.resetTransform();
        // The light goes from clear at the top-left to black with an alpha of 255 * shadow at the
        // bottom-right. The default of 0.35 gives an alpha of 89 (89.25 truncated), darkening that
        // corner by about a third.
        QLinearGradient light(0, 0, photo.width(), photo.height());
        light.setColorAt(0, QColor(0, 0, 0, 0));
        light.setColorAt(1, QColor(0, 0, 0, static_cast<int>(255 * shadow)));
        painter.fillRect(photo.rect(), light);
        // The painter is ended first, so all shading is in the image before it is handed on.
        painter.end();
        return photographed(photo, 7, seed, 72);
    }

private:
    // The only state a Page has, drawn on in place by every call.
    QImage m_image;
};

// All dates come from one fixed year, so the expected records name only the month and the day.
QDate june(int day) {
    return QDate(2025, 6, day);
}
QDate july(int day) {
    return QDate(2025, 7, day);
}

// ---------------------------------------------------------------------------------
// A mail client's open message: a subject, the sender and the body, the link in it
// wrapped by the client where the line ran out.

struct Invitation {
    // The subject and the sender each fill one row. Every body string becomes one row of its own,
    // and an empty string leaves a blank row.
    QString subject;
    QString sender;
    QStringList body;
    // Sets the body's face, size and colour; the toolbar, subject and sender rows are derived from
    // it.
    Ink ink;
    QColor paper;
    // The colour of the 44 px band across the top that holds the toolbar buttons.
    QColor chrome;
};

// Lays out a 1280 by 800 message: the toolbar band, the subject at y 96, the sender at y 132 and
// the body from y 180, all starting at x 40.
QImage mailScreenshot(const Invitation& mail) {
    Page page({1280, 800}, mail.paper);
    page.box({0, 0, 1280, 44}, mail.chrome);
    Ink toolbar = mail.ink.sized(13);
    const QStringList buttons{u"Reply"_s, u"Reply all"_s, u"Forward"_s, u"Archive"_s};
    // The buttons sit 110 px apart, at x 24, 134, 244 and 354, with their baselines at 28, inside
    // the 44 px band.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        page.text({24.0 + static_cast<double>(i) * 110, 28}, buttons[i], toolbar);
    // The subject is 8 px larger than the body and bold, for example 21 px for a 13 px body.
    page.text({40, 96}, mail.subject, mail.ink.sized(mail.ink.pixels + 8).inBold());
    page.text({40, 132}, mail.sender, mail.ink);
    // Body rows are 1.8 sizes apart, for example 23.4 px for 13 px ink, and the rows may be cut
    // wherever the builder splits a string.
    page.lines({40, 180}, mail.body, mail.ink, mail.ink.pixels * 1.8);
    return page.screenshot();
}

}  // namespace

// Each picture splits a meeting link over two or three body rows. Joined without spaces, the
// link's pieces spell exactly the link in the record. Text before the link on its first row, such
// as a "Join:" label, is not part of it.
std::vector<Picture> wrappedMeetingLinks() {
    // A 13 px near-black ink, used only by the first message; paper and chrome are shared by most
    // of the messages below.
    const Ink dark{u"DejaVu Sans"_s, 13, QColor(0x1c, 0x1c, 0x1c)};
    const QColor paper(0xfb, 0xfb, 0xfb);
    const QColor chrome(0xec, 0xee, 0xf1);
    std::vector<Picture> pictures;

    // Each Teams meeting's id is the base64 of a GUID's text, and its context names the
    // tenant by its GUID, as the service writes them.
    const QString planning =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_Y2E4ZTQ2MjYtNmQ3Zi00YTFjLTliM2UtNWYyYTdjMWQ4ZTkw%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    // After the name and the screenshot come two empty lists and the record the picture shows: the
    // day, the start time from its row of times, the subject as its title, no place and the joined
    // link. The closing list goes with the comment above it.
    pictures.push_back({u"teams link cut after 19%"_s,
                        mailScreenshot({u"Sprint planning"_s,
                                        u"Priya Raman <priya@example.com>"_s,
                                        {u"Wednesday 18 June 2025 10:00 - 11:00"_s, u"Microsoft Teams meeting"_s,
                                         u"Join on your computer: https://teams.microsoft.com/l/meetup-join/19%"_s,
                                         u"3ameeting_Y2E4ZTQ2MjYtNmQ3Zi00YTFjLTliM2UtNWYyYTdjMWQ4ZTkw%40thread.v2/0"_s,
                                         u"?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s, QString(),
                                         u"Learn more: https://aka.ms/JoinTeamsMeeting"_s},
                                        dark,
                                        paper,
                                        chrome}),
                        {},
                        {},
                        {june(18), QTime(10, 0), u"Sprint planning"_s, {}, planning},
                        // Its id's random letters are read with a space inside and a glyph
                        // for its twin ("N" for "n"): no meeting rather than a wrong one.
                        {u"link"_s, u"meeting"_s}});

    const QString review =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_NGFhZjE3ZDMtYmI2Mi00ZTBmLThkMjEtOTNjNWU3YTBmNjE0%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    // Near-white ink on a dark paper with a darker band, the same layout in dark colours.
    const Ink light{u"Liberation Sans"_s, 15, QColor(0xe8, 0xe8, 0xe8)};
    // The link's first row holds only its path up to the final slash. The id and the query each
    // fill a row of their own.
    pictures.push_back(
        {u"teams link cut after meetup-join, dark"_s,
         mailScreenshot({u"Design review"_s,
                         u"Marco Bianchi <marco@studio.example>"_s,
                         {u"Thursday, 19 June 2025 · 14:30 – 15:30"_s, u"Click here to join the meeting:"_s,
                          u"https://teams.microsoft.com/l/meetup-join/"_s,
                          u"19%3ameeting_NGFhZjE3ZDMtYmI2Mi00ZTBmLThkMjEtOTNjNWU3YTBmNjE0%40thread.v2/0"_s,
                          u"?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s},
                         light,
                         QColor(0x1e, 0x1f, 0x22),
                         QColor(0x2b, 0x2d, 0x31)}),
         {},
         {},
         {june(19), QTime(14, 30), u"Design review"_s, {}, review},
         // The link's second line is not read.
         {u"link"_s, u"meeting"_s}});

    const QString budget =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZDk0YTM4ZTEtMmM1Yi00ZjA3LWE2ZDktMWI4ZTNjNzJmMDVh%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    // The link is cut inside its id and again right after "context=", so the query's value fills a
    // row by itself.
    pictures.push_back(
        {u"teams link cut in its query"_s,
         mailScreenshot({u"Budget sync"_s,
                         u"Finance Team <finance@example.org>"_s,
                         {u"Monday 23 June 2025, 09:00 - 09:30"_s, u"Join the meeting now"_s,
                          u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZDk0YTM4ZTEtMmM1Yi00ZjA3"_s,
                          u"LWE2ZDktMWI4ZTNjNzJmMDVh%40thread.v2/0?context="_s, u"%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s},
                         Ink{u"Inter"_s, 14, QColor(0x20, 0x24, 0x2a)},
                         paper,
                         chrome}),
         {},
         {},
         {june(23), QTime(9, 0), u"Budget sync"_s, {}, budget},
         // Its letters are misread ("ZDkOY", "%7D" for "%7b"): a link whose escapes do
         // not pair up is proposed as no meeting rather than a wrong one.
         {u"link"_s, u"meeting"_s}});

    // The link is cut after "meet/". Its number and passcode follow on the next row, and the
    // "Meeting ID" row below repeats the number with spaces, which is not part of the link.
    pictures.push_back({u"teams meet link cut after meet/"_s,
                        mailScreenshot({u"Supplier call"_s,
                                        u"Jonas Berg <jonas@parts.example>"_s,
                                        {u"Tuesday 24 June 2025 at 16:00"_s, u"Microsoft Teams: join the meeting at"_s,
                                         u"https://teams.microsoft.com/meet/"_s, u"28419035116?p=Xk4Rt8mQ"_s,
                                         u"Meeting ID: 284 190 351 16"_s},
                                        Ink{u"Lato"_s, 16, QColor(0x26, 0x26, 0x26)},
                                        paper,
                                        chrome}),
                        {},
                        {},
                        {june(24),
                         QTime(16, 0),
                         u"Supplier call"_s,
                         {},
                         u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s},
                        // The passcode's "X" is an "x" as tall as a capital: which one, its
                        // random letters do not tell.
                        {u"link"_s, u"meeting"_s}});

    // The link is cut inside its number, with a label before it on the same row. The record's link
    // joins both halves of the number into one.
    pictures.push_back({u"zoom link cut in its number"_s,
                        mailScreenshot({u"Mentoring session"_s,
                                        u"Lena Morrow <lena@example.com>"_s,
                                        {u"Friday 27 June 2025, 11:00 - 12:00"_s,
                                         u"Join Zoom Meeting: https://us02web.zoom.us/j/8512"_s,
                                         u"3456789?pwd=dGVzdHBhc3M"_s, u"Meeting ID: 851 2345 6789"_s},
                                        Ink{u"Liberation Serif"_s, 15, QColor(0x18, 0x18, 0x18)},
                                        paper,
                                        chrome}),
                        {},
                        {},
                        {june(27),
                         QTime(11, 0),
                         u"Mentoring session"_s,
                         {},
                         u"https://us02web.zoom.us/j/85123456789?pwd=dGVzdHBhc3M"_s},
                        // A space is read inside the passcode.
                        {u"link"_s, u"meeting"_s}});

    const QString retro =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_OTk4ZWM2MDQtN2QxZS00YjNhLTlmNTItYzZhMWUwOGQyYjM3%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    // The link runs over three rows: the first ends in "%", the second ends in "?", and the third
    // starts with "context=".
    pictures.push_back(
        {u"teams link over three lines"_s,
         mailScreenshot(
             {u"Team retrospective"_s,
              u"Sam Carter <sam@example.com>"_s,
              {u"Wednesday 2 July 2025, 15:00 - 16:00"_s, u"Join: https://teams.microsoft.com/l/meetup-join/19%"_s,
               u"3ameeting_OTk4ZWM2MDQtN2QxZS00YjNhLTlmNTItYzZhMWUwOGQyYjM3%40thread.v2/0?"_s,
               u"context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s},
              Ink{u"DejaVu Serif"_s, 14, QColor(0x1a, 0x1a, 0x1a)},
              paper,
              chrome}),
         {},
         {},
         {july(2), QTime(15, 0), u"Team retrospective"_s, {}, retro},
         // The underscore is read as a space, and "4" as "K4".
         {u"link"_s, u"meeting"_s}});

    const QString allHands =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_MjM5NTY3NzEtMGI0ZS00YzlhLThlM2YtNWQyYTYxYzdiOTBl%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    // The link is cut a few letters into its id, with "Join the meeting now" before it on the same
    // row, and a "Need help?" row stands above it.
    pictures.push_back(
        {u"teams link cut inside its meeting"_s,
         mailScreenshot({u"All hands"_s,
                         u"Office of the CEO <ceo@example.com>"_s,
                         {u"Thursday 3 July 2025, 17:00 - 18:00"_s, u"Microsoft Teams Need help?"_s,
                          u"Join the meeting now https://teams.microsoft.com/l/meetup-join/19%3ameeting_MjM5"_s,
                          u"NTY3NzEtMGI0ZS00YzlhLThlM2YtNWQyYTYxYzdiOTBl%40thread.v2/0"_s, u"?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s},
                         Ink{u"DejaVu Sans"_s, 14, QColor(0x24, 0x24, 0x24)},
                         QColor(0xf3, 0xf6, 0xfa),
                         QColor(0xdc, 0xe4, 0xee)}),
         {},
         {},
         {july(3), QTime(17, 0), u"All hands"_s, {}, allHands},
         // A space is read inside its id, and a glyph for its twin ("I" for "l").
         {u"link"_s, u"meeting"_s}});
    // The link is cut right after its "?", so the second row is its whole query.
    pictures.push_back({u"webex link cut after its ?"_s,
                        mailScreenshot({u"Vendor onboarding"_s,
                                        u"Procurement <buy@example.net>"_s,
                                        {u"Monday 7 July 2025 13:30 - 14:30"_s, u"Join from the meeting link"_s,
                                         u"https://acme.webex.com/acme/j.php?"_s, u"MTID=m8a7b2c3d4e5f"_s},
                                        Ink{u"Liberation Sans"_s, 16, QColor(0x20, 0x20, 0x20)},
                                        Qt::white,
                                        QColor(0xe6, 0xe6, 0xe6)}),
                        {},
                        {},
                        {july(7),
                         QTime(13, 30),
                         u"Vendor onboarding"_s,
                         {},
                         u"https://acme.webex.com/acme/j.php?MTID=m8a7b2c3d4e5f"_s},
                        // "MTID" is read as "MT|ID": whether that row goes on with the link
                        // cannot be told, and a link cut after its "?" is no meeting.
                        {u"link"_s, u"meeting"_s}});
    return pictures;
}

namespace {

// ---------------------------------------------------------------------------------
// An invoice: the issuer's band, the document's name, the lines of charges with their
// amounts at the right, the due day, and a footer with the service's hours.

struct Charge {
    // Drawn at the left margin, while `amount` is right-aligned to x 940 on the same baseline.
    QString label;
    QString amount;
    // Set for the total row, which is then drawn bold, both label and amount.
    bool bold = false;
};

// The issuer's name is drawn in white on `band`. The rows in `before` come under the document's
// name, the charges follow, and the rows in `after` come last.
struct Invoice {
    QString issuer;
    QColor band;
    QString document;
    QStringList before;
    std::vector<Charge> charges;
    QStringList after;
    Ink ink;
};

// Lays out a 1000 by 1100 page: a 110 px band holding the issuer in 28 px bold white at y 70, then
// the document's name in 30 px bold at y 190.
QImage invoiceScan(const Invoice& invoice, double tilt, quint32 seed) {
    Page page({1000, 1100}, QColor(0xfd, 0xfd, 0xfa));
    page.box({0, 0, 1000, 110}, invoice.band);
    page.text({60, 70}, invoice.issuer, invoice.ink.sized(28).inBold().coloured(Qt::white));
    page.text({60, 190}, invoice.document, invoice.ink.sized(30).inBold());
    // The `before` rows start at y 250, two sizes apart. With 16 px ink and two rows this returns
    // 314, and one size more makes 330 the first charge's baseline.
    double baseline = page.lines({60, 250}, invoice.before, invoice.ink, invoice.ink.pixels * 2.0);
    baseline += invoice.ink.pixels;
    // Each charge takes two sizes, so with 16 px ink four charges sit at 330, 362, 394 and 426 and
    // leave the baseline at 458.
    for (const Charge& charge : invoice.charges) {
        const Ink ink = charge.bold ? invoice.ink.inBold() : invoice.ink;
        page.text({60, baseline}, charge.label, ink);
        page.textRight({940, baseline}, charge.amount, ink);
        baseline += invoice.ink.pixels * 2.0;
    }
    // The `after` rows start one and a half sizes below, at 482 in that example, and keep the same
    // two-size step.
    page.lines({60, baseline + invoice.ink.pixels * 1.5}, invoice.after, invoice.ink, invoice.ink.pixels * 2.0);
    // A tilt of 0 gives the plain screenshot and ignores the seed; any other tilt gives a photo
    // with a lighter shadow of 0.25.
    return tilt == 0 ? page.screenshot() : page.photo(tilt, seed, 0.25);
}

}  // namespace

// Each bill's record holds the due day, no time, a title with the amount in brackets, no place, no
// link and the amount. The rows of opening hours carry times, yet every record's time is left
// empty.
std::vector<Picture> bills() {
    std::vector<Picture> pictures;
    // The total is the bold last charge, and the amounts above it are different figures. The due
    // row gives the record's day.
    pictures.push_back({u"electricity bill, hotline weekdays 8:00-18:00"_s,
                        invoiceScan({u"Stadtwerke Nord"_s,
                                     QColor(0x00, 0x5a, 0x9c),
                                     u"Electricity bill"_s,
                                     {u"Invoice no. 2025-118842"_s, u"Customer no. 4471093"_s},
                                     {{u"Basic charge"_s, u"€21.60"_s},
                                      {u"Energy 412 kWh"_s, u"€98.40"_s},
                                      {u"VAT 19%"_s, u"€22.80"_s},
                                      {u"Total due"_s, u"€142.80"_s, true}},
                                     {u"Due 29 December"_s, u"Please transfer the amount to the account below."_s,
                                      u"Hotline Mon–Fri 8:00–18:00"_s},
                                     Ink{u"DejaVu Sans"_s, 16}},
                                    0, 0),
                        {},
                        {},
                        {QDate(2025, 12, 29), {}, u"Pay electricity bill (€142.80)"_s, {}, {}, u"€142.80"_s}});
    // Tilted by 1.2 degrees and photographed. The billing-period row carries a range of days that
    // is not the due day.
    pictures.push_back({u"broadband bill, customer service monday to friday 9am-5pm"_s,
                        invoiceScan({u"Northtel"_s,
                                     QColor(0x6b, 0x2c, 0x91),
                                     u"Broadband bill"_s,
                                     {u"Account 88120-442"_s, u"Billing period 1 - 30 June"_s},
                                     {{u"Monthly plan charge"_s, u"£25.00"_s},
                                      {u"Router rental charge"_s, u"£4.50"_s},
                                      {u"Amount due"_s, u"£29.50"_s, true}},
                                     {u"Payment due by 15 July"_s, u"Customer service: Monday to Friday, 9am - 5pm"_s},
                                     Ink{u"Liberation Sans"_s, 17}},
                                    1.2, 701),
                        {},
                        {},
                        {july(15), {}, u"Pay broadband bill (£29.50)"_s, {}, {}, u"£29.50"_s}});
    // The statement-date row carries a date that is not the due day, and a zero previous balance
    // comes before the amount due.
    pictures.push_back({u"water bill, office hours mon-sat 10:00-19:00"_s,
                        invoiceScan({u"Riverside Water Co."_s,
                                     QColor(0x00, 0x80, 0x80),
                                     u"Water bill"_s,
                                     {u"Statement date 2 June 2025"_s},
                                     {{u"Previous balance"_s, u"$0.00"_s},
                                      {u"Service charge"_s, u"$12.00"_s},
                                      {u"Water use 14 m³"_s, u"$74.20"_s},
                                      {u"Balance due"_s, u"$86.20"_s, true}},
                                     {u"Pay by 3 July"_s, u"Office hours Mon-Sat 10:00-19:00"_s},
                                     Ink{u"Lato"_s, 17}},
                                    0, 0),
                        {},
                        {},
                        {july(3), {}, u"Pay water bill ($86.20)"_s, {}, {}, u"$86.20"_s}});
    // The due row is numeric, and the record reads it as day, month, year. Five charges include a
    // subtotal and VAT, and only the bold total is the record's amount. The opening-hours row
    // gives two sets of days and times.
    pictures.push_back({u"internet invoice, call us mo-fr and sa"_s,
                        invoiceScan({u"Fibrelink GmbH"_s,
                                     QColor(0xc0, 0x39, 0x2b),
                                     u"Internet invoice"_s,
                                     {u"Invoice 2025/06/0193"_s},
                                     {{u"Setup charge"_s, u"€0.00"_s},
                                      {u"Fibre 250 plan"_s, u"€42.01"_s},
                                      {u"Subtotal"_s, u"€42.01"_s},
                                      {u"VAT"_s, u"€7.98"_s},
                                      {u"Total"_s, u"€49.99"_s, true}},
                                     {u"Due date: 12/08/2025"_s, u"Call us Mo–Fr 08:00–20:00, Sa 09:00–14:00"_s},
                                     Ink{u"Inter"_s, 16}},
                                    -0.8, 702),
                        {},
                        {},
                        {QDate(2025, 8, 12), {}, u"Pay internet invoice (€49.99)"_s, {}, {}, u"€49.99"_s},
                        // The amounts are read on rows of their own, each above its label.
                        {u"bill"_s}});
    // Two days appear, when the cover ends and the renewal deadline. The record takes the
    // deadline, and its title starts with "Renew" rather than "Pay".
    pictures.push_back({u"insurance renewal, lines open mon - fri 8.30am - 6pm"_s,
                        invoiceScan({u"Harbour Mutual"_s,
                                     QColor(0x1f, 0x3a, 0x5f),
                                     u"Home insurance"_s,
                                     {u"Policy HM-5520913"_s, u"Your cover ends on 31 July"_s},
                                     {{u"Admin charge"_s, u"£10.00"_s},
                                      {u"Annual premium"_s, u"£312.00"_s},
                                      {u"Total to pay"_s, u"£322.00"_s, true}},
                                     {u"Renew by 25 July"_s, u"Lines open Mon - Fri 8.30am - 6pm"_s},
                                     Ink{u"Liberation Serif"_s, 18}},
                                    0, 0),
                        {},
                        {},
                        {july(25), {}, u"Renew home insurance (£322.00)"_s, {}, {}, u"£322.00"_s}});
    // The charges include an annual figure larger than the amount due. The record's amount is the
    // instalment that the bold row repeats.
    pictures.push_back({u"council tax, open monday-friday 9:00-17:00"_s,
                        invoiceScan({u"Borough of Eastfield"_s,
                                     QColor(0x2e, 0x7d, 0x32),
                                     u"Council tax"_s,
                                     {u"Reference 3301 2290 17"_s},
                                     {{u"Band C annual charge"_s, u"£1,776.00"_s},
                                      {u"Instalment 4 of 10"_s, u"£177.60"_s},
                                      {u"Amount payable now"_s, u"£177.60"_s, true}},
                                     {u"Due 1 July"_s, u"Council offices open Monday–Friday 9:00–17:00"_s},
                                     Ink{u"DejaVu Serif"_s, 16}},
                                    1.5, 703),
                        {},
                        {},
                        {july(1), {}, u"Pay council tax (£177.60)"_s, {}, {}, u"£177.60"_s}});
    return pictures;
}

namespace {

// ---------------------------------------------------------------------------------
// A flyer or an invitation card: a heading over a few lines, on a plain or a gradient
// ground; photographed when `tilt` is not 0.

struct Flyer {
    // Drawn at the top-left in `headingInk`, with `lines` below it in `ink`.
    QString heading;
    QStringList lines;
    Ink headingInk;
    Ink ink;
    QColor ground;
    // When equal to `ground` the ground is plain; when it differs, the ground fades diagonally
    // from `ground` to this colour.
    QColor groundFar;
    // The default card is 900 by 1100, and the posters pass 1100 by 1400.
    QSize size{900, 1100};
};

QImage flyerPicture(const Flyer& flyer, double tilt = 0, quint32 seed = 0) {
    Page page(flyer.size, flyer.ground);
    // The gradient is drawn before any text, so it cannot cover the text.
    if (flyer.groundFar != flyer.ground)
        page.gradient(flyer.ground, flyer.groundFar);
    const double left = flyer.size.width() * 0.08;
    const double top = flyer.size.height() * 0.16;
    page.text({left, top}, flyer.heading, flyer.headingInk);
    page.lines({left, top + flyer.headingInk.pixels * 2.0}, flyer.lines, flyer.ink, flyer.ink.pixels * 2.1);
    // Tilted cards are photographed with the default 0.35 shadow.
    return tilt == 0 ? page.screenshot() : page.photo(tilt, seed);
}

}  // namespace

// Each flyer has a heading, a date and time row, then one or two address rows and a last row that
// is not part of the address. A record's place joins a two-row address with ", ", as the postcode
// flyers show, and leaves the last row out.
std::vector<Picture> addressesAboveOtherLines() {
    // A 56 px bold heading and a 30 px body, shared by the first two flyers; the second recolours
    // both.
    const Ink heading{u"DejaVu Sans"_s, 56, QColor(0x1b, 0x1b, 0x1b), true};
    const Ink body{u"DejaVu Sans"_s, 30, QColor(0x2a, 0x2a, 0x2a)};
    std::vector<Picture> pictures;
    pictures.push_back(
        {u"street and number above a link"_s,
         flyerPicture(
             {u"Summer party"_s,
              {u"Saturday 12 July 2025, 18:00"_s, u"Kastanienallee 21"_s, u"Read more at summerparty.example.org"_s},
              heading,
              body,
              QColor(0xff, 0xf4, 0xd6),
              QColor(0xff, 0xf4, 0xd6)}),
         {},
         {},
         {july(12), QTime(18, 0), u"Summer party"_s, u"Kastanienallee 21"_s, u"http://summerparty.example.org"_s}});
    // Tilted and photographed. The address row already holds a comma before the town, and the last
    // row carries no link, so the record's link is empty.
    pictures.push_back({u"street, number and town above tickets"_s,
                        flyerPicture({u"Flea Market"_s,
                                      {u"Sunday 3 August 2025 · 10:00 - 16:00"_s, u"Columbiadamm 9, Berlin"_s,
                                       u"Tickets at the door"_s},
                                      heading.coloured(QColor(0x8a, 0x1c, 0x1c)),
                                      body.coloured(QColor(0x33, 0x22, 0x22)),
                                      QColor(0xf6, 0xee, 0xe3),
                                      QColor(0xf6, 0xee, 0xe3)},
                                     1.5, 801),
                        {},
                        {},
                        {QDate(2025, 8, 3), QTime(10, 0), u"Flea Market"_s, u"Columbiadamm 9, Berlin"_s, {}}});
    // The address runs over two rows, the street and then the postcode with the town. The record
    // joins them with ", ".
    pictures.push_back({u"street above postcode and town above a request"_s,
                        flyerPicture({u"Open Studio"_s,
                                      {u"Friday 27 June 2025, 19:00"_s, u"Oranienstraße 185"_s, u"10999 Berlin"_s,
                                       u"Bring your friends"_s},
                                      Ink{u"Lato"_s, 60, QColor(0x10, 0x10, 0x10), true},
                                      Ink{u"Lato"_s, 32, QColor(0x20, 0x20, 0x20)},
                                      Qt::white,
                                      Qt::white}),
                        {},
                        {},
                        {june(27), QTime(19, 0), u"Open Studio"_s, u"Oranienstraße 185, 10999 Berlin"_s, {}},
                        // "ß" is read as "B".
                        {u"place"_s}});
    pictures.push_back({u"street, number and town above free entry"_s,
                        flyerPicture({u"Book Launch"_s,
                                      {u"Thursday 26 June 2025 at 7pm"_s, u"Torstraße 66, Berlin"_s, u"Free entry"_s},
                                      Ink{u"Liberation Serif"_s, 58, QColor(0x1d, 0x2a, 0x4a), true},
                                      Ink{u"Liberation Serif"_s, 32, QColor(0x1d, 0x2a, 0x4a)},
                                      QColor(0xe9, 0xf0, 0xfb),
                                      QColor(0xe9, 0xf0, 0xfb)},
                                     -1.2, 802),
                        {},
                        {},
                        {june(26), QTime(19, 0), u"Book Launch"_s, u"Torstraße 66, Berlin"_s, {}},
                        // "ß" is read as "&".
                        {u"place"_s}});
    // The street name is abbreviated with a dot, which stays in the record's place.
    pictures.push_back(
        {u"abbreviated street above parking"_s,
         flyerPicture({u"Choir Rehearsal"_s,
                       {u"Wednesday 2 July 2025 · 18:30"_s, u"Bergmannstr. 5"_s, u"Parking in the courtyard"_s},
                       Ink{u"Inter"_s, 54, QColor(0x0f, 0x3d, 0x2e), true},
                       Ink{u"Inter"_s, 30, QColor(0x0f, 0x3d, 0x2e)},
                       QColor(0xe8, 0xf5, 0xe9),
                       QColor(0xe8, 0xf5, 0xe9)}),
         {},
         {},
         {july(2), QTime(18, 30), u"Choir Rehearsal"_s, u"Bergmannstr. 5"_s, {}}});
    // The house number comes before the street, and the postcode row holds letters and digits. The
    // record joins both rows with ", ".
    pictures.push_back({u"house number and street above postcode and town"_s,
                        flyerPicture({u"Garden Party"_s,
                                      {u"Sunday 6 July 2025, 2pm"_s, u"4 Mill Lane"_s, u"Oxford OX1 2AB"_s,
                                       u"Drinks and cake provided"_s},
                                      Ink{u"Liberation Sans"_s, 58, QColor(0x3b, 0x1f, 0x4f), true},
                                      Ink{u"Liberation Sans"_s, 32, QColor(0x3b, 0x1f, 0x4f)},
                                      QColor(0xf8, 0xec, 0xf8),
                                      QColor(0xf8, 0xec, 0xf8)},
                                     0.9, 803),
                        {},
                        {},
                        {july(6), QTime(14, 0), u"Garden Party"_s, u"4 Mill Lane, Oxford OX1 2AB"_s, {}}});
    // Both ground colours differ, so the card fades diagonally and is also tilted and
    // photographed.
    pictures.push_back(
        {u"square and number above a request"_s,
         flyerPicture({u"Coffee Morning"_s,
                       {u"Tuesday 1 July 2025 · 10:00 - 12:00"_s, u"Marheinekeplatz 15"_s, u"Bring your own cup"_s},
                       Ink{u"DejaVu Serif"_s, 56, QColor(0x44, 0x2a, 0x14), true},
                       Ink{u"DejaVu Serif"_s, 30, QColor(0x44, 0x2a, 0x14)},
                       QColor(0xfb, 0xf3, 0xe6),
                       QColor(0xf0, 0xdd, 0xc0)},
                      -0.7, 804),
         {},
         {},
         {july(1), QTime(10, 0), u"Coffee Morning"_s, u"Marheinekeplatz 15"_s, {}}});
    return pictures;
}

// In these faces' place a 1 is painted as the letter it is read as: a face whose 1 is
// a plain stroke looks the same.
std::vector<Picture> timesWithStrokeOnes() {
    std::vector<Picture> pictures;
    // Each row spells the time as it was misread, while the record holds the intended time; here
    // "lpm" stands for 13:00.
    pictures.push_back({u"1pm read as lpm"_s,
                        flyerPicture({u"Pottery Class"_s,
                                      {u"Saturday 21 June 2025"_s, u"lpm - 4pm"_s, u"Riverside Studio"_s},
                                      Ink{u"Lato"_s, 58, QColor(0x40, 0x24, 0x10), true},
                                      Ink{u"Lato"_s, 34, QColor(0x40, 0x24, 0x10)},
                                      QColor(0xfb, 0xe9, 0xd0),
                                      QColor(0xfb, 0xe9, 0xd0)}),
                        {},
                        {},
                        {june(21), QTime(13, 0), u"Pottery Class"_s, u"Riverside Studio"_s, {}}});
    // The row "at ..." under the date gives both the title's tail and the place, so the title
    // joins the heading with it.
    pictures.push_back({u"11am read as 1lam"_s,
                        flyerPicture({u"Team lunch"_s,
                                      {u"Friday 13 June 2025, 1lam"_s, u"at Osteria Bella"_s},
                                      Ink{u"Inter"_s, 52, QColor(0x12, 0x12, 0x12), true},
                                      Ink{u"Inter"_s, 30, QColor(0x22, 0x22, 0x22)},
                                      Qt::white,
                                      Qt::white},
                                     1.0, 811),
                        {},
                        {},
                        {june(13), QTime(11, 0), u"Team lunch at Osteria Bella"_s, u"Osteria Bella"_s, {}}});
    // Both times in the range are misread. The record takes the start and has no place.
    pictures.push_back({u"10:15 - 11:15 read with ls"_s,
                        flyerPicture({u"Morning Yoga"_s,
                                      {u"Monday 16 June 2025 · l0:15 - ll:15"_s, u"Bring a mat"_s},
                                      Ink{u"Liberation Sans"_s, 56, QColor(0x0b, 0x4f, 0x6c), true},
                                      Ink{u"Liberation Sans"_s, 30, QColor(0x0b, 0x4f, 0x6c)},
                                      QColor(0xe0, 0xf4, 0xfb),
                                      QColor(0xe0, 0xf4, 0xfb)}),
                        {},
                        {},
                        {june(16), QTime(10, 15), u"Morning Yoga"_s, {}, {}}});
    // Light ink on a dark ground. The row holds two times, doors and film, and the record takes
    // the film's misread one, 21:00.
    pictures.push_back({u"21:00 read as 2l:00"_s,
                        flyerPicture({u"Film Club"_s,
                                      {u"Thursday 19 June 2025"_s, u"Doors 20:30 · Film 2l:00"_s, u"Lumen Cinema"_s},
                                      Ink{u"DejaVu Sans"_s, 56, QColor(0xf0, 0xe6, 0xc8), true},
                                      Ink{u"DejaVu Sans"_s, 30, QColor(0xf0, 0xe6, 0xc8)},
                                      QColor(0x22, 0x1c, 0x30),
                                      QColor(0x22, 0x1c, 0x30)}),
                        {},
                        {},
                        {june(19), QTime(21, 0), u"Film Club"_s, u"Lumen Cinema"_s, {}}});
    // A capital "I" stands for the 1 of an afternoon time, so the record reads it as 13:30. The
    // card is tilted and photographed.
    pictures.push_back({u"1:30 PM read as I:30 PM"_s,
                        flyerPicture({u"Book Club"_s,
                                      {u"Tuesday 17 June 2025, I:30 PM"_s, u"Upstairs at the library"_s},
                                      Ink{u"DejaVu Serif"_s, 56, QColor(0x2b, 0x2b, 0x2b), true},
                                      Ink{u"DejaVu Serif"_s, 30, QColor(0x2b, 0x2b, 0x2b)},
                                      QColor(0xf4, 0xf1, 0xe8),
                                      QColor(0xf4, 0xf1, 0xe8)},
                                     -1.4, 812),
                        {},
                        {},
                        {june(17), QTime(13, 30), u"Book Club"_s, {}, {}}});
    // A vertical bar stands for the 1, so the record reads the time as 12:30.
    pictures.push_back({u"12:30 read as |2:30"_s,
                        flyerPicture({u"Piano Recital"_s,
                                      {u"Sunday 22 June 2025"_s, u"Starts |2:30"_s, u"St Mary's Church"_s},
                                      Ink{u"Liberation Serif"_s, 58, QColor(0x4a, 0x10, 0x24), true},
                                      Ink{u"Liberation Serif"_s, 32, QColor(0x4a, 0x10, 0x24)},
                                      QColor(0xfa, 0xf0, 0xf3),
                                      QColor(0xfa, 0xf0, 0xf3)}),
                        {},
                        {},
                        {june(22), QTime(12, 30), u"Piano Recital"_s, u"St Mary's Church"_s, {}}});
    return pictures;
}

namespace {

// ---------------------------------------------------------------------------------
// A train ticket printed at home: the operator's band, then its lines.

QImage ticketPrint(const QString& operatorName, QColor band, const QStringList& lines, const Ink& ink, double tilt,
                   quint32 seed) {
    // Lays out a 1000 by 700 white ticket: a 90 px band with the operator in 30 px bold white. The
    // first row is then drawn 8 px larger and bold at y 160, so `lines` must not be empty.
    Page page({1000, 700}, Qt::white);
    page.box({0, 0, 1000, 90}, band);
    page.text({40, 60}, operatorName, ink.sized(30).inBold().coloured(Qt::white));
    page.text({40, 160}, lines.front(), ink.sized(ink.pixels + 8).inBold());
    // The remaining rows start at y 215, two sizes apart, for example 40 px for 20 px ink.
    page.lines({40, 215}, lines.mid(1), ink, ink.pixels * 2.0);
    return tilt == 0 ? page.screenshot() : page.photo(tilt, seed);
}

// A small card from a practice: its name, what is booked, when, and the small print.
QImage appointmentCard(const QString& practice, const QString& booked, const QStringList& rest, const Ink& ink,
                       QColor paper, double tilt, quint32 seed) {
    // Lays out a 900 by 520 card that is always photographed, with a 0.3 shadow: the practice 10
    // px larger and bold, and the booking 6 px larger.
    Page page({900, 520}, paper);
    page.text({50, 90}, practice, ink.sized(ink.pixels + 10).inBold());
    page.text({50, 170}, booked, ink.sized(ink.pixels + 6));
    // The small print is 2 px smaller and 1.9 of that size apart, for example 22 px rows 41.8 px
    // apart for 24 px ink.
    page.lines({50, 240}, rest, ink.sized(ink.pixels - 2), (ink.pixels - 2) * 1.9);
    return page.photo(tilt, seed, 0.3);
}

// A sticky note written in a slanted hand, photographed.
QImage stickyNote(const QStringList& lines, const Ink& ink, double tilt, quint32 seed) {
    // A 700 by 700 yellow note whose rows start at y 180, 1.7 sizes apart (78.2 px for 46 px ink).
    // It is always photographed with a light 0.2 shadow.
    Page page({700, 700}, QColor(0xfd, 0xf0, 0x8a));
    page.lines({60, 180}, lines, ink, ink.pixels * 1.7);
    return page.photo(tilt, seed, 0.2);
}

struct Bubble {
    // The bubble's message, drawn in the base ink recoloured for the theme.
    QString text;
    // True puts the bubble at the right in the sender's own colour; false puts it at the left.
    bool mine = false;
    // A time drawn small at the bubble's lower right. It is not the time of any event in the
    // message.
    QString sent;
};

// A phone's chat: the status bar with its clock, the contact's name, and bubbles
// with the time each was sent.
QImage chatScreenshot(const QString& contact, const std::vector<Bubble>& bubbles, const Ink& ink, bool dark) {
    // Each colour has a light and a dark form, chosen by `dark`.
    const QColor ground = dark ? QColor(0x0b, 0x14, 0x1a) : QColor(0xef, 0xea, 0xe2);
    const QColor theirs = dark ? QColor(0x1f, 0x2c, 0x34) : Qt::white;
    const QColor mine = dark ? QColor(0x00, 0x5c, 0x4b) : QColor(0xd9, 0xfd, 0xd3);
    const QColor text = dark ? QColor(0xe9, 0xed, 0xef) : QColor(0x11, 0x1b, 0x21);
    // A 750 by 1334 screen with a 170 px header holding the status clock and the contact's name.
    Page page({750, 1334}, ground);
    page.box({0, 0, 750, 170}, dark ? QColor(0x1f, 0x2c, 0x34) : QColor(0xf6, 0xf6, 0xf6));
    // A fixed status-bar clock. The records below take no time from it.
    page.text({36, 50}, u"9:41"_s, ink.sized(28).inBold().coloured(text));
    page.text({120, 130}, contact, ink.sized(34).inBold().coloured(text));
    double top = 230;
    // Measured with the base ink's font, which is the font the bubble text is drawn in, since
    // coloured changes only the colour.
    const QFontMetricsF metrics(fontOf(ink));
    for (const Bubble& bubble : bubbles) {
        // The bubble is the text's advance plus 150 px: 24 px before the text and the rest at the
        // right for the sent time.
        const double width = metrics.horizontalAdvance(bubble.text) + 150;
        // The sender's own bubbles keep a 30 px margin at the right, so left = 690 - width; the
        // others start 30 px from the left.
        const double left = bubble.mine ? 750 - 30 - width : 30;
        // The bubble is 2.6 sizes tall, for example 72.8 px for 28 px ink, with corners rounded by
        // 18 px.
        page.box({left, top, width, ink.pixels * 2.6}, bubble.mine ? mine : theirs, 18);
        // The text's baseline sits 1.7 sizes below the bubble's top, 47.6 px for 28 px ink.
        page.text({left + 24, top + ink.pixels * 1.7}, bubble.text, ink.coloured(text));
        // The sent time ends 18 px inside the bubble's right edge, 2.2 sizes below its top. It is
        // drawn at two thirds of the size using integer division, so 28 px ink gives 18 px.
        page.textRight({left + width - 18, top + ink.pixels * 2.2}, bubble.sent,
                       ink.sized(ink.pixels * 2 / 3).coloured(QColor(0x8a, 0x96, 0x9c)));
        // Bubbles start 3.6 sizes apart, 100.8 px for 28 px ink, which leaves a 28 px gap under
        // each 72.8 px bubble.
        top += ink.pixels * 3.6;
    }
    return page.screenshot();
}

// A mail as desktop clients show it: the sender's name in bold on top with the time
// it was sent at the right, the subject under it without a label, then the body.
QImage mailWithoutLabels(const QString& sender, const QString& sent, const QString& subject, const QStringList& body,
                         const Ink& ink, QColor paper) {
    // Lays out a 1280 by 800 mail: the sender 4 px larger and bold at y 70, the sent time in grey
    // ending at x 1240 on the same baseline, the subject 1 px larger and bold at y 104, and a grey
    // recipients row at y 134.
    Page page({1280, 800}, paper);
    page.text({40, 70}, sender, ink.sized(ink.pixels + 4).inBold());
    page.textRight({1240, 70}, sent, ink.coloured(QColor(0x80, 0x80, 0x80)));
    page.text({40, 104}, subject, ink.sized(ink.pixels + 1).inBold());
    page.text({40, 134}, u"To: "_s + u"Team Leads"_s, ink.coloured(QColor(0x80, 0x80, 0x80)));
    // The body starts at y 200, 1.8 sizes apart. The subject has no label, so only its place and
    // bold type set it apart.
    page.lines({40, 200}, body, ink, ink.pixels * 1.8);
    return page.screenshot();
}

}  // namespace

// Each record holds the travel day, the departure time, the ticket's first row as the title and
// the departure station as the place.
std::vector<Picture> trainTickets() {
    std::vector<Picture> pictures;
    // Separate rows give the departure and arrival times, and the record takes the departure. A
    // platform number, coach, seat and price add more digits.
    pictures.push_back({u"ice to hamburg"_s,
                        ticketPrint(u"Rail Nord"_s, QColor(0xc8, 0x10, 0x2e),
                                    {u"ICE 578 to Hamburg Hbf"_s, u"Berlin Hbf → Hamburg Hbf"_s,
                                     u"Friday 20 June 2025"_s, u"dep 08:34  Berlin Hbf  platform 12"_s,
                                     u"arr 10:21  Hamburg Hbf"_s, u"Coach 7  Seat 45  Price €59.90"_s},
                                    Ink{u"DejaVu Sans"_s, 20}, 0, 0),
                        {},
                        {},
                        {june(20), QTime(8, 34), u"ICE 578 to Hamburg Hbf"_s, u"Berlin Hbf"_s, {}}});
    // The route row is the title, and the record's place is the station before "to". The "Out:"
    // row carries the day and time, while seat and ticket-number rows add letters and digits.
    pictures.push_back(
        {u"return to bristol"_s,
         ticketPrint(u"Coastline Rail"_s, QColor(0x00, 0x4b, 0x87),
                     {u"London Paddington to Bristol Temple Meads"_s, u"Off-Peak Return · Adult"_s,
                      u"Out: Wed 25 June 2025, 14:32"_s, u"Coach C  Seat 61"_s, u"Ticket no. 7X4Q 2291 0834"_s},
                     Ink{u"Liberation Sans"_s, 21}, 1.1, 901),
         {},
         {},
         {june(25), QTime(14, 32), u"London Paddington to Bristol Temple Meads"_s, u"London Paddington"_s, {}}});
    // One row holds both stations and times split by an arrow, and the record takes the first of
    // each.
    pictures.push_back({u"eurostar to paris"_s,
                        ticketPrint(u"Channel Trains"_s, QColor(0xf2, 0xc1, 0x00),
                                    {u"Eurostar 9014 to Paris Nord"_s, u"Saturday 28 June 2025"_s,
                                     u"London St Pancras 08:01 → Paris Nord 11:20"_s, u"Coach 12  Seat 34  Standard"_s,
                                     u"Booking reference QXT4PL"_s},
                                    Ink{u"Inter"_s, 20}, 0, 0),
                        {},
                        {},
                        {june(28), QTime(8, 1), u"Eurostar 9014 to Paris Nord"_s, u"London St Pancras"_s, {}}});
    // Departure and arrival each have a row of their own with a station and a time. The record
    // takes the first row's, tilted and photographed.
    pictures.push_back({u"regional train to dessau"_s,
                        ticketPrint(u"Regio Ost"_s, QColor(0x3c, 0x8d, 0x2f),
                                    {u"RE 7 to Dessau Hbf"_s, u"Tuesday 1 July 2025"_s, u"Berlin Südkreuz 16:05"_s,
                                     u"Dessau Hbf 17:48"_s, u"2nd class · 1 adult · €24.30"_s},
                                    Ink{u"Lato"_s, 22}, -1.3, 902),
                        {},
                        {},
                        {july(1), QTime(16, 5), u"RE 7 to Dessau Hbf"_s, u"Berlin Südkreuz"_s, {}}});
    return pictures;
}

// Each record takes the booking row as its title and the practice's name as its place, with the
// day and time from the small print.
std::vector<Picture> appointmentCards() {
    std::vector<Picture> pictures;
    // The small print includes a phone number and a number of hours, neither of which is the
    // appointment's time.
    pictures.push_back(
        {u"dentist"_s,
         appointmentCard(u"Smile Dental Clinic"_s, u"Dental check-up"_s,
                         {u"Thursday 26 June 2025 at 9:30"_s, u"If you cannot attend, please call 030 1234567"_s,
                          u"at least 24 hours before."_s},
                         Ink{u"DejaVu Sans"_s, 24, QColor(0x0d, 0x3b, 0x66)}, Qt::white, 1.2, 911),
         {},
         {},
         {june(26), QTime(9, 30), u"Dental check-up"_s, u"Smile Dental Clinic"_s, {}}});
    // The day row names a weekday and a day of the month but no year, while the record holds a
    // full date.
    pictures.push_back(
        {u"physiotherapy"_s,
         appointmentCard(u"Northside Physio"_s, u"Physiotherapy session"_s,
                         {u"Wed 18 June, 16:20"_s, u"Please arrive 10 minutes early."_s,
                          u"If you need to cancel, call us a day ahead."_s},
                         Ink{u"Lato"_s, 26, QColor(0x1e, 0x4d, 0x2b)}, QColor(0xf1, 0xf8, 0xf2), -0.9, 912),
         {},
         {},
         {june(18), QTime(16, 20), u"Physiotherapy session"_s, u"Northside Physio"_s, {}}});
    // A label row, "Your next appointment:", stands above the row with the day and time.
    pictures.push_back(
        {u"blood test"_s,
         appointmentCard(u"Eastside Medical Centre"_s, u"Blood test"_s,
                         {u"Your next appointment:"_s, u"Monday 23 June 2025, 8:45"_s,
                          u"If you are unable to attend, let us know."_s},
                         Ink{u"Liberation Serif"_s, 26, QColor(0x33, 0x33, 0x33)}, QColor(0xfa, 0xf7, 0xf0), 0.7, 913),
         {},
         {},
         {june(23), QTime(8, 45), u"Blood test"_s, u"Eastside Medical Centre"_s, {}}});
    // The day row has no year, and the practice's name contains an ampersand, which the record
    // keeps.
    pictures.push_back(
        {u"haircut"_s,
         appointmentCard(u"Cut & Colour Studio"_s, u"Haircut with Mia"_s,
                         {u"Saturday 14 June, 11:15"_s, u"Cancellations need 24 hours notice."_s},
                         Ink{u"Inter"_s, 25, QColor(0x5a, 0x1f, 0x4a)}, QColor(0xfc, 0xf0, 0xf6), -1.5, 914),
         {},
         {},
         {june(14), QTime(11, 15), u"Haircut with Mia"_s, u"Cut & Colour Studio"_s, {}}});
    return pictures;
}

std::vector<Picture> handwrittenNotes() {
    // The fifth member sets italic, not bold, so a serif face at 46 px leans like a hand in dark
    // blue.
    const Ink hand{u"DejaVu Serif"_s, 46, QColor(0x1a, 0x2a, 0x6c), false, true};
    std::vector<Picture> pictures;
    // The time row names only a weekday, while the record holds a full date. The three rows give
    // the title, the time and the place.
    pictures.push_back({u"lunch"_s,
                        stickyNote({u"Lunch with Tom"_s, u"Fri 12:30"_s, u"Osteria Bella"_s}, hand, 2.5, 921),
                        {},
                        {},
                        {june(13), QTime(12, 30), u"Lunch with Tom"_s, u"Osteria Bella"_s, {}}});
    // A copy of the hand with another face and colour; the size and italic are kept.
    Ink lato = hand;
    lato.family = u"Lato"_s;
    lato.colour = QColor(0x20, 0x20, 0x20);
    // An evening time written as "6pm" becomes 18:00, and there is no place row.
    pictures.push_back({u"call"_s,
                        stickyNote({u"Call mum"_s, u"Sunday 6pm"_s}, lato, -2.0, 922),
                        {},
                        {},
                        {june(15), QTime(18, 0), u"Call mum"_s, {}, {}}});
    Ink liberation = hand;
    liberation.family = u"Liberation Serif"_s;
    liberation.colour = QColor(0x6c, 0x12, 0x12);
    // The last row, a room, becomes the record's place.
    pictures.push_back(
        {u"parents evening"_s,
         stickyNote({u"Parents' evening"_s, u"Thu 19 June, 17:30"_s, u"Room 12"_s}, liberation, 1.5, 923),
         {},
         {},
         {june(19), QTime(17, 30), u"Parents' evening"_s, u"Room 12"_s, {}}});
    return pictures;
}

std::vector<Picture> chatMessages() {
    // A 28 px ink for the bubbles. The clock, the name and the sent times are derived from it with
    // sized and coloured.
    const Ink ink{u"DejaVu Sans"_s, 28};
    std::vector<Picture> pictures;
    // Light theme. The record's time matches "8pm" in the third bubble and not any sent time, and
    // its place is the name after "at".
    pictures.push_back({u"dinner invitation"_s,
                        chatScreenshot(u"Sam Carter"_s,
                                       {{u"Are you free on Friday?"_s, false, u"18:02"_s},
                                        {u"I think so, why?"_s, true, u"18:05"_s},
                                        {u"Dinner at Osteria Bella, 8pm?"_s, false, u"18:06"_s}},
                                       ink, false),
                        {},
                        {},
                        {june(13), QTime(20, 0), u"Dinner at Osteria Bella"_s, u"Osteria Bella"_s, {}},
                        // "Dinner", one word, loses to the reply above it, "I think so, why?".
                        {u"title"_s}});
    // A copy in another face, drawn in the dark theme.
    Ink inter = ink;
    inter.family = u"Inter"_s;
    // The day and the time come from two separate bubbles of the same sender, and the reply
    // carries neither.
    pictures.push_back({u"book club"_s,
                        chatScreenshot(u"Anna Schulz"_s,
                                       {{u"Book club is on Tuesday 17 June"_s, false, u"09:12"_s},
                                        {u"Starts at 7pm, bring snacks"_s, false, u"09:12"_s},
                                        {u"Count me in!"_s, true, u"09:30"_s}},
                                       inter, true),
                        {},
                        {},
                        {june(17), QTime(19, 0), u"Book club"_s, {}, {}}});
    // A copy in another face, drawn in the light theme.
    Ink liberation = ink;
    liberation.family = u"Liberation Sans"_s;
    pictures.push_back({u"football practice"_s,
                        chatScreenshot(u"Coach Dave"_s,
                                       {{u"Football practice moved"_s, false, u"20:41"_s},
                                        {u"Thursday 19 June at 17:00"_s, false, u"20:41"_s},
                                        {u"Thanks, we'll be there"_s, true, u"20:50"_s}},
                                       liberation, false),
                        {},
                        {},
                        {june(19), QTime(17, 0), u"Football practice"_s, {}, {}},
                        // "Football practice moved": the verb stays in the title.
                        {u"title"_s}});
    return pictures;
}

// In each mail the sent time at the top right carries a time that differs from the one in the
// body, and the record takes the body's.
std::vector<Picture> mailsWithoutASubjectLabel() {
    std::vector<Picture> pictures;
    // The body gives a day, a time and a room, and the room becomes the record's place.
    pictures.push_back({u"quarterly review"_s,
                        mailWithoutLabels(u"Priya Raman"_s, u"9 June 2025 at 17:42"_s, u"Quarterly review agenda"_s,
                                          {u"Hi all,"_s, u"let's meet on Thursday 12 June at 15:00 in Room 4.12."_s,
                                           u"Please bring your numbers."_s},
                                          Ink{u"DejaVu Sans"_s, 14}, Qt::white),
                        {},
                        {},
                        {june(12), QTime(15, 0), u"Quarterly review agenda"_s, u"Room 4.12"_s, {}}});
    // The sent row says "Yesterday" with a time. The body's day and time make the record, which
    // has no place.
    pictures.push_back({u"offsite call"_s,
                        mailWithoutLabels(u"Jonas Berg"_s, u"Yesterday, 16:20"_s, u"Offsite planning call"_s,
                                          {u"Hello everyone,"_s, u"can we talk on Monday 16 June at 10:30?"_s,
                                           u"I will send the dial-in details."_s},
                                          Ink{u"Liberation Sans"_s, 15}, QColor(0xf7, 0xf7, 0xf7)),
                        {},
                        {},
                        {june(16), QTime(10, 30), u"Offsite planning call"_s, {}, {}}});
    // The body gives a range of times, and the record takes its start.
    pictures.push_back(
        {u"product demo"_s,
         mailWithoutLabels(
             u"Marco Bianchi"_s, u"Mon 9 June, 08:15"_s, u"Product demo for Harbour Bank"_s,
             {u"Dear all,"_s, u"the demo is on Wednesday 18 June 2025, 14:00 - 15:00."_s, u"Thanks, Marco"_s},
             Ink{u"Inter"_s, 14}, Qt::white),
         {},
         {},
         {june(18), QTime(14, 0), u"Product demo for Harbour Bank"_s, {}, {}}});
    return pictures;
}

// Each poster sets its heading with wider letter spacing on a 1100 by 1400 card.
std::vector<Picture> letterSpacedPosters() {
    std::vector<Picture> pictures;
    Ink spaced{u"Lato"_s, 84, QColor(0xff, 0xf3, 0xd6), true};
    // Letters 24 percent wider apart than the face's normal spacing.
    spaced.spacing = 124;
    // Light ink on a ground that fades between two dark colours, tilted and photographed.
    pictures.push_back({u"open air cinema"_s,
                        flyerPicture({u"Open Air Cinema"_s,
                                      {u"Friday 27 June 2025 · 21:30"_s, u"Volkspark Friedrichshain"_s,
                                       u"Free entry, bring a blanket"_s},
                                      spaced,
                                      Ink{u"Lato"_s, 36, QColor(0xff, 0xf3, 0xd6)},
                                      QColor(0x1b, 0x2a, 0x49),
                                      QColor(0x33, 0x1b, 0x49),
                                      {1100, 1400}},
                                     1.2, 931),
                        {},
                        {},
                        {june(27), QTime(21, 30), u"Open Air Cinema"_s, u"Volkspark Friedrichshain"_s, {}}});
    Ink wide{u"DejaVu Sans"_s, 76, QColor(0x11, 0x11, 0x11), true};
    // Letters 40 percent wider apart, the widest setting here.
    wide.spacing = 140;
    // The heading is in capitals, while the record's title is in mixed case. The ground fades, and
    // the tilt is 0, so this poster stays a plain screenshot.
    pictures.push_back({u"night market"_s,
                        flyerPicture({u"NIGHT MARKET"_s,
                                      {u"Saturday 5 July 2025 · 18:00 - 23:00"_s, u"Markthalle Neun"_s,
                                       u"Street food and live music"_s},
                                      wide,
                                      Ink{u"DejaVu Sans"_s, 34, QColor(0x11, 0x11, 0x11)},
                                      QColor(0xff, 0xc8, 0x3d),
                                      QColor(0xff, 0x9f, 0x1c),
                                      {1100, 1400}}),
                        {},
                        {},
                        {july(5), QTime(18, 0), u"Night Market"_s, u"Markthalle Neun"_s, {}},
                        // The last letter, set wide, is not read.
                        {u"title"_s}});
    Ink serif{u"Liberation Serif"_s, 80, QColor(0x2d, 0x1b, 0x0e), true};
    // Letters 30 percent wider apart on a plain ground, tilted by -1.0 degrees and photographed.
    serif.spacing = 130;
    pictures.push_back({u"summer fete"_s,
                        flyerPicture({u"Summer Fete"_s,
                                      {u"Sunday 13 July 2025, 12:00 - 17:00"_s, u"St Anne's Church"_s,
                                       u"Cakes, games and a tombola"_s},
                                      serif,
                                      Ink{u"Liberation Serif"_s, 36, QColor(0x2d, 0x1b, 0x0e)},
                                      QColor(0xf7, 0xee, 0xd8),
                                      QColor(0xf7, 0xee, 0xd8),
                                      {1100, 1400}},
                                     -1.0, 932),
                        {},
                        {},
                        {july(13), QTime(12, 0), u"Summer Fete"_s, u"St Anne's Church"_s, {}}});
    return pictures;
}

}  // namespace testsupport::samples
