/*
 * Checks how places are picked from recognised text lines: a street address found by a built-in
 * pattern or by a data detector, a venue after "at" or "@", and a line of a few capitalised words
 * with a place word. Each result pairs the found text with the index of the line it starts on. The
 * address cases run with no detector, with a fake detector fed fixed addresses, and with the
 * rule-based detector, so the pattern and the detector paths are each seen on their own.
 */
#include "imageimport/extraction/PlaceFinder.h"

#include "platform/datadetector/FakeDataDetector.h"
#include "platform/datadetector/RuleDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::Found;
using imageimport::PlaceFinder;
using imageimport::Venue;

namespace {

// Passes the lines straight to findAddress; with the detector left out, only the built-in street
// pattern can find an address.
std::optional<Found> address(const QStringList& lines, const platform::DataDetector* detector = nullptr) {
    return PlaceFinder::findAddress(lines, detector);
}

// Each venue case is read against the same fixed day and calendar from the test support.
std::optional<Venue> venue(const QStringList& lines) {
    return PlaceFinder::findVenue(lines, extractiontest::tuesday10June2025(), extractiontest::calendar());
}

TEST(Address, ThePatternTakesAStreetWithCapitalisedWords) {
    EXPECT_EQ(address({u"Tickets"_s, u"221B Baker Street, London NW1 6XE"_s}),
              (Found{u"221B Baker Street, London NW1 6XE"_s, 1}));
    // Only the street is taken from a line that holds other text: the leading "Doors 7pm · " and
    // the closing full stop fall away.
    EXPECT_EQ(address({u"Doors 7pm · 12 Long Lane."_s}), (Found{u"12 Long Lane"_s, 0}));
    // Lower-case words before the street type: the pattern leaves it to the detector.
    EXPECT_EQ(address({u"12 high street"_s}), std::nullopt);
}

TEST(Address, TheDetectorJoinsTheLinesOfItsFirstAddress) {
    // The fake reports two addresses and only the first is used; its line break and the next
    // line's leading spaces become one ", ", and the index is that of its first line, 1.
    platform::FakeDataDetector detector;
    detector.addAddress(u"12 high street\n  Bristol BS1 4QA"_s);
    detector.addAddress(u"Flat 3"_s);
    EXPECT_EQ(address({u"Garden party"_s, u"12 high street"_s, u"  Bristol BS1 4QA"_s, u"Flat 3"_s}, &detector),
              (Found{u"12 high street, Bristol BS1 4QA"_s, 1}));

    // A detected address of words alone, with no number, is not taken.
    platform::FakeDataDetector wordy;
    wordy.addAddress(u"Old Town Square"_s);
    EXPECT_EQ(address({u"Old Town Square"_s}, &wordy), std::nullopt);
    platform::FakeDataDetector longer;
    // A detected address of 97 characters, a number, a space and 95 letters, is too long to be
    // taken.
    const QString sprawl = u"1 "_s + QString(95, u'a');
    longer.addAddress(sprawl);
    EXPECT_EQ(address({sprawl}, &longer), std::nullopt);
}

TEST(Address, APlaceEndsWithItsLineUnlessTheNextLineGoesOnWithIt) {
    // With the rule detector, a following line joins the address only when it goes on with it, as
    // "10999 Berlin" does; a sentence such as "Read more at ..." or "Tickets at the door" ends the
    // address at its own line.
    const platform::RuleDataDetector rules;
    EXPECT_EQ(address({u"Summer party"_s, u"Kastanienallee 21"_s, u"Read more at summerparty.example.org"_s}, &rules),
              (Found{u"Kastanienallee 21"_s, 1}));
    EXPECT_EQ(address({u"Columbiadamm 9, Berlin"_s, u"Tickets at the door"_s}, &rules),
              (Found{u"Columbiadamm 9, Berlin"_s, 0}));
    EXPECT_EQ(address({u"Oranienstraße 185"_s, u"10999 Berlin"_s, u"Bring your friends"_s}, &rules),
              (Found{u"Oranienstraße 185, 10999 Berlin"_s, 0}));
    // The pattern's street goes on with a postcode line under it, and only with one.
    EXPECT_EQ(address({u"4 Mill Lane"_s, u"Oxford OX1 2AB"_s, u"Drinks and cake"_s}),
              (Found{u"4 Mill Lane, Oxford OX1 2AB"_s, 0}));
    // A street line that already ends in a comma gets no second one when the postcode line is
    // joined.
    EXPECT_EQ(address({u"221B Baker Street,"_s, u"NW1 6XE"_s}), (Found{u"221B Baker Street, NW1 6XE"_s, 0}));
    EXPECT_EQ(address({u"12 Long Lane"_s, u"Tickets"_s}), (Found{u"12 Long Lane"_s, 0}));
    // Once the street has been cut out of a longer line, the postcode line under it is no longer
    // joined.
    EXPECT_EQ(address({u"12 Long Lane · Doors 7pm"_s, u"Oxford OX1 2AB"_s}), (Found{u"12 Long Lane"_s, 0}));
    // A next line that holds more than a postcode and town is not joined.
    EXPECT_EQ(address({u"12 Long Lane"_s, u"Oxford OX1 2AB and more"_s}), (Found{u"12 Long Lane"_s, 0}));
}

TEST(Venue, AWholeSegmentAfterAtOrTheParsersPlace) {
    // The result holds the name, its line index and the segment it came from; a closing "!" is
    // dropped, and a name in capitals is calmed, so "THE JAZZ CAFE" gives "The Jazz Cafe".
    EXPECT_EQ(venue({u"Jazz Night"_s, u"Live at The Jazz Cafe!"_s}), (Venue{u"The Jazz Cafe"_s, 1, u"Live at The Jazz Cafe!"_s}));
    EXPECT_EQ(venue({u"LIVE AT THE JAZZ CAFE"_s}), (Venue{u"The Jazz Cafe"_s, 0, u"LIVE AT THE JAZZ CAFE"_s}));
    // "at 7pm" holds a digit: the search goes on to the next segment.
    EXPECT_EQ(venue({u"at 7pm · @ Ronnie's"_s}), (Venue{u"Ronnie's"_s, 0, u"@ Ronnie's"_s}));
    // The bare pattern does not match "at X", so a single capital letter after "at" is no venue.
    EXPECT_FALSE(PlaceFinder::venueRe().matches(u"at X"_s));
    // A name that trims away to nothing is no venue; the parser's place is taken instead.
    EXPECT_EQ(venue({u"at ..."_s, u"Drinks at The Crown"_s}), (Venue{u"The Crown"_s, 1, u"Drinks at The Crown"_s}));
}

TEST(PlaceLine, AFewCapitalisedWordsWithAPlaceWord) {
    // A comma and town after the place word stay in the found text.
    EXPECT_EQ(PlaceFinder::findPlaceLine({u"Thursday"_s, u"Royal Festival Hall"_s}), (Found{u"Royal Festival Hall"_s, 1}));
    EXPECT_EQ(PlaceFinder::findPlaceLine({u"Royal Albert Hall, London"_s}), (Found{u"Royal Albert Hall, London"_s, 0}));
    // A sign between words is no word: "&" needs no capital.
    EXPECT_EQ(PlaceFinder::findPlaceLine({u"Cut & Colour Studio"_s}), (Found{u"Cut & Colour Studio"_s, 0}));
    // Each is rejected: lower case, too many words, a number standing as a word, the plural of a
    // place word, and the empty string.
    for (const QString& line : {u"royal festival hall"_s, u"The Old Bell Pub Quiz Night Tonight"_s, u"Studio 54"_s,
                                u"Albert Halls"_s, QString()})
        EXPECT_EQ(PlaceFinder::findPlaceLine({line}), std::nullopt) << line.toStdString();
}

}  // namespace
