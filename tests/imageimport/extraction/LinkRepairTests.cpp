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
}

TEST(LinkRepair, WhatNoMendingMakesAMeetingsLinkStaysAsRead) {
    for (const QString& text : {u"https://zoom.us/j/123456789"_s, u"https://us02web.zoom.us/j/1"_s,
                                u"https://example.com/a|b"_s, u"https://modern.example/turn"_s,
                                u"Room o2 and Io2 · 10:00"_s, QString()})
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
