#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/LinkRepair.h"

#include "platform/datadetector/RuleDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::LinkRepair;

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

TEST(LinkRepair, AWrappedTeamsLinkIsSavedWholeAndACutOneNotAtAll) {
    const imageimport::EventCandidateExtractor extractor(extractiontest::tuesday10June2025(),
                                                         extractiontest::calendar(), false,
                                                         std::make_shared<platform::RuleDataDetector>());
    const auto wrapped = extractor.extract({{u"Sprint planning"_s, 0.05},
                                            {u"Wednesday 18 June 10:00 - 11:00"_s, 0.02},
                                            {u"Join: https://teams.microsoft.com/I/meetup-join/19%"_s, 0.02},
                                            {u"3ameeting_Y2E4ZTQ2%40thread.v2/0"_s, 0.02}});
    ASSERT_TRUE(wrapped.meeting);
    EXPECT_EQ(wrapped.meeting->provider, model::MeetingProvider::teams);
    EXPECT_EQ(wrapped.url, QUrl(u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_Y2E4ZTQ2%40thread.v2/0"_s));

    // The rest of the link was not read: it is no link, and the page's other link is.
    const auto cut = extractor.extract({{u"Sprint planning"_s, 0.05},
                                        {u"Join: https://teams.microsoft.com/I/meetup-join/19%"_s, 0.02},
                                        {u"Learn more: https://aka.ms/JoinTeamsMeeting"_s, 0.02}});
    EXPECT_EQ(cut.meeting, std::nullopt);
    EXPECT_EQ(cut.url, QUrl(u"https://aka.ms/JoinTeamsMeeting"_s));
    EXPECT_TRUE(cut.recognizedText.contains(u"19%\n"_s));
}

TEST(LinkRepair, AnImagesMeetingLinkIsReadMendedAndItsTextAsRecognised) {
    const imageimport::EventCandidateExtractor extractor(extractiontest::tuesday10June2025(),
                                                         extractiontest::calendar(), false,
                                                         std::make_shared<platform::RuleDataDetector>());
    const auto found = extractor.extract({{u"Design review"_s, 0.05},
                                          {u"Thursday 12 June 15:00"_s, 0.02},
                                          {u"https://uso2web.zoom.us/j/81234567890"_s, 0.02}});
    ASSERT_TRUE(found.meeting);
    EXPECT_EQ(found.meeting->url, QUrl(u"https://us02web.zoom.us/j/81234567890"_s));
    EXPECT_EQ(found.url, found.meeting->url);
    EXPECT_TRUE(found.recognizedText.contains(u"uso2web"_s));
}

}  // namespace

namespace {

using imageimport::RecognizedLine;

// Rows as a mail client wraps them: those marked '>' reach the right edge of the body.
QString linkText(const QStringList& rows) {
    std::vector<RecognizedLine> lines;
    for (const QString& row : rows)
        lines.push_back({row.startsWith(u'>') ? row.mid(1) : row, 0.02, 0, row.startsWith(u'>')});
    return LinkRepair::linkText(lines);
}

TEST(LinkRepair, ALinkFilledToTheRightEdgeGoesOnWithWhatOnlyALinkHolds) {
    // A hex run, an id's digits, letters beside digits, an extension, escapes.
    EXPECT_EQ(linkText({u">Join: https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a"_s, u"4f3e2d1c0b9a8f7e"_s,
                        u"Meeting number: 2634 118 9074"_s}),
              u"Join: https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e\nMeeting number: 2634 118 9074"_s);
    EXPECT_EQ(linkText({u">https://us02web.zoom.us/j/8512"_s, u"3456789"_s}), u"https://us02web.zoom.us/j/85123456789"_s);
    EXPECT_EQ(linkText({u">https://teams.microsoft.com/l/meetup-join/19%3ameeting_NDc"_s, u">3ODk0%40thread"_s,
                        u".v2/0"_s}),
              u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_NDc3ODk0%40thread.v2/0"_s);
    EXPECT_EQ(linkText({u">https://example.com/events/summer-"_s, u"party"_s}), u"https://example.com/events/summer-party"_s);
    // A row short of the edge ended where its writer ended it.
    EXPECT_EQ(linkText({u"https://example.com/a"_s, u"4f3e2d1c0b9a8f7e"_s}), u"https://example.com/a\n4f3e2d1c0b9a8f7e"_s);
}

TEST(LinkRepair, AnIdsGlyphReadAsASignAtTheEdgeIsTheLetterOrNoLink) {
    const QString link = u"https://us02web.zoom.us/j/85123456789?pwd=Zk9hRTNqWmxvUGtxY0J6dz09"_s;
    const qsizetype wrap = link.size() - 12;
    // A "Y" read as the yen sign inside the passcode's wrapped row is the letter.
    EXPECT_EQ(linkText({u">"_s + link.left(wrap), u"UGtx\u00a50J6dz09"_s}), link);
    // A sign no letter looks like, inside what is otherwise the row of an id: the link
    // may go on there as well as not.
    EXPECT_EQ(linkText({u">"_s + link.left(wrap), u"UGtx\u00a90J6dz09"_s}).trimmed(), u"UGtx\u00a90J6dz09"_s);
    // A price after a whole link keeps its sign, and the link stands.
    EXPECT_EQ(linkText({u">"_s + link, u"\u00a51200 each"_s}), link + u"\n\u00a51200 each"_s);
}

TEST(LinkRepair, WhatFollowsALinkAtTheEdgeAsProseStaysApart) {
    for (const QString& next : {u"Thanks, Dana"_s, u"10:02"_s, u"12.06."_s, u"or call +44 20 3873 7654"_s,
                                u"Meeting ID: 851 2345 6789"_s, u"to join from a browser"_s})
        EXPECT_EQ(linkText({u">Join https://us02web.zoom.us/j/85123456789"_s, next}),
                  u"Join https://us02web.zoom.us/j/85123456789\n"_s + next)
            << next.toStdString();
    // A meeting link its service shows to be whole stands before any word.
    EXPECT_EQ(linkText({u">meet.google.com/xqz-abcd-efg"_s, u"instead"_s}),
              u"https://meet.google.com/xqz-abcd-efg\ninstead"_s);
}

TEST(LinkRepair, ALinkThatMayBeCutIsNoLink) {
    // Cut before a word of small letters, or where its service's links always go on.
    EXPECT_EQ(linkText({u">Tickets: https://example.com/events/summer"_s, u"party and more"_s}),
              u"Tickets: "_s + QString(33, u' ') + u"\nparty and more"_s);
    // A space read inside a passcode that looks whole on its own: which part is the
    // link cannot be told. A time or prose beside it leaves the link as it stands.
    EXPECT_EQ(linkText({u"Here: https://teams.microsoft.com/meet/27319048562?p=yKi4k YII9"_s}),
              u"Here: "_s + QString(52, u' ') + u" YII9"_s);
    EXPECT_EQ(linkText({u"Here: https://teams.microsoft.com/meet/27319048562?p=yKi4kYWx9 13:03"_s}),
              u"Here: https://teams.microsoft.com/meet/27319048562?p=yKi4kYWx9 13:03"_s);
    EXPECT_EQ(linkText({u"https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNz see you there"_s}),
              u"https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNz see you there"_s);
    for (const QString& cut :
         {u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZmY"_s,
          u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZmY%40thread.v2/0?context=%7b%22Tid%22"_s,
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a"_s, u"https://us02web.zoom.us/j/8512"_s,
          u"https://zoom.us/j/85123456789?pwd="_s, u"https://meet.google.com/xqz-abcd-"_s, u"meet.google.com/xqz"_s,
          u"https://example.com/a-"_s, u"https://teams"_s, u"https://us02web.z00"_s, u"https://acme.webex.com/acme"_s})
        EXPECT_TRUE(LinkRepair::looksCut(cut)) << cut.toStdString();
    for (const QString& whole :
         {u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZmY%40thread.v2/0?context=%7b%22Tid%22%7d"_s,
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s,
          u"https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNzR3"_s, u"https://meet.google.com/xqz-abcd-efg"_s,
          u"https://meet.google.com/lookup/team"_s, u"https://example.com/a?b=c=="_s, u"https://teams.microsoft.com/meet/2841"_s,
          u"https://example.com:8443/x"_s})
        EXPECT_FALSE(LinkRepair::looksCut(whole)) << whole.toStdString();
}

TEST(LinkRepair, AnOReadForAZeroInAnIdIsMended) {
    EXPECT_EQ(repaired(u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1cOb9a8f7e"_s),
              u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s);
    EXPECT_EQ(repaired(u"https://us02web.zoom.us/j/8512345O789?pwd=abc"_s), u"https://us02web.zoom.us/j/85123450789?pwd=abc"_s);
    EXPECT_EQ(repaired(u"https://x.example/id/2d7cdO11db47"_s), u"https://x.example/id/2d7cd011db47"_s);
    // A space read inside the id, and an "l" for a one among its hexadecimal digits.
    EXPECT_EQ(repaired(u"https://acme.webex.com/acme/j.php?MTID=m5c3b2al f9e8d7c6b5a4f3e2d1c0b9a87 today"_s),
              u"https://acme.webex.com/acme/j.php?MTID=m5c3b2a1f9e8d7c6b5a4f3e2d1c0b9a87 today"_s);
    EXPECT_EQ(repaired(u"https://zoom.us/j/8512 3456789 or 10:00"_s), u"https://zoom.us/j/85123456789 or 10:00"_s);
    // Words, base64 and short runs keep their letters.
    for (const QString& kept : {u"https://example.com/coffee123"_s, u"https://example.com/books/photo"_s,
                                u"https://example.com/room/1O1"_s, u"https://teams.microsoft.com/meet/x?p=Xk4O"_s,
                                u"Room 1O1234 at 10:00"_s})
        EXPECT_EQ(repaired(kept), kept) << kept.toStdString();
}

TEST(LinkRepair, AMeetingIdMisreadIsMendedWhereItsFormTellsTheOneReadingAndElseIsNoLink) {
    const QString teams = u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_"_s;
    const QString context = u"%40thread.v2/0?context=%7b%22Tid%22%3a%22"_s;
    // A Teams id is its GUID's text in base64: zeros read as O, a 5 as an S, a capital
    // for a small letter, and an O read as a zero in the GUID after it.
    EXPECT_EQ(linkText({teams + u"NDc3ODkOYTMtZME2Ni00ZDNhLTgOZWYtMWESY2M30GQ2ZWQ1"_s + context +
                        u"cOffee12-3456-4789-abcd-0l23456789ab%22%7d"_s}),
              teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
                  u"c0ffee12-3456-4789-abcd-0123456789ab%22%7d"_s);
    // A glyph read twice puts the groups after it out of step: left out, they all fit.
    EXPECT_EQ(linkText({teams + u"OTk2NzFhYjQtNWMOZi0OOMmIxLWE2NWQtMjNkZjQ4ZTYxYjE5%40thread.v2/0"_s}),
              teams + u"OTk2NzFhYjQtNWM0Zi00MmIxLWE2NWQtMjNkZjQ4ZTYxYjE5%40thread.v2/0"_s);
    // Read as both its shapes ("iI", "S5"): leaving out either fits, the one that leaves
    // the other as read changes least and is taken.
    EXPECT_EQ(linkText({teams + u"ZjZiINDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGES5YTI3%40thread.v2/0"_s}),
              teams + u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s);
    // The underscore before the id read as a space: the id is still checked, and given it.
    EXPECT_EQ(linkText({u"https://teams.microsoft.com/l/meetup-join/19%3ameeting ZjZiNDg2MTEt"_s,
                        u"YjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s}),
              teams + u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s);
    EXPECT_EQ(linkText({u"https://teams.microsoft.com/l/meetup-join/19%3ameeting ZjZINDg2MTE"_s,
                        u"tyjQ4NyOOMZUWLWFKZTgtNGQ2ZjBiIZGES5YTI3%40thread.v2/0?context="_s})
                  .trimmed(),
              QString());
    // Small grey text: the scheme's colon lost, a Q read as an O, a 5 as an S, a space
    // read into the id; the tenant's GUID with a "c" and an "f" read as capitals, of
    // their shapes.
    EXPECT_EQ(linkText({u">https//teams.microsoft.com/l/meetup-join/19%3ameeting_NDc3ODkOYTMtZmE2Ni00Z"_s,
                        u">DNhLTg0ZWYtMWES Y2M3OGO2ZWO1%40thread.v2/0?context=% 7b%22Tid%22%3"_s,
                        u"a%22cOFfee12-3456-4789-abCd-0123456789ab%22%7d"_s}),
              teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
                  u"c0ffee12-3456-4789-abcd-0123456789ab%22%7d"_s);
    // Cut at the edge within the thread's words ("…/19%3ame" above "eting NDc3…", "…/19%3ameeti"
    // above "ng_ZjZ…"): the row below begins with their rest, and goes on with the link.
    EXPECT_EQ(linkText({u">https://teams.microsoft.com/l/meetup-join/19%3ame"_s,
                        u">eting NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1%40thread.v2/0"_s}),
              teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1%40thread.v2/0"_s);
    EXPECT_EQ(linkText({u">https://teams.microsoft.com/l/meetup-join/19%3ameeti"_s,
                        u">ng_ZjZiNDg2MTEtYj|Q4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s}),
              teams + u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s);
    // A one standing on a foot read as an "L" in the GUID, read apart with a space; a
    // stroke read between the id's letters ("Yj|Q4").
    EXPECT_EQ(linkText({teams + u"ZjZiNDg2MTEtYj|Q4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"_s + context +
                        u"72f988bf-86f1-4 Laf-9 lab-2d7cd011db47%22%7d"_s}),
              teams + u"ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"_s + context +
                  u"72f988bf-86f1-41af-91ab-2d7cd011db47%22%7d"_s);
    // One stroke read twice in the path ("/|I/"), and a sign no address holds: the path
    // is mended and the id is checked; a link still holding the sign is no link.
    EXPECT_EQ(linkText({u"https://teams.microsoft.com/|I/meetup-join/19%3ameeting_NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1%40thread.v2/0"_s}),
              teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1%40thread.v2/0"_s);
    EXPECT_EQ(linkText({u"https://teams.microsoft.com/|I/meetup-join/19%3ameeting_ZjZINDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGES5YTI3%40thread.v2/0"_s})
                  .trimmed(),
              QString());
    EXPECT_EQ(linkText({u"See https://example.com/a|b/c"_s}).trimmed(), u"See"_s);
    // A part of a meeting's path read as nothing: "/j/", "/w/" or "/s/" cannot be told.
    EXPECT_EQ(linkText({u"Join meeting  zoom.us//85123456789"_s}).trimmed(), u"Join meeting"_s);
    EXPECT_EQ(linkText({u"Join meeting  zoom.us/j/85123456789"_s}), u"Join meeting  https://zoom.us/j/85123456789"_s);
    EXPECT_EQ(linkText({u"See https://bücher.example/café"_s}), u"See https://bücher.example/café"_s);
    // Read "OGO02" for "OGQ2", the id fits with its "0" left out as well as with its "2":
    // which glyph was read twice cannot be told.
    EXPECT_EQ(linkText({teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGO02ZWQ1%40thread.v2/0"_s}).trimmed(),
              QString());
    // Where two readings make a GUID ("Y2M3", "YzM3"), or none does, or the GUID after it
    // holds what no digit is, nothing is proposed.
    for (const QString& misread : QStringList{teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5YZM3OGQ2ZWQ1%40thread.v2/0"_s,
          teams + u"ZMYjQ4NjEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3%40thread.v2/0"_s,
          teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
              u"72f988bf-86f1-4Kaf-91ab-2d7cd011db47%22%7d"_s,
          // A capital of another shape than its small letter: the glyph was misread
          // ("E" for "f"), not its case.
          teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
              u"72f988bE-86f1-41af-91ab-2d7cd011db47%22%7d"_s,
          teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
              u"c0ffee12-3456-4789-ABCD-0123456789ab%22%7d"_s,
          // A tenant's GUID with a digit lost, its one read as an "L".
          teams + u"NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"_s + context +
              u"72f988bf-86f1-4Laf-91ab-2d7cd011db4%22%7d"_s})
        EXPECT_EQ(linkText({misread}).trimmed(), QString()) << misread.toStdString();

    // An older Zoom passcode is base64 of text: a case or a zero misread gives bytes no
    // text holds, and one cut within a group leaves bits no encoder sets.
    const QString zoom = u"https://us02web.zoom.us/j/85123456789?pwd="_s;
    for (const QString& misread : QStringList{zoom + u"dUt2awNzR3VxTm5pZXhqR0hUQ3ByZz09"_s, zoom + u"dUt2aWNzR3VxTm5pZXhqROhUQ3ByZz09"_s,
          zoom + u"Qm9vS2VlcG"_s, zoom + u"dUt2aWNzR3|pQ1ZxZz09"_s,
          u"https://us006web.zoom.us/j/83019283746?pwd=Qm9vS2VlcGVyMjAyNnhMZWFm.1"_s})
        EXPECT_EQ(linkText({misread}).trimmed(), QString()) << misread.toStdString();
    // The passcode's text is a key of letters and digits: a misread stroke that gives a
    // sign no key holds is told ("Yily" gives a ")"), and a passcode whose I and l could
    // be read the other way round into another key cannot be told in most faces.
    for (const QString& untold : QStringList{zoom + u"UFlyYilyRklyNkliYkliYmFK"_s, zoom + u"UFIyYlIyRkIyNkliYkliYmFK"_s,
          zoom + u"UFlyYllyRklyNkliYkliYmFK"_s, zoom + u"Qm9vS2VlcGVy"_s})
        EXPECT_EQ(linkText({untold}).trimmed(), QString()) << untold.toStdString();
    for (const QString& whole : QStringList{zoom + u"dUt2aWNzR3VxTm5pZXhqR0hUQ3ByZz09"_s, zoom + u"dGVzdHBhc3M"_s, zoom + u"abc"_s,
          zoom + u"Q0xvY2t3b3JrUGxhbmU5"_s, zoom + u"WkZVczZDZFExVk90QUxvWVVv"_s,
          u"https://us06web.zoom.us/j/87563396893?pwd=ZUGXUeVtbcJmHmabkSxYcTgaQA6uhX.1"_s,
          u"https://acme.zoom.us/j/87563396893?pwd=Qm9vS2VxcGVyMjAyNnhMZWFm.1"_s,
          u"https://teams.microsoft.com/meet/30517290846?p=WsOc0zXv"_s,
          teams + u"MjM5NTY3%40thread.v2/0"_s})
        EXPECT_EQ(linkText({whole}), whole) << whole.toStdString();

    // A passcode of random letters with no form to check, its version after it or a Teams
    // meeting's "?p=": a capital I and a small l in it are one stroke in most faces, and
    // which was read is a guess.
    for (const QString& untold : QStringList{u"https://us06web.zoom.us/j/87563396893?pwd=ZUGIUeVtbcJmHmabkSxYcTgaQA6uhX.1"_s,
          u"https://us05web.zoom.us/j/84561237890?pwd=G2FljvNKzmGjlFejrWsz050oulaAvGNK.1"_s,
          u"https://teams.microsoft.com/meet/27319048562?p=yKi4kYIl9"_s})
        EXPECT_EQ(linkText({untold}).trimmed(), QString()) << untold.toStdString();

    // Such a passcode wrapped onto another row: the short rows of its end, read on their
    // own, were misread far more often than not, and nothing shows it. Wrapped before the
    // passcode, the link stands.
    const QString versioned = u"https://us05web.zoom.us/j/84561237890?pwd=AznOmpqiYfrWzJTUKfPGnBWPNo070y2z.1"_s;
    EXPECT_EQ(linkText({versioned}), versioned);
    EXPECT_EQ(linkText({u">"_s + versioned.left(60), versioned.mid(60)}).trimmed(), QString());
    EXPECT_EQ(linkText({u">Join: https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8"_s, u"mQ"_s}).trimmed(), u"Join:"_s);
    EXPECT_EQ(linkText({u">Join: https://teams.microsoft.com/meet/"_s, u"28419035116?p=Xk4Rt8mQ"_s}),
              u"Join: https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"_s);
    // Its end read as a word alone on the row below ("Vqzt"): it may go on there. Words
    // that begin a row of their own ("Meeting ID: …", "Thanks, Dana") leave it whole.
    const QString teamsMeeting = u"https://teams.microsoft.com/meet/21345678901?p=voY1VT"_s;
    EXPECT_EQ(linkText({u">"_s + teamsMeeting, u"Vazt"_s, u"Meeting ID: 851 2345 6789"_s}).trimmed(),
              u"Vazt\nMeeting ID: 851 2345 6789"_s);
    for (const QString& next : {u"Meeting ID: 851 2345 6789"_s, u"Thanks, Dana"_s, u"10:02"_s})
        EXPECT_EQ(linkText({u">"_s + teamsMeeting, next}), teamsMeeting + u"\n"_s + next) << next.toStdString();

    // A Webex meeting number is 32 hexadecimal digits after "MTID=m": a character read
    // before the key, or one among the digits, is left out where only that gives the form.
    const QString webex = u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s;
    EXPECT_EQ(linkText({u">https://acme.webex.com/acme/j.php?7MTID=m4f2a9c8e"_s, u"1b7d6c5a4f3e2d1cOb9a8sf7e"_s}), webex);
    EXPECT_EQ(linkText({webex}), webex);
    // The key's "I", or a digit, read as two of its shapes side by side ("MT|ID", "1l").
    EXPECT_EQ(linkText({u">https://acme.webex.com/acme/j.php?MT|ID=m4f2a9c8elb7d6"_s, u"c5a4f3e2d1c0b9a8f7e"_s}), webex);
    EXPECT_EQ(linkText({u">https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1lb7d6"_s, u"c5a4f3e2d1c0b9a8f7e"_s}), webex);
    // A stroke of a glyph read as a sign of its own among the digits ("1b/7d"), on one
    // row or wrapped; a sign after the whole number is the text's own.
    EXPECT_EQ(linkText({u">https://acme.webex.com/acme/j .php?MTID=m4f2a9c8elb/7d"_s, u"6c5a4f3e2d1cOb9a8f7e"_s}), webex);
    EXPECT_EQ(linkText({u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e|2d1c0b9a8f7e"_s}), webex);
    EXPECT_EQ(linkText({u"(" + webex + u")"_s}), u"(" + webex + u")"_s);
    for (const QString& misread : QStringList{u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8sf7x"_s,
          // A digit too many where two pairs of shapes stand.
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1lb7d6c5a4f3e2d1c0Ob9a8f7"_s,
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7s"_s,
          // A sign read for a digit leaves one too few.
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b/d6c5a4f3e2d1c0b9a8f7e"_s,
          // An "i" may be a one as well as an "f".
          u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e 1 b7d6c5a4f3e2d1cOb9a8i7e"_s})
        EXPECT_EQ(linkText({misread}).trimmed(), QString()) << misread.toStdString();
}

// Faces that set glyphs apart (a monospaced one, a wide colon) give readings a meeting
// service's form still tells: mended where it tells one reading, else no link.
TEST(LinkRepair, AMeetingLinkReadOutOfItsServicesFormIsMendedWhereOneReadingFitsAndElseIsNoLink) {
    // A space between the scheme's colon and its slashes.
    EXPECT_EQ(linkText({u"Join: https: //meet.google.com/xqz-abcd-efg"_s}), u"Join: https://meet.google.com/xqz-abcd-efg"_s);
    EXPECT_EQ(linkText({u"Only https: it keeps the data safe"_s}), u"Only https: it keeps the data safe"_s);
    // A Webex number: a stray glyph before its key, a space read inside it and its last
    // digits wrapped; a capital among its digits, which the service writes small.
    const QString webex = u"https://globex.webex.com/globex/j.php?MTID=mb0d1e2f3a4c5b6a7980f1e2d3c4b5a69"_s;
    EXPECT_EQ(linkText({u">https: //globex.webex.com/globex/j.php?7MTID=mb0d1e2f3a4c 5b6a7980f1e2d3c4"_s, u"b5a69"_s,
                        u"Meeting ID: 851 2345 6789"_s}),
              webex + u"\nMeeting ID: 851 2345 6789"_s);
    EXPECT_EQ(linkText({u"https://globex.webex.com/globex/j.php?MTID=mb0d1e2f3a4c5b6a7980F1e2d3c4b5a69"_s}), webex);
    // The dot of "j.php" set apart on both sides; the row below holding just the digits
    // the number lacks. A row of more or fewer leaves the link untold.
    EXPECT_EQ(linkText({u">https: //globex.webex.com/globex/j . php?MTID=mb0d1e2f3a4c5b6a7980f le2d3c4b5a6"_s, u"9"_s,
                        u"Meeting ID: 851 2345 6789"_s}),
              webex + u"\nMeeting ID: 851 2345 6789"_s);
    EXPECT_EQ(linkText({u">https://globex.webex.com/globex/j.php?MTID=mb0d1e2f3a4c5b6a7 980fle2d3c4b5a"_s, u"69"_s}), webex);
    // The query set apart too, with a stray glyph before its key.
    EXPECT_EQ(linkText({u">https: //acme.webex.com/acme/j . php ?7MTID=m4f2a9c8elb7d6c5a4f3e2d1c0"_s, u"b9a8f7e"_s}),
              u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s);
    // A lone digit read apart inside the number.
    EXPECT_EQ(linkText({u"https://globex.webex.com/globex/j.php?MTID=mb0d 1 e2f3a4c5b6a7980fle2d3c4b5a69"_s}), webex);
    for (const QString& rest : {u"691"_s, u"6"_s})
        EXPECT_EQ(linkText({u">https://globex.webex.com/globex/j.php?MTID=mb0d1e2f3a4c5b6a7980f1e2d3c4b5a"_s, rest}).trimmed(),
                  rest)
            << rest.toStdString();
    EXPECT_EQ(linkText({u"See https://example.com/a . Then we go to https://example.com/b . php?x=1 later"_s}),
              u"See https://example.com/a . Then we go to https://example.com/b.php?x=1 later"_s);
    EXPECT_EQ(linkText({u"See https://example.com/a . php is ?fun= no"_s}), u"See https://example.com/a . php is ?fun= no"_s);
    // A Teams path's "l" read as a one or as two strokes.
    const QString teams = u"teams.microsoft.com/l/meetup-join/19%3ameeting_ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"
                          u"%40thread.v2/0?context=%7b%22Tid%22%3a%2272f988bf-86f1-41af-91ab-2d7cd011db47%22%7d"_s;
    for (const QString& stroke : {u"/1/"_s, u"/1l/"_s, u"/l1/"_s})
        EXPECT_EQ(linkText({u"https://"_s + QString(teams).replace(u"/l/"_s, stroke)}), u"https://"_s + teams)
            << stroke.toStdString();
    // The context's tenant key with its "i" read as a one.
    EXPECT_EQ(linkText({u"https://"_s + QString(teams).replace(u"Tid"_s, u"T1d"_s)}), u"https://"_s + teams);
    // A GUID's one read twice, as two of its shapes side by side.
    EXPECT_EQ(linkText({u"https://"_s + QString(teams).replace(u"41af-91ab"_s, u"41laf-9lab"_s)}),
              u"https://"_s + teams);
    // Spaces read inside the GUID, its ones read as strokes; with a part of it lost
    // instead, the words beside it do not make a GUID and there is no link.
    EXPECT_EQ(linkText({u"https://"_s + QString(teams).replace(u"86f1-41af-91ab"_s, u"86f 1-4 laf-9 lab"_s)}),
              u"https://"_s + teams);
    EXPECT_EQ(linkText({u"https://"_s + QString(teams).replace(u"41af-91ab-"_s, u"41af "_s)}).trimmed(), QString());
    // A Meet code's letter read as a capital.
    EXPECT_EQ(linkText({u"meet.google.com/xqz-abCd-efg"_s}), u"https://meet.google.com/xqz-abcd-efg"_s);

    for (const QString& misread : QStringList{
             // 33 digits: one of them read twice.
             u"https://globex.webex.com/globex/j.php?MTID=mb0d11e2f3a4c5b6a7980f1e2d3c4b5a69"_s,
             // Cut at the thread.
             u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"
             u"%40thread"_s,
             // A GUID with a glyph too many that was read alike both times, or two too
             // many, or a part of it lost.
             u"https://"_s + QString(teams).replace(u"41af-91ab"_s, u"41aaf-91ab"_s),
             u"https://"_s + QString(teams).replace(u"41af-91ab"_s, u"41laf-9l1ab"_s),
             // A sign in the tenant's id.
             u"https://"_s + QString(teams).replace(u"72f988bf"_s, u"72f~988bf"_s),
             u"https://"_s + QString(teams).replace(u"-86f1-41af"_s, QString()),
             // A service's host with a glyph lost or read for another, the rest unchecked;
             // a Webex site's name with a capital.
             u"https://meetjit.si/OrbitStandup4471"_s, u"https://meet.googie.com/about"_s,
             u"https://Jacme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s,
             // A space read before the last digit, or inside a word of the path.
             u"https://meet.jit.si/OrbitStandup447 1"_s, u"https://meet.jit.si/CoW orkSessionOz20"_s,
             // A query read apart from its link.
             u"https: //usO6web. zoom. us/j/87654321098 ? pwd=WWZ4SGNWUUg0WGE"_s,
             // A "?" read as a digit; a region's digits read with a letter among them.
             u"https://us06web.zoom.us/j/876543210982pwd=WWZ4SGNWUUg0WGE0Z0ZV"_s,
             u"https://us0s5web.zoom.us/j/81234567890?pwd=WkZVczZDZFExVk90QUxvWVVv"_s})
        EXPECT_FALSE(linkText({u"Join: "_s + misread}).contains(u"https"_s)) << misread.toStdString();
    // A passcode at the edge of its text, the row below beginning with random letters
    // read as a word ("WVVv", "OZOZVSHVR"): it may go on there as well as not. A label
    // below it is the next line.
    const QString zoom = u"https://us05web.zoom.us/j/81234567890?pwd=WkZVczZDZFExVk90QUxv"_s;
    for (const QString& below : {u"WVVv"_s, u"OZOZVSHVR"_s})
        EXPECT_FALSE(linkText({u">"_s + zoom, below, u"Meeting ID: 851 2345 6789"_s}).contains(u"https"_s))
            << below.toStdString();
    EXPECT_EQ(linkText({u">"_s + zoom, u"PIN: 4471"_s}), zoom + u"\nPIN: 4471"_s);
    for (const QString& whole : {u"https://meet.jit.si/OrbitStandup4471"_s, u"https://zoom.com/pricing"_s,
                                 u"https://acme.webex.com/meet/dana.whitfield"_s, u"https://acmeweb.zoom.us/j/81234567890"_s})
        EXPECT_EQ(linkText({whole}), whole) << whole.toStdString();
    EXPECT_EQ(linkText({u"Room https://example.com/rooms/12 2 floors up"_s}), u"Room https://example.com/rooms/12 2 floors up"_s);
    // Another site's context holds values of its own.
    EXPECT_EQ(linkText({u"https://example.com/a?context=%7b%22k%22%3a%22a-b%22%7d"_s}),
              u"https://example.com/a?context=%7b%22k%22%3a%22a-b%22%7d"_s);
}

TEST(LinkRepair, AMeetingsAddressWithoutASchemeIsOpenedOverHttps) {
    EXPECT_EQ(repaired(u"Join: meet.google.com/abc-defg-hij"_s), u"Join: https://meet.google.com/abc-defg-hij"_s);
    EXPECT_EQ(repaired(u"(zoom.us/j/123456789)"_s), u"(https://zoom.us/j/123456789)"_s);
    EXPECT_EQ(repaired(u"z00m.us/j/123456789"_s), u"https://zoom.us/j/123456789"_s) << "small text's o read as zeros";
    EXPECT_EQ(repaired(u"teams.microsoft.com/|/meetup-join/19%3ameeting_x%40thread.v2/0"_s),
              u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0"_s);
    for (const QString& kept : {u"example.com/event"_s, u"file.txt"_s, u"e.g."_s, u"v2.0"_s, u"www.example.com/a"_s})
        EXPECT_EQ(repaired(kept), kept) << kept.toStdString();
}

TEST(LinkRepair, AnInvitesWrappedOrSchemelessLinkIsItsMeetingAndACutOneNoLink) {
    const imageimport::EventCandidateExtractor extractor(extractiontest::tuesday10June2025(),
                                                         extractiontest::calendar(), false,
                                                         std::make_shared<platform::RuleDataDetector>());
    const auto wrapped = extractor.extract({{u"Sprint planning"_s, 0.05},
                                            {u"Wednesday 18 June 10:00 - 11:00"_s, 0.02, 0, true},
                                            {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a"_s, 0.02, 0, true},
                                            {u"4f3e2d1cOb9a8f7e"_s, 0.02}});
    ASSERT_TRUE(wrapped.meeting);
    EXPECT_EQ(wrapped.meeting->provider, model::MeetingProvider::webex);
    EXPECT_EQ(wrapped.url, QUrl(u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"_s));

    const auto cut = extractor.extract({{u"Sprint planning"_s, 0.05},
                                        {u"Wednesday 18 June 10:00 - 11:00"_s, 0.02, 0, true},
                                        {u"https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a"_s, 0.02, 0, true},
                                        {u"Meeting number: 2634 118 9074"_s, 0.02}});
    EXPECT_EQ(cut.meeting, std::nullopt);
    EXPECT_EQ(cut.url, std::nullopt);

    const auto bare = extractor.extract({{u"Standup"_s, 0.05}, {u"Thursday 12 June 09:15"_s, 0.02},
                                         {u"Join with Google Meet  meet.google.com/xqz-abcd-efg"_s, 0.02}});
    ASSERT_TRUE(bare.meeting);
    EXPECT_EQ(bare.meeting->provider, model::MeetingProvider::googleMeet);
    EXPECT_EQ(bare.url, QUrl(u"https://meet.google.com/xqz-abcd-efg"_s));
    EXPECT_TRUE(bare.recognizedText.contains(u"  meet.google.com/xqz-abcd-efg"_s));
}

}  // namespace
