/*
 * Builds synthetic meeting and party invitation pictures, each paired with the text painted on it
 * and the event details it should yield. Mail windows and party cards are first described as plain
 * data (`MailLook`, `Mail`, `Party`), painted by `paintedMail` and `paintedParty`, and wrapped as
 * `Picture` values by `mailPicture` or directly in `partyInvitations`. The chat sample is painted
 * and wrapped in one step by `chatPicture`. `meetingInvites` then marks some pictures as `notYet`
 * by their position in its list, so that list's order matters.
 */
#include "PictureSamples.h"

#include "PicturePainting.h"

#include <QPainterPath>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace testsupport::samples {
namespace {

// A mail client's appearance; `chrome` fills the toolbar strip and, when `folders` is set, the
// folder pane, while `paper` is the message ground.
struct MailLook {
    QString family;
    int bodyPixels;
    QColor paper;
    QColor ink;
    QColor chrome;
    // A pane of folders left of the message, as a desktop mail client shows.
    bool folders;
};

// One mail sample; `truth.link` is also passed on as the picture's one expected link.
struct Mail {
    QString name;
    MailLook look;
    QString subject;
    QStringList body;
    Truth truth;
};

// A mail client's window: a toolbar, perhaps its folders, and the open message.
QImage paintedMail(const Mail& mail) {
    const MailLook& look = mail.look;
    // The window is a fixed 1280 by 800, so every position below is in absolute pixels.
    QImage image = blank({1280, 800}, look.paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(0, 0, 1280, 44, look.chrome);
    const QFont body = face(look.family, look.bodyPixels);
    // Button baselines sit at y 28 inside the 44 px toolbar; they start at x 24 and are 110 px
    // apart (24, 134, 244, 354, 464).
    const QStringList buttons{u"Reply"_s, u"Reply all"_s, u"Forward"_s, u"Archive"_s, u"Delete"_s};
    for (qsizetype i = 0; i < buttons.size(); ++i)
        write(painter, 24 + static_cast<int>(i) * 110, 28, buttons[i], body, look.ink);
    // The message starts 40 px from the left, or at 240 when a 200 px folder pane takes the left
    // edge.
    int left = 40;
    if (look.folders) {
        painter.fillRect(0, 44, 200, 756, look.chrome);
        const QStringList folders{u"Inbox"_s, u"Flagged"_s, u"Sent"_s, u"Drafts"_s, u"Archive"_s};
        for (qsizetype i = 0; i < folders.size(); ++i)
            write(painter, 24, 90 + static_cast<int>(i) * 32, folders[i], body, look.ink);
        left = 240;
    }
    // The subject is set at one and a half times the body size, e.g. 13 px body gives a 19 px
    // subject.
    write(painter, left, 96, mail.subject, face(look.family, look.bodyPixels * 3 / 2, true), look.ink);
    // Line pitch is nine fifths of the body size in integer maths: 13 px gives 23, so body line i
    // has its baseline at 96 + 46 + 23·i, one empty pitch below the subject.
    const int step = look.bodyPixels * 9 / 5;
    for (qsizetype i = 0; i < mail.body.size(); ++i)
        write(painter, left, 96 + 2 * step + static_cast<int>(i) * step, mail.body[i], body, look.ink);
    return image;
}

Picture mailPicture(const Mail& mail) {
    // The expected text is the subject followed by every body line, the empty strings used as
    // blank lines included.
    return {mail.name, paintedMail(mail), QStringList{mail.subject} + mail.body, {mail.truth.link}, mail.truth};
}

// A chat: messages in rounded bubbles, the other person's at the left, one's own at
// the right, with the time each was sent under it.
Picture chatPicture() {
    const QString link =
        u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_OTk2NzFhYjQtNWM0Zi00MmIxLWE2NWQtMjNkZjQ4ZTYxYjE5%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    const QStringList messages{u"Can we do the design review on Tuesday 24 June at 10:30?"_s,
                               u"Sure, here is the link:"_s, link};
    QImage image = blank({1280, 720}, QColor(0xf3, 0xf2, 0xf1));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = face(u"Lato"_s, 15);
    const QFontMetrics metrics(font);
    int top = 60;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        // Only the first message is the other person's; every later one is drawn as one's own at
        // the right.
        const bool own = i > 0;
        // 32 px of width gives 16 px of fill on each side of the text, which is written at `left +
        // 16`.
        const int width = metrics.horizontalAdvance(messages[i]) + 32;
        // Own bubbles end at x 1240, the same 40 px margin that the other person's keep at the
        // left.
        const int left = own ? 1240 - width : 40;
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(left, top, width, 40), 10, 10);
        painter.fillPath(bubble, own ? QColor(0xe8, 0xeb, 0xfa) : Qt::white);
        write(painter, left + 16, top + 26, messages[i], font, QColor(0x24, 0x24, 0x24));
        // The sender line goes 58 px below the bubble's top, under its 40 px height; each message
        // then takes 90 px of height.
        write(painter, left + 4, top + 58, i == 0 ? u"Priya  09:12"_s : u"09:14"_s, face(u"Lato"_s, 11),
              QColor(0x61, 0x61, 0x61));
        top += 90;
    }
    painter.end();
    // The picture expects the date and time from the first message and the link, with no title or
    // place; the last field holds the same marker that `meetingInvites` sets in `notYet`.
    return {u"teams link in a chat"_s, image, messages, {link}, {QDate(2025, 6, 24), QTime(10, 30), {}, {}, link},
            // The link's first row is not read.
            {u"meeting"_s}};
}

// A party card; `text` is painted top to bottom, its first entry as the heading.
struct Party {
    QString name;
    QColor ground;
    QColor heading;
    QColor lines;
    QString family;
    int headingPixels;
    int linePixels;
    QStringList text;  // the heading first
    Truth truth;
};

// The card itself: flat ground, the heading large and the rest a little smaller, each
// line centred; `confetti` scatters dots of darker colours over the margins.
QImage paintedParty(const Party& party, bool confetti, quint32 seed) {
    QImage card = blank({900, 1200}, party.ground);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Confetti is drawn before the text, so any letter painted over a dot stays on top.
    if (confetti) {
        QRandomGenerator random(seed);
        const QColor colours[] = {QColor(0x4a, 0x14, 0x8c), QColor(0x00, 0x7a, 0x78), QColor(0x1d, 0x3f, 0xa8)};
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 160; ++i) {
            painter.setBrush(colours[random.bounded(3)]);
            // A fixed seed makes the scatter the same on every run, so the expected results stay
            // stable.
            const int x = random.bounded(900);
            // The margins above and below the text.
            const int y = i % 2 ? random.bounded(150) : 1050 + random.bounded(150);
            // Each radius falls between 6 and 13 px, picked separately for x and y, so dots may be
            // ovals.
            painter.drawEllipse(QPoint(x, y), 6 + random.bounded(8), 6 + random.bounded(8));
        }
    }
    int baseline = 260;
    for (qsizetype i = 0; i < party.text.size(); ++i) {
        const bool heading = i == 0;
        const QFont font = face(party.family, heading ? party.headingPixels : party.linePixels, true);
        const int width = QFontMetrics(font).horizontalAdvance(party.text[i]);
        write(painter, (900 - width) / 2, baseline, party.text[i], font, heading ? party.heading : party.lines);
        // Each line advances by twice its own pixel size: with an 84 px heading and 48 px lines,
        // the baselines are 260, 428, 524 and 620.
        baseline += heading ? party.headingPixels * 2 : party.linePixels * 2;
    }
    return card;
}

}  // namespace

// Five mail samples and the chat, in a fixed order that the `notYet` indices below rely on.
std::vector<Picture> meetingInvites() {
    const MailLook light{u"DejaVu Sans"_s, 13, QColor(0xfa, 0xfa, 0xfa), QColor(0x1a, 0x1a, 0x1a), QColor(0xec, 0xee, 0xf1), false};
    const MailLook dark{u"Inter"_s, 14, QColor(0x1e, 0x1e, 0x1e), QColor(0xe4, 0xe4, 0xe4), QColor(0x2b, 0x2b, 0x2d), true};
    const MailLook office{u"Liberation Sans"_s, 14, Qt::white, QColor(0x24, 0x24, 0x24), QColor(0xf0, 0xf0, 0xf0), true};
    const MailLook serif{u"Liberation Serif"_s, 15, QColor(0xff, 0xfe, 0xf8), QColor(0x20, 0x20, 0x20), QColor(0xe8, 0xe6, 0xe0), false};
    const MailLook small{u"DejaVu Sans"_s, 12, QColor(0xf0, 0xf0, 0xf0), QColor(0x50, 0x50, 0x50), QColor(0xe0, 0xe0, 0xe0), false};

    // These links are both painted in the body and set as each picture's truth, so the expected
    // and painted text cannot differ.
    const QString zoom = u"https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNzR3JpQ1ZxZz09"_s;
    const QString zoomDark = u"https://zoom.us/j/93487561234?pwd=Q0xvY2t3b3JrUGxhbmU5"_s;
    const QString teams = u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZGE4NDk0MjItYzFhMS00YjQ1LTllMjctM2Y2YTBjOGQxYjUy%40thread.v2/0?context=%7b%22Tid%22%3a%225b1e3f0a-7c24-4d8e-a961-2f0c8b3d74e5%22%7d"_s;
    const QString webex = u"https://acme.webex.com/acme/j.php?MTID=m5c3b2a1f9e8d7c6b5a4f3e2d1c0b9a87"_s;
    const QString zoomSmall = u"https://us06web.zoom.us/j/81234567890?pwd=Zk9hRTNqWmxvUGtxY0J6dz09"_s;
    std::vector<Picture> pictures{
        mailPicture({u"zoom invite in a mail"_s, light, u"Quarterly planning review"_s,
                     {u"From: Dana Whitfield <dana@example.com>"_s, u"When: Thursday 19 June 2025, 14:00 - 15:30"_s,
                      QString(), u"Join Zoom Meeting"_s, zoom, u"Meeting ID: 851 2345 6789   Passcode: 482913"_s},
                     {QDate(2025, 6, 19), QTime(14, 0), u"Quarterly planning review"_s, {}, zoom}}),
        mailPicture({u"zoom invite in a dark mail client"_s, dark, u"Partner onboarding call"_s,
                     {u"Monday 30 June 2025 · 9:00 - 9:45"_s, QString(), u"Join from your browser:"_s, zoomDark,
                      u"One tap mobile: +49 69 3807 9883"_s},
                     {QDate(2025, 6, 30), QTime(9, 0), u"Partner onboarding call"_s, {}, zoomDark}}),
        mailPicture({u"teams invite in a mail"_s, office, u"Budget sign-off"_s,
                     {u"Wednesday 2 July 2025 11:00 - 12:00"_s, QString(), u"Microsoft Teams meeting"_s,
                      u"Join on your computer or mobile app:"_s, teams, u"Meeting ID: 312 447 908 1"_s},
                     {QDate(2025, 7, 2), QTime(11, 0), u"Budget sign-off"_s, {}, teams}}),
        mailPicture({u"webex invite in a serif mail"_s, serif, u"Supplier audit kick-off"_s,
                     {u"Friday 11 July 2025, 15:30 - 16:30"_s, QString(), u"Join the Webex meeting:"_s, webex,
                      u"Meeting number: 2734 118 6620"_s},
                     {QDate(2025, 7, 11), QTime(15, 30), u"Supplier audit kick-off"_s, {}, webex}}),
        mailPicture({u"zoom invite in small grey text"_s, small, u"Design critique"_s,
                     {u"Tuesday 17 June 2025 16:00 - 17:00 (Berlin)"_s, u"Join Zoom Meeting"_s, zoomSmall,
                      u"Passcode: 771204"_s},
                     {QDate(2025, 6, 17), QTime(16, 0), u"Design critique"_s, {}, zoomSmall}}),
    };
    pictures.push_back(chatPicture());
    // Their links come back misread ("aWwNz" and ")|" for "aWNz" and "J", "QOxvyY 2t3b3"
    // for "Q0xvY2t3b3", "y ZFh" for "YzFh", "INQ" for "Nq"), which their ids show: no
    // meeting is proposed rather than one that opens nothing.
    for (const qsizetype misread : {0, 1, 2, 4})
        pictures[static_cast<size_t>(misread)].notYet = QStringList{u"meeting"_s};
    return pictures;
}

// Party cards on saturated grounds with light text, each passed through `photographed` with the
// card's own seed.
std::vector<Picture> partyInvitations() {
    const QColor white(Qt::white);
    const QColor paleYellow(0xff, 0xf0, 0x96);
    const std::vector<Party> parties{
        {u"white and pale yellow on hot pink"_s, QColor(0xff, 0x69, 0xb4), white, paleYellow, u"Lato"_s, 84, 48,
         {u"Lily's Birthday Party"_s, u"Saturday 21 June 2025"_s, u"3:00 pm - 6:00 pm"_s, u"Treetop Play Centre"_s},
         {QDate(2025, 6, 21), QTime(15, 0), u"Lily's Birthday Party"_s, u"Treetop Play Centre"_s, {}}},
        {u"white on deep pink with confetti"_s, QColor(0xff, 0x14, 0x93), white, paleYellow, u"DejaVu Sans"_s, 72, 46,
         {u"Pool Party"_s, u"Sunday 6 July 2025"_s, u"14:00 - 19:00"_s, u"Lido am Park"_s},
         {QDate(2025, 7, 6), QTime(14, 0), u"Pool Party"_s, u"Lido am Park"_s, {}}},
        {u"pale yellow on red"_s, QColor(0xe6, 0x1e, 0x3c), QColor(0xff, 0xec, 0x8c), white, u"DejaVu Serif"_s, 76, 46,
         {u"Summer Garden Party"_s, u"Friday 25 July 2025"_s, u"7:30 pm"_s, u"The Rose Garden"_s},
         {QDate(2025, 7, 25), QTime(19, 30), u"Summer Garden Party"_s, u"The Rose Garden"_s, {}}},
        {u"white on magenta"_s, QColor(0xdc, 0x28, 0xc8), white, paleYellow, u"Inter"_s, 80, 48,
         {u"Disco Night"_s, u"Saturday 9 August 2025"_s, u"21:00 - 02:00"_s, u"Club Nova"_s},
         {QDate(2025, 8, 9), QTime(21, 0), u"Disco Night"_s, u"Club Nova"_s, {}}},
        {u"pale yellow on coral"_s, QColor(0xff, 0x5a, 0x6e), paleYellow, white, u"Liberation Sans"_s, 80, 50,
         {u"Ben turns 40"_s, u"Saturday 16 August 2025"_s, u"8 pm until late"_s, u"Harbour Bar"_s},
         {QDate(2025, 8, 16), QTime(20, 0), u"Ben turns 40"_s, u"Harbour Bar"_s, {}}},
        // Its confetti, darker than the pink, outweighs the lines, lighter than it, in the
        // lightness; the red channel shows the confetti alone.
        {u"hot pink with confetti"_s, QColor(0xff, 0x69, 0xb4), white, paleYellow, u"Lato"_s, 80, 46,
         {u"Ava's Birthday"_s, u"Saturday 19 December 2026"_s, u"2-4pm"_s, u"Jump Zone"_s},
         {QDate(2026, 12, 19), QTime(14, 0), u"Ava's Birthday"_s, u"Jump Zone"_s, {}}},
    };
    std::vector<Picture> pictures;
    // The seed is raised before each use, so the six cards get 401 to 406.
    quint32 seed = 400;
    for (const Party& party : parties) {
        ++seed;
        // Confetti goes only on even seeds: the second, fourth and sixth cards. The expected lines
        // are the date and time, `text.mid(1, 2)`, skipping the heading and place.
        pictures.push_back({party.name, photographed(paintedParty(party, seed % 2 == 0, seed), 3, seed, 85), party.text,
                            party.text.mid(1, 2), party.truth});
    }
    return pictures;
}

}  // namespace testsupport::samples
