#include "platform/textrecognition/PageLayout.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include "platform/images/QtImages.h"

#include "PicturePainting.h"
#include "Rendering.h"
#include "TestImages.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <future>

using namespace Qt::Literals::StringLiterals;
using platform::TesseractRecognizer;
using platform::TextPiece;
using platform::recognition::PageLayout;
using testsupport::textImage;
namespace samples = testsupport::samples;

namespace {

std::vector<std::pair<QString, QString>> cardRows() {
    return {{u"Event"_s, u"Summer Jazz Night"_s}, {u"Date"_s, u"Friday 18 July 2025"_s},
            {u"Time"_s, u"20:00 - 23:00"_s},     {u"Doors"_s, u"19:30"_s},
            {u"Venue"_s, u"The Blue Room"_s},     {u"Address"_s, u"12 Harbour Street"_s},
            {u"Seat"_s, u"K14"_s},                {u"Row"_s, u"6"_s},
            {u"Gate"_s, u"B22"_s},                {u"Order"_s, u"#88213"_s},
            {u"Price"_s, u"EUR 35.00"_s},         {u"Host"_s, u"Dana Whitfield"_s}};
}

class Recognition : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::missingFontFamilies(), QStringList()); }

    std::vector<TextPiece> read(const QImage& image) const {
        auto result = recognizer.recognize(platform::images::fromQImage(image));
        EXPECT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
        return std::get<std::vector<TextPiece>>(result);
    }
    static QStringList texts(const std::vector<TextPiece>& pieces) {
        QStringList result;
        for (const TextPiece& piece : pieces)
            result.append(piece.text);
        return result;
    }

    TesseractRecognizer recognizer;
};

TEST_F(Recognition, SmallAndLargeScreenText) {
    const QStringList found = texts(read(textImage({{u"Team offsite"_s, 20, true},
                                                    {u"Thursday 19 June 2025, 14:00 - 15:30"_s, 13},
                                                    {u"Join at https://zoom.us/j/94812345678"_s, 13}})));
    EXPECT_TRUE(found.contains(u"Team offsite"_s)) << found.join(u'|').toStdString();
    EXPECT_TRUE(found.contains(u"Thursday 19 June 2025, 14:00 - 15:30"_s)) << found.join(u'|').toStdString();
    // Read at its own size, 13 px text gave "z00m.us".
    EXPECT_TRUE(found.contains(u"Join at https://zoom.us/j/94812345678"_s)) << found.join(u'|').toStdString();
}

// A link's letters come back each with how the engine read it: off a glyph, how surely,
// and, where it read the link's row twice, whether both readings hold it alike.
TEST_F(Recognition, EachLetterComesBackWithHowTheEngineReadIt) {
    const std::vector<TextPiece> pieces = read(textImage({{u"Join at https://zoom.us/j/94812345678"_s, 13},
                                                          {u"Thursday 19 June 2025"_s, 13}}));
    ASSERT_FALSE(pieces.empty());
    for (const TextPiece& piece : pieces) {
        ASSERT_EQ(static_cast<qsizetype>(piece.letters.size()), piece.text.size()) << piece.text.toStdString();
        for (qsizetype i = 0; i < piece.text.size(); ++i)
            EXPECT_EQ(piece.letters[static_cast<size_t>(i)].fromGlyph, piece.text[i] != u' ') << piece.text.toStdString();
    }
}

// Random letters alone on a row are read unsurely ("Vqzt" as "Vazt" at 33) and left out
// as grain would be; under a link's row they are what tells that the link goes on.
TEST_F(Recognition, ALinksEndWrappedOntoARowOfItsOwnComesBackHoweverUnsurelyRead) {
    struct Wrapped {
        QString family;
        int pixels;
        QString link, end;
    };
    const QString teams = u"https://teams.microsoft.com/meet/21345678901?p=voY1VT"_s;
    // A monospaced face's link is read with spaces inside it ("https: //usO6web. zoom. us/j/…
    // ? pwd=…") and its end's slashed zero as an "@".
    for (const Wrapped& wrapped :
         {Wrapped{u"Lato"_s, 16, teams, u"Vqzt"_s}, Wrapped{u"Inter"_s, 14, teams, u"Vqzt"_s},
          Wrapped{u"DejaVu Sans Mono"_s, 13, u"https://us06web.zoom.us/j/87654321098?pwd=WWZ4SGNWUUg0WGE"_s,
                  u"0Z0ZVSHVR"_s}}) {
        const QString& family = wrapped.family;
        QImage page = samples::blank(QSize(640, 130), Qt::white);
        {
            QPainter painter(&page);
            const QFont face = samples::face(family, wrapped.pixels);
            const QColor ink(0x20, 0x21, 0x24);
            samples::write(painter, 15, 25, u"Join the meeting:"_s, face, ink);
            samples::write(painter, 15, 47, wrapped.link, face, ink);
            samples::write(painter, 15, 69, wrapped.end, face, ink);
            samples::write(painter, 15, 99, u"Meeting ID: 851 2345 6789"_s, face, ink);
        }
        const std::vector<TextPiece> pieces = read(page);
        const QStringList found = texts(pieces);
        const auto link = std::find_if(pieces.cbegin(), pieces.cend(),
                                       [](const TextPiece& piece) { return piece.text.contains(u"?p"_s) || piece.text.contains(u"pwd="_s); });
        const auto meeting = std::find_if(pieces.cbegin(), pieces.cend(),
                                          [](const TextPiece& piece) { return piece.text.startsWith(u"Meeting"_s); });
        ASSERT_TRUE(link != pieces.cend() && meeting != pieces.cend()) << found.join(u'|').toStdString();
        EXPECT_TRUE(std::any_of(pieces.cbegin(), pieces.cend(), [&](const TextPiece& piece) {
            return piece.box.top() < link->box.top() && piece.box.top() > meeting->box.top();
        })) << family.toStdString() << ": " << found.join(u'|').toStdString();
    }
}

// A poster's stamp set so tight in a heavy face that its letters touch: the engine reads it
// as one word, or as a weekday apart from the rest, each part alone no date; or, its letters
// one blot that nearly fills the line read alone, as nothing at all.
TEST_F(Recognition, AStampSetSoTightThatItsLettersTouchIsRead) {
    struct Poster {
        QFont::Weight weight;
        int pixels;
        int spacing;
        QColor ground;
        QString stamp;
        QStringList read;  // in one line, its spaces left out
    };
    for (const Poster& poster : {Poster{QFont::Bold, 70, -9, QColor(0xfd, 0xf8, 0xee), u"SAT 16 JAN · 11:00"_s, {u"SAT16JAN"_s, u"11:00"_s}},
                                 Poster{QFont::Black, 64, -11, QColor(0xf2, 0xf6, 0xfb), u"7 FEB 2027"_s, {u"7FEB2027"_s}}}) {
        QImage image = samples::blank(QSize(1200, 700), poster.ground);
        {
            QPainter painter(&image);
            samples::write(painter, 60, 180, u"Vinyl Fair"_s, samples::face(u"Inter"_s, 96, true), QColor(0x11, 0x11, 0x11));
            QFont stamp = samples::face(u"Inter"_s, poster.pixels);
            stamp.setWeight(poster.weight);
            stamp.setLetterSpacing(QFont::AbsoluteSpacing, poster.spacing);
            samples::write(painter, 60, 320, poster.stamp, stamp, QColor(0x0b, 0x3d, 0x6b));
            samples::write(painter, 60, 450, u"Market Hall"_s, samples::face(u"Inter"_s, 48), QColor(0x11, 0x11, 0x11));
            samples::write(painter, 60, 560, u"Tickets at the door"_s, samples::face(u"Inter"_s, 36), QColor(0x55, 0x55, 0x55));
        }
        const QStringList found = texts(read(image));
        const QString joined = found.join(u'|');
        EXPECT_TRUE(std::any_of(found.cbegin(), found.cend(), [&](QString line) {
            line.remove(u' ');
            return std::all_of(poster.read.cbegin(), poster.read.cend(), [&](const QString& part) { return line.contains(part); });
        })) << poster.spacing << " " << joined.toStdString();
        EXPECT_TRUE(found.contains(u"Market Hall"_s)) << joined.toStdString();
    }
}

TEST_F(Recognition, TextOnATransparentGroundIsReadAsOnWhitePaper) {
    QImage clear(640, 200, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QPainter painter(&clear);
    testsupport::paintLines(painter, {{u"Harbour House"_s, 24, true}}, QColor(0x11, 0x11, 0x11));
    painter.end();
    // Dark ink over nothing: taken as it is, the page is black on black.
    EXPECT_TRUE(texts(read(clear)).contains(u"Harbour House"_s)) << texts(read(clear)).join(u'|').toStdString();
}

TEST_F(Recognition, BoxesAreFractionsOfTheImageFromItsLowerLeftCorner) {
    QImage image = textImage({{u"Upper"_s, 20}}, {640, 480});
    testsupport::paintText(image, {480, 440}, u"Lower"_s);
    const auto pieces = read(image);
    ASSERT_EQ(texts(pieces), (QStringList{u"Upper"_s, u"Lower"_s}));
    const QRectF upper = pieces[0].box;
    const QRectF lower = pieces[1].box;
    EXPECT_NEAR(upper.left(), 40.0 / 640, 0.01);
    EXPECT_GT(upper.top(), 0.85);
    EXPECT_LT(upper.bottom(), 0.95);
    EXPECT_NEAR(upper.height(), 15.0 / 480, 0.01);
    EXPECT_GT(lower.left(), 0.7);
    EXPECT_LT(lower.top(), 0.1);
}

TEST_F(Recognition, ALabelAndAValueFarApartAreTwoPieces) {
    QImage image = textImage({}, {800, 200});
    testsupport::paintText(image, {40, 100}, u"Gate"_s);
    testsupport::paintText(image, {600, 100}, u"B22"_s);
    EXPECT_EQ(texts(read(image)), (QStringList{u"Gate"_s, u"B22"_s}));
}

TEST_F(Recognition, LightTextOnADarkGround) {
    const QImage dark = textImage({{u"Dark mode reading"_s, 20}}, {640, 200}, Qt::white, QColor(0x1e, 0x1e, 0x1e));
    EXPECT_EQ(texts(read(dark)), QStringList{u"Dark mode reading"_s});
}

// A calendar's card: a filled join button with its light label, and the meeting's address
// in grey on the page beside it, on one row.
TEST_F(Recognition, ARowBesideAFilledButtonIsReadOnBothSidesOfIt) {
    for (const auto& [fill, size] : {std::pair{QColor(0x1a, 0x73, 0xe8), 15}, std::pair{QColor(0x5b, 0x5f, 0xc7), 14},
                                     std::pair{QColor(0x0b, 0x5c, 0xff), 16}}) {
        QImage image = textImage({{u"Weekly design review"_s, 24}}, {1000, 400}, QColor(0x3c, 0x40, 0x43), Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRect(60, 170, 270, 44), 6, 6);
        }
        testsupport::paintText(image, {84, 199}, u"Join with Google Meet"_s, size, Qt::white);
        testsupport::paintText(image, {350, 199}, u"meet.google.com/xqz-abcd-efg"_s, size, QColor(0x70, 0x75, 0x7a));
        const QString all = texts(read(image)).join(u' ');
        EXPECT_TRUE(all.contains(u"Join with Google Meet"_s)) << all.toStdString();
        EXPECT_TRUE(all.contains(u"meet.google.com/xqz-abcd-efg"_s)) << all.toStdString();
    }
}

// A phone's chat in dark mode: the link sits in a bubble of the app's colour, which the
// layout took for a picture together with the text on it. Bubbles of several colours, text
// of several faces and sizes.
TEST_F(Recognition, TheRowsOfAChatsColouredBubbleAreRead) {
    struct Bubble {
        QColor ground, fill, ink;
        QString family;
        int size;
    };
    for (const Bubble& bubble :
         {Bubble{QColor(0x0b, 0x14, 0x1a), QColor(0x00, 0x5c, 0x4b), QColor(0xe9, 0xed, 0xef), u"Lato"_s, 15},
          Bubble{QColor(0x12, 0x12, 0x12), QColor(0x5b, 0x5f, 0xc7), QColor(0xf2, 0xf2, 0xf2), u"DejaVu Sans"_s, 14},
          Bubble{QColor(0x1f, 0x1f, 0x1f), QColor(0x8a, 0x3f, 0x1c), Qt::white, u"Liberation Sans"_s, 17}}) {
        QImage image(720, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(bubble.ground);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x2c, 0x33));
        painter.drawRoundedRect(QRect(24, 80, 260, 62), 12, 12);
        painter.setBrush(bubble.fill);
        painter.drawRoundedRect(QRect(300, 170, 400, 62), 12, 12);
        const QColor time(0x86, 0x96, 0xa0);
        samples::write(painter, 110, 50, u"Ana Costa"_s, samples::face(bubble.family, 22), Qt::white);
        samples::write(painter, 38, 110, u"Call at 16:30 today?"_s, samples::face(bubble.family, 15), bubble.ink);
        samples::write(painter, 230, 134, u"14:10"_s, samples::face(bubble.family, 11), time);
        samples::write(painter, 314, 198, u"sure, meet.google.com/xqz-abcd-efg"_s,
                       samples::face(bubble.family, bubble.size), bubble.ink);
        samples::write(painter, 640, 224, u"14:12"_s, samples::face(bubble.family, 11), time);
        painter.end();
        const QString all = texts(read(image)).join(u'|');
        EXPECT_TRUE(all.contains(u"meet.google.com/xqz-abcd-efg"_s))
            << bubble.fill.name().toStdString() << ": " << all.toStdString();
    }
}

// One message of a chat, on its bubble, with the time it came at.
struct Message {
    QRect bubble;
    QPoint at;
    QString text;
    int pixels;
    QPoint timeAt = {};
    QString time = {};
};

// A chat in dark mode: its header on a bar, a message received on a grey bubble and one
// sent on a green one, in Lato.
QImage darkChat(QSize size, QImage::Format format, const Message& received, const Message& sent) {
    QImage chat(size, format);
    chat.fill(QColor(0x0b, 0x14, 0x1a));
    QPainter painter(&chat);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x2c, 0x33));
    painter.drawRect(QRect(0, 0, 720, 110));
    painter.drawRoundedRect(received.bubble, 12, 12);
    painter.setBrush(QColor(0x00, 0x5c, 0x4b));
    painter.drawRoundedRect(sent.bubble, 12, 12);
    samples::write(painter, 110, 70, u"Ana Costa"_s, samples::face(u"Lato"_s, 22), Qt::white);
    for (const Message* message : {&received, &sent}) {
        samples::write(painter, message->at.x(), message->at.y(), message->text, samples::face(u"Lato"_s, message->pixels),
                       QColor(0xe9, 0xed, 0xef));
        if (!message->time.isEmpty())
            samples::write(painter, message->timeAt.x(), message->timeAt.y(), message->time, samples::face(u"Lato"_s, 11),
                           QColor(0x86, 0x96, 0xa0));
    }
    painter.end();
    return chat;
}

// A chat in dark mode whose every row stands on a bar or a bubble of its own colour, in
// small text: the layout finds no line on the page at all.
TEST_F(Recognition, AChatWhoseEveryRowStandsOnABubbleIsRead) {
    const QImage image = darkChat(
        {720, 1280}, QImage::Format_ARGB32_Premultiplied,
        {QRect(24, 170, 330, 58), {38, 198}, u"Quick sync? meet.google.com/pko-wrtn-bsq"_s, 13, {298, 218}, u"17:40"_s},
        {QRect(560, 250, 136, 58), {574, 278}, u"joining"_s, 13});
    const QString all = texts(read(image)).join(u'|');
    EXPECT_TRUE(all.contains(u"meet.google.com/pko-wrtn-bsq"_s)) << all.toStdString();
}

// A phone's photo of a dark chat, a little askew even when turned straight: the box the
// layout puts round the bubble holds some of the ground round it, and its rows are read.
TEST_F(Recognition, TheRowsOfAPhotographedChatsBubbleAreRead) {
    const QImage chat = darkChat(
        {720, 700}, QImage::Format_RGB32,
        {QRect(24, 170, 290, 67), {38, 198}, u"Are you free at 15:00?"_s, 19, {258, 227}, u"13:20"_s},
        {QRect(306, 259, 390, 67), {320, 287}, u"yes: meet.google.com/xqz-abcd-efg"_s, 19, {640, 316}, u"13:22"_s});
    for (const double degrees : {2.5, -2.0}) {
        const QImage photo = samples::turned(chat, degrees, QColor(0x0b, 0x14, 0x1a));
        const QString all = texts(read(samples::photographed(photo, 12, 67))).join(u'|');
        EXPECT_TRUE(all.contains(u"meet.google.com/xqz-abcd-efg"_s)) << degrees << ": " << all.toStdString();
    }
}

// A phone's chat whose sent bubble shows its white letters only apart from their own
// blue (gone in the grey the page is read in), beside round avatars: neither the bare
// bubble nor an avatar is read as letters, and every row of the received message is.
TEST_F(Recognition, ABubbleOrAnAvatarWithoutVisibleTextIsReadAsNothing) {
    struct Chat {
        bool dark;
        QColor sent, avatar;
    };
    const QStringList received{u"Training moved to"_s, u"Wednesday 16 December"_s, u"at 18:00 in the sports hall"_s};
    for (const Chat& chat : {Chat{true, QColor(0x0a, 0x84, 0xff), QColor()},
                             Chat{true, QColor(0x0a, 0x84, 0xff), QColor(0xff, 0x95, 0x00)},
                             Chat{false, QColor(0x0a, 0x7c, 0xff), QColor(0xaf, 0x52, 0xde)}}) {
        QImage image(750, 1334, QImage::Format_RGB32);
        image.fill(chat.dark ? Qt::black : Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(chat.dark ? QColor(0x26, 0x26, 0x29) : QColor(0xe9, 0xe9, 0xeb));
        const int left = chat.avatar.isValid() ? 90 : 40;
        painter.drawRoundedRect(QRect(left, 240, 480, 138), 18, 18);
        if (chat.avatar.isValid()) {
            painter.setBrush(chat.avatar);
            painter.drawEllipse(QPoint(56, 356), 22, 22);
        }
        painter.setBrush(chat.sent);
        painter.drawRoundedRect(QRectF(249.5, 433.5, 461, 63), 18, 18);
        const QColor ink = chat.dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x11, 0x11, 0x11);
        const QColor grey(0x8e, 0x8e, 0x93);
        samples::write(painter, 40, 42, u"10:05"_s, samples::face(u"Inter"_s, 26, true), ink);
        samples::write(painter, 300, 130, u"Coach Ben"_s, samples::face(u"Inter"_s, 30, true), ink);
        samples::write(painter, 280, 210, u"Yesterday 18:40"_s, samples::face(u"Inter"_s, 21), grey);
        for (int i = 0; i < received.size(); ++i)
            samples::write(painter, left + 22, 282 + 38 * i, received[i], samples::face(u"Inter"_s, 27), ink);
        samples::write(painter, 280, 404, u"Today 10:04"_s, samples::face(u"Inter"_s, 21), grey);
        samples::write(painter, 272, 476, u"Thanks coach!"_s, samples::face(u"Inter"_s, 27), Qt::white);
        painter.end();
        const QStringList found = texts(read(image));
        const QString all = found.join(u' ');
        for (const QString& row : received)
            EXPECT_TRUE(all.contains(row)) << chat.dark << ": " << found.join(u'|').toStdString();
        const QString painted = received.join(u' ') + u" 10:05 Coach Ben Yesterday 18:40 Today 10:04 Thanks coach!"_s;
        for (const QString& word : all.split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(painted.contains(word)) << chat.dark << ": " << word.toStdString() << " in "
                                                << found.join(u'|').toStdString();
    }
}

// The same card photographed at a slant: the button's soft edge and the grain round it
// made the layout take the address beside it for part of a picture.
TEST_F(Recognition, TheAddressBesideAButtonOfAPhotographedCardIsRead) {
    for (const auto& [fill, degrees] :
         {std::pair{QColor(0x1a, 0x73, 0xe8), -2.0}, std::pair{QColor(0x2d, 0x8c, 0x3c), 2.5}}) {
        QImage card = textImage({{u"Weekly design review"_s, 24}}, {1000, 560}, QColor(0x3c, 0x40, 0x43), Qt::white);
        {
            QPainter painter(&card);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRect(60, 170, 270, 44), 6, 6);
            samples::write(painter, 84, 199, u"Join with Google Meet"_s, samples::face(u"DejaVu Sans"_s, 15, true),
                           Qt::white);
            samples::write(painter, 350, 199, u"meet.google.com/xqz-abcd-efg"_s, samples::face(u"DejaVu Sans"_s, 17),
                           QColor(0x70, 0x75, 0x7a));
        }
        const QImage photo = samples::turned(card, degrees, Qt::white);
        const QString all = texts(read(samples::photographed(photo, 12, 73))).join(u'|');
        EXPECT_TRUE(all.contains(u"meet.google.com/xqz-abcd-efg"_s)) << degrees << ": " << all.toStdString();
    }
}

// A phone's photo of an invitation, turned a few degrees either way: each sloping row is
// read whole, as on the page held straight.
TEST_F(Recognition, ARowOfAPagePhotographedAskewIsReadWhole) {
    const QImage page = textImage({{u"Sprint planning"_s, 22},
                                   {u"Hi all, let us plan the next sprint together."_s, 18},
                                   {u"When: Wednesday 17 June 2026 10:00 - 11:00 (CEST)"_s, 18},
                                   {u"Join: https://us02web.zoom.us/j/85123456789"_s, 18},
                                   {u"Meeting ID: 851 2345 6789"_s, 18}},
                                  {1100, 420});
    for (const double degrees : {3.5, -3.0}) {
        const QImage photo = samples::turned(page, degrees, QColor(0xfb, 0xfb, 0xfb));
        const QStringList found = texts(read(photo));
        const auto holds = [&found](const QString& part) {
            return std::any_of(found.cbegin(), found.cend(), [&part](const QString& text) { return text.contains(part); });
        };
        EXPECT_TRUE(holds(u"Wednesday 17 June 2026 10:00 - 11:00"_s)) << degrees << ": " << found.join(u'|').toStdString();
        EXPECT_TRUE(holds(u"web.zoom.us/j/85123456789"_s)) << degrees << ": " << found.join(u'|').toStdString();
    }
}

// A phone's photo of a dark screen's card: grey text on a dark, grainy ground beside a
// bright title and a filled button. Turned straight and enlarged, the grey text's strokes
// come out far fainter than the title's, and the layout broke its rows into specks read
// as "1 a 1"; each row with a date, a time or digits comes back whole.
TEST_F(Recognition, GreyTextOfAPhotographedDarkCardIsReadWhole) {
    struct Card {
        QString family;
        QColor ground, muted, button;
        double degrees;
        quint32 seed;
    };
    for (const Card& card : {Card{u"DejaVu Sans"_s, QColor(0x20, 0x21, 0x24), QColor(0x9a, 0xa0, 0xa6),
                                  QColor(0x8a, 0xb4, 0xf8), -3.0, 529},
                             Card{u"Lato"_s, QColor(0x18, 0x18, 0x18), QColor(0x8c, 0x8c, 0x8c),
                                  QColor(0x2d, 0x8c, 0x3c), 2.5, 601}}) {
        QImage screen = samples::blank({1000, 560}, card.ground);
        {
            QPainter painter(&screen);
            painter.setRenderHint(QPainter::Antialiasing);
            samples::write(painter, 60, 80, u"Weekly design review"_s, samples::face(card.family, 24),
                           QColor(0xe8, 0xea, 0xed));
            samples::write(painter, 60, 120, u"Thursday, 18 June 2026 \u00b7 14:30 \u2013 15:15"_s,
                           samples::face(card.family, 15), card.muted);
            painter.setPen(Qt::NoPen);
            painter.setBrush(card.button);
            painter.drawRoundedRect(QRect(60, 170, 270, 44), 6, 6);
            samples::write(painter, 84, 199, u"Join meeting"_s, samples::face(card.family, 15, true), Qt::white);
            samples::write(painter, 60, 270, u"Join by phone"_s, samples::face(card.family, 15),
                           QColor(0xe8, 0xea, 0xed));
            samples::write(painter, 60, 300, u"(GB) +44 20 3873 7654  PIN: 412 778 391#"_s,
                           samples::face(card.family, 14), card.muted);
        }
        QImage photo = samples::blank(screen.size(), card.ground);
        {
            QPainter painter(&photo);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(photo.width() / 2.0, photo.height() / 2.0);
            painter.rotate(card.degrees);
            painter.translate(-photo.width() / 2.0, -photo.height() / 2.0);
            painter.drawImage(0, 0, screen);
        }
        // The lens's softness.
        photo = photo.scaled(photo.size() * 0.8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QStringList found = texts(read(samples::photographed(photo, 24, card.seed)));
        const auto holds = [&found](const QString& part) {
            return std::any_of(found.cbegin(), found.cend(), [&part](const QString& text) { return text.contains(part); });
        };
        const std::string all = QString(card.family + u": "_s + found.join(u'|')).toStdString();
        EXPECT_TRUE(holds(u"18 June 2026"_s)) << all;
        EXPECT_TRUE(holds(u"14:30"_s)) << all;
        EXPECT_TRUE(holds(u"3873 7654"_s)) << all;
    }
}

// A phone's photo of a mail's head in the corner of a large light screen, the rest of it
// bare grain: the layout looks only round its text, and that holds its grey lines as well
// as its dark ones, and the one line alone far below them.
TEST_F(Recognition, TheFewLinesOfALightPhotoMostlyBareAreAllRead) {
    QImage screen = samples::blank({1400, 900}, QColor(0xf4, 0xf4, 0xf4));
    {
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        samples::write(painter, 60, 80, u"Quarterly planning"_s, samples::face(u"DejaVu Sans"_s, 18, true),
                       QColor(0x20, 0x20, 0x20));
        samples::write(painter, 60, 115, u"When: Tuesday, 15 December 2026 14:00-15:00"_s,
                       samples::face(u"DejaVu Sans"_s, 14), QColor(0x20, 0x20, 0x20));
        samples::write(painter, 60, 145, u"Sent from the office on Monday 14 December"_s,
                       samples::face(u"DejaVu Sans"_s, 14), QColor(0x88, 0x88, 0x88));
        samples::write(painter, 60, 400, u"Where: Room Elbe"_s, samples::face(u"DejaVu Sans"_s, 14),
                       QColor(0x20, 0x20, 0x20));
    }
    const QStringList found = texts(read(samples::photographed(screen, 4, 92, 85)));
    const auto holds = [&found](const QString& part) {
        return std::any_of(found.cbegin(), found.cend(), [&part](const QString& text) { return text.contains(part); });
    };
    for (const QString& part : {u"Quarterly planning"_s, u"15 December 2026 14:00-15:00"_s,
                                u"Monday 14 December"_s, u"Room Elbe"_s})
        EXPECT_TRUE(holds(part)) << part.toStdString() << " in " << found.join(u'|').toStdString();
}

// A phone's photo of a receipt on a dark table: turned dark on light, the sheet is a mass
// of ink, and the layout looks round it alone; that holds every line of its print, the
// last one far below the others at its foot as well.
TEST_F(Recognition, EveryLineOfALightSheetOnADarkTableIsRead) {
    QImage photo = samples::blank({1200, 1600}, QColor(0x6a, 0x4e, 0x34));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(600, 800);
        painter.rotate(3);
        painter.fillRect(QRect(-260, -620, 520, 1240), QColor(0xf2, 0xf0, 0xea));
        const QColor ink(0x20, 0x20, 0x20);
        samples::write(painter, -210, -540, u"CORNER CAFE"_s, samples::face(u"Liberation Mono"_s, 30), ink);
        samples::write(painter, -210, -470, u"11/12/2026 09:42"_s, samples::face(u"Liberation Mono"_s, 22), ink);
        samples::write(painter, -210, -400, u"TOTAL 5.60"_s, samples::face(u"Liberation Mono"_s, 22), ink);
        samples::write(painter, -210, 560, u"Returns until 24 December 2026"_s,
                       samples::face(u"Liberation Mono"_s, 20), ink);
    }
    const QStringList found = texts(read(samples::photographed(photo, 12, 93, 85)));
    const auto holds = [&found](const QString& part) {
        return std::any_of(found.cbegin(), found.cend(), [&part](const QString& text) { return text.contains(part); });
    };
    for (const QString& part : {u"CORNER CAFE"_s, u"11/12/2026 09:42"_s, u"5.60"_s, u"24 December 2026"_s})
        EXPECT_TRUE(holds(part)) << part.toStdString() << " in " << found.join(u'|').toStdString();
}

TEST_F(Recognition, NoTextIsNoPiecesAndNoFailure) {
    EXPECT_TRUE(read(textImage({}, {640, 480})).empty());
    EXPECT_TRUE(read(textImage({}, {4, 4})).empty());
    EXPECT_TRUE(read(QImage()).empty());
}

TEST_F(Recognition, RecognitionsOnTwoThreadsAtOnceReadAlike) {
    const QImage image = textImage({{u"Doors open 19:30"_s, 20}, {u"The Blue Room"_s, 13}}, {640, 300});
    const std::vector<TextPiece> alone = read(image);
    auto first = std::async(std::launch::async, [&] { return read(image); });
    auto second = std::async(std::launch::async, [&] { return read(image); });
    EXPECT_EQ(first.get(), alone);
    EXPECT_EQ(second.get(), alone);
}

// A ticket's card of grey labels and dark values, rows close together: the page was
// once cut into bands between rows, and a band of three rows lost its short values.
QImage labelValueCard() {
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xfb, 0xfb, 0xfb));
    QPainter painter(&image);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(13);
    painter.setFont(font);
    int baseline = 40;
    for (const auto& [label, value] : cardRows()) {
        baseline += 15;
        painter.setPen(QColor(0x88, 0x88, 0x88));
        painter.drawText(40, baseline, label);
        painter.setPen(QColor(0x11, 0x11, 0x11));
        painter.drawText(420, baseline, value);
    }
    return image;
}

TEST_F(Recognition, EveryRowOfATightLabelAndValueCardComesBack) {
    QStringList expected;
    for (const auto& [label, value] : cardRows())
        expected << label << value;
    for (const int readers : {1, 4}) {
        const TesseractRecognizer reader(readers);
        auto result = reader.recognize(platform::images::fromQImage(labelValueCard()));
        ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
        QStringList found = texts(std::get<std::vector<TextPiece>>(result));
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected) << readers << " readers";
    }
}

// However many a recognition reads with, two made at a time: as many as it reads with are
// made, no more, and they serve the first image.
TEST_F(Recognition, EnginesMadeAheadServeTheFirstImage) {
    for (const int readers : {1, 2, 3}) {
        const TesseractRecognizer fresh(readers);
        QString error;
        EXPECT_TRUE(fresh.prepareEngines(&error)) << error.toStdString();
        EXPECT_EQ(fresh.idleEngines(), readers);
        EXPECT_EQ(fresh.prepareEngines(&error), true);
        EXPECT_EQ(fresh.idleEngines(), readers);
        const auto result =
            fresh.recognize(platform::images::fromQImage(textImage({{u"Doors open 19:30"_s, 20}}, {640, 200})));
        ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
        EXPECT_EQ(texts(std::get<std::vector<TextPiece>>(result)), QStringList{u"Doors open 19:30"_s});
        EXPECT_EQ(fresh.idleEngines(), readers);
    }
}

// The reader makes its engines two at a time on threads of their own as it starts; the photo
// that started it comes meanwhile. Its reading waits for no more than the first engine and
// makes none beyond those being made.
TEST_F(Recognition, ARecognitionOnAnotherThreadThanTheEnginesBeingMadeTakesThemAsTheyCome) {
    const TesseractRecognizer fresh(3);
    std::future<bool> preparing = std::async(std::launch::async, [&fresh] { return fresh.prepareEngines(nullptr); });
    const auto result = fresh.recognize(platform::images::fromQImage(textImage({{u"Doors open 19:30"_s, 20}}, {640, 200})));
    EXPECT_TRUE(preparing.get());
    ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
    EXPECT_EQ(texts(std::get<std::vector<TextPiece>>(result)), QStringList{u"Doors open 19:30"_s});
    EXPECT_EQ(fresh.idleEngines(), 3);
}

TEST_F(Recognition, RecognitionsOverlappingOnThreeThreadsLeaveOnlyOneRecognitionsEnginesAndAStopEndsEarly) {
    const TesseractRecognizer reader(2);
    const auto image = platform::images::fromQImage(labelValueCard());
    std::vector<std::future<platform::RecognitionResult>> running;
    for (int i = 0; i < 3; ++i)
        running.push_back(std::async(std::launch::async, [&] { return reader.recognize(image); }));
    for (auto& one : running)
        one.get();
    EXPECT_LE(reader.idleEngines(), 2);

    std::stop_source stop;
    stop.request_stop();
    const auto stopped = reader.recognize(image, stop.get_token());
    ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(stopped));
    EXPECT_TRUE(std::get<std::vector<TextPiece>>(stopped).empty());
}

QImage grayLines(const std::vector<std::pair<int, int>>& inkRows, int height = 200) {
    QImage image(100, height, QImage::Format_Grayscale8);
    image.fill(240);
    for (const auto& [top, bottom] : inkRows) {
        for (int y = top; y < bottom; ++y)
            std::fill_n(image.scanLine(y) + 10, 50, uchar(20));
    }
    return image;
}

TEST(PageLayoutOfInk, RunsOfInkAndTheHeightOfSmallLines) {
    const PageLayout layout = PageLayout::of(grayLines({{10, 22}, {30, 42}, {50, 62}, {70, 90}, {120, 132}}));
    EXPECT_EQ(layout.inkRuns(), (std::vector<PageLayout::Run>{{10, 22}, {30, 42}, {50, 62}, {70, 90}, {120, 132}}));
    EXPECT_EQ(layout.smallLineHeight(), 12);
    EXPECT_FALSE(layout.isDark());
}

// The lightness of a deep pink is a grey just under the middle; of a hot pink, just
// over it. White text on either is light text, and so is light text on a card lying
// on a darker table, whose edges are no letters.
TEST(PageLayoutOfInk, InkLighterThanItsGroundIsLightTextWhateverTheGroundsTone) {
    for (const int ground : {120, 168}) {
        QImage page = grayLines({{40, 60}, {80, 100}});
        page.fill(uchar(ground));
        for (int y = 40; y < 100; y += 6)
            std::fill_n(page.scanLine(y) + 20, 4, uchar(255));
        EXPECT_TRUE(PageLayout::hasLightInk(page, ground)) << ground;
        EXPECT_TRUE(PageLayout::of(page).isDark()) << ground;
    }
    QImage card(300, 200, QImage::Format_Grayscale8);
    card.fill(uchar(55));
    for (int y = 20; y < 180; ++y)
        std::fill_n(card.scanLine(y) + 30, 240, uchar(168));
    for (int y = 60; y < 140; y += 3) {
        for (int x = 50; x < 250; x += 9)
            std::fill_n(card.scanLine(y) + x, 3, uchar(250));
    }
    EXPECT_TRUE(PageLayout::hasLightInk(card, 168));
    EXPECT_FALSE(PageLayout::hasLightInk(grayLines({{10, 22}, {30, 42}}), 240));
}

TEST(PageLayoutOfInk, ThinRulesAreNoTextAndABlankPageHasNoInk) {
    const PageLayout ruled = PageLayout::of(grayLines({{10, 11}, {40, 58}, {100, 102}}));
    EXPECT_EQ(ruled.smallLineHeight(), 18);
    const PageLayout blank = PageLayout::of(grayLines({}));
    EXPECT_FALSE(blank.hasInk());
}

// The look for any ink that stops at the first row of it finds ink where the whole
// measure does, down to the page's last row, and a lone speck no more than it does.
TEST(PageLayoutOfInk, TheQuickLookForInkAgreesWithTheWholeMeasure) {
    QImage speck = grayLines({});
    speck.scanLine(50)[40] = 20;
    QImage lastRow = grayLines({});
    std::fill_n(lastRow.scanLine(lastRow.height() - 1) + 70, 2, uchar(20));
    const std::vector<std::pair<QImage, bool>> pages{
        {grayLines({}), false}, {speck, false}, {lastRow, true}, {grayLines({{10, 22}}), true}, {QImage(), false}};
    for (const auto& [page, ink] : pages) {
        EXPECT_EQ(PageLayout::showsInk(page), ink);
        EXPECT_EQ(PageLayout::of(page).hasInk(), ink);
    }
}

// A photographed sheet, its lines blanked, on the wall round it: the ink's bounds are the
// sheet's, and only what is left on the sheet or on the wall is ink inside them; the
// sheet's slanted, anti-aliased edges are not, nor a lone row of grain beside them. The
// sheet itself, a mass of ink, fills its bounds as no lines of text fill theirs.
TEST(PageLayoutOfInk, InkInsideASheetsBoundsIsWhatIsLeftOnItNotItsEdges) {
    const auto sheet = [](const std::function<void(QPainter&)>& more = {}) {
        QImage photo(400, 300, QImage::Format_Grayscale8);
        photo.fill(uchar(210));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(15, 15, 15));
        painter.drawPolygon(QPolygonF{{QPointF(100, 40), QPointF(300, 48), QPointF(292, 260), QPointF(92, 252)}});
        if (more)
            more(painter);
        return photo;
    };
    const auto word = [](int x, int y, int grey) {
        return [x, y, grey](QPainter& painter) {
            for (int letter = 0; letter < 4; ++letter)
                painter.fillRect(x + letter * 8, y, 4, 10, QColor(grey, grey, grey));
        };
    };
    QImage grain = sheet();
    std::fill_n(grain.scanLine(150) + 180, 3, uchar(120));
    const std::vector<std::tuple<const char*, QImage, bool>> photos{
        {"bare sheet", sheet(), false},
        {"a row of grain on it", grain, false},
        {"a word left on it", sheet(word(150, 120, 200)), true},
        {"a word on the wall beside it", sheet(word(330, 140, 20)), true},
    };
    for (const auto& [what, photo, ink] : photos) {
        const QRect bounds = PageLayout::inkBounds(photo, 210);
        EXPECT_TRUE(bounds.contains(QRect(100, 48, 192, 204))) << what;
        EXPECT_EQ(PageLayout::showsInkInside(photo, bounds.adjusted(-8, -8, 8, 8)), ink) << what;
    }
    EXPECT_EQ(PageLayout::inkBounds(sheet(), 210).adjusted(-2, -2, 2, 2).contains(QRect(92, 40, 208, 220)), true);
    EXPECT_TRUE(PageLayout::inkBounds(grayLines({}), 240).isEmpty());
    // The sheet fills its box with ink nearly whole; lines of text fill a small part of
    // theirs, and a blank page or a box beyond the page holds none.
    const QImage text = textImage({{u"Quarterly planning"_s, 18}, {u"Room Elbe"_s, 14}}, {400, 200},
                                  QColor(0x20, 0x20, 0x20), QColor(240, 240, 240))
                            .convertToFormat(QImage::Format_Grayscale8);
    EXPECT_GT(PageLayout::inkShare(sheet(), 210, PageLayout::inkBounds(sheet(), 210)), 0.9);
    EXPECT_LT(PageLayout::inkShare(text, 240, PageLayout::inkBounds(text, 240)), 0.5);
    EXPECT_EQ(PageLayout::inkShare(grayLines({}), 240, QRect(0, 0, 50, 50)), 0.0);
    EXPECT_EQ(PageLayout::inkShare(sheet(), 210, QRect(500, 500, 10, 10)), 0.0);
}

}  // namespace
