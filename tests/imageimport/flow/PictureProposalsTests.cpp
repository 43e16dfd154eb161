// What a picture proposes, from its pixels through recognition and extraction, held
// against what a person reads off it: per kind of picture, how many proposals have
// the right date, time, title, place and link.

#include "imageimport/extraction/EventCandidateExtractor.h"
#include "imageimport/extraction/ImageTextRecognizer.h"
#include "model/MeetingLink.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/images/QtImages.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include "PictureSamples.h"
#include "Rendering.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <iostream>

using namespace Qt::Literals::StringLiterals;
using testsupport::samples::Picture;
using testsupport::samples::Truth;

namespace {

// The link whole, its host alone, and the meeting it names (the review's meeting row):
// a meeting link's random letters ("?pwd=dUt2aWNz…") are ambiguous in most faces ("l",
// "I" and "|"; "0" and "O"), where its service is not. A link proposed at all is the
// picture's letter for letter: one letter off, it opens nothing or another meeting. A
// bill is a reminder to pay its amount due.
enum Field { kDate, kTime, kTitle, kPlace, kLink, kLinkHost, kMeeting, kNoWrongLink, kBill, kFields };
constexpr std::array<const char*, kFields> kFieldNames{"date", "time",    "title",         "place", "link",
                                                       "link host", "meeting", "no wrong link", "bill"};

// Letters and digits alone, in lower case: "Harbour Hall, Große Elbstraße 12" and
// "harbour hall große elbstraße 12" are one place.
QString bare(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

// Each of the truth's spellings, split at "|".
bool matchesOne(const QString& truth, const QString& found, bool allowVenue) {
    for (const QString& one : truth.split(u'|')) {
        if (found.compare(one, Qt::CaseInsensitive) == 0)
            return true;
        // The extractor names the venue after the heading ("Jazz Night at The Blue Room").
        if (allowVenue && found.startsWith(one + u" at "_s, Qt::CaseInsensitive))
            return true;
        if (!allowVenue && bare(found) == bare(one))
            return true;
    }
    return false;
}

// The link as it is opened: the scheme a bare "www." address gets is no fault.
QString linkKey(const QUrl& url) {
    QString key = url.host().toLower() + url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        key += u'?' + url.query(QUrl::FullyEncoded);
    return key.endsWith(u'/') ? key.chopped(1) : key;
}

struct Verdict {
    std::array<std::optional<bool>, kFields> fields;  // absent: not judged
    QString account;
};

Verdict judged(const Truth& truth, const imageimport::ImageExtraction& found, const core::Calendar& calendar) {
    Verdict verdict;
    const imageimport::DateCandidate* best = found.dates.empty() ? nullptr : &found.dates.front();
    if (truth.date.isValid()) {
        const core::Date day = *calendar.date({.year = truth.date.year(), .month = truth.date.month(), .day = truth.date.day()});
        verdict.fields[kDate] = best && best->day == day;
    }
    if (truth.time.isValid())
        verdict.fields[kTime] = best && best->hour == truth.time.hour() && best->minute.value_or(0) == truth.time.minute();
    if (!truth.title.isEmpty())
        verdict.fields[kTitle] = matchesOne(truth.title, found.title, true);
    if (!truth.place.isEmpty())
        verdict.fields[kPlace] = found.location && matchesOne(truth.place, *found.location, false);
    if (!truth.link.isEmpty()) {
        verdict.fields[kLink] = found.url && linkKey(*found.url) == linkKey(QUrl(truth.link));
        verdict.fields[kLinkHost] = found.url && found.url->host().compare(QUrl(truth.link).host(), Qt::CaseInsensitive) == 0;
        verdict.fields[kNoWrongLink] = !found.url || *verdict.fields[kLink];
        if (const auto meeting = model::MeetingLinkDetector::detect(truth.link))
            verdict.fields[kMeeting] = found.meeting && found.meeting->provider == meeting->provider;
    }
    if (!truth.amountDue.isEmpty())
        verdict.fields[kBill] = found.kind == imageimport::ImageExtraction::Kind::reminder && found.amount == truth.amountDue;
    verdict.account = u"title \"%1\", %2, place \"%3\", link \"%4\", %5 %6"_s.arg(
        found.title, best && best->start(calendar) ? QString::number(best->start(calendar)->secondsSince1970(), 'f', 0) : u"no date"_s,
        found.location.value_or(QString()), found.url ? found.url->toString() : QString(),
        found.kind == imageimport::ImageExtraction::Kind::reminder ? u"a reminder"_s : u"an event"_s,
        found.amount.value_or(QString()));
    return verdict;
}

class PictureProposals : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::missingFontFamilies(), QStringList()); }

    // Tuesday 10 June 2025, 10:00 in the test zone: the pictures' dates are ahead.
    imageimport::ImageExtraction proposal(const Picture& picture) const {
        const auto rows = imageimport::ImageTextRecognizer::recognize(recognizer, platform::images::fromQImage(picture.image));
        if (const auto* error = std::get_if<platform::RecognitionError>(&rows)) {
            ADD_FAILURE() << error->message.toStdString();
            return {};
        }
        const core::Date now = *calendar.date({.year = 2025, .month = 6, .day = 10, .hour = 10});
        return imageimport::EventCandidateExtractor(now, calendar, false, detector)
            .extract(std::get<std::vector<imageimport::RecognizedLine>>(rows));
    }

    // Every picture of the kind judged field by field; the count of right fields per
    // kind goes to the log, and each field named in `held` must be right on every
    // picture that prints it, but for those a picture does not give yet.
    void expectRight(const std::vector<Picture>& pictures, const char* kind, std::initializer_list<Field> held) const {
        std::array<int, kFields> right{}, asked{};
        const QString keep = qEnvironmentVariable("ORBITDAY_SAMPLE_PICTURES");
        for (const Picture& picture : pictures) {
            // For looking at: the picture, and what was read of it.
            if (!keep.isEmpty())
                picture.image.save(QDir(keep).filePath(picture.name + u".png"_s));
            const imageimport::ImageExtraction found = proposal(picture);
            if (!keep.isEmpty())
                std::cout << "== " << picture.name.toStdString() << "\n" << found.recognizedText.toStdString() << "\n-> "
                          << judged(picture.truth, found, calendar).account.toStdString() << '\n';
            const Verdict verdict = judged(picture.truth, found, calendar);
            for (int field = 0; field < kFields; ++field) {
                if (!verdict.fields[field])
                    continue;
                ++asked[field];
                right[field] += *verdict.fields[field] ? 1 : 0;
            }
            for (const Field field : held) {
                if (verdict.fields[field] && !picture.notYet.contains(QString::fromLatin1(kFieldNames[field]))) {
                    EXPECT_TRUE(*verdict.fields[field])
                        << picture.name.toStdString() << ": wrong " << kFieldNames[field] << "; "
                        << verdict.account.toStdString() << "\n  read: " << found.recognizedText.toStdString();
                }
            }
        }
        std::cout << kind << ":";
        for (int field = 0; field < kFields; ++field) {
            if (asked[field] > 0)
                std::cout << ' ' << kFieldNames[field] << ' ' << right[field] << '/' << asked[field];
        }
        std::cout << '\n';
    }

    const core::Calendar calendar;
    const platform::TesseractRecognizer recognizer;
    const std::shared_ptr<platform::RuleDataDetector> detector = std::make_shared<platform::RuleDataDetector>();
};

// The kinds read well before: held where they were.
TEST_F(PictureProposals, FlyersPostersAndTicketsKeepTheirDatesTimesAndLinks) {
    expectRight(testsupport::samples::colouredFlyers(), "coloured flyers", {kDate, kTime, kLink});
    expectRight(testsupport::samples::posterPhotos(), "poster photos", {kDate, kTime, kTitle, kLink});
    expectRight(testsupport::samples::ticketsAndPasses(), "tickets", {kDate});
}

TEST_F(PictureProposals, AMeetingInviteProposesItsMeetingAndNeverAMisreadLink) {
    expectRight(testsupport::samples::meetingInvites(), "meeting invites", {kDate, kTime, kMeeting, kNoWrongLink});
}

TEST_F(PictureProposals, AMeetingLinkWrappedOverLinesIsJoinedWhole) {
    expectRight(testsupport::samples::wrappedMeetingLinks(), "wrapped meeting links",
                {kDate, kTime, kLink, kMeeting, kNoWrongLink});
}

TEST_F(PictureProposals, AOnePrintedAsAStrokeKeepsItsTime) {
    expectRight(testsupport::samples::timesWithStrokeOnes(), "times with stroke ones", {kDate, kTime});
}

TEST_F(PictureProposals, APlaceEndsWithItsLineUnlessTheAddressGoesOn) {
    expectRight(testsupport::samples::addressesAboveOtherLines(), "addresses above other lines", {kPlace});
}

// Large white and pale-yellow lines on a flat pink, red or magenta, some with confetti
// darker than the ground: what stands out in one colour channel, and what vanishes
// in it.
TEST_F(PictureProposals, APartyInvitationOnASaturatedGroundIsReadWhole) {
    expectRight(testsupport::samples::partyInvitations(), "party invitations", {kDate, kTime, kTitle});
}

TEST_F(PictureProposals, ABillIsAReminderToPayTheAmountDueByItsDay) {
    expectRight(testsupport::samples::bills(), "bills", {kDate, kBill});
}

// The line that names the thing, whole: the train and where it goes, what is booked,
// the meal, a mail's subject without its label, a poster's letter-spaced name.
TEST_F(PictureProposals, TitlesAreWholeOnTicketsCardsNotesChatsMailsAndPosters) {
    expectRight(testsupport::samples::trainTickets(), "train tickets", {kTitle});
    expectRight(testsupport::samples::appointmentCards(), "appointment cards", {kTitle});
    expectRight(testsupport::samples::handwrittenNotes(), "notes", {kTitle});
    expectRight(testsupport::samples::chatMessages(), "chats", {kTitle});
    expectRight(testsupport::samples::mailsWithoutASubjectLabel(), "mails", {kTitle});
    expectRight(testsupport::samples::letterSpacedPosters(), "letter-spaced posters", {kTitle});
}

// An event's page beside a sidebar of other events whose first date stands level with
// the heading: the heading's own column gives the date and the time.
TEST_F(PictureProposals, AnEventPageTakesItsDateFromTheHeadingsColumnNotTheSidebar) {
    expectRight(testsupport::samples::twoColumnEventPages(), "two-column event pages", {kDate, kTime, kTitle});
}

// Boarding passes of several layouts (a phone's wallet pass, ruled printed cells,
// labels beside values, a dark pass, tiny labels, a date alone in its row or small at
// a row's end, a printed pass photographed askew): the day of the date's own cell, and
// the departure rather than the boarding time.
TEST_F(PictureProposals, ABoardingPassGivesTheDayOfItsDateCellAndItsDepartureTime) {
    expectRight(testsupport::samples::boardingPasses(), "boarding passes", {kDate, kTime, kTitle});
}

}  // namespace
