// What the event's chips, cards, quick days and pills show and do, on the
// review's model alone.

#include "imageimport/review/ReviewFaces.h"

#include "ReviewTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using reviewtest::candidate;
using reviewtest::extractionWith;
using reviewtest::ImageReview;
using storetest::local;
using Card = ImageReviewModel::Card;

namespace {

// Expected face for a time or length chip on an all-day event: the value names that state and the
// tag is empty, so the chip marks it neither as found nor as defaulted.
const ChipFace kNoTagAllDay{u"All day"_s, std::nullopt};

TEST_F(ImageReview, TheChipsTellWhatTheImageGaveWhatWasFilledInAndWhatIsMissing) {
    auto undated = review(extractionWith({}));
    // With no candidate the date chip asks for a day; the third member of ChipFace is true only
    // while no day is set, as the check after pickDay shows.
    EXPECT_EQ(eventDateFace(*undated), (ChipFace{u"Pick a day"_s, std::nullopt, true}));
    // Before any day exists the time chip shows an em dash; once a day is picked the same chip
    // turns into the all-day face.
    EXPECT_EQ(eventTimeFace(*undated).value, u"\u2014"_s);
    EXPECT_EQ(eventDurationFace(*undated), kNoTagAllDay);
    // pickDay keeps the date alone: the 17:45 in its argument does not become an event time, which
    // is why the time chip then reads all day.
    undated->pickDay(local(2026, 3, 13, 17, 45));
    // A picked day carries no tag, unlike the found tag a candidate's date gets below.
    EXPECT_EQ(eventDateFace(*undated), (ChipFace{u"Fri, Mar 13"_s, std::nullopt, false})) << "chosen, not found";
    EXPECT_EQ(eventTimeFace(*undated), kNoTagAllDay);
    EXPECT_EQ(eventDurationFace(*undated), kNoTagAllDay);

    auto timed = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30, 16, 0)}));
    EXPECT_EQ(eventDateFace(*timed), (ChipFace{u"Fri, Mar 13"_s, ValueTag::found}));
    // Times are written with a narrow no-break space (U+202F) before the meridiem.
    EXPECT_EQ(eventTimeFace(*timed), (ChipFace{u"2:30\u202FPM"_s, ValueTag::found}));
    // The candidate runs from 14:30 to 16:00, so the length is 90 minutes, shown as 1h 30m and
    // tagged found because the image gave an end.
    EXPECT_EQ(eventDurationFace(*timed), (ChipFace{u"1h 30m"_s, ValueTag::found}));

    auto openEnded = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30)}));
    // A start with no end gets a one-hour length, tagged defaulted rather than found.
    EXPECT_EQ(eventDurationFace(*openEnded), (ChipFace{u"1h"_s, ValueTag::defaulted}));
    openEnded->chooseLength(45);
    // A length the user chooses has no tag, and 45 minutes shows without an hour part.
    EXPECT_EQ(eventDurationFace(*openEnded), (ChipFace{u"45m"_s, std::nullopt}));
}

TEST_F(ImageReview, ApplyingAnotherCandidateMovesTheChipsAndATypedDayDropsTheDateTag) {
    // A timed candidate with an end, one with only an hour and no day, and an all-day one a week
    // later.
    ImageExtraction extraction = extractionWith(
        {candidate(1, local(2026, 3, 13), 14, 30, 16, 0), candidate(2, std::nullopt, 18), candidate(3, local(2026, 3, 20))});
    auto model = review(extraction);
    // pick takes the candidate value and selects its id; the third candidate is all day, so the
    // time chip falls back to the all-day face.
    model->pick(extraction.dates[2]);
    EXPECT_EQ(model->selectedID(), 3);
    EXPECT_EQ(eventDateFace(*model), (ChipFace{u"Fri, Mar 20"_s, ValueTag::found}));
    EXPECT_EQ(eventTimeFace(*model), kNoTagAllDay);

    // Going back to the first candidate brings its found time back onto the chips.
    model->pick(extraction.dates[0]);
    EXPECT_EQ(eventTimeFace(*model), (ChipFace{u"2:30\u202FPM"_s, ValueTag::found}));
    // Typing a day drops the selected candidate and the date tag, but the time stays the
    // candidate's and keeps its found tag.
    model->pickDay(local(2026, 3, 14));
    EXPECT_FALSE(model->selectedID());
    EXPECT_EQ(eventDateFace(*model).tag, std::nullopt);
    EXPECT_EQ(eventTimeFace(*model).tag, ValueTag::found) << "the time is still the candidate's";
}

// Only one card is open at a time: toggling another card replaces the open one instead of stacking
// it.
TEST_F(ImageReview, OneCardIsOpenAtATimeAndALateDismissalLeavesTheNewerOneOpen) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30)}));
    model->toggleCard(Card::date);
    EXPECT_EQ(model->openCard(), Card::date);
    model->toggleCard(Card::time);
    EXPECT_EQ(model->openCard(), Card::time);
    // A dismissal for a card that is no longer open is ignored, so a late one for the date card
    // leaves the time card open.
    model->cardDismissed(Card::date);
    EXPECT_EQ(model->openCard(), Card::time);
    // Toggling the card that is open closes it.
    model->toggleCard(Card::time);
    EXPECT_EQ(model->openCard(), std::nullopt);

    model->toggleCard(Card::date);
    // Choosing a day in the date card closes the card and keeps only the date part: the 11:00 is
    // dropped and the candidate's 14:30 stays.
    model->chooseDayInCard(local(2026, 3, 17, 11, 0));
    EXPECT_EQ(model->openCard(), std::nullopt) << "a day ends the card";
    EXPECT_EQ(model->day(), local(2026, 3, 17));
    EXPECT_EQ(model->time(), (TimeOfDay{14, 30})) << "the time stays";
}

TEST_F(ImageReview, TheTimeCardAndTheLengthListKeepAnEventTimedOrAllDayAsTheUserMeans) {
    auto allDay = review(extractionWith({candidate(1, local(2026, 3, 13))}));
    allDay->toggleCard(Card::time);
    // Turning all-day off on an event with no time gives it kDefaultStart and counts the time as
    // edited.
    allDay->setAllDay(false);
    EXPECT_EQ(allDay->time(), ImageReviewModel::kDefaultStart);
    EXPECT_TRUE(allDay->timeEdited());
    EXPECT_EQ(allDay->openCard(), Card::time) << "the switch leaves the card open";
    allDay->setAllDay(true);
    // Turning all-day back on clears the time altogether.
    EXPECT_FALSE(allDay->time());
    // A quick time sets the time and, unlike the all-day switch, closes the card.
    allDay->chooseQuickTime({13, 0});
    EXPECT_EQ(allDay->time(), (TimeOfDay{13, 0}));
    EXPECT_EQ(allDay->openCard(), std::nullopt);

    // A length on an all-day event gives it a start at nine.
    auto lengthened = review(extractionWith({candidate(1, local(2026, 3, 13))}));
    lengthened->toggleCard(Card::duration);
    // A length needs a start, so on an all-day event the model adds kDefaultStart; 45 minutes is
    // stored as 45 × 60 = 2700 seconds, and both time and length count as edited.
    lengthened->chooseLength(45);
    EXPECT_EQ(lengthened->duration(), 2700);
    EXPECT_EQ(lengthened->time(), ImageReviewModel::kDefaultStart);
    EXPECT_TRUE(lengthened->timeEdited() && lengthened->durationEdited());
    EXPECT_EQ(lengthened->openCard(), std::nullopt);
    ASSERT_TRUE(lengthened->eventDraft());
    EXPECT_EQ(lengthened->eventDraft()->start, local(2026, 3, 13, 9, 0));

    auto timed = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30)}));
    // On a timed event a chosen length leaves the start and its edited flag alone, and
    // lengthMinutes reports the 90 back so the length list can mark that row.
    timed->chooseLength(90);
    EXPECT_EQ(timed->time(), (TimeOfDay{14, 30}));
    EXPECT_FALSE(timed->timeEdited());
    EXPECT_EQ(timed->lengthMinutes(), 90);
    // chooseDuration takes seconds: 100 s is about 1.67 minutes, and lengthMinutes reports the
    // whole minutes, 1.
    timed->chooseDuration(100);
    EXPECT_EQ(timed->lengthMinutes(), 1) << "whole minutes, so no row of the list is marked";
    // An infinite duration gives no minute count at all instead of an out-of-range one.
    timed->chooseDuration(std::numeric_limits<double>::infinity());
    EXPECT_EQ(timed->lengthMinutes(), std::nullopt);
}

// quickDays is checked through each pill's title and day; the time of day in now is dropped from
// every day it returns.
TEST_F(ImageReview, TheQuickDaysAreTodayTomorrowAndTheFirstSaturdayAfterTomorrow) {
    const core::Calendar calendar;
    const auto days = [&](core::Date now) {
        std::vector<std::pair<QString, core::Date>> shown;
        for (const QuickDay& day : quickDays(calendar, now))
            shown.emplace_back(day.title, day.day);
        return shown;
    };
    using Shown = std::vector<std::pair<QString, core::Date>>;
    // At 23:59 on Thursday it is still today; tomorrow is Friday the 13th and the first Saturday
    // after it is the 14th.
    EXPECT_EQ(days(local(2026, 3, 12, 23, 59)), (Shown{{u"Today"_s, local(2026, 3, 12)},
                                                        {u"Tomorrow"_s, local(2026, 3, 13)},
                                                        {u"Sat, Mar 14"_s, local(2026, 3, 14)}}));
    // Friday: tomorrow is a Saturday, so the pill offers the one after.
    EXPECT_EQ(days(local(2026, 3, 13, 8, 0))[2], std::pair(u"Sat, Mar 21"_s, local(2026, 3, 21)));
    // On Saturday itself tomorrow is Sunday the 15th, so the third pill is the following Saturday,
    // the 21st.
    EXPECT_EQ(days(local(2026, 3, 14, 8, 0))[2], std::pair(u"Sat, Mar 21"_s, local(2026, 3, 21)));
    // Over the change to summer time, each day at its own start.
    EXPECT_EQ(days(local(2026, 3, 27, 12, 0))[2], std::pair(u"Sat, Apr 4"_s, local(2026, 4, 4)));
}

TEST_F(ImageReview, APillReadsItsDayAndTimeAndALabelledTimeOnTheMainDayNeedsNoDay) {
    // This labelled candidate falls on the same day as candidate 1, the main event, so its pill
    // needs no day.
    DateCandidate doors = candidate(2, local(2026, 3, 14), 19, 0);
    doors.label = u"Doors"_s;
    DateCandidate departure = candidate(4, local(2026, 3, 15), 7, 5);
    departure.label = u"Departs"_s;
    const ImageExtraction extraction = extractionWith(
        {candidate(1, local(2026, 3, 14), 20, 0), doors, candidate(3, std::nullopt, 18), departure,
         candidate(5, local(2026, 3, 21))});
    const core::Calendar calendar;
    QStringList labels;
    // datedCandidates leaves out the candidate with no day, so five candidates give four labels.
    for (const DateCandidate& dated : datedCandidates(extraction))
        labels << pillLabel(extraction, dated, calendar);
    // Unlabelled pills read day · time, or the day alone when all day; a labelled one on another
    // day keeps its day after the label.
    EXPECT_EQ(labels, (QStringList{u"Sat, Mar 14 · 8:00\u202FPM"_s, u"Doors 7:00\u202FPM"_s, u"Departs Sun, Mar 15 · 7:05\u202FAM"_s,
                                   u"Sat, Mar 21"_s}));
    // With no main candidate in the extraction, the same labelled candidate shows its day as well.
    EXPECT_EQ(pillLabel(extractionWith({}), doors, calendar), u"Doors Sat, Mar 14 · 7:00\u202FPM"_s);
}

TEST_F(ImageReview, TheCalendarChipShowsTheCalendarTheEventGoesToAndItsMenuOnlyWritableOnes) {
    env.ek.setDefaultCalendarForNewEvents(work);
    // The store reads the fake platform's change only after reload.
    env.store.reload();
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13))}));
    EXPECT_EQ(calendarFace(*model).value, u"Office"_s);
    // A calendar the store knows puts a dot in the face; the face for an unknown id below has
    // none.
    EXPECT_TRUE(calendarFace(*model).dot);
    std::vector<CalendarChoice> choices = calendarChoices(*model);
    // Both writable calendars are offered, and only the one in use is checked.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_TRUE(choices[0].checked);
    EXPECT_FALSE(choices[1].checked);

    model->chooseCalendar(home);
    EXPECT_EQ(calendarFace(*model).value, u"Personal"_s);
    EXPECT_TRUE(calendarChoices(*model)[1].checked);
    EXPECT_EQ(model->eventDraft()->calendarID, home);

    // Gone from the store: "Default" and nothing checked.
    model->chooseCalendar(u"gone"_s);
    // An id the store does not know reads Default and leaves the face's second member empty.
    EXPECT_EQ(calendarFace(*model), (CalendarFace{u"Default"_s, std::nullopt}));
    for (const CalendarChoice& choice : calendarChoices(*model))
        EXPECT_FALSE(choice.checked);

    // Read-only: shown, but not offered.
    env.ek.setCalendarAllowsModifications(home, false);
    // After reload the read-only calendar can still be chosen and named on the chip, but the menu
    // lists only the other one, unchecked since the chosen calendar is not among the choices.
    env.store.reload();
    model->chooseCalendar(home);
    EXPECT_EQ(calendarFace(*model).value, u"Personal"_s);
    choices = calendarChoices(*model);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_FALSE(choices[0].checked);
}

// A save that fails because the calendar's folder was made read-only teaches the store so, and the default moves on
// to another calendar: the event must not follow it there unasked.
TEST_F(ImageReview, AfterAFailedSaveTheChipKeepsItsCalendarAndTheNextAddGoesThereOrSaysWhyNot) {
    env.settings.setDefaultCalendarID(home);
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    ASSERT_EQ(calendarFace(*model).value, u"Personal"_s);
    // The fake fails the next save with a write error; the calendar is then made read-only, as the
    // store would learn after such a failure.
    env.ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                    platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
    model->add();
    env.ek.setCalendarAllowsModifications(home, false);
    env.store.reload();
    // The message is the default text of the platform's write error.
    EXPECT_EQ(model->errorText(), u"The calendar data could not be written."_s);
    // The chip still names the calendar the failed save was aimed at.
    EXPECT_EQ(calendarFace(*model).value, u"Personal"_s);

    // The second add refuses with a read-only message instead of saving into whatever calendar is
    // now the default.
    model->add();
    EXPECT_TRUE(env.ek.committedEvents().empty()) << "never into another calendar";
    EXPECT_EQ(model->errorText(), u"This calendar cannot be changed."_s);

    env.ek.setCalendarAllowsModifications(home, true);
    env.store.reload();
    // Once writable again the same add commits one event into the chosen calendar.
    model->add();
    const auto saved = env.ek.committedEvents();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].calendar->calendarIdentifier, home);
}

}  // namespace
