/*
 * Tests for MeetingLinkDetector, which looks for a link in text whose host and path belong to one
 * service's set and gives back its provider and URL, or nothing. The tests cover which hosts and
 * paths are accepted, that the earliest link wins, that punctuation around a link is trimmed and
 * that offsets survive astral characters. They also check the overload that searches a URL, then a
 * location, then notes, and calls from many threads. The rest checks raw values, display names,
 * equality and hashing of MeetingLink, and that isMeetingHost agrees with detect.
 */
#include "model/MeetingLink.h"

#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using model::MeetingLink;
using model::MeetingLinkDetector;
using model::MeetingProvider;

QString found(const QString& text) {
    const auto link = MeetingLinkDetector::detect(text);
    return link ? model::rawValue(link->provider) + u' ' + link->url.toString() : QStringLiteral("none");
}

TEST(MeetingDetection, RecognisesEveryServiceByItsHostAndPath) {
    // Services with several hosts or path forms have one row per form, such as zoom.us beside
    // zoomgov.com and the three GoTo shapes.
    const std::vector<std::pair<QString, MeetingProvider>> links{
        {QStringLiteral("https://us02web.zoom.us/j/8123456789?pwd=abc"), MeetingProvider::zoom},
        {QStringLiteral("https://agency.zoomgov.com/j/16012345"), MeetingProvider::zoom},
        {QStringLiteral("https://meet.google.com/abc-defg-hij"), MeetingProvider::googleMeet},
        {QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0"),
         MeetingProvider::teams},
        {QStringLiteral("https://teams.live.com/meet/9387261"), MeetingProvider::teams},
        {QStringLiteral("https://acme.webex.com/meet/ana"), MeetingProvider::webex},
        {QStringLiteral("https://global.gotomeeting.com/join/123456789"), MeetingProvider::goToMeeting},
        {QStringLiteral("https://meet.goto.com/123456789"), MeetingProvider::goToMeeting},
        {QStringLiteral("https://app.goto.com/meeting/123456789"), MeetingProvider::goToMeeting},
        {QStringLiteral("https://whereby.com/team-room"), MeetingProvider::whereby},
        {QStringLiteral("https://meet.jit.si/OurRoom"), MeetingProvider::jitsi},
        {QStringLiteral("https://app.chime.aws/meetings/1234"), MeetingProvider::chime},
        {QStringLiteral("https://app.slack.com/huddle/T01/C02"), MeetingProvider::slack},
        {QStringLiteral("https://discord.gg/abcd"), MeetingProvider::discord},
        {QStringLiteral("https://discord.com/channels/1/2"), MeetingProvider::discord},
        {QStringLiteral("https://facetime.apple.com/join#v=1&p=abc"), MeetingProvider::faceTime},
        {QStringLiteral("https://join.skype.com/AbCdEf"), MeetingProvider::skype},
        {QStringLiteral("https://meet.around.co/r/room"), MeetingProvider::around},
    };
    for (const auto& [text, provider] : links) {
        const auto link = MeetingLinkDetector::detect(text);
        // ASSERT ends the test at the first miss, so the next line never dereferences an empty
        // optional.
        ASSERT_TRUE(link.has_value()) << text.toStdString();
        EXPECT_EQ(link->provider, provider) << text.toStdString();
    }
}

// A known host with an unlisted path, an empty tail, a non-https scheme, plain words and a null
// QString must all come back as "none".
TEST(MeetingDetection, RejectsPathsAndHostsOutsideAServicesSet) {
    EXPECT_EQ(found(QStringLiteral("https://zoom.us/x/123")), QStringLiteral("none"));
    EXPECT_EQ(found(QStringLiteral("https://zoom.us/j/")), QStringLiteral("none"));  // the tail needs a character
    EXPECT_EQ(found(QStringLiteral("https://teams.microsoft.com/settings/x")), QStringLiteral("none"));
    EXPECT_EQ(found(QStringLiteral("https://discord.com/invite/abc")), QStringLiteral("none"));
    EXPECT_EQ(found(QStringLiteral("https://app.slack.com/client/T01")), QStringLiteral("none"));
    // The ftp scheme is refused even though the host is Google Meet's.
    EXPECT_EQ(found(QStringLiteral("ftp://meet.google.com/abc")), QStringLiteral("none"));
    EXPECT_EQ(found(QStringLiteral("no link here")), QStringLiteral("none"));
    EXPECT_EQ(found(QString()), QStringLiteral("none"));
    // A meeting code that ends the link is enough for this one service.
    EXPECT_EQ(found(QStringLiteral("Meet: https://meet.google.com/abc-defg-hij")),
              QStringLiteral("googleMeet https://meet.google.com/abc-defg-hij"));
}

TEST(MeetingDetection, TheEarliestLinkWinsWhateverItsService) {
    // Order in the text decides, not the order of services: the Teams link comes before the Zoom
    // one, so Teams wins.
    EXPECT_EQ(found(QStringLiteral("Primary https://teams.microsoft.com/meet/1 backup https://zoom.us/j/2")),
              QStringLiteral("teams https://teams.microsoft.com/meet/1"));
    // Upper case is found, and the government domain is still the same service.
    EXPECT_EQ(found(QStringLiteral("DIAL IN: HTTPS://ZOOM.EXAMPLE/J/1 OR HTTPS://AGENCY.ZOOMGOV.COM/J/161")),
              QStringLiteral("zoom https://agency.zoomgov.com/J/161"));
}

TEST(MeetingDetection, TrimsPunctuationAroundTheMatch) {
    // Leading "(", "<" or "[" and trailing ").", ">;" or "]," are dropped, while the inner "." of
    // "a.b" stays.
    EXPECT_EQ(found(QStringLiteral("(see https://zoom.us/j/123).")), QStringLiteral("zoom https://zoom.us/j/123"));
    EXPECT_EQ(found(QStringLiteral("<https://meet.jit.si/Room>;")), QStringLiteral("jitsi https://meet.jit.si/Room"));
    EXPECT_EQ(found(QStringLiteral("[https://whereby.com/a.b],")), QStringLiteral("whereby https://whereby.com/a.b"));
    // Inner punctuation stays; a quote ends the link.
    EXPECT_EQ(found(QStringLiteral("href=\"https://join.skype.com/a.b;c\"")),
              QStringLiteral("skype https://join.skype.com/a.b;c"));
}

TEST(MeetingDetection, WorksInUtf16UnitsAfterAstralCharacters) {
    // Each emoji takes two UTF-16 units, so a wrong offset would shift the match off the "h". The
    // expected URL keeps the trailing "!".
    const QString text = QStringLiteral("\U0001F4C5\U0001F4C5 Sync \U0001F600: https://meet.google.com/xyz-abcd-efg!");
    EXPECT_EQ(found(text), QStringLiteral("googleMeet https://meet.google.com/xyz-abcd-efg!"));
}

TEST(MeetingDetection, ATextThatIsNoValidUrlGivesNoLink) {
    // Matches the pattern, but a percent sign without hex digits makes no URL.
    EXPECT_EQ(found(QStringLiteral("https://zoom.us/j/12%zz")), QStringLiteral("none"));
}

TEST(MeetingDetection, SearchesTheUrlThenTheLocationThenTheNotes) {
    const QUrl webex(QStringLiteral("https://acme.webex.com/meet/ana"));
    const QString zoomNotes = QStringLiteral("https://zoom.us/j/1");
    // The event URL is a Webex link, so it wins even though the notes hold a Zoom link.
    EXPECT_EQ(MeetingLinkDetector::detect(webex, std::nullopt, zoomNotes)->provider, MeetingProvider::webex);
    // An empty location holds no link, so the search moves on to the notes.
    EXPECT_EQ(MeetingLinkDetector::detect(std::nullopt, QString(), zoomNotes)->provider, MeetingProvider::zoom);
    // A URL on no meeting host is passed over, and the location's Jitsi link is found before the
    // notes are read.
    EXPECT_EQ(MeetingLinkDetector::detect(QUrl(QStringLiteral("https://example.org")),
                                          QStringLiteral("https://meet.jit.si/R"), zoomNotes)
                  ->provider,
              MeetingProvider::jitsi);
    // With no URL, location or notes there is nothing to search, so the result is empty.
    EXPECT_FALSE(MeetingLinkDetector::detect(std::nullopt, std::nullopt, std::nullopt).has_value());
}

TEST(MeetingDetection, IsSafeFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // The counter is atomic because all eight threads add to it at once.
    std::atomic<int> hits{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&hits] {
            for (int i = 0; i < 50; ++i) {
                // Every text holds a valid Zoom link, so each of the 8 × 50 calls must hit, 400 in
                // all.
                if (MeetingLinkDetector::detect(QStringLiteral("x https://zoom.us/j/%1").arg(i))) {
                    ++hits;
                }
            }
        });
    }
    // Every thread is joined before the count is read, so no increment is missed.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(hits.load(), 400);
}

TEST(MeetingProviders, RawValuesDisplayNamesAndHashing) {
    EXPECT_EQ(model::meetingProviderFromRawValue(QStringLiteral("zoom")), MeetingProvider::zoom);
    // Raw values are matched case for case, so "Zoom" is not a provider.
    EXPECT_FALSE(model::meetingProviderFromRawValue(QStringLiteral("Zoom")).has_value());
    EXPECT_EQ(model::displayName(MeetingProvider::slack), QStringLiteral("Slack Huddle"));
    EXPECT_EQ(model::displayName(MeetingProvider::other), QStringLiteral("Meeting"));
    // Each provider in kAllMeetingProviders must survive the trip to its raw value and back.
    for (MeetingProvider provider : model::kAllMeetingProviders) {
        EXPECT_EQ(model::meetingProviderFromRawValue(model::rawValue(provider)), provider);
    }
    const MeetingLink a{MeetingProvider::zoom, QUrl(QStringLiteral("https://zoom.us/j/1"))};
    const MeetingLink b{MeetingProvider::webex, a.url};
    // Links with the same URL but different providers are not equal. The set of {a, b, a} keeps 2
    // entries, so equal links hash alike and the duplicate collapses.
    EXPECT_NE(a, b);
    EXPECT_EQ((QSet<MeetingLink>{a, b, a}.size()), 2);
}

}  // namespace

namespace {

// The hosts a service serves its meetings from are those its links are detected on, and
// no other: what reads links off pictures asks the same question.
TEST(MeetingDetection, AServicesHostsAreThoseItsLinksAreDetectedOn) {
    // isMeetingHost must accept a subdomain, a host in mixed case and a second domain of the same
    // service.
    for (const auto& [host, provider] : std::vector<std::pair<QString, MeetingProvider>>{
             {QStringLiteral("us02web.zoom.us"), MeetingProvider::zoom},
             {QStringLiteral("Zoom.US"), MeetingProvider::zoom},
             {QStringLiteral("agency.zoomgov.com"), MeetingProvider::zoom},
             {QStringLiteral("acme.webex.com"), MeetingProvider::webex},
             {QStringLiteral("teams.live.com"), MeetingProvider::teams},
             {QStringLiteral("meet.google.com"), MeetingProvider::googleMeet},
             {QStringLiteral("meet.goto.com"), MeetingProvider::goToMeeting}}) {
        EXPECT_TRUE(MeetingLinkDetector::isMeetingHost(provider, host)) << host.toStdString();
        // Not every service lists "/j/" among its paths, so the provider is checked only when
        // detect finds a link at all.
        const auto link = MeetingLinkDetector::detect(QStringLiteral("https://") + host + QStringLiteral("/j/1"));
        if (link) {
            EXPECT_EQ(link->provider, provider) << host.toStdString();
        }
    }
    // Look-alike hosts are refused: a name run into the domain without a dot, the domain as a
    // prefix of another, a cut-short top-level domain, a real host asked under the wrong provider,
    // and an empty host.
    for (const auto& [host, provider] : std::vector<std::pair<QString, MeetingProvider>>{
             {QStringLiteral("acmewebex.com"), MeetingProvider::webex},
             {QStringLiteral("webex.com.example.org"), MeetingProvider::webex},
             {QStringLiteral("teams.microsoft.co"), MeetingProvider::teams},
             {QStringLiteral("meet.google.com"), MeetingProvider::zoom},
             {QString(), MeetingProvider::other}}) {
        EXPECT_FALSE(MeetingLinkDetector::isMeetingHost(provider, host)) << host.toStdString();
        // Detect may find nothing or a different service on these hosts, but never the one paired
        // in the row.
        EXPECT_FALSE(MeetingLinkDetector::detect(QStringLiteral("https://") + host + QStringLiteral("/j/1")) &&
                     MeetingLinkDetector::detect(QStringLiteral("https://") + host + QStringLiteral("/j/1"))->provider ==
                         provider)
            << host.toStdString();
    }
}

}  // namespace
