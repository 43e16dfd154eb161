#include "PicturePainting.h"
#include "PictureSamples.h"

#include "platform/images/QtImages.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::Literals::StringLiterals;
using platform::TesseractRecognizer;
using platform::TextPiece;
using testsupport::samples::Picture;

namespace {

class ReadingPictures : public ::testing::Test {
protected:
    QStringList read(const Picture& picture) const {
        auto result = recognizer.recognize(platform::images::fromQImage(picture.image));
        EXPECT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result)) << picture.name.toStdString();
        QStringList texts;
        if (const auto* pieces = std::get_if<std::vector<TextPiece>>(&result)) {
            for (const TextPiece& piece : *pieces)
                texts.append(piece.text);
        }
        return texts;
    }

    // A must of one character ("ROW H") is found in many a word: it counts only as a word of its own.
    static bool holds(const QString& text, const QString& must) {
        if (must.size() > 1)
            return text.contains(must);
        return text.contains(QRegularExpression(u"(?<!\\w)"_s + QRegularExpression::escape(must) + u"(?!\\w)"_s));
    }

    // Every must of every picture read back word for word; the character error rate
    // of the kind goes to the log, where a change to the page preparation is weighed.
    void expectEveryMust(const std::vector<Picture>& pictures, const char* kind) const {
        qsizetype truthLength = 0;
        double errors = 0;
        for (const Picture& picture : pictures) {
            const QStringList found = read(picture);
            const QString joined = found.join(u'\n');
            for (const QString& must : picture.musts)
                EXPECT_TRUE(holds(joined, must)) << picture.name.toStdString() << ": no \"" << must.toStdString()
                                                   << "\" in " << found.join(u'|').toStdString();
            const QString truth = picture.lines.join(u'\n');
            errors += testsupport::samples::characterErrorRate(truth, joined) * static_cast<double>(truth.size());
            truthLength += truth.size();
        }
        std::cout << kind << ": character error rate " << errors / static_cast<double>(truthLength) << '\n';
    }

    TesseractRecognizer recognizer;
};

TEST_F(ReadingPictures, PhotosWithoutTextGiveNoPieces) {
    for (const Picture& photo : testsupport::samples::textlessPhotos())
        EXPECT_EQ(read(photo), QStringList()) << photo.name.toStdString();
}

TEST_F(ReadingPictures, LightColouredTextOnASaturatedGroundComesBack) {
    expectEveryMust(testsupport::samples::colouredFlyers(), "coloured flyers");
}

TEST_F(ReadingPictures, APartyInvitationOnAFlatGroundComesBackWithItsConfettiLeftOut) {
    expectEveryMust(testsupport::samples::partyInvitations(), "party invitations");
    for (const Picture& party : testsupport::samples::partyInvitations())
        EXPECT_EQ(read(party).size(), party.lines.size()) << party.name.toStdString() << ": " << read(party).join(u'|').toStdString();
}

TEST_F(ReadingPictures, EveryLabelAndValueOfATicketsCellsComesBack) {
    expectEveryMust(testsupport::samples::ticketsAndPasses(), "tickets");
}

TEST_F(ReadingPictures, EveryLabelAndValueOfABoardingPassComesBackWhateverItsLayout) {
    expectEveryMust(testsupport::samples::boardingPasses(), "boarding passes");
}

TEST_F(ReadingPictures, APhotographedPosterKeepsItsTimesAndItsAddress) {
    expectEveryMust(testsupport::samples::posterPhotos(), "poster photos");
}

// A venue's page: its event in large print, and beside it a sidebar of listings, each a
// thumbnail beside a stamp in small grey serif capitals over its name. The large print
// leaves the page's rows of ink tall, so the page is read at its own size.
TEST_F(ReadingPictures, TheSmallStampsOfASidebarBesideLargePrintKeepTheirDaysAndTimes) {
    const struct {
        int stampPixels;
        QStringList musts;
    } cases[] = {
        // Read at their own size, the stamps' days and times came back "TUES FEB: 14".
        {11, {u"SUN 7 FEB"_s, u"17:00"_s, u"SAT 13"_s, u"12:30"_s}},
        // The row's box ended at the time's colon, and its "30", read alone, was left out.
        {13, {u"SAT 13 FEB"_s, u"12:30"_s}},
    };
    for (const auto& [stampPixels, musts] : cases) {
        const QString joined = read({u"serif sidebar"_s, testsupport::samples::venuePage(stampPixels)}).join(u'|');
        for (const QString& must : musts)
            EXPECT_TRUE(holds(joined, must)) << stampPixels << " px: no \"" << must.toStdString() << "\" in "
                                             << joined.toStdString();
    }
}

}  // namespace
