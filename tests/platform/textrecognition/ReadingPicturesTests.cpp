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

// The table's grain taken for lines (a stone top's chips by the thousand) came back as
// words of garbage, and the poster's rows, their slope measured among the grain's, were
// read unstraightened.
TEST_F(ReadingPictures, APosterOnABusyTableComesBackWithoutTheTablesGrain) {
    for (const Picture& poster : testsupport::samples::postersOnBusyTables()) {
        const QStringList found = read(poster);
        for (const QString& must : poster.musts)
            EXPECT_TRUE(holds(found.join(u'\n'), must)) << poster.name.toStdString() << ": no \"" << must.toStdString()
                                                        << "\" in " << found.join(u'|').toStdString();
        EXPECT_EQ(found.size(), poster.lines.size()) << poster.name.toStdString() << ": " << found.join(u'|').toStdString();
    }
}

// A venue's page: its event in large print, and beside it a sidebar of listings, each a
// thumbnail beside a stamp in small grey capitals over its name. The large print leaves
// the page's rows of ink tall, so the page is read at its own size, where the stamps are
// blurred into greys and the layout boxes them in pieces.
TEST_F(ReadingPictures, TheSmallStampsOfASidebarBesideLargePrintKeepTheirDaysAndTimes) {
    const QStringList musts{u"SUN 7 FEB"_s, u"17:00"_s, u"TUE 9 FEB"_s, u"14:30"_s, u"SAT 13 FEB"_s, u"12:30"_s,
                            u"Quartet recital"_s, u"Reading group"_s, u"Print fair"_s};
    const struct {
        const char16_t* family;
        int stampPixels;
    } cases[] = {
        // The thumbnail, the stamp and the name under it boxed as one: all three lost.
        {u"Liberation Serif", 10},
        // Read at their own size, the stamps came back "TUES FEB: 14"; read in the pieces
        // the layout boxed, "[UE 9 FEB" and "SAl FEB".
        {u"Liberation Serif", 11},
        // "12:" boxed apart from the rest of its row, and "30" read alone as "ay".
        {u"Liberation Serif", 12},
        // "SUN 7 F" and "EB" boxed apart; the time's digits taken for lone characters.
        {u"Liberation Serif", 13},
        {u"Lato", 12},
        {u"DejaVu Serif", 10},
        // The time's box round its middle rows alone, beside the row's box: "17" read, ":00" not.
        {u"DejaVu Serif", 12},
        {u"DejaVu Sans", 11},
    };
    for (const auto& [family, stampPixels] : cases) {
        const QString face = QString::fromUtf16(family);
        const QString joined = read({u"sidebar"_s, testsupport::samples::venuePage(stampPixels, face)}).join(u'|');
        for (const QString& must : musts)
            EXPECT_TRUE(holds(joined, must)) << face.toStdString() << " " << stampPixels << " px: no \""
                                             << must.toStdString() << "\" in " << joined.toStdString();
    }
}

// Stamps the command line reads whole, in a deep colour on a dark page's panel a shade off
// its ground: the layout's one threshold for the page parted the panel from the ground and
// left the stamps on the ground's side, and none came back.
TEST_F(ReadingPictures, SidebarStampsInADeepColourOnADarkPanelKeepTheirDaysAndTimes) {
    const QStringList musts{u"7 FEB"_s, u"17:00"_s, u"9 FEB"_s, u"14:30"_s, u"13 FEB"_s, u"12:30"_s};
    const struct {
        const char16_t* family;
        int stampPixels;
        testsupport::samples::VenueStyle style;
    } cases[] = {
        {u"Liberation Sans", 14, {true, QColor(0x15, 0x65, 0xc0), false}},
        {u"Lato", 13, {true, QColor(0xc0, 0x39, 0x2b), false}},
    };
    for (const auto& [family, stampPixels, style] : cases) {
        const QString face = QString::fromUtf16(family);
        const QString joined =
            read({u"sidebar"_s, testsupport::samples::venuePage(stampPixels, face, style)}).join(u'|');
        for (const QString& must : musts)
            EXPECT_TRUE(holds(joined, must)) << face.toStdString() << " " << stampPixels << " px: no \""
                                             << must.toStdString() << "\" in " << joined.toStdString();
    }
}

}  // namespace
