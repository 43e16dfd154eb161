/*
 * Tests that run recognized text lines through EventCandidateExtractor and compare the resulting
 * ImageExtraction: its kind (event or reminder), title, ranked dates, location, link, amount,
 * notes and summary. Each line carries its text and a relative size, and some also carry a column
 * index or a status-bar flag. The local extract helper fixes the reference day and calendar, so
 * every expected year and weekday is reckoned from Tuesday 10 June 2025. Some tests swap the date
 * detector for a fake or for nullptr to show when detector-based links, addresses and fallback
 * dates apply. The golden tests pin whole outcomes, and the pipeline tests pin one rule each.
 */
#include "imageimport/extraction/EventCandidateExtractor.h"

#include "platform/datadetector/FakeDataDetector.h"
#include "platform/datadetector/RuleDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using extractiontest::at;
using extractiontest::day;

namespace {

// Builds a fresh extractor on every call so no state carries over between cases. The default
// detector is a RuleDataDetector. Passing nullptr builds the extractor with no detector at all,
// which WithoutADetectorNoLinksNoAddressesNoFallbackDates relies on.
ImageExtraction extract(const std::vector<RecognizedLine>& lines,
                        std::shared_ptr<const platform::DataDetector> detector =
                            std::make_shared<platform::RuleDataDetector>()) {
    // The shared_ptr parameter is taken by value and moved in, so the extractor holds the caller's
    // detector without an extra count bump.
    const EventCandidateExtractor extractor(extractiontest::tuesday10June2025(), extractiontest::calendar(), false,
                                            std::move(detector));
    return extractor.extract(lines);
}

// Lines of body text, all of one small size.
std::vector<RecognizedLine> body(const QStringList& texts) {
    // Size 0.02 is the same for every line, so no line outranks another by size and any heading
    // must come from wording or position. Fields beyond text and size keep their defaults.
    std::vector<RecognizedLine> lines;
    for (const QString& text : texts)
        lines.push_back({text, 0.02});
    return lines;
}

// A proposal as the extraction numbers it, found on `line`.
DateCandidate numbered(int id, int line, DateCandidate c) {
    c.id = id;
    c.line = line;
    return c;
}

// The heading is title-cased and joined with the venue by "at". The date line's two times become
// two candidates on the same day.
TEST(ExtractionGolden, ConcertFlyer) {
    const ImageExtraction found = extract({{u"SUMMER JAZZ NIGHT"_s, 0.08},
                                           {u"Live at The Blue Room"_s, 0.03},
                                           {u"Saturday 14 June · Doors 19:00 · Music 20:00"_s, 0.025},
                                           {u"Tickets £15 · www.blueroom.example/jazz"_s, 0.02}});
    // recognizedText joins the input lines with '\n' in input order and has no trailing newline.
    // With no other notes, notes equals that text.
    const QString text = u"SUMMER JAZZ NIGHT\nLive at The Blue Room\nSaturday 14 June · Doors 19:00 · Music 20:00\n"
                         u"Tickets £15 · www.blueroom.example/jazz"_s;

    ImageExtraction expected;
    expected.title = u"Summer Jazz Night at The Blue Room"_s;
    DateCandidate doors = numbered(1, 2, extractiontest::candidate(day(2025, 6, 14), 19, 0));
    doors.label = u"Doors"_s;
    // The unlabelled 20:00 time ranks first as id 0. The 19:00 time labelled "Doors" comes second
    // as id 1.
    expected.dates = {numbered(0, 2, extractiontest::candidate(day(2025, 6, 14), 20, 0)), doors};
    expected.location = u"The Blue Room"_s;
    // A web address written without a scheme is expected back as an http URL.
    expected.url = QUrl(u"http://www.blueroom.example/jazz"_s);
    expected.amount = u"£15"_s;
    expected.recognizedText = text;
    expected.notes = text;
    EXPECT_EQ(found, expected);
    // Two times on one day count as "1 date, 2 times". The venue and the link add "1 place, 1
    // link".
    EXPECT_EQ(found.summary(), u"Found 1 date, 2 times, 1 place, 1 link"_s);
}

// A deadline phrase with a day but no time turns the extraction into a reminder. The title is
// "Pay" plus the lowercased heading, with the amount in parentheses.
TEST(ExtractionGolden, BillWithADeadlineBecomesAReminderToPay) {
    const ImageExtraction found = extract({{u"Water bill"_s, 0.05},
                                           {u"Thames Water"_s, 0.02},
                                           {u"Account number 1234 5678"_s, 0.02},
                                           {u"Amount due £42.10"_s, 0.02},
                                           {u"Pay by 14 June"_s, 0.02}});
    EXPECT_EQ(found.kind, ImageExtraction::Kind::reminder);
    EXPECT_EQ(found.title, u"Pay water bill (£42.10)"_s);
    EXPECT_EQ(found.reminderTrigger, u"Pay by"_s);
    EXPECT_EQ(found.amount, u"£42.10"_s);
    // candidate(day) with no hour is a day-only proposal. It sits on input index 4, the "Pay by"
    // line.
    EXPECT_EQ(found.dates, std::vector{numbered(0, 4, extractiontest::candidate(day(2025, 6, 14)))});
    // The second line names a supplier, not a place, so no location is expected.
    EXPECT_EQ(found.location, std::nullopt);
    EXPECT_EQ(found.summary(), u"Found a due date and an amount"_s);
}

// Of the four euro amounts, only the one on the "Total due" line is taken. The hotline's weekday
// range with hours yields no candidate, so the due day on index 6 is the only date.
TEST(ExtractionGolden, AnInvoiceIsAReminderToPayItsTotalDueNotAnEventInItsHotlinesHours) {
    const ImageExtraction found = extract({{u"Stadtwerke Nord"_s, 0.03},
                                           {u"Electricity bill"_s, 0.03},
                                           {u"Invoice no. 2025-118842"_s, 0.015},
                                           {u"Basic charge  €21.60"_s, 0.015},
                                           {u"VAT 19%  €22.80"_s, 0.015},
                                           {u"Total due  €142.80"_s, 0.015},
                                           {u"Due 29 December"_s, 0.015},
                                           {u"Please transfer the amount to the account below."_s, 0.015},
                                           {u"Hotline Mon–Fri 8:00–18:00"_s, 0.015}});
    EXPECT_EQ(found.kind, ImageExtraction::Kind::reminder);
    EXPECT_EQ(found.dates, std::vector{numbered(0, 6, extractiontest::candidate(day(2025, 12, 29)))});
    EXPECT_EQ(found.amount, u"€142.80"_s);
    // The title comes from the "Electricity bill" line, not from the first line above it.
    EXPECT_EQ(found.title, u"Pay electricity bill (€142.80)"_s);
}

// A flight title names the arrival city. The location is built from the departure airport, its
// code, the terminal line and the gate read from the code row under "FLIGHT GATE SEAT".
TEST(ExtractionGolden, BoardingPassTitlesTheFlightAndPlacesItAtItsGate) {
    const ImageExtraction found = extract({{u"BOARDING PASS"_s, 0.04},
                                           {u"British Airways"_s, 0.02},
                                           {u"FLIGHT GATE SEAT"_s, 0.015},
                                           {u"BA117 B22 14A"_s, 0.03},
                                           {u"LHR London Heathrow → JFK New York"_s, 0.02},
                                           {u"Terminal 5"_s, 0.02},
                                           {u"Sat 14 June  Departs 08:25  Pay by card"_s, 0.02}});
    EXPECT_EQ(found.title, u"Flight to New York"_s);
    // Deadline words on a flight document make no reminder.
    EXPECT_EQ(found.kind, ImageExtraction::Kind::event);
    EXPECT_EQ(found.location, u"London Heathrow (LHR), Terminal 5, Gate B22"_s);
    ASSERT_FALSE(found.dates.empty());
    EXPECT_EQ(found.dates.front().start(extractiontest::calendar()), at(2025, 6, 14, 8, 25));
    ASSERT_TRUE(found.flight.has_value());
    // The notes begin with the flight's note lines, then a blank line, then the recognized text.
    // The streamed notes are printed only when the check fails.
    EXPECT_TRUE(found.notes.startsWith(found.flight->noteLines().join(u'\n') + u"\n\nBOARDING PASS\n"_s))
        << found.notes.toStdString();
    EXPECT_TRUE(found.summary().startsWith(u"Found flight "_s));
}

// One line carries both ends of the range, so the single candidate has a start and an end.
TEST(ExtractionGolden, MeetingInvitationWithAVideoLink) {
    const ImageExtraction found =
        extract(body({u"Quarterly planning review"_s, u"When: Thursday 19 June 2025, 14:00 - 15:30"_s,
                      u"Join Zoom meeting: https://zoom.us/j/94812345678?pwd=abc"_s, u"Meeting ID: 948 1234 5678"_s,
                      u"Handbook: https://intranet.example.com/handbook"_s}));
    EXPECT_EQ(found.title, u"Quarterly planning review"_s);
    ASSERT_EQ(found.dates.size(), 1u);
    const core::Calendar calendar = extractiontest::calendar();
    EXPECT_EQ(found.dates[0].start(calendar), at(2025, 6, 19, 14));
    EXPECT_EQ(found.dates[0].end(calendar), at(2025, 6, 19, 15, 30));
    ASSERT_TRUE(found.meeting.has_value());
    EXPECT_EQ(found.meeting->provider, model::MeetingProvider::zoom);
    // The meeting link wins over the other links of the text.
    EXPECT_EQ(found.url, QUrl(u"https://zoom.us/j/94812345678?pwd=abc"_s));
    EXPECT_EQ(found.kind, ImageExtraction::Kind::event);
}

// "Midnight" inside a heading gives no hour, so the only candidate is day-only.
TEST(ExtractionPipeline, ABandNamedForAnHourGetsItsDayWithoutATimeAndKeepsItsName) {
    const ImageExtraction found = extract({{u"The Midnight Echoes"_s, 0.08}, {u"Friday 12 February 2027"_s, 0.03}});
    // A name keeps its own first word, though "The" is a label word elsewhere.
    EXPECT_EQ(found.title, u"The Midnight Echoes"_s);
    ASSERT_FALSE(found.dates.empty());
    EXPECT_EQ(found.dates[0].day, day(2027, 2, 12));
    EXPECT_EQ(found.dates[0].hour, std::nullopt);
}

TEST(ExtractionPipeline, NothingReadableGivesAnEmptyEvent) {
    // Both empty input and whitespace-only lines must equal a default-constructed ImageExtraction.
    for (const auto& lines : {std::vector<RecognizedLine>{}, body({u"   "_s, u"\t"_s})}) {
        const ImageExtraction found = extract(lines);
        EXPECT_EQ(found, ImageExtraction());
        EXPECT_EQ(found.summary(), u"Found no date or time"_s);
    }
}

// Eight lines carry dates, but at most five survive. The Sunday line with its labelled "Starts"
// time outranks the plain weekday lines, and ids are renumbered 0 to 4 by rank.
TEST(ExtractionPipeline, AtMostFiveProposalsTheBestFirst) {
    const ImageExtraction found = extract(body({u"Open days"_s, u"Mon 16 June 10:00"_s, u"Tue 17 June 10:00"_s,
                                                u"Wed 18 June 10:00"_s, u"Thu 19 June 10:00"_s,
                                                u"Fri 20 June 10:00"_s, u"Sat 21 June 10:00"_s,
                                                u"Final show Sun 22 June  Starts 18:00"_s}));
    ASSERT_EQ(found.dates.size(), 5u);
    EXPECT_EQ(found.dates[0].day, day(2025, 6, 22));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(found.dates[static_cast<size_t>(i)].id, i);
}

TEST(ExtractionPipeline, ADeadlineWithATimeStaysAnEvent) {
    // The same deadline gives a reminder without a time and an event once 17:00 is added. In the
    // timed case no trigger is kept and the title stays the bare heading.
    EXPECT_EQ(extract(body({u"Council tax"_s, u"Due 14 June"_s})).kind, ImageExtraction::Kind::reminder);
    const ImageExtraction timed = extract(body({u"Council tax"_s, u"Due 14 June 17:00"_s}));
    EXPECT_EQ(timed.kind, ImageExtraction::Kind::event);
    EXPECT_EQ(timed.reminderTrigger, std::nullopt);
    EXPECT_EQ(timed.title, u"Council tax"_s);
}

TEST(ExtractionPipeline, TitlesNameTheAppointmentAndTheVenue) {
    // A larger heading naming a venue becomes "Appointment at" plus the heading.
    EXPECT_EQ(extract({{u"Smile Dental Clinic"_s, 0.1}, {u"Your appointment is on 18 June at 9:30"_s, 0.02}}).title,
              u"Appointment at Smile Dental Clinic"_s);
    // What is booked is named already: no "Appointment at Blood test".
    EXPECT_EQ(extract({{u"Blood test"_s, 0.05}, {u"Your appointment is on 18 June at 8:45"_s, 0.02}}).title,
              u"Blood test"_s);
    EXPECT_EQ(extract({{u"Jazz Night"_s, 0.05}, {u"14 June 20:00"_s, 0.02}, {u"at The Blue Room"_s, 0.02}}).title,
              u"Jazz Night at The Blue Room"_s);
    // No heading at all: the venue is the title.
    EXPECT_EQ(extract(body({u"14/6 20:00"_s, u"at The Blue Room"_s})).title, u"The Blue Room"_s);
    // The "Subject:" prefix is dropped and the first letter capitalised.
    EXPECT_EQ(extract(body({u"Subject: team offsite"_s, u"14 June"_s})).title, u"Team offsite"_s);
}

TEST(ExtractionPipeline, AnEventNeverShowsTheAmountInItsTitle) {
    const ImageExtraction found = extract({{u"Wine tasting"_s, 0.05}, {u"Fri 13 June 19:00  Tickets £25"_s, 0.02}});
    EXPECT_EQ(found.title, u"Wine tasting"_s);
    EXPECT_EQ(found.amount, u"£25"_s);
    // A reminder whose title already shows its amount gets it once.
    const ImageExtraction permit = extract(body({u"Subject: Parking permit £30"_s, u"Pay by 14 June"_s}));
    EXPECT_EQ(permit.kind, ImageExtraction::Kind::reminder);
    EXPECT_EQ(permit.title, u"Parking permit £30"_s);
}

TEST(ExtractionPipeline, TheDateDetectorOnlyWhenNoLineHasADate) {
    // The fake detector answers only the phrases registered with addDate, each mapped to the given
    // date.
    auto detector = std::make_shared<platform::FakeDataDetector>();
    const core::Date friday = at(2025, 6, 13, 12);
    detector->addDate(u"Midsummer eve"_s, friday);
    // A bare number is not taken for a day, whatever the detector says.
    detector->addDate(u"2024"_s, at(2025, 6, 20, 12));

    // No line has a written date, so the detector's phrase supplies the one candidate. It is
    // marked relative, and the bare "2024" is not taken as a day.
    const ImageExtraction fallback = extract(body({u"Book club"_s, u"Midsummer eve, since 2024"_s}), detector);
    ASSERT_EQ(fallback.dates.size(), 1u);
    EXPECT_EQ(fallback.dates[0].day, day(2025, 6, 13));
    EXPECT_TRUE(fallback.dates[0].isRelative);

    // A written date anywhere, even on another line, keeps the detector out.
    const ImageExtraction written = extract(body({u"Book club Midsummer eve"_s, u"Printed 2 June 2025"_s}), detector);
    ASSERT_EQ(written.dates.size(), 1u);
    EXPECT_EQ(written.dates[0].day, day(2025, 6, 2));
}

TEST(ExtractionPipeline, WithoutADetectorNoLinksNoAddressesNoFallbackDates) {
    // With no detector, the address line and the web address give neither location nor URL, and
    // the phrase gives no date. The heading still becomes the title.
    const ImageExtraction found =
        extract(body({u"Garden party"_s, u"Midsummer eve"_s, u"12 high street, Bristol"_s, u"www.example.com"_s}),
                nullptr);
    EXPECT_EQ(found.url, std::nullopt);
    EXPECT_EQ(found.location, std::nullopt);
    EXPECT_TRUE(found.dates.empty());
    EXPECT_EQ(found.title, u"Garden party"_s);
}

// An event's page beside a sidebar of other events, as recognition hands it over: the
// site's bar, the event's column, then the sidebar's, whose first date has a
// labelled time that scores above the event's own.
TEST(ExtractionPipeline, TheHeadingsColumnGivesTheDate) {
    // The third field is the column: 0 for the site bar, 1 for the event, 2 for the sidebar.
    const std::vector<RecognizedLine> page{{u"Lichtspiel  Programme  Tickets"_s, 0.02, 0},
                                           {u"Northern Lights Film Evening"_s, 0.05, 1},
                                           {u"Friday 15 January 2027 · 19:30"_s, 0.02, 1},
                                           {u"Kino Babylon"_s, 0.02, 1},
                                           {u"Also coming up"_s, 0.025, 2},
                                           {u"SUN 10 JAN  Starts 11:00"_s, 0.015, 2},
                                           {u"Family Matinee"_s, 0.02, 2}};
    const ImageExtraction found = extract(page);
    ASSERT_FALSE(found.dates.empty());
    EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), at(2027, 1, 15, 19, 30));
    EXPECT_EQ(found.title, u"Northern Lights Film Evening"_s);
    // Without columns the sidebar's labelled time is the best.
    std::vector<RecognizedLine> oneColumn = page;
    // Setting every line to column 0 removes the grouping, so the sidebar's labelled 11:00 wins.
    // Its day is expected as 10 January 2026, the first 10 January after the reference day.
    for (RecognizedLine& line : oneColumn)
        line.column = 0;
    EXPECT_EQ(extract(oneColumn).dates[0].start(extractiontest::calendar()), at(2026, 1, 10, 11));
}

// A newsletter: the masthead across both columns, a sentence of the left column with a
// date in it, and the concert in the right column under a heading of its own.
TEST(ExtractionPipeline, ANewslettersEventIsTheColumnWithAHeadingNotTheMasthead) {
    // Columns are 0 for the masthead, 1 for the concert and 2 for the council sentence. The bare
    // "7:30pm" on its own line joins the day on the line above, giving 17 December 2025 at 19:30.
    // The 2027 date in column 2 is not chosen.
    const std::vector<RecognizedLine> page{{u"THE PARISH POST"_s, 0.05, 0},
                                           {u"Winter issue"_s, 0.017, 0},
                                           {u"Christmas Concert"_s, 0.03, 1},
                                           {u"Wednesday 17 December"_s, 0.019, 1},
                                           {u"7:30pm"_s, 0.019, 1},
                                           {u"St Mary's Church"_s, 0.019, 1},
                                           {u"The council met on Thursday"_s, 0.016, 2},
                                           {u"2 December 2027 to discuss"_s, 0.016, 2},
                                           {u"the new bus timetable."_s, 0.016, 2}};
    const ImageExtraction found = extract(page);
    ASSERT_FALSE(found.dates.empty());
    EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), at(2025, 12, 17, 19, 30));
    EXPECT_EQ(found.title, u"Christmas Concert"_s);

    // A masthead that names a place names the publication: the place is the event's.
    std::vector<RecognizedLine> campus = page;
    campus[0].text = u"CAMPUS WEEKLY"_s;
    campus[5].text = u"Great Hall"_s;
    EXPECT_EQ(extract(campus).location, u"Great Hall"_s);
}

TEST(ExtractionPipeline, AWeekdayRangeBesideTheEventsDateIsItsTime) {
    // The "Sat - Sun 10am - 4pm" range next to a dated line supplies its hours, 10:00 to 16:00, on
    // that date.
    const ImageExtraction fair = extract({{u"Winter Craft Fair"_s, 0.06},
                                          {u"Saturday 9 January 2027"_s, 0.03},
                                          {u"Sat - Sun 10am - 4pm"_s, 0.03},
                                          {u"Old Corn Exchange"_s, 0.02}});
    ASSERT_FALSE(fair.dates.empty());
    EXPECT_EQ(fair.dates[0].start(extractiontest::calendar()), at(2027, 1, 9, 10));
    EXPECT_EQ(fair.dates[0].end(extractiontest::calendar()), at(2027, 1, 9, 16));
    EXPECT_EQ(fair.title, u"Winter Craft Fair"_s);

    // Here the hour range comes before the date line and still attaches to it.
    const ImageExtraction camp =
        extract({{u"Kids Summer Camp"_s, 0.06}, {u"Monday to Friday, 9am - 3pm"_s, 0.03}, {u"6 July 2027"_s, 0.03}});
    ASSERT_FALSE(camp.dates.empty());
    EXPECT_EQ(camp.dates[0].start(extractiontest::calendar()), at(2027, 7, 6, 9));

    // A service's hours stay out of it, on their line or under their heading.
    const ImageExtraction talk = extract({{u"Climate Talk"_s, 0.06},
                                          {u"Tuesday 19 January 2027"_s, 0.03},
                                          {u"Box office open Mon - Sat 10am - 6pm"_s, 0.02}});
    ASSERT_FALSE(talk.dates.empty());
    EXPECT_EQ(talk.dates[0].hour, std::nullopt);
}

TEST(ExtractionPipeline, HoursWithoutAnyDateAreAShopsAndProposeNothing) {
    // Both signs have weekday hour ranges but no date, so no candidate is expected. The second
    // line is streamed on failure.
    for (const auto& sign :
         {body({u"Bakery Sonne"_s, u"Opening hours"_s, u"Mon - Fri 7:00 - 18:00"_s, u"Sat 7:00 - 13:00"_s}),
          body({u"Bakery Sonne"_s, u"Mon - Fri 7:00 - 18:00"_s})})
        EXPECT_TRUE(extract(sign).dates.empty()) << sign[1].text.toStdString();
}

// Tuesday 10 June 2025 is today; 22 December 2025 is a Monday, 22 December 2026 a
// Tuesday. A weekday neither has is never a day of its own: not the next Friday.
TEST(ExtractionPipeline, ADottedDayAndMonthIsTheDayAWeekdayBesideItDisagreesWith) {
    // A weekday that disagrees with the dotted day does not move the date. "Fri 22.12." stays 22
    // December 2025, with a single candidate and no extra Friday.
    const ImageExtraction found = extract({{u"Adventssingen"_s, 0.05}, {u"Fri 22.12. at 15:30"_s, 0.03}});
    ASSERT_FALSE(found.dates.empty());
    EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), at(2025, 12, 22, 15, 30));
    EXPECT_EQ(found.dates.size(), 1u);
    EXPECT_EQ(found.title, u"Adventssingen"_s);
    // A weekday that agrees with a later year picks that year, so "Tue 22.12" gives 2026.
    EXPECT_EQ(extract({{u"Adventssingen"_s, 0.05}, {u"Tue 22.12 at 15:30"_s, 0.03}})
                  .dates[0]
                  .start(extractiontest::calendar()),
              at(2026, 12, 22, 15, 30));
}

// Invites write the zone under or after the time; its offset is no time, and its names
// no title, even where nothing else on the picture is one.
TEST(ExtractionPipeline, AZoneUnderAnInvitesTimeIsNeitherATimeNorTheTitle) {
    // Each case holds the lines, the expected first start, and the expected title, which is empty
    // where no line qualifies.
    const struct {
        std::vector<RecognizedLine> lines;
        core::Date start;
        QString title;
    } cases[] = {
        {body({u"Tuesday, 17 June 2025 14:00-15:00"_s, u"(UTC+01:00) Amsterdam, Berlin,"_s,
               u"Microsoft Teams meeting"_s}),
         at(2025, 6, 17, 14), u"Microsoft Teams meeting"_s},
        {body({u"(GMT-05:00) Eastern Time (US & Canada)"_s, u"Mon 16 Jun 2025 16:00 - 16:45"_s}), at(2025, 6, 16, 22),
         QString()},
        {{{u"Board meeting"_s, 0.03},
          {u"Fri 13 Jun 2025"_s, 0.03},
          {u"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"_s, 0.03},
          {u"09:00 – 11:00"_s, 0.03}},
         at(2025, 6, 13, 9),
         u"Board meeting"_s},
        {{{u"Sprint review"_s, 0.04}, {u"Monday 16 June 2025"_s, 0.02}, {u"(UTC+01:00) Amsterdam, Berlin"_s, 0.02}},
         day(2025, 6, 16),
         u"Sprint review"_s},
    };
    for (const auto& c : cases) {
        const ImageExtraction found = extract(c.lines);
        ASSERT_FALSE(found.dates.empty()) << c.lines[0].text.toStdString();
        EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), c.start) << c.lines[0].text.toStdString();
        EXPECT_EQ(found.title, c.title) << c.lines[0].text.toStdString();
        // Hour 1 and hour 5 are the digits of the offsets in these cases. No candidate may take an
        // offset as its hour.
        for (const DateCandidate& candidate : found.dates)
            EXPECT_TRUE(candidate.hour != 1 && candidate.hour != 5) << c.lines[0].text.toStdString();
    }
}

// The reader is in Berlin, on summer time (UTC+2) in June.
TEST(ExtractionPipeline, ATimeStatedInAnotherZoneIsThatMomentOnTheReadersClock) {
    // Each case holds the lines, the expected start on the reader's clock and the expected end, or
    // nullopt where none is stated.
    const struct {
        QStringList lines;
        core::Date start;
        std::optional<core::Date> end;
    } cases[] = {
        // New York keeps summer time as well: 14:00 there is 18:00 UTC.
        {{u"When: Thursday 12 June 2025 14:00 – 15:00 (UTC-05:00) Eastern Time (US & Canada)"_s},
         at(2025, 6, 12, 20),
         at(2025, 6, 12, 21)},
        {{u"Friday 13 June 2025"_s, u"16:30 | (GMT+05:30) Chennai, Kolkata, Mumbai, New Delhi | 1 hr"_s},
         at(2025, 6, 13, 13),
         std::nullopt},
        // A line of the zone alone speaks for the times above it.
        {{u"Start: Thu 12.06.2025 10:00"_s, u"End: Thu 12.06.2025 11:00"_s,
          u"Time zone: (UTC+09:00) Osaka, Sapporo, Tokyo"_s},
         at(2025, 6, 12, 3),
         std::nullopt},
        // An evening in Chicago is the next night in Berlin.
        {{u"Launch Fri 13 June 2025 7:00 PM-8:00 PM (UTC-06:00) Central Time (US & Canada)"_s},
         at(2025, 6, 14, 2),
         at(2025, 6, 14, 3)},
        {{u"Webinar Thursday 12 June 2025, 10am EST"_s}, at(2025, 6, 12, 16), std::nullopt},
        {{u"Standup Thursday 12 June 2025, 09:00 UTC"_s}, at(2025, 6, 12, 11), std::nullopt},
        // The reader's own zone, by its standard offset.
        {{u"When: Thursday 12 June 2025 14:00-15:00 (UTC+01:00) Amsterdam, Berlin, Bern, Rome"_s},
         at(2025, 6, 12, 14),
         at(2025, 6, 12, 15)},
        // India's, Ireland's or Israel's time: the day alone.
        {{u"Demo on Thursday 12 June 2025, 11:00 IST"_s}, day(2025, 6, 12), std::nullopt},
    };
    // Every case's lines are joined with " | " and streamed on failure to name the case.
    for (const auto& c : cases) {
        const ImageExtraction found = extract(body(c.lines));
        ASSERT_FALSE(found.dates.empty()) << c.lines.join(u" | "_s).toStdString();
        EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), c.start) << c.lines.join(u" | "_s).toStdString();
        EXPECT_EQ(found.dates[0].end(extractiontest::calendar()), c.end) << c.lines.join(u" | "_s).toStdString();
    }
}

// A heading ending in a question mark is kept whole, including the abbreviation's period.
TEST(ExtractionPipeline, AQuestionThatEndsItsLineIsTheTitleWhole) {
    EXPECT_EQ(extract({{u"Who Killed Mr. Boddy?"_s, 0.06}, {u"Saturday 14 June, 7pm"_s, 0.03}}).title,
              u"Who Killed Mr. Boddy?"_s);
    // An all-caps question is title-cased with "to" kept lowercase.
    EXPECT_EQ(extract({{u"WANT TO LEARN SALSA?"_s, 0.06}, {u"Friday 13 June 6:30pm"_s, 0.03}}).title,
              u"Want to Learn Salsa?"_s);
    // Not where other words follow it on the line.
    EXPECT_EQ(extract({{u"Quiz Night? Yes Please"_s, 0.06}, {u"Friday 13 June 8pm"_s, 0.03}}).title,
              u"Quiz Night? Yes Please"_s);
}

// The payee is the first line, lowercased after "Pay". The postcode line is skipped.
TEST(ExtractionPipeline, AnInvoicesPayeeIsNeverThePostcodeAndItsEuropeanAmountIsFound) {
    const ImageExtraction found = extract({{u"Stadtwerke Nord"_s, 0.04},
                                           {u"Anna Schmidt"_s, 0.02},
                                           {u"Lindenstraße 7"_s, 0.02},
                                           {u"10437 Berlin"_s, 0.02},
                                           {u"Total due  1.234,56 €"_s, 0.02},
                                           {u"Please pay by 28.12.2025"_s, 0.02}});
    EXPECT_EQ(found.kind, ImageExtraction::Kind::reminder);
    // The European amount keeps its dot and comma, but the space before the euro sign is dropped.
    EXPECT_EQ(found.amount, u"1.234,56€"_s);
    EXPECT_EQ(found.title, u"Pay stadtwerke nord (1.234,56€)"_s);
    ASSERT_FALSE(found.dates.empty());
    // The dotted day 28.12.2025 is read day first.
    EXPECT_EQ(found.dates[0].day, day(2025, 12, 28));
}

// A phone's status bar is what the screenshot was taken at: kept in what was read,
// never the proposal, with or without a day elsewhere, and never paired with one.
TEST(ExtractionPipeline, APhonesStatusBarIsReadButNeverProposed) {
    // statusBar marks the line as the phone's bar. Its text still opens recognizedText, but it
    // yields no time.
    RecognizedLine bar{u"09:41  5G  82%"_s, 0.012};
    bar.statusBar = true;
    const ImageExtraction dated =
        extract({bar, {u"Salon Nova"_s, 0.02}, {u"We have a slot on Friday 13 June"_s, 0.02}});
    EXPECT_TRUE(dated.recognizedText.startsWith(u"09:41  5G  82%\n"_s));
    ASSERT_FALSE(dated.dates.empty());
    // The day comes from the message line, and the bar's 09:41 is not attached as its hour.
    EXPECT_EQ(dated.dates[0].day, day(2025, 6, 13));
    EXPECT_EQ(dated.dates[0].hour, std::nullopt);
    EXPECT_EQ(dated.dates.size(), 1u);
    EXPECT_FALSE(dated.title.contains(u"5G"_s));

    const ImageExtraction undated = extract({bar, {u"Anna"_s, 0.02}, {u"Call me when you can"_s, 0.02}});
    // With no date anywhere, the bar's time is still not proposed, but it stays in the notes.
    EXPECT_TRUE(undated.dates.empty());
    EXPECT_TRUE(undated.notes.contains(u"09:41"_s));
}

// Tight print comes back with a stamp's parts touching; a ticket's codes and links that
// look like such a stamp are never its date. Today is Tuesday 10 June 2025: 8 February
// 2026 is a Sunday, 14 March 2026 a Saturday.
TEST(ExtractionPipeline, AStampSetTightIsTheDayAndTimeItStatesAndACodeIsNone) {
    // Each stamp packs weekday, day, month and time with little or no spacing. Today's date places
    // February and March in 2026.
    const struct {
        QString stamp;
        core::Date start;
    } posters[] = {
        {u"SUN8FEB-17:00"_s, at(2026, 2, 8, 17)},
        {u"SAT14MAR·20:00"_s, at(2026, 3, 14, 20)},
        {u"SAT14MAR:20:00"_s, at(2026, 3, 14, 20)},
        {u"SUN8FEB: 17:00"_s, at(2026, 2, 8, 17)},
        {u"SAT 14MAR- 20:00"_s, at(2026, 3, 14, 20)},
    };
    for (const auto& poster : posters) {
        const ImageExtraction found =
            extract({{u"Quartet Recital"_s, 0.08}, {poster.stamp, 0.04}, {u"Old Library Hall"_s, 0.03}});
        // Exactly one candidate is expected per stamp, and the stamp text is streamed on failure.
        ASSERT_EQ(found.dates.size(), 1u) << poster.stamp.toStdString();
        EXPECT_EQ(found.dates[0].start(extractiontest::calendar()), poster.start) << poster.stamp.toStdString();
        EXPECT_EQ(found.title, u"Quartet Recital"_s);
    }

    // The booking reference, seat code and link path each contain a day and month. Only the
    // written date line on index 1 may produce a candidate.
    const ImageExtraction ticket = extract({{u"Chamber Choir"_s, 0.06},
                                            {u"Sunday 8 February 2026, 17:00"_s, 0.03},
                                            {u"Booking ref: AB14MAR26"_s, 0.02},
                                            {u"Seat code 9JAN2026X"_s, 0.02},
                                            {u"Manage: tix.example.org/SAT14MAR"_s, 0.02}});
    ASSERT_EQ(ticket.dates.size(), 1u);
    EXPECT_EQ(ticket.dates[0].start(extractiontest::calendar()), at(2026, 2, 8, 17));
}

}  // namespace
