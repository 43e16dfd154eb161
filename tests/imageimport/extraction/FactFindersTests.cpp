/*
 * Checks the text fact finders one at a time. findDuration reads a cue word and a count of minutes
 * or hours as seconds. findLinks keeps the web links a data detector reports, in the order their
 * text appears. findAmount picks one currency amount from a list of lines, preferring lines that
 * speak of paying, and returns it with the spaces inside removed. Each test calls a static finder
 * and compares its optional or vector result; only the link test builds any state, a fake detector
 * of its own.
 */
#include "imageimport/extraction/FactFinders.h"

#include "platform/datadetector/FakeDataDetector.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::FactFinders;

namespace {

TEST(Duration, ANumberOfMinutesOrHoursAfterACueWord) {
    // 90 min is 90 × 60 = 5400 seconds, and 1.5 hours is 1.5 × 3600, the same 5400, so both units
    // land on one scale.
    EXPECT_EQ(FactFinders::findDuration(u"Duration: 90 min"_s), 5400.0);
    EXPECT_EQ(FactFinders::findDuration(u"lasts 1.5 hours"_s), 5400.0);
    // A unit letter may follow the number with no space, so "2h" gives 2 × 3600 = 7200. Cue words
    // and units match in any case, as "LASTS 3 HRS" shows.
    EXPECT_EQ(FactFinders::findDuration(u"Book for 2h"_s), 7200.0);
    EXPECT_EQ(FactFinders::findDuration(u"Length 45 mins"_s), 2700.0);
    EXPECT_EQ(FactFinders::findDuration(u"LASTS 3 HRS"_s), 10800.0);
    // "Runs" is no cue word. "for" before a count of people has no time unit, so both lines give
    // nothing.
    EXPECT_EQ(FactFinders::findDuration(u"Runs 90 minutes"_s), std::nullopt);
    EXPECT_EQ(FactFinders::findDuration(u"for 20 people"_s), std::nullopt);
}

TEST(Duration, OnlyTheFirstCueCounts) {
    // Zero minutes is no duration.
    EXPECT_EQ(FactFinders::findDuration(u"for 0 minutes"_s), std::nullopt);
    // After a first cue is rejected, the finder does not go on to a later one: the "lasts 2 hours"
    // that follows is never read.
    EXPECT_EQ(FactFinders::findDuration(u"for 0 minutes, then lasts 2 hours"_s), std::nullopt);
    // Digits of other scripts match the pattern but are no number here.
    EXPECT_EQ(FactFinders::findDuration(u"for ٩٠ minutes"_s), std::nullopt);
}

TEST(Duration, OnlyALengthAnEventCanHaveCounts) {
    // Longer than a year, or too short to show, is no length: the review keeps its own.
    EXPECT_EQ(FactFinders::findDuration(u"Duration: 99999999999 hours"_s), std::nullopt);
    // 9000000 min is 150000 hours, past a year, and 0.001 hours is 3.6 seconds, so both are
    // rejected.
    EXPECT_EQ(FactFinders::findDuration(u"for 9000000 min"_s), std::nullopt);
    EXPECT_EQ(FactFinders::findDuration(u"lasts 0.001 hours"_s), std::nullopt);
    // 8784 hours is 366 × 24. It is still accepted, so the upper bound includes a leap year
    // exactly.
    EXPECT_EQ(FactFinders::findDuration(u"lasts 8784 hours"_s), 8784 * 3600.0) << "a whole leap year";
    // One minute, 60 seconds, is long enough to count.
    EXPECT_EQ(FactFinders::findDuration(u"for 1 min"_s), 60.0);
}

TEST(Links, OnlyWebLinksOfTheDetectorInTheirOrder) {
    // The fake detector reports each added text with the URL it maps to, and findLinks takes the
    // detector by pointer.
    platform::FakeDataDetector detector;
    detector.addLink(u"tickets.example.com"_s, QUrl(u"http://tickets.example.com"_s));
    detector.addLink(u"info@example.com"_s, QUrl(u"mailto:info@example.com"_s));
    detector.addLink(u"https://example.com/a"_s, QUrl(u"https://example.com/a"_s));
    detector.addLink(u"ftp.example.com"_s, QUrl(u"ftp://ftp.example.com"_s));

    // The text holds the https link twice, the tickets link once and a mail address between them.
    const QString text = u"https://example.com/a · info@example.com\ntickets.example.com · https://example.com/a"_s;
    // Links come back in text order with duplicates kept. The bare tickets host is kept under its
    // http URL, and the mailto link is dropped.
    EXPECT_EQ(FactFinders::findLinks(text, &detector),
              (std::vector{QUrl(u"https://example.com/a"_s), QUrl(u"http://tickets.example.com"_s),
                           QUrl(u"https://example.com/a"_s)}));
    // Mail and ftp links are not web links, so a text holding only those gives an empty list.
    EXPECT_TRUE(FactFinders::findLinks(u"info@example.com or ftp.example.com"_s, &detector).empty());
    // Without a detector no link is found at all.
    EXPECT_TRUE(FactFinders::findLinks(text, nullptr).empty());
}

// Wraps one line as a one-element list so single-line cases read short.
std::optional<QString> amountIn(const QString& line) { return FactFinders::findAmount({line}); }

TEST(Amount, ALineThatSpeaksOfPayingWins) {
    // "Total due" marks a paying line, which beats the earlier ticket line. With no such line, £25
    // from the first line is taken over "Bar £4.50".
    EXPECT_EQ(FactFinders::findAmount({u"Tickets £25 each"_s, u"Total due: £40.00"_s}), u"£40.00"_s);
    EXPECT_EQ(FactFinders::findAmount({u"Tickets £25 each"_s, u"Bar £4.50"_s}), u"£25"_s);
    // A bare number such as 1250 has no sign or code, so it is no amount. An empty list gives
    // nothing.
    EXPECT_EQ(FactFinders::findAmount({u"No money here"_s, u"Room 1250"_s}), std::nullopt);
    EXPECT_EQ(FactFinders::findAmount({}), std::nullopt);
}

TEST(Amount, TheAmountDueBeforeATotalBeforeACharge) {
    // The "Total due" line is picked over the charge, energy and VAT lines that come before it.
    EXPECT_EQ(FactFinders::findAmount({u"Basic charge  €21.60"_s, u"Energy 412 kWh  €98.40"_s, u"VAT 19%  €22.80"_s,
                                       u"Total due  €142.80"_s}),
              u"€142.80"_s);
    // A total outranks both a charge and a subtotal, even when the charge line comes first.
    EXPECT_EQ(FactFinders::findAmount({u"Setup charge €0.00"_s, u"Subtotal €42.01"_s, u"Total €49.99"_s}), u"€49.99"_s);
    // An amount payable outranks an earlier total.
    EXPECT_EQ(FactFinders::findAmount({u"Total €49.99"_s, u"Credit €9.99"_s, u"Amount payable now €40.00"_s}),
              u"€40.00"_s);
    // "Balance due" beats "Previous balance", though both name a balance.
    EXPECT_EQ(FactFinders::findAmount({u"Previous balance $0.00"_s, u"Balance due $86.20"_s}), u"$86.20"_s);
    EXPECT_EQ(FactFinders::findAmount({u"Admin charge £10.00"_s, u"Total to pay £322.00"_s}), u"£322.00"_s);
}

TEST(Amount, AnAmountAloneOnItsLineTakesTheLabelAboveIt) {
    // Each bare amount takes the label on the line above it. "Amount due" then makes £29.50
    // outrank the two charges.
    EXPECT_EQ(FactFinders::findAmount({u"Monthly plan charge"_s, u"£25.00"_s, u"Router rental charge"_s, u"£4.50"_s,
                                       u"Amount due"_s, u"£29.50"_s}),
              u"£29.50"_s);
    // A line above with an amount of its own labels only that one.
    EXPECT_EQ(FactFinders::findAmount({u"Total due £40.00"_s, u"£5.00"_s}), u"£40.00"_s);
    // "Bar £4.50" is not alone on its line, so "Total due" labels nothing, and the first amount,
    // £12.00, wins.
    EXPECT_EQ(FactFinders::findAmount({u"Tickets"_s, u"£12.00 each"_s, u"Total due"_s, u"Bar £4.50"_s}), u"£12.00"_s);
}

TEST(Amount, SignsAndCodesWithSpacesRemoved) {
    // The space between sign and number is removed: "$ 1,200" becomes "$1,200".
    EXPECT_EQ(amountIn(u"$ 1,200"_s), u"$1,200"_s);
    EXPECT_EQ(amountIn(u"€12.50"_s), u"€12.50"_s);
    // A trailing code is glued on with its case kept, as "25.00GBP" and "1,250.00eur" show.
    EXPECT_EQ(amountIn(u"25.00 GBP"_s), u"25.00GBP"_s);
    EXPECT_EQ(amountIn(u"1,250.00 eur"_s), u"1,250.00eur"_s);
    // With a code after it, a number with no decimals gives nothing.
    EXPECT_EQ(amountIn(u"25 GBP"_s), std::nullopt);
}

TEST(Amount, EurosWrittenTheEuropeanWay) {
    // Comma decimals with a euro code or sign are kept as written, in either order.
    EXPECT_EQ(amountIn(u"Amount: 35,00 EUR"_s), u"35,00EUR"_s);
    EXPECT_EQ(amountIn(u"Fine: EUR 35,00"_s), u"EUR35,00"_s);
    EXPECT_EQ(amountIn(u"35,00 €"_s), u"35,00€"_s);
    // Dots stand as thousands separators before the decimal comma.
    EXPECT_EQ(amountIn(u"Total 1.234,56 €"_s), u"1.234,56€"_s);
    EXPECT_EQ(amountIn(u"€1.250,00"_s), u"€1.250,00"_s);
    EXPECT_EQ(amountIn(u"Summe 12.345.678,90 EUR"_s), u"12.345.678,90EUR"_s);
    // Neither a count with a comma nor a code inside a word.
    EXPECT_EQ(amountIn(u"Items 35,00"_s), std::nullopt);
    // Exactly two digits must follow the decimal comma.
    EXPECT_EQ(amountIn(u"35,0 €"_s), std::nullopt);
    EXPECT_EQ(amountIn(u"Amateur 35,00"_s), std::nullopt);
    EXPECT_EQ(amountIn(u"35,00 EUROPA"_s), std::nullopt);
    // The "Amount due" line wins over the parking line, and its European-style amount is returned.
    EXPECT_EQ(FactFinders::findAmount({u"Parking  4,50 €"_s, u"Amount due  35,00 EUR"_s}), u"35,00EUR"_s);
}

TEST(Amount, TheWholeNumberIsTaken) {
    // The whole run of digits is taken, with or without grouping commas.
    EXPECT_EQ(amountIn(u"Deposit $1200 due"_s), u"$1200"_s);
    EXPECT_EQ(amountIn(u"£1500.00"_s), u"£1500.00"_s);
    EXPECT_EQ(amountIn(u"1250.00 EUR"_s), u"1250.00EUR"_s);
    EXPECT_EQ(amountIn(u"£12,345,678.90"_s), u"£12,345,678.90"_s);
    // A number that goes on like no amount gives none rather than a piece of it.
    EXPECT_EQ(amountIn(u"1.250.00 EUR"_s), std::nullopt);
    // Groups of three after a comma cannot end in a two-digit group, and "£12.5" has one decimal,
    // so neither is an amount.
    EXPECT_EQ(amountIn(u"1,250,00 €"_s), std::nullopt);
    EXPECT_EQ(amountIn(u"£12.5"_s), std::nullopt);
    // Punctuation after an amount ends it.
    EXPECT_EQ(amountIn(u"Pay £25, now."_s), u"£25"_s);
    // The full stop after 40.00 ends the amount rather than extending it.
    EXPECT_EQ(amountIn(u"Total: $40.00."_s), u"$40.00"_s);
}

}  // namespace
