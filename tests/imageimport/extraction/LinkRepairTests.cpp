#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/LinkRepair.h"
#include "imageimport/extraction/links/MeetingLinkForm.h"

#include "platform/datadetector/RuleDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::LinkRepair;
namespace links = imageimport::links;

namespace {

QString repaired(const QString& text) { return LinkRepair::repairMeetingLinks(text); }

TEST(LinkRepair, MisreadMeetingLinksAreMended) {
    EXPECT_EQ(repaired(u"Join: https://uso2web.zoom.us/j/81234567890?pwd=x"_s),
              u"Join: https://us02web.zoom.us/j/81234567890?pwd=x"_s)
        << "a zero read as an o among the digits of a host opens another host";
    EXPECT_EQ(repaired(u"https://teams.microsoft.com/|/meetup-join/19%3ameeting_x"_s),
              u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x"_s);
    EXPECT_EQ(repaired(u"https://teams.microsoft.com/I/meetup-join/19%3ameeting_x"_s),
              u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x"_s);
    EXPECT_EQ(repaired(u"link https://zoorn.us/j/5551234 today"_s), u"link https://zoom.us/j/5551234 today"_s);
    EXPECT_EQ(repaired(u"https://rneet.google.com/abc-defg-hij"_s), u"https://meet.google.com/abc-defg-hij"_s);
    // A Zoom region's two digits read as the letters of their shapes.
    EXPECT_EQ(repaired(u"https://usosweb.zoom.us/j/81234567890"_s), u"https://us05web.zoom.us/j/81234567890"_s);
    EXPECT_EQ(repaired(u"https://us0Sweb.zoom.us/j/81234567890"_s), u"https://us05web.zoom.us/j/81234567890"_s);
    EXPECT_EQ(repaired(u"zoom: usOlweb.zoom.us/j/81234567890"_s), u"zoom: https://us01web.zoom.us/j/81234567890"_s);
}

TEST(LinkRepair, AMeetingServicesOwnWordReadWithOneGlyphForAnotherIsMendedWhereTheRestHasItsForm) {
    EXPECT_EQ(repaired(u"Join: meet.googie.com/pko-wrtn-bsq"_s), u"Join: https://meet.google.com/pko-wrtn-bsq"_s);
    EXPECT_EQ(repaired(u"teams.microsoft.com/meev/28419035116?p=Xk4Rt8mQ"_s),
              u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s);
    // Not a look-alike in the host, a code that is no Meet code, a path that is no
    // meeting's: as read.
    for (const QString& kept : {u"https://meet.goigle.com/pko-wrtn-bsq"_s, u"https://meet.googie.com/about"_s,
                                u"https://teams.microsoft.com/meev/help"_s, u"https://teams.microsoft.com/mxxv/28419035116?p=X"_s})
        EXPECT_EQ(repaired(kept), kept) << kept.toStdString();
}

TEST(LinkRepair, WhatNoMendingMakesAMeetingsLinkStaysAsRead) {
    for (const QString& text : {u"https://zoom.us/j/123456789"_s, u"https://us02web.zoom.us/j/1"_s,
                                u"https://example.com/a|b"_s, u"https://modern.example/turn"_s,
                                u"Room o2 and Io2 · 10:00"_s, u"https://acmeweb.zoom.us/j/81234567890"_s,
                                u"https://usosweb.example.com/j/1"_s, QString()})
        EXPECT_EQ(repaired(text), text) << text.toStdString();
    // The white space between words is kept as it was.
    EXPECT_EQ(repaired(u"a\n\n b\tc  "_s), u"a\n\n b\tc  "_s);
}

TEST(LinkRepair, APieceThatCanOnlyGoOnWithALinkIsJoinedToIt) {
    const auto joined = [](const QString& text) { return LinkRepair::joinBrokenLinks(text); };
    // Cut in an escape: the digits it lacks begin the next line.
    EXPECT_EQ(joined(u"Join: https://teams.microsoft.com/l/meetup-join/19%\n3ameeting_Y2E4%40thread.v2/0\nBye"_s),
              u"Join: https://teams.microsoft.com/l/meetup-join/19%3ameeting_Y2E4%40thread.v2/0\nBye"_s);
    EXPECT_EQ(joined(u"https://x.example/19%3\na_b"_s), u"https://x.example/19%3a_b"_s);
    // A piece holding an escape or a query, and what follows a query's "?", "&" or "=".
    EXPECT_EQ(joined(u"https://teams.microsoft.com/meet/\n28419035116?p=Xk4Rt8mQ"_s),
              u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s);
    EXPECT_EQ(joined(u"https://us02web.zoom.us/j/8512\n3456789?pwd=dGVz"_s),
              u"https://us02web.zoom.us/j/85123456789?pwd=dGVz"_s);
    EXPECT_EQ(joined(u"https://t.example/0?\ncontext=%7b%7d"_s), u"https://t.example/0?context=%7b%7d"_s);
    EXPECT_EQ(joined(u"https://t.example/0?context=\n%7b%22Tid%22%7d"_s),
              u"https://t.example/0?context=%7b%22Tid%22%7d"_s);
    EXPECT_EQ(joined(u"https://t.example/19%\n3ameeting x%40thread.v2/0?\ncontext=1"_s),
              u"https://t.example/19%3ameetingx%40thread.v2/0?context=1"_s);
    EXPECT_EQ(joined(u"www.example.com/a\n%20b"_s), u"www.example.com/a%20b"_s);
}

TEST(LinkRepair, ProseAfterALinkStaysApart) {
    for (const QString& text :
         {u"https://example.com/\nTickets at the door"_s, u"Tickets: https://example.com/jazz?\nYes please"_s,
          u"https://example.com/jazz.\n%40home"_s, u"https://x.example/19%\nzz"_s,
          u"https://x.example/19%\n\n3ameeting%40thread"_s, u"https://x.example/a\n50% off"_s,
          u"https://x.example/a=\nnaïve"_s, u"100%\n3ameeting%40x"_s, u"https://x.example/a\n?"_s})
        EXPECT_EQ(LinkRepair::joinBrokenLinks(text), text) << text.toStdString();
}

TEST(LinkRepair, AnEscapeWithoutItsTwoDigitsIsBroken) {
    for (const QString& text : {u"https://x.example/19%"_s, u"19%3"_s, u"a%zz"_s, u"%"_s})
        EXPECT_TRUE(LinkRepair::hasBrokenEscape(text)) << text.toStdString();
    for (const QString& text : {u"https://x.example/19%3a"_s, u"%7B%22"_s, u"plain"_s, QString()})
        EXPECT_FALSE(LinkRepair::hasBrokenEscape(text)) << text.toStdString();
}

}  // namespace

namespace {

using imageimport::RecognizedLine;
using platform::LetterReading;

// A row as the engine read it, each character off a glyph and surely; a character
// followed by "⟨…⟩" was read unsurely, the characters in the brackets weighed for it
// ("O⟨0⟩"), and one followed by "⟨=x⟩" read as "x" the second time. One followed by
// "⟨2x⟩" was read surely with "x" weighed for it, and alike the second time; "⟨3x⟩" alike
// the third time too, "⟨3=x⟩" as "x" the third time. A row starting with '>' reaches the
// right edge of its text.
RecognizedLine engineRow(QString row) {
    const bool edge = row.startsWith(u'>');
    if (edge)
        row.remove(0, 1);
    RecognizedLine line{QString(), 0.02, 0, edge};
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i] == u'\u27e8') {
            const qsizetype close = row.indexOf(u'\u27e9', i);
            LetterReading& letter = line.letters.back();
            const QString inside = row.mid(i + 1, close - i - 1);
            if (inside.startsWith(u'2') || inside.startsWith(u'3')) {
                letter.second = LetterReading::SecondReading::agrees;
                letter.alternatives = inside.back();
                if (inside.startsWith(u'3')) {
                    const bool otherwise = inside.at(1) == u'=';
                    letter.third =
                        otherwise ? LetterReading::SecondReading::differs : LetterReading::SecondReading::agrees;
                    letter.thirdCharacter = otherwise ? inside.back() : QChar();
                }
            } else if (inside.startsWith(u'=')) {
                letter.second = LetterReading::SecondReading::differs;
                letter.secondCharacter = inside.at(1);
            } else if (inside == u"!") {
                letter.toldByInk = true;
            } else if (inside == u"~" || inside == u"\u2193") {
                // Read otherwise as a glyph lost beside it does; or against its ink's descent.
                letter.second = LetterReading::SecondReading::differs;
                letter.againstItsInk = inside != u"~";
            } else {
                letter.confidence = 40;
                letter.alternatives = inside;
            }
            i = close;
            continue;
        }
        line.text += row[i];
        LetterReading letter;
        letter.fromGlyph = true;
        letter.confidence = 99;
        line.letters.push_back(letter);
    }
    return line;
}

// The links the rows hold, as linkText() leaves them, blanks between them folded.
QString proposed(const QStringList& rows) {
    std::vector<RecognizedLine> lines;
    for (const QString& row : rows)
        lines.push_back(engineRow(row));
    return LinkRepair::linkText(lines).simplified();
}

QString proposedAsGiven(const QStringList& rows) {
    std::vector<RecognizedLine> lines;
    for (const QString& row : rows)
        lines.push_back({row.startsWith(u'>') ? row.mid(1) : row, 0.02, 0, row.startsWith(u'>')});
    return LinkRepair::linkText(lines).simplified();
}

const QString kTeams = u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_"_s;
const QString kThread = u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s;
const QString kContext = u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0123456789ab%22%7d"_s;
const QString kWebex = u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s;

TEST(LinkRepair, ALinkWhoseLettersWereReadSurelyAndHaveTheirServicesFormIsProposedAsRead) {
    for (const QString& link : QStringList{kWebex, kTeams + kThread + kContext, u"https://meet.google.com/xqz-abcd-efg"_s,
                                u"https://us02web.zoom.us/j/85123456789"_s, u"https://meet.jit.si/OrbitStandup4471"_s,
                                u"https://meet.goto.com/512345677"_s, u"https://example.com/events/summer-party"_s,
                                kTeams + kThread + u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-"
                                                   u"0123456789ab%22%2c%22Oid%22%3a%2222222222-3333-4444-8888-"
                                                   u"555555555555%22%7d"_s})
        EXPECT_EQ(proposed({u"Join: "_s + link}), link) << link.toStdString();
    // Only the links weighed are left to be found: a link behind a misread sign is none.
    EXPECT_EQ(proposed({u"Meeting link: https:/\u2018meet.jit.si/P lanning"_s}), QString());
}

// A glyph the engine cannot tell from its twin ("O" and "0", "l" and "1", "C" and "c"),
// or one it read unsurely, is mended where the form admits one of its readings alone;
// where the form admits more than one, which stands cannot be told and there is no link.
TEST(LinkRepair, ALetterIsMendedWhereTheEngineCouldNotTellItAndTheFormAdmitsOneReadingOnly) {
    const std::vector<std::pair<QString, QString>> cases{
        // Twins: a region's digits, a meeting number's, hexadecimal digits, a Meet code's
        // small letters.
        {u"https://usO2web.zoom.us/j/85123456789"_s, u"https://us02web.zoom.us/j/85123456789"_s},
        {u"https://zoom.us/j/8512345O789"_s, u"https://zoom.us/j/85123450789"_s},
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8elb7d6c5a4f3e2d1cOb9a8f7e"_s, kWebex},
        {u"meet.google.com/xqz-abCd-efg"_s, u"https://meet.google.com/xqz-abcd-efg"_s},
        {kTeams + u"NDc3ODkOYTMtZmE2Ni00ZDNhLTgOZWYtMWE5Y2M3OGQ2ZWQ1"_s + kContext, kTeams + kThread + kContext},
        // What the engine weighed: an "F" it weighed an "f" for, in a GUID.
        {kTeams + kThread +
             u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0fF\u27e8f\u27e9ee12-3456-4789-abcd-0123456789ab%22%7d"_s,
         kTeams + kThread + kContext},
        // A letter read surely where the form cannot hold it, mended to the one reading it
        // admits of a glyph alike to what the engine weighed: an "L" weighed as an "l" is
        // the GUID's "1"; an "L" weighed as nothing else is no "1".
        {kTeams + kThread +
             u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0L\u27e82l\u27e923456789ab%22%7d"_s,
         kTeams + kThread + kContext},
        {kTeams + kThread + u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0L23456789ab%22%7d"_s,
         QString()},
        // A fixed word's letter read unsurely: the service writes it alike in every link.
        {kTeams + kThread +
             u"%40thread.v2/0?context=%7b%22T1\u27e8i\u27e9d%22%3a%22c0ffee12-3456-4789-abcd-0123456789ab%22%7d"_s,
         kTeams + kThread + kContext},
        // Twins the form admits both ways: of one shape ("O", "0" and "o"; "i" and "l"), told
        // only by their ink; of another height ("X" and "x") or shape ("Q" and "O"), by the
        // engine where it is sure of them and weighed no other.
        {u"https://us05web.zoom.us/j/84561237890?pwd=AznOmpqiYfrWzJTUKfPGnBWPNo070y2z.1"_s, QString()},
        {u"https://us05web.zoom.us/j/84561237890?pwd=AznO\u27e8!\u27e9mpqi\u27e8!\u27e9YfrWzJTUKfPGnBWPNo\u27e8!\u27e9"
         u"0\u27e8!\u27e970\u27e8!\u27e9y2z.1"_s,
         u"https://us05web.zoom.us/j/84561237890?pwd=AznOmpqiYfrWzJTUKfPGnBWPNo070y2z.1"_s},
        {u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s,
         u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s},
        {u"https://teams.microsoft.com/meet/28419035116?p=X\u27e8x\u27e9k4Rt8mQ"_s, QString()},
        // Told by its ink, a glyph stands though the second reading took it for the very
        // twin its ink told it from; not where it held another character.
        {u"https://teams.microsoft.com/meet/28419035116?p=X\u27e8!\u27e9\u27e8=x\u27e9k4Rt8mQ"_s,
         u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s},
        {u"https://teams.microsoft.com/meet/28419035116?p=X\u27e8!\u27e9\u27e8=K\u27e9k4Rt8mQ"_s, QString()},
        // A fixed word's letter read surely for its twin: the service writes it alike in
        // every link.
        {u"https://us02web.z00m.us/j/85123456789"_s, u"https://us02web.zoom.us/j/85123456789"_s},
        // An "F" read surely, not weighed as an "f", is another glyph.
        {kTeams + kThread + u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0fFee12-3456-4789-abcd-0123456789ab%22%7d"_s,
         QString()},
        // A letter of random letters read unsurely, or otherwise the second time, or with a
        // digit weighed for it that the form admits, stands for nothing sure.
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8=6\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e\u27e8o\u27e9"_s, QString()},
        {u"https://meet.google.com/xqz-ab\u27e8\u27e9cd-efg"_s, QString()},
        // Otherwise the second time by a character the form does not admit, nor any of a
        // glyph alike to it: as read. A "G" is a "6"'s twin.
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8=h\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, kWebex},
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8=G\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        // A glyph lost beside a letter read surely: none where the part it stands in is of
        // the length the form fixes; a glyph of another descent was read for another.
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8~\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, kWebex},
        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b\u27e8\u2193\u27e97d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        {u"https://teams.microsoft.com/meet/28419035116?p=Xk4R\u27e8~\u27e9t8mQ"_s, QString()},
        // Each of two strokes alone has one reading in its group of base64, and the two
        // together two: "LTII" is "LTI1" ("-25") as well as "LTll" ("-9e").
        {kTeams + u"NGYxZmQ5NmItMDRhMC00MjA5LTIIMmMtOWY0ZDg0NjZmNDIx"_s + kContext, QString()},
        // A letter read surely with a twin the form admits weighed for it stands where a third
        // reading, of other pixels, holds it alike too; not in a site's name, which the
        // engine reads as a word at every size.
        {u"https://meet.google.com/xqz-abc\u27e82e\u27e9d-efg"_s, QString()},
        {u"https://meet.google.com/xqz-abc\u27e83e\u27e9d-efg"_s, u"https://meet.google.com/xqz-abcd-efg"_s},
        {u"https://meet.google.com/xqz-abc\u27e83=e\u27e9d-efg"_s, QString()},
        {u"https://lu\u27e83n\u27e9men.webex.com/lumen/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        // A site's name is words, read as words are: only what the engine weighed doubts it.
        {u"https://lumen.webex.com/lumen/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s,
         u"https://lumen.webex.com/lumen/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s},
        {u"https://lu\u27e8n\u27e9men.webex.com/lumen/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s, QString()},
        // A meeting's key whose "j" was read as another letter is no page of the site.
        {u"https://umbrella.webex.com/umbrella/l.php?MTID=mb1233378b900d2bc7dc90a7ea85596a3"_s, QString()},
        {u"https://umbrella.webex.com/umbrella/i.php?mtid=mb1233378b900d2bc7dc90a7ea85596a3"_s, QString()},
    };
    for (const auto& [read, link] : cases)
        EXPECT_EQ(proposed({read}), link) << read.toStdString();
    // Text no engine read is as it was given: nothing in it is a glyph's twin.
    EXPECT_EQ(proposedAsGiven({u"https://usO2web.zoom.us/j/85123456789"_s}), QString());
    EXPECT_EQ(proposedAsGiven({u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s}),
              u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s);
}

// A form's fixed parts are matched literally: a glyph read twice there is left out, one
// lost or read for another of a shape unlike it leaves no link.
TEST(LinkRepair, AFormsFixedPartsAreItsOwnWordsLetterForLetter) {
    EXPECT_EQ(proposed({u"https://acme.webex.com/acme/j.php?7MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s}), kWebex);
    EXPECT_EQ(proposed({u"https://acme.webex.com/acme/j.php?M TID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s}), kWebex);
    EXPECT_EQ(proposed({u">https://acme.webex.com/acme/j.php?M"_s, u"TID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s}), kWebex);
    EXPECT_EQ(proposed({u"http://meet.google.com/xqz-abcd-efg"_s}), u"https://meet.google.com/xqz-abcd-efg"_s)
        << "every service serves its meetings over https";
    for (const QString& misread :
         QStringList{kTeams + kThread + u"%40thread.v2/0?conteXt=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0123456789ab%22%7d"_s,
          kTeams + kThread + u"%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0123456789ab%22%2c%22Oi1d%22%3a%22"
                             u"22222222-3333-4444-8888-555555555555%22%7d"_s,
          u"https://acme.webex.com/acme/j.php?MTiD=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s,
          // A Teams meeting without its tenant, or with an id that is no GUID's text.
          kTeams + kThread + u"%40thread.v2/0"_s, kTeams + u"Y2E4ZTQ2%40thread.v2/0"_s + kContext.mid(14)})
        EXPECT_EQ(proposed({misread}), QString()) << misread.toStdString();
}

TEST(LinkRepair, AServicesHostCutShortOrMisreadIsNoLinkOfAnyone) {
    for (const QString& cut : {u"https://meet.google"_s, u"https://vandelay.webex"_s, u"https://us03web.zoom"_s,
                               u"https://meet.goto"_s, u"https://umbrella.webex.con/umbrella/j.php?MTID=m1"_s,
                               u"https://teams.microsoft.conv/meetup-join/19%3ameeting"_s, u"http://jit.si/CoffeeSync"_s,
                               u"https://uso3web.200m.us/j"_s, u"https://us04web,zoom.us/j/18659820932"_s,
                               u"https://zoom.us/pricing"_s, u"https://teams.microsoft.com/mee/846503156363?p=uHP2MfGDhp"_s})
        EXPECT_EQ(proposed({u"Join: "_s + cut}), QString()) << cut.toStdString();
    EXPECT_TRUE(links::isNearAMeetingHost(u"meet.jit"_s));
    for (const QString& other : {u"google.com"_s.prepend(u"www."_s), u"example.com"_s, u"around.co"_s})
        EXPECT_FALSE(links::isNearAMeetingHost(other)) << other.toStdString();
}

// Rows as a mail client wraps them: a link cut short at a row's end goes on with the next
// row where that row begins as only a link does; where it may go on or end, which it
// does cannot be told.
TEST(LinkRepair, ALinkWrappedOverRowsIsJoinedWhereItsEndIsToldAndElseIsNoLink) {
    EXPECT_EQ(proposed({u">Join: "_s + kWebex.left(60), kWebex.mid(60), u"Meeting number: 2634 118 9074"_s}), kWebex);
    EXPECT_EQ(proposed({u"Click to join: https://us04"_s, u"web.zoom.us/j/4528543001"_s, u"Thanks, Dana"_s}),
              u"https://us04web.zoom.us/j/4528543001"_s);
    EXPECT_EQ(proposed({u">"_s + kTeams + u"NDc3ODk0YTMtZmE2Ni00Z"_s, u">DNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + kContext.left(30),
                        kContext.mid(30)}),
              kTeams + kThread + kContext);
    for (const QStringList& untold :
         {QStringList{u"https://meet.jit.si/Weekly"_s, u"8902"_s, u"Thanks, Dana"_s},
          QStringList{u">https://meet.jit.si/Weekly"_s, u"8902"_s},
          QStringList{u"https://meet.jit.si/BudgetReview 154"_s},
          QStringList{u"https://us03web.zoom.us/j/3240099768 1 ?pwd=SjZ4"_s},
          QStringList{u">https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a"_s, u"Meeting number: 2634 118 9074"_s}})
        EXPECT_EQ(proposed(untold), QString()) << untold.join(u'|').toStdString();
}

// A passcode of random letters with no form to check it by, wrapped onto another row:
// read on their own, the short rows of its end show the engine no heights to tell a
// case or a stroke by. There a letter of a shape another shares stands only where its
// ink told it; elsewhere in the link the engine's sureness holds as ever.
TEST(LinkRepair, AWrappedPasscodesLettersOfASharedShapeStandOnTheRowsAfterItsBreakOnlyWhereTheirInkToldThem) {
    const QString zoom = u"https://us04web.zoom.us/j/83123456789?pwd=juPazwiJAn70dQoDrKA2YixUF9diX5VO.1"_s;
    const QString teams = u"https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s;
    const QString told = u"\u27e8!\u27e9"_s;
    const auto inkTold = [&](QString row) {
        for (qsizetype i = row.size(); i-- > 0;) {
            if (QStringView(u"ckopsuvwxyzCKOPSUVWXYZlLI1i0").contains(row[i]))
                row.insert(i + 1, told);
        }
        return row;
    };
    // Its first row as surely read as the rows after it are.
    const QString first = u">Join: "_s + zoom.left(42) + inkTold(zoom.mid(42, 18));
    const std::vector<std::pair<QStringList, QString>> cases{
        {{first, zoom.mid(60)}, QString()},
        {{first, inkTold(zoom.mid(60))}, zoom},
        // One letter left untold, of either case or a stroke.
        {{first, inkTold(u"A2Yi"_s) + u"x"_s + inkTold(u"UF9diX5VO.1"_s)}, QString()},
        {{first, inkTold(u"A2YixUF9diX5"_s) + u"V"_s + inkTold(u"O.1"_s)}, QString()},
        {{u">Join: "_s + teams.left(53), u"mL"_s}, QString()},
        {{u">Join: "_s + teams.left(53), u"m"_s + inkTold(u"L"_s)}, teams.left(53) + u"mL"_s},
        // Letters no other shares ("m") or told apart by their shape ("Q" from "O").
        {{u">Join: "_s + teams.left(53), teams.mid(53)}, teams},
        {{u">Join: "_s + teams.left(48), teams.mid(48)}, QString()},
        {{u">Join: "_s + teams.left(48), inkTold(teams.mid(48))}, teams},
        // Wrapped before the passcode, its letters are read on a row of their own length.
        {{u">Join: "_s + teams.left(33), teams.mid(33)}, teams},
    };
    for (const auto& [rows, link] : cases)
        EXPECT_EQ(proposed(rows), link) << rows.join(u'|').toStdString();
    // Text no engine read is as it was given.
    EXPECT_EQ(proposedAsGiven({u">Join: "_s + zoom.left(60), zoom.mid(60)}), zoom);
}

TEST(LinkRepair, AnImagesMeetingLinkIsReadMendedAndItsTextAsRecognised) {
    const imageimport::EventCandidateExtractor extractor(extractiontest::tuesday10June2025(),
                                                         extractiontest::calendar(), false,
                                                         std::make_shared<platform::RuleDataDetector>());
    const auto found = extractor.extract({{u"Design review"_s, 0.05},
                                          {u"Thursday 12 June 15:00"_s, 0.02},
                                          engineRow(u">https://uso2web.zoom.us/j/81234567890"_s)});
    ASSERT_TRUE(found.meeting);
    EXPECT_EQ(found.meeting->url, QUrl(u"https://us02web.zoom.us/j/81234567890"_s));
    EXPECT_EQ(found.url, found.meeting->url);
    EXPECT_TRUE(found.recognizedText.contains(u"uso2web"_s));

    // The rest of the link was not read: it is no link, and the page's other link is.
    const auto cut = extractor.extract({{u"Sprint planning"_s, 0.05},
                                        engineRow(u"Join: https://teams.microsoft.com/l/meetup-join/19%"_s),
                                        engineRow(u"Learn more: https://aka.ms/JoinTeamsMeeting"_s)});
    EXPECT_EQ(cut.meeting, std::nullopt);
    EXPECT_EQ(cut.url, QUrl(u"https://aka.ms/JoinTeamsMeeting"_s));
}

}  // namespace
