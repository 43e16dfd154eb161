/*
 * Tests the review model that turns an image's extraction into an event or reminder draft. Each
 * test builds a model with the fixture's review() from an extraction made by extractionWith() and
 * candidate(). It then drives the model as the screen would: picking a candidate or a day by hand,
 * choosing time, length, kind, calendar or list, then add or more details. The checks cover the
 * drafts, the found tags and what the fake event store and app state received. ReminderChoices
 * reads the same model and store for the reminder's chips, and access answers arrive through the
 * event loop, so those tests call processEvents before checking.
 */
#include "imageimport/review/ImageReviewModel.h"

#include "design/values/Theme.h"
#include "imageimport/review/ReminderChoices.h"
#include "state/PlatformWords.h"

#include "ReviewTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using app::PopoverRoute;
using platform::AuthorizationStatus;
using platform::EntityType;
using reviewtest::candidate;
using reviewtest::extractionWith;
using reviewtest::ImageReview;
using storetest::local;
using Card = ImageReviewModel::Card;
using Kind = ImageExtraction::Kind;

namespace {

// --- Seeding and what follows from it ----------------------------------------------------------------

TEST_F(ImageReview, WithoutADateNothingCanBeAddedAndOnlyAnImageLengthCountsAsFound) {
    // An extraction with no candidates: nothing is selected, the length falls back to 3600 seconds
    // and the reminder hour to 9:00, and neither draft exists, so add has nothing to save.
    auto model = review(extractionWith({}));
    EXPECT_FALSE(model->selectedID());
    EXPECT_FALSE(model->day());
    EXPECT_FALSE(model->time());
    EXPECT_EQ(model->duration(), 3600);
    EXPECT_EQ(model->remindAt(), (TimeOfDay{9, 0}));
    EXPECT_FALSE(model->canAdd());
    EXPECT_FALSE(model->eventDraft());
    EXPECT_FALSE(model->reminderDraft());
    EXPECT_FALSE(model->dateFound());
    EXPECT_FALSE(model->timeFound());
    EXPECT_FALSE(model->durationFound());

    // A length read from the image counts as found even without a date: 2700 seconds is 45
    // minutes.
    ImageExtraction withLength = extractionWith({});
    withLength.duration = 2700;
    auto measured = review(withLength);
    EXPECT_EQ(measured->duration(), 2700);
    EXPECT_TRUE(measured->durationFound());
}

TEST_F(ImageReview, TheFirstCandidateSetsTheDayTimeAndLength) {
    // candidate(id, day, hour, minute, endHour, endMinute): 14:30 to 16:00 gives 90 minutes, 5400
    // seconds, and the reminder hour follows the start.
    auto afternoon = review(extractionWith({candidate(4, local(2026, 3, 13), 14, 30, 16, 0)}));
    EXPECT_EQ(afternoon->selectedID(), 4);
    EXPECT_EQ(afternoon->time(), (TimeOfDay{14, 30}));
    EXPECT_EQ(afternoon->remindAt(), (TimeOfDay{14, 30}));
    EXPECT_EQ(afternoon->duration(), 5400);
    EXPECT_TRUE(afternoon->dateFound() && afternoon->timeFound() && afternoon->durationFound());
    const auto draft = afternoon->eventDraft();
    ASSERT_TRUE(draft);
    EXPECT_FALSE(draft->isAllDay);
    EXPECT_EQ(draft->start, local(2026, 3, 13, 14, 30));
    EXPECT_EQ(draft->end, local(2026, 3, 13, 16, 0));

    // An hour without an end takes the image's length, else an hour.
    ImageExtraction withLength = extractionWith({candidate(1, local(2026, 3, 13), 19)});
    withLength.duration = 2700;
    EXPECT_EQ(review(withLength)->duration(), 2700);
    // With no length on the candidate or the image, the hour-long default is used and is not
    // marked found.
    EXPECT_EQ(review(extractionWith({candidate(1, local(2026, 3, 13), 19)}))->duration(), 3600);
    EXPECT_FALSE(review(extractionWith({candidate(1, local(2026, 3, 13), 19)}))->durationFound());
}

TEST_F(ImageReview, ALateShowEndsAfterMidnight) {
    // An end hour before the start hour is read as the next day: 22:00 to 01:00 is 3 hours, so the
    // draft's end lands on 14 March.
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 22, 0, 1, 0)}));
    EXPECT_EQ(model->duration(), 3 * 3600);
    const auto draft = model->eventDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->start, local(2026, 3, 13, 22, 0));
    EXPECT_EQ(draft->end, local(2026, 3, 14, 1, 0));
}

TEST_F(ImageReview, ADayWithoutAnHourIsAnAllDayEventOfThatWholeDayWhateverItsLength) {
    // Berlin: 29 March has 23 hours, 25 October 25; the candidate's "start" without
    // an hour is the day itself, which must not become a midnight start.
    for (const auto& [day, hours] : {std::pair{local(2026, 3, 13), 24}, std::pair{local(2026, 3, 29), 23},
                                     std::pair{local(2026, 10, 25), 25}}) {
        // The all-day end is the day's last second: on 29 March 23 hours give 82799 seconds after
        // midnight, and on 25 October 25 hours give 89999.
        auto model = review(extractionWith({candidate(1, day)}));
        EXPECT_FALSE(model->time());
        EXPECT_EQ(model->remindAt(), (TimeOfDay{9, 0}));
        const auto draft = model->eventDraft();
        ASSERT_TRUE(draft);
        EXPECT_TRUE(draft->isAllDay);
        EXPECT_EQ(draft->start, day);
        EXPECT_EQ(draft->end - draft->start, hours * 3600 - 1) << hours;
    }
}

TEST_F(ImageReview, ATimeOfDayKeepsItsHourOnADayWithAClockChange) {
    // Today (29 March) skips 02:00-03:00; 02:30 put on another day stays 02:30.
    env.clock.set(local(2026, 3, 29, 12, 0));
    // A candidate with no day keeps only its hour, so the draft's day must come from pickDay.
    auto model = review(extractionWith({candidate(1, std::nullopt, 2, 30)}));
    EXPECT_EQ(model->time(), (TimeOfDay{2, 30}));
    // Only the picked moment's day is taken; its own 15:45 is dropped and the candidate's 02:30
    // kept.
    model->pickDay(local(2026, 4, 2, 15, 45));
    EXPECT_EQ(model->start(), local(2026, 4, 2, 2, 30));
    // On the day itself the skipped time moves to the next that exists.
    model->pickDay(local(2026, 3, 29));
    EXPECT_EQ(model->start(), local(2026, 3, 29, 3, 0));
}

TEST_F(ImageReview, BlankTitlesAndPlacesFallBackButNotesStayAsTyped) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    // A place of whitespace alone becomes no location, while a one-space note is kept as typed.
    model->setLocation(u"  \t "_s);
    model->setNotes(u" "_s);
    // Spaces, newlines, the line separator and the no-break space all count as blank, so each
    // falls back to the default title of its kind.
    for (const QString& blank : {u"   "_s, u"\n\n"_s, u"\u2028 \u00A0"_s}) {
        model->setTitle(blank);
        EXPECT_EQ(model->eventDraft()->title, u"New event"_s);
        EXPECT_EQ(model->reminderDraft()->title, u"New reminder"_s);
    }
    // Leading and trailing whitespace is trimmed from a real title.
    model->setTitle(u"  Dentist\t"_s);
    EXPECT_EQ(model->eventDraft()->title, u"Dentist"_s);
    EXPECT_EQ(model->eventDraft()->location, std::nullopt);
    EXPECT_EQ(model->eventDraft()->notes, u" "_s);
    // A timed event is never shorter than five minutes.
    model->chooseDuration(60);
    EXPECT_EQ(model->eventDraft()->end - model->eventDraft()->start, 300);
}

TEST_F(ImageReview, ANewEventGoesToTheSettingsCalendarOnlyWhileItCanBeWrittenTo) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    // work and home are the fixture's calendars; with no default set in the store or the settings,
    // the first writable one is taken.
    EXPECT_EQ(model->defaultCalendarID(), work) << "no default anywhere: the first writable";
    env.ek.setDefaultCalendarForNewEvents(home);
    env.store.reload();
    EXPECT_EQ(model->defaultCalendarID(), home);
    // The settings' choice outranks the store's default while it can be written to.
    env.settings.setDefaultCalendarID(work);
    EXPECT_EQ(model->defaultCalendarID(), work);
    EXPECT_EQ(model->eventDraft()->calendarID, work);
    // Once the settings calendar is read-only, the store default, home, takes over; once that is
    // read-only too, nothing is proposed.
    env.ek.setCalendarAllowsModifications(work, false);
    env.store.reload();
    EXPECT_EQ(model->defaultCalendarID(), home);
    env.ek.setCalendarAllowsModifications(home, false);
    env.store.reload();
    EXPECT_EQ(model->defaultCalendarID(), std::nullopt);
    model->chooseCalendar(home);
    EXPECT_EQ(model->eventDraft()->calendarID, home) << "a calendar chosen by hand is kept";
}

// --- Choosing dates -------------------------------------------------------------------------------------

TEST_F(ImageReview, TheFoundTagsJudgeTheCandidateThatWasApplied) {
    // Four candidates, one for each way a candidate may apply: a full start and end, a day alone,
    // an hour without an end, and a day in doubt.
    const DateCandidate first = candidate(1, local(2026, 3, 13), 14, 30, 16, 0);
    const DateCandidate dayOnly = candidate(2, local(2026, 3, 20));
    const DateCandidate evening = candidate(3, local(2026, 3, 21), 19);
    // A day beside a weekday it does not fall on.
    DateCandidate contradicted = candidate(4, local(2026, 3, 27), 18);
    contradicted.dayInDoubt = true;
    ImageExtraction extraction = extractionWith({first, dayOnly, evening, contradicted});
    auto model = review(extraction);

    // Time and length are set by hand before any pick, to see which a later pick keeps and which
    // it overwrites.
    model->chooseTime(TimeOfDay{8, 0});
    model->chooseDuration(600);
    model->pick(dayOnly);
    EXPECT_EQ(model->selectedID(), 2);
    EXPECT_TRUE(model->dateFound());
    EXPECT_FALSE(model->time());
    EXPECT_FALSE(model->timeFound()) << "the applied day has no hour";
    EXPECT_EQ(model->duration(), 600) << "a day without an hour keeps the length";
    EXPECT_FALSE(model->durationFound());

    // An hour without an end replaces the hand-set time with 19:00 and resets the length to the
    // hour default.
    model->pick(evening);
    EXPECT_EQ(model->time(), (TimeOfDay{19, 0}));
    EXPECT_EQ(model->remindAt(), (TimeOfDay{19, 0}));
    EXPECT_EQ(model->duration(), 3600);
    EXPECT_TRUE(model->timeFound());

    // A day by hand: no candidate applies to the date, the time is still the image's.
    model->pickDay(local(2026, 3, 25, 15, 45));
    EXPECT_EQ(model->day(), local(2026, 3, 25));
    EXPECT_FALSE(model->selectedID());
    EXPECT_FALSE(model->dateFound());
    EXPECT_TRUE(model->timeFound());
    // The start joins the hand-picked day with the 19:00 still applied from the evening candidate.
    EXPECT_EQ(model->start(), local(2026, 3, 25, 19, 0));

    // Picking the full candidate again restores all three found tags and its 5400-second length.
    model->pick(first);
    EXPECT_TRUE(model->dateFound() && model->timeFound() && model->durationFound());
    EXPECT_EQ(model->duration(), 5400);

    // That day is shown, but not as found.
    model->pick(contradicted);
    EXPECT_EQ(model->day(), local(2026, 3, 27));
    EXPECT_FALSE(model->dateFound());
    EXPECT_TRUE(model->timeFound());
}

// --- Adding -----------------------------------------------------------------------------------------

TEST_F(ImageReview, AnAddedEventIsSavedOnceAndTheMainScreenShowsItsDay) {
    // After add, exactly one event reaches the fake store under the fixture extraction's title.
    // The app then returns to the main screen with that day selected and the month shown from the
    // start.
    auto model = review(extractionWith({candidate(1, local(2026, 4, 14), 14, 30, 16, 0)}));
    model->add();
    const auto saved = env.ek.committedEvents();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, u"Team offsite"_s);
    EXPECT_EQ(saved[0].startDate, local(2026, 4, 14, 14, 30));
    EXPECT_EQ(saved[0].calendar->calendarIdentifier, work);
    EXPECT_EQ(env.appState.route(), PopoverRoute::main());
    EXPECT_EQ(env.appState.selectedDate(), local(2026, 4, 14));
    EXPECT_EQ(env.appState.displayedMonth(), local(2026, 4, 14, 14, 30));
}

TEST_F(ImageReview, WithoutADayAddAndMoreDetailsOpenTheDaysCardAndSaveNothing) {
    // With no day, add and moreDetails open the card that asks for one instead of saving: date for
    // an event, due for a reminder.
    auto model = review(extractionWith({}));
    model->add();
    EXPECT_EQ(model->openCard(), Card::date);
    model->setOpenCard(std::nullopt);
    model->moreDetails();
    EXPECT_EQ(model->openCard(), Card::date);
    model->chooseKind(Kind::reminder);
    EXPECT_FALSE(model->openCard()) << "choosing the kind closes the card";
    model->add();
    EXPECT_EQ(model->openCard(), Card::due);
    EXPECT_TRUE(env.ek.committedEvents().empty());
    EXPECT_TRUE(env.ek.committedReminders().empty());
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());
}

TEST_F(ImageReview, AFailedSaveSaysWhyAndKeepsEverything) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    model->setTitle(u"Dentist"_s);
    // The fake store's next event save fails with the text the model is expected to show.
    env.ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                    platform::EventStoreError(platform::EventStoreError::Code::WriteFailed, u"The disk is full."_s));
    model->add();
    ASSERT_TRUE(model->errorText());
    EXPECT_EQ(*model->errorText(), u"The disk is full."_s);
    // The typed title survives the failure, and the screen stays on the import route.
    EXPECT_EQ(model->title(), u"Dentist"_s);
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());
    // The second add goes through, and no error text is left.
    model->add();
    EXPECT_FALSE(model->errorText()) << "a later add clears it";
    EXPECT_EQ(env.ek.committedEvents().size(), 1u);
}

TEST_F(ImageReview, MoreDetailsHandsTheEventToTheEditorAndOpensAReminderNotes) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30, 16, 0)}));
    model->setLocation(u"Room 4"_s);
    // For an event, moreDetails hands the same draft to the app state and routes to the editor at
    // the draft's start, saving nothing.
    model->moreDetails();
    ASSERT_TRUE(env.appState.pendingDraft());
    EXPECT_EQ(*env.appState.pendingDraft(), *model->eventDraft());
    EXPECT_EQ(env.appState.route(), PopoverRoute::eventCreate(local(2026, 3, 13, 14, 30)));
    EXPECT_TRUE(env.ek.committedEvents().empty());

    env.appState.setRoute(PopoverRoute::imageImport());
    // For a reminder, moreDetails shows the text instead and stays on the import route, and a
    // second call leaves it shown.
    model->chooseKind(Kind::reminder);
    model->moreDetails();
    model->moreDetails();
    EXPECT_TRUE(model->showText());
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());
}

// --- Reminders and their access -------------------------------------------------------------------------

TEST_F(ImageReview, AReminderIsDueOnItsDayAndAlertsAtItsHourThere) {
    // A reminder due 29 March at 02:30 with priority 1, the store's High; errands is the fixture's
    // reminder list, taken as the default.
    auto model = review(extractionWith({candidate(1, local(2026, 3, 29), 2, 30)}, Kind::reminder));
    model->choosePriority(1);
    model->add();
    const auto saved = env.ek.committedReminders();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].calendar->calendarIdentifier, errands);
    EXPECT_EQ(saved[0].priority, 1);
    ASSERT_EQ(saved[0].alarms.size(), 1u);
    // 02:30 does not exist on 29 March: the alert moves to 03:00 of that day.
    EXPECT_EQ(saved[0].alarms[0].absoluteDate, local(2026, 3, 29, 3, 0));
    EXPECT_EQ(env.appState.route(), PopoverRoute::main());
    // The save completed during add, so the model is no longer busy.
    EXPECT_FALSE(model->isBusy());
}

TEST_F(ImageReview, RemindersAccessIsAskedFirstAndADeclineIsSaid) {
    // Calendar access is granted and reminders access not yet asked; the fake will answer Denied.
    env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::NotDetermined);
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13))}, Kind::reminder));
    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::Denied, false);
    model->add();
    // add asks for access first and waits: the model is busy and offers no add until the answer
    // arrives.
    EXPECT_TRUE(model->isBusy());
    EXPECT_FALSE(model->canAdd());
    model->add();  // ignored while the answer is awaited
    // The access answer is delivered through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->errorText(), ImageReviewModel::remindersAccessMessage());
    EXPECT_FALSE(model->isBusy());
    EXPECT_TRUE(env.ek.committedReminders().empty());
    // Two adds made only one access request.
    EXPECT_EQ(env.ek.callCount(platform::FakeEventStore::Operation::RequestAccess), 1);

    // Reset to not determined so the next add asks again, this time answered with full access, and
    // saves.
    env.ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::NotDetermined);
    env.store.reload();
    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::FullAccess, true);
    model->add();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.ek.committedReminders().size(), 1u);
    EXPECT_EQ(env.appState.route(), PopoverRoute::main());
}

TEST_F(ImageReview, AnAccessAnswerAfterTheReviewIsGoneStillSavesOrSaysWhyNotAndMovesNoScreen) {
    env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::NotDetermined);
    const ImageExtraction reminder = extractionWith({candidate(1, local(2026, 3, 13))}, Kind::reminder);
    // Puts reminders access back to not determined, so each case below asks once more.
    const auto askAgain = [this] {
        env.ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::NotDetermined);
        env.store.reload();
    };

    // The screen was closed while the question was open.
    auto closed = review(reminder);
    // The model is destroyed before the answer is processed: the save still happens, but the route
    // does not move.
    closed->add();
    closed.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.ek.committedReminders().size(), 1u) << "Add was pressed: the reminder is saved";
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());

    // A newer image replaced the result while its review still stood.
    askAgain();
    auto replaced = review(reminder);
    replaced->add();
    // showResult stands a newer result in the app; the old model's answer still saves but does not
    // move off the newer review.
    showResult();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.ek.committedReminders().size(), 2u);
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport()) << "the newer review stays";

    // Refused once the screen is gone: the reason is kept where the store's failures are.
    askAgain();
    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::Denied, false);
    auto refused = review(reminder);
    refused->add();
    refused.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.ek.committedReminders().size(), 2u);
    // With no model left to show it, the refusal text ends up as the store's last error.
    EXPECT_EQ(env.store.lastError(), ImageReviewModel::remindersAccessMessage());
}

// --- The screen's keys and texts ------------------------------------------------------------------------

TEST_F(ImageReview, EscapeClosesAnOpenCardFirstAndIsGivenBackWhenTheScreenGoes) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    // appear registers the model's escape handler; with no card open, escape is not taken.
    model->appear();
    EXPECT_FALSE(env.appState.offerEscape());
    model->setOpenCard(Card::time);
    // With a card open, offering escape closes the card and reports it handled.
    EXPECT_TRUE(env.appState.offerEscape());
    EXPECT_FALSE(model->openCard());
    // Destroying the model removes its handler.
    model.reset();
    EXPECT_FALSE(env.appState.hasEscapeHandler());
}

TEST_F(ImageReview, TheTextsFollowTheChosenKind) {
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 10)}));
    // Event texts come first, and the status line is the extraction's own summary until the kind
    // is switched.
    EXPECT_EQ(model->titlePlaceholder(), u"Event title"_s);
    EXPECT_EQ(model->addTitle(), u"Add event"_s);
    EXPECT_EQ(model->statusLine(), model->extraction().summary());
    model->chooseKind(Kind::reminder);
    EXPECT_EQ(model->titlePlaceholder(), u"Reminder title"_s);
    EXPECT_EQ(model->addTitle(), u"Add reminder"_s);
    EXPECT_EQ(model->moreDetailsAccessibleName(), u"More details, edit the notes"_s);
    EXPECT_EQ(model->statusLine(), u"Switched to a reminder"_s);
    // The preview joins the title, the day and the hour with middle dots.
    EXPECT_EQ(model->recognisedTextPreview(), u"Team offsite · Fri 13 Mar · 14:30"_s);
}

// --- The reminder's chips -------------------------------------------------------------------------------

TEST_F(ImageReview, PrioritiesAreShownAndStoredOnTheStoresScale) {
    // ReminderChoices is built once over the model and the store, and its answers follow the
    // model's later choices.
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13))}, Kind::reminder));
    const ReminderChoices chips(*model, env.store);
    std::vector<std::pair<QString, int>> menu;
    for (const auto& choice : chips.priorityChoices())
        menu.emplace_back(choice.title, choice.value);
    // The store's scale runs backward: 1 is High and 9 is Low, with 0 for none.
    EXPECT_EQ(menu, (std::vector<std::pair<QString, int>>{{u"None"_s, 0}, {u"Low"_s, 9}, {u"Medium"_s, 5},
                                                         {u"High"_s, 1}}));
    for (const auto& [title, value] : menu) {
        model->choosePriority(value);
        EXPECT_EQ(chips.priorityValue(), title);
        EXPECT_EQ(model->reminderDraft()->priority, value);
        const auto checked = chips.priorityChoices();
        // Exactly one row is checked for each value the menu offers.
        EXPECT_EQ(std::count_if(checked.begin(), checked.end(), [](const auto& c) { return c.checked; }), 1);
    }
    // A value the menu has no row for (another app's 3) reads None, and nothing is checked.
    model->choosePriority(3);
    EXPECT_EQ(chips.priorityValue(), u"None"_s);
    for (const auto& choice : chips.priorityChoices())
        EXPECT_FALSE(choice.checked) << choice.title.toStdString();
}

TEST_F(ImageReview, TheListChipShowsTheChosenListElseTheDefaultAndChecksIt) {
    // Groceries is a second writable list with its own colour; Shared is read-only and must not be
    // offered.
    const QString groceries =
        env.ek.addCalendar(EntityType::Reminder, u"Groceries"_s, core::Color::rgb(0x30, 0xA0, 0x50))
            .calendarIdentifier;
    const QString shared = env.ek.addCalendar(EntityType::Reminder, u"Shared"_s).calendarIdentifier;
    env.ek.setCalendarAllowsModifications(shared, false);
    env.store.reload();
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13))}, Kind::reminder));
    const ReminderChoices chips(*model, env.store);

    // Nothing is chosen yet, so the chip shows the default list, Errands, and checks its row.
    EXPECT_EQ(chips.listFace().title, u"Errands"_s);
    auto choices = chips.listChoices();
    ASSERT_EQ(choices.size(), 2u) << "a list that takes no changes is not offered";
    EXPECT_EQ(choices[0].id, errands);
    EXPECT_TRUE(choices[0].checked);
    EXPECT_FALSE(choices[1].checked);

    model->chooseList(groceries);
    EXPECT_EQ(chips.listFace(), (ReminderChoices::ListFace{u"Groceries"_s, core::Color::rgb(0x30, 0xA0, 0x50)}));
    choices = chips.listChoices();
    EXPECT_FALSE(choices[0].checked);
    EXPECT_TRUE(choices[1].checked);
    EXPECT_EQ(model->reminderDraft()->listID, groceries);

    // The chosen list went away: the chip falls back, the choice is kept until another is made.
    env.ek.removeCalendar(groceries);
    env.store.reload();
    // With the chosen list gone, the chip shows the plain Reminders title in the theme's sky
    // colour, while listID still holds groceries.
    EXPECT_EQ(chips.listFace(), (ReminderChoices::ListFace{u"Reminders"_s, design::Theme::sky()}));
    EXPECT_EQ(model->listID(), groceries);
    model->chooseList(std::nullopt);
    env.ek.setDefaultCalendarForNewReminders(std::nullopt);
    env.store.reload();
    // With no list chosen and no default, the chip keeps the Reminders title.
    EXPECT_EQ(chips.listFace().title, u"Reminders"_s);
    for (const auto& choice : chips.listChoices())
        EXPECT_FALSE(choice.checked) << "no list chosen and no default";
}

TEST_F(ImageReview, AskingForTheListsWithoutAccessSaysWhereToTurnItOnWhenRefused) {
    // Reminders access is not determined, so no lists are offered yet.
    env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::NotDetermined);
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13))}, Kind::reminder));
    const ReminderChoices chips(*model, env.store);
    EXPECT_TRUE(chips.listChoices().empty());
    EXPECT_EQ(chips.listFace().title, u"Reminders"_s);

    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::Denied, false);
    // The refusal's message names the system setting's path for reminders.
    model->askForRemindersAccess();
    QCoreApplication::processEvents();
    ASSERT_TRUE(model->errorText());
    EXPECT_TRUE(model->errorText()->contains(app::words::privacyRemindersPath()));
    // Asked again, refused again at once: the line stays.
    model->askForRemindersAccess();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->errorText(), ImageReviewModel::remindersAccessMessage());
    // Each ask reaches the store: two asks, two requests.
    EXPECT_EQ(env.ek.callCount(platform::FakeEventStore::Operation::RequestAccess), 2);

    // Turned on: the line goes and the lists are offered.
    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::FullAccess, true);
    model->askForRemindersAccess();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->errorText());
    // After access is granted, the one list is offered and checked as the default.
    ASSERT_EQ(chips.listChoices().size(), 1u);
    EXPECT_TRUE(chips.listChoices()[0].checked);

    // An answer that comes after the review is gone touches nothing.
    model->askForRemindersAccess();
    // The model is gone before this answer is processed.
    model.reset();
    QCoreApplication::processEvents();
}

TEST_F(ImageReview, TheRemindTagJudgesTheSelectedCandidate) {
    const DateCandidate dayOnly = candidate(1, local(2026, 3, 13));
    const DateCandidate evening = candidate(2, local(2026, 3, 14), 19, 15);
    auto model = review(extractionWith({dayOnly, evening}, Kind::reminder));
    const ReminderChoices chips(*model, env.store);
    // The day-only candidate is selected first, so the reminder hour is the 9:00 default and
    // tagged defaulted, while the due day is found.
    EXPECT_EQ(chips.remindValue(), u"9:00\u202FAM"_s);
    EXPECT_EQ(chips.remindTag(), ValueTag::defaulted);
    EXPECT_EQ(chips.dueTag(), ValueTag::found);

    model->pick(evening);
    EXPECT_EQ(chips.remindValue(), u"7:15\u202FPM"_s);
    EXPECT_EQ(chips.remindTag(), ValueTag::found);
    // A hand-set hour drops the tag; picking the day-only candidate brings back defaulted, and
    // picking the evening one brings back found.
    model->chooseRemindAt(TimeOfDay{13, 0});
    EXPECT_EQ(chips.remindTag(), std::nullopt) << "set by hand";
    model->pick(dayOnly);
    EXPECT_EQ(chips.remindTag(), ValueTag::defaulted) << "the chosen day has no hour";
    model->pick(evening);
    EXPECT_EQ(chips.remindTag(), ValueTag::found);

    // A day by hand keeps the image's hour, and says so; the day itself is the user's.
    model->pickDay(local(2026, 3, 20));
    EXPECT_EQ(chips.remindTag(), ValueTag::found);
    EXPECT_EQ(chips.dueTag(), std::nullopt);
    EXPECT_EQ(chips.dueValue(), u"Fri, Mar 20"_s);

    auto undated = review(extractionWith({}, Kind::reminder));
    const ReminderChoices none(*undated, env.store);
    // With no candidate, the due chip asks for a day and carries no tag, and the hour is the
    // default.
    EXPECT_EQ(none.dueValue(), u"Pick a day"_s);
    EXPECT_EQ(none.dueTag(), std::nullopt);
    EXPECT_EQ(none.remindTag(), ValueTag::defaulted);
}

TEST_F(ImageReview, TheReasonLineQuotesTheDeadlineWordsOnlyWhenTheImageProposedAReminder) {
    // Each reason is read after switching the model to a reminder, so only the extraction's own
    // kind decides whether a trigger is quoted.
    const auto reasonFor = [&](Kind kind, std::optional<QString> trigger) {
        ImageExtraction extraction = extractionWith({candidate(1, local(2026, 3, 13))}, kind);
        extraction.reminderTrigger = std::move(trigger);
        auto model = review(extraction);
        model->chooseKind(Kind::reminder);
        return ReminderChoices(*model, env.store).reasonLine();
    };
    // The trigger's first letter is upper-cased and the rest kept: "due by" becomes "Due by".
    EXPECT_EQ(reasonFor(Kind::reminder, u"due by"_s),
              u"Picked Reminder because it says \u201CDue by\u201D. Switch to Event any time."_s);
    EXPECT_EQ(reasonFor(Kind::reminder, u"Pay before"_s),
              u"Picked Reminder because it says \u201CPay before\u201D. Switch to Event any time."_s);
    // The prefix "Picked Reminder because it says " is 32 units long, so mid(32, n) starts at the
    // opening quote; 11 characters plus two quotes make 13.
    EXPECT_EQ(reasonFor(Kind::reminder, u"3 days left"_s)->mid(32, 13), u"\u201C3 days left\u201D"_s);
    // One letter outside the basic plane, upper-cased whole.
    EXPECT_EQ(reasonFor(Kind::reminder, u"\U00010428x"_s)->mid(32, 5), u"\u201C\U00010400x\u201D"_s);
    // The line above spans five units: two quotes, the letter's two UTF-16 units and the x. An
    // empty trigger still yields a reason with nothing between the quotes; only an absent trigger
    // yields none.
    EXPECT_EQ(reasonFor(Kind::reminder, u""_s)->mid(32, 2), u"\u201C\u201D"_s);
    EXPECT_EQ(reasonFor(Kind::reminder, std::nullopt), std::nullopt);
    EXPECT_EQ(reasonFor(Kind::event, u"due by"_s), std::nullopt) << "the user made it a reminder";
}

TEST_F(ImageReview, SwitchingTheKindBackAndForthKeepsTheFieldsOfEach) {
    // Fields set under each kind must survive switching away and back, and the reminder's remind
    // time joins its day with the hand-set 8:45.
    auto model = review(extractionWith({candidate(1, local(2026, 3, 13), 14, 30, 16, 0)}));
    model->chooseTime(TimeOfDay{10, 0});
    model->chooseDuration(1800);
    model->chooseCalendar(home);
    model->setLocation(u"Room 4"_s);
    const auto event = model->eventDraft();

    model->chooseKind(Kind::reminder);
    model->chooseList(errands);
    model->choosePriority(5);
    model->chooseRemindAt(TimeOfDay{8, 45});
    const auto reminder = model->reminderDraft();
    model->chooseKind(Kind::event);
    EXPECT_EQ(model->eventDraft(), event);
    model->chooseKind(Kind::reminder);
    EXPECT_EQ(model->reminderDraft(), reminder);
    EXPECT_EQ(reminder->remindAt, local(2026, 3, 13, 8, 45));
}

}  // namespace
