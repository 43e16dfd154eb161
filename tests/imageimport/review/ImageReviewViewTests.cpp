/*
 * Drives the image-import review screen on fakes, from a read image to the event store. The
 * fixture registers one painted image with a fake loader. It feeds chosen lines through a fake
 * text recognizer and runs the session's jobs inline, so a single `review()` call reads, routes
 * the popover to the import and builds the view. Tests then press keys, click chips and
 * disclosures, and advance an animation clock. They check the model, the fake store's commits and
 * access requests, the app route, and reference renderings in light and dark. Store or settings
 * changes a test depends on are made before it calls `review()`.
 */
#include "FocusRings.h"
#include "imageimport/review/ImageReviewView.h"

#include "design/widgets/AnchoredPopover.h"
#include "design/widgets/CappedHeightView.h"
#include "design/widgets/FieldCard.h"
#include "design/widgets/KeycapButton.h"
#include "design/widgets/KitMenu.h"
#include "design/widgets/MonthPicker.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODTextField.h"
#include "design/widgets/PlainKeycapButton.h"
#include "design/widgets/PopupMenu.h"
#include "design/widgets/QuickChoiceRow.h"
#include "design/widgets/TextBlock.h"
#include "design/widgets/TimeCard.h"
#include "design/widgets/TimeField.h"
#include "imageimport/flow/ImageImportSession.h"
#include "imageimport/review/ImageReviewModel.h"
#include "imageimport/review/ReviewCards.h"
#include "imageimport/review/ReviewEventFields.h"
#include "imageimport/review/ReviewKindToggle.h"
#include "imageimport/review/ReviewPills.h"
#include "imageimport/review/ReviewReminderFields.h"
#include "imageimport/review/ReviewSourceParts.h"
#include "platform/images/FakeImageLoader.h"
#include "platform/images/QtImages.h"
#include "platform/textrecognition/FakeTextRecognizer.h"
#include "state/PlatformWords.h"

#include "AnimationClock.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using app::PopoverRoute;
using platform::AuthorizationStatus;
using platform::EntityType;
using storetest::local;
using Kind = ImageExtraction::Kind;
using Card = ImageReviewModel::Card;
using design::FieldCard;

namespace {

// Fixed width of every view built here; the popover-fit test also holds open cards to it, and
// every reference rendering is made at it.
constexpr int kWidth = 364;

// The review of a flyer read on fakes, on Tuesday 10 March 2026 at 09:00.
class ReviewScreen : public ::testing::Test {
protected:
    // Sets up one event calendar and one reminder list, both with full access, so the reminder
    // list menu has exactly one entry to offer.
    ReviewScreen() {
        env.ek.addCalendar(EntityType::Event, u"Office"_s);
        // Kept so `useErrandsForNewReminders` can make it the default for new reminders.
        errands = env.ek.addCalendar(EntityType::Reminder, u"Errands"_s).calendarIdentifier;
        env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::FullAccess);
        // Each job runs at once on the calling thread, so the reading has already run by the time
        // `begin()` returns.
        session().setRunner([](std::function<void()> job) { job(); });
        session().setReading({&loader, &recognizer, nullptr});
        // A plain filled image: the text the review sees comes only from the recognizer's result,
        // not from these pixels.
        QImage flyer(120, 160, QImage::Format_ARGB32_Premultiplied);
        flyer.fill(QColor(70, 110, 170));
        // Registered under the same data that `review()` hands to `begin()`, so each reading finds
        // this image.
        loader.add("png", platform::ImageLoader::Format::image, platform::images::fromQImage(flyer));
    }

    ImageImportSession& session() { return env.appState.imageImport(); }

    // The store is reloaded so it sees the new default; call this before `review()` so the
    // reminder is built on Errands.
    void useErrandsForNewReminders() {
        env.ek.setDefaultCalendarForNewReminders(errands);
        env.store.reload();
    }

    // Reads the lines as the image's text and shows its review.
    std::unique_ptr<ImageReviewView> review(const QStringList& lines) {
        // Each line becomes one recognized piece with a normalized box, in the order given.
        std::vector<platform::TextPiece> pieces;
        // The first line is the flyer's heading; boxes rise from the image's bottom edge.
        double top = 0.95;
        for (const QString& line : lines) {
            // The heading gets a taller box than the rest. With four lines, the tops fall at 0.95
            // - 0.17 = 0.78, then 0.68, 0.58 and 0.48.
            const double height = pieces.empty() ? 0.12 : 0.05;
            top -= height + 0.05;
            pieces.push_back({line, QRectF(0.05, top, 0.8, height)});
        }
        // Set before `begin()` so this reading returns these pieces and not those of an earlier
        // call.
        recognizer.setResult(pieces);
        session().begin(ImageImportInput::data("png"));
        // Lets any updates the session queued during the reading arrive before the view is built.
        QCoreApplication::processEvents();
        // The import route is what a successful add leaves; the Return test compares against the
        // main route afterwards.
        env.appState.setRoute(PopoverRoute::imageImport());
        auto view = std::make_unique<ImageReviewView>(env.environment, session());
        // Height from the size hint so the whole column is laid out. The low-popover test instead
        // caps it through the popover's maximum height.
        view->resize(kWidth, view->sizeHint().height());
        return view;
    }

    // Today is 10 March 2026 at 09:00; the month picker opens on this day when no day has been
    // found.
    testsupport::ScreenEnvironment env{local(2026, 3, 10, 9, 0)};
    platform::FakeImageLoader loader;
    platform::FakeTextRecognizer recognizer;
    QString errands;
};

// Has a day, a time range and a place, so it reads as a dated event.
const QStringList kFlyer{u"Spring Market"_s, u"Saturday 14 March 2026"_s, u"10:00 - 16:00"_s,
                         u"Old Town Square"_s};
// No day at all, so the no-date banner shows and adding is off.
const QStringList kUndated{u"Spring Market"_s, u"Old Town Square · stalls and music"_s};
// The "Pay by" line makes the model choose a reminder due on 28 March.
const QStringList kBill{u"City Power & Light"_s, u"Amount due: 84.20 EUR"_s, u"Pay by 28 March 2026"_s};

// Returns null when no popover is open or it is hidden. Otherwise it prefers a descendant of the
// wanted type and falls back to the content widget itself. This finds the card whether or not it
// sits inside a wrapper.
template <typename Content>
Content* inPopover(ImageReviewView& view) {
    design::AnchoredPopover* popover = view.cards()->openPopover();
    if (!popover || !popover->isVisible())
        return nullptr;
    return popover->content()->findChild<Content*>() ? popover->content()->findChild<Content*>()
                                                     : qobject_cast<Content*>(popover->content());
}

// Return in the title field commits one event and sends the route back to main.
TEST_F(ReviewScreen, ReturnInTheTitleAddsOneEventAndReturnElsewhereIsTheAddButtons) {
    auto view = review(kFlyer);
    view->show();
    QTest::keyClick(view->titleField(), Qt::Key_Return);
    EXPECT_EQ(env.ek.committedEvents().size(), 1u) << "a field passes Return on to its parents";
    EXPECT_EQ(env.appState.route(), PopoverRoute::main());

    // Return that nothing focused takes is the add button's, once.
    env.appState.setRoute(PopoverRoute::imageImport());
    // Sent to the view itself, so no child field takes it; the count rising by exactly one shows a
    // single add.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(env.ek.committedEvents().size(), 2u);
}

// With no day found, the banner replaces the source strip and neither the add button nor Return
// commits anything.
TEST_F(ReviewScreen, WithoutADayTheBannerStandsInTheStripsPlaceAndAddIsOff) {
    auto view = review(kUndated);
    view->show();
    EXPECT_TRUE(view->noDateBanner()->isVisible());
    EXPECT_FALSE(view->sourceStrip()->isVisible());
    EXPECT_FALSE(view->addButton()->isEnabled());
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(env.ek.committedEvents().empty());
    // More details still works: it asks for the day.
    view->moreDetailsButton()->click();
    EXPECT_EQ(view->model().openCard(), ImageReviewModel::Card::date);

    // Giving a day by hand brings back the strip and enables the add button.
    view->model().pickDay(local(2026, 3, 20));
    EXPECT_FALSE(view->noDateBanner()->isVisible());
    EXPECT_TRUE(view->sourceStrip()->isVisible());
    EXPECT_TRUE(view->addButton()->isEnabled());
}

// Ctrl+2 and Ctrl+1 switch between reminder and event. Placeholder, accessible names, the add
// title and the strip's status all follow the kind. The text typed in the title stays.
TEST_F(ReviewScreen, TheKindKeysSwapTheTextsAndKeepTheTypedTitle) {
    auto view = review(kFlyer);
    view->show();
    // Made active so the key events reach the view as they would on screen.
    QApplication::setActiveWindow(view.get());
    // Typed after the recognized title "Spring Market", giving "Spring Market 2026" below.
    QTest::keyClicks(view->titleField(), u" 2026"_s);
    QTest::keyClick(view->titleField(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(view->model().kind(), Kind::reminder);
    EXPECT_EQ(view->titleField()->placeholder(), u"Reminder title"_s);
    EXPECT_EQ(view->titleField()->accessibleName(), u"Reminder title"_s);
    EXPECT_EQ(view->addButton()->title(), u"Add reminder"_s);
    EXPECT_EQ(view->moreDetailsButton()->accessibleName(), u"More details, edit the notes"_s);
    EXPECT_EQ(view->sourceStrip()->status(), u"Switched to a reminder"_s);
    EXPECT_EQ(view->titleField()->text(), u"Spring Market 2026"_s);

    QTest::keyClick(view->titleField(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->model().kind(), Kind::event);
    EXPECT_EQ(view->addButton()->title(), u"Add event"_s);
    // Back on an event, the strip shows the extraction's summary instead of the switch message.
    EXPECT_EQ(view->sourceStrip()->status(), view->model().extraction().summary());
}

// Tab from an event's title hands a draft with the title to the event editor route. From a
// reminder's title, Tab opens the recognized-text editor instead.
TEST_F(ReviewScreen, TabHandsTheEventToTheEditorAndOpensAReminderNotes) {
    auto view = review(kFlyer);
    view->show();
    QTest::keyClick(view->titleField(), Qt::Key_Tab);
    EXPECT_TRUE(env.appState.route().is(PopoverRoute::Kind::eventCreate));
    ASSERT_TRUE(env.appState.pendingDraft());
    EXPECT_EQ(env.appState.pendingDraft()->title, u"Spring Market"_s);

    view->model().chooseKind(Kind::reminder);
    QTest::keyClick(view->titleField(), Qt::Key_Tab);
    EXPECT_TRUE(view->recognisedText()->editor()->isVisible());
    QTest::keyClicks(view->recognisedText()->editor(), u"Bring a bag"_s);
    EXPECT_TRUE(view->model().notes().endsWith(u"Bring a bag"_s)) << "typed after the notes the image gave";
}

// The calendar's folder was made read-only: the save fails, the store learns it, and its default moves on to
// another calendar, which the chip does not follow.
TEST_F(ReviewScreen, AFailedAddIsSaidUnderTheRecognisedTextAndTheCalendarStays) {
    // Personal is made the default event calendar, so the event chip starts on it.
    const QString personal = env.ek.addCalendar(EntityType::Event, u"Personal"_s).calendarIdentifier;
    env.settings.setDefaultCalendarID(personal);
    for (const bool dark : {false, true}) {
        // Reset on each pass because the pass before left the calendar read-only.
        env.ek.setCalendarAllowsModifications(personal, true);
        env.store.reload();
        auto view = review(kFlyer);
        view->show();
        // Settled on screen, as it is by the time anyone clicks.
        QCoreApplication::processEvents();
        // No error shows before the failing click.
        EXPECT_FALSE(view->errorLine()->isVisible());
        // Only the next save fails, with the store's write-failed message.
        env.ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                        platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
        view->addButton()->click();
        // Made after the failed click, this change moves the store's default elsewhere, and the
        // chip must still show Personal.
        env.ek.setCalendarAllowsModifications(personal, false);
        env.store.reload();
        EXPECT_TRUE(view->errorLine()->isVisible());
        EXPECT_EQ(view->errorLine()->text(), u"The calendar data could not be written."_s);
        EXPECT_EQ(view->eventFields()->calendarChip()->value(), u"Personal"_s);
        // A blinking caret is no part of the look.
        view->titleField()->clearFocus();
        EXPECT_TRUE(testsupport::rendersAsReference(*view, kWidth, dark, u"review-event-failed-add"_s));
    }
}

// At 260 the column scrolls inside the frame and the frame's hint stays within the cap. Raising
// the cap on the same view stops the scrolling without a rebuild.
TEST_F(ReviewScreen, ALowPopoverScrollsOnlyTheColumn) {
    env.appState.setPopoverMaxHeight(260);
    auto view = review(kFlyer);
    view->show();
    EXPECT_TRUE(view->frame()->isScrolling());
    EXPECT_LE(view->frame()->sizeHint().height(), 260);
    env.appState.setPopoverMaxHeight(680);
    EXPECT_FALSE(view->frame()->isScrolling());
}

// Every control Tab reaches on the event and on the reminder, its ring whole.
TEST_F(ReviewScreen, EveryFocusRingTabReachesIsWhole) {
    // An empty list means no ring Tab reaches is cut off on the event.
    auto view = review(kFlyer);
    view->show();
    EXPECT_EQ(testsupport::cutFocusRings(*view, kWidth, u"review-ring-event"_s), QStringList());
    view->model().chooseKind(Kind::reminder);
    // The same check on the reminder's controls, saved under its own reference name.
    EXPECT_EQ(testsupport::cutFocusRings(*view, kWidth, u"review-ring-reminder"_s), QStringList());
}

// Event and reminder, each with and without a found day, in light and dark.
TEST_F(ReviewScreen, LooksAsDesigned) {
    for (const bool dark : {false, true}) {
        auto dated = review(kFlyer);
        EXPECT_TRUE(testsupport::rendersAsReference(*dated, kWidth, dark, u"review-event"_s));
        dated->model().chooseKind(Kind::reminder);
        EXPECT_TRUE(testsupport::rendersAsReference(*dated, kWidth, dark, u"review-reminder"_s));
        // Released before `review()` begins the shared session again, so only one view watches it
        // at a time.
        dated.reset();
        auto undated = review(kUndated);
        EXPECT_TRUE(testsupport::rendersAsReference(*undated, kWidth, dark, u"review-event-no-date"_s));
        undated->model().chooseKind(Kind::reminder);
        // On screen, where the notes editor knows whether its lines fit; a blinking caret is no part of the look.
        undated->show();
        // Opens the recognized text so the notes editor is part of this rendering.
        undated->model().setShowText(true);
        undated->titleField()->clearFocus();
        EXPECT_TRUE(testsupport::rendersAsReference(*undated, kWidth, dark, u"review-reminder-no-date-notes"_s));
    }
}

// --- The reminder's fields ------------------------------------------------------------------------------

TEST_F(ReviewScreen, ABillShowsTheReminderFieldsAndWhyItIsAReminder) {
    // Errands becomes the default before the view exists, so the list chip starts on it.
    useErrandsForNewReminders();
    auto view = review(kBill);
    view->show();
    QApplication::setActiveWindow(view.get());
    ASSERT_EQ(view->model().kind(), Kind::reminder);
    ReviewReminderFields& fields = *view->reminderFields();
    EXPECT_TRUE(fields.isVisible());
    // The due day comes from "Pay by 28 March 2026" and is tagged as found, not picked.
    EXPECT_EQ(fields.dueChip()->value(), u"Sat, Mar 28"_s);
    EXPECT_EQ(fields.dueChip()->tag(), FieldCard::Tag::found);
    EXPECT_FALSE(fields.dueChip()->isFocused());
    // The remind time shows with a narrow no-break space before AM and is marked as the default.
    EXPECT_EQ(fields.remindChip()->accessibleName(), u"Remind Me, 9:00\u202FAM, default"_s);
    EXPECT_EQ(fields.listChip()->value(), u"Errands"_s);
    EXPECT_EQ(fields.priorityChip()->accessibleName(), u"Priority, None"_s);
    EXPECT_TRUE(fields.reasonLine()->isVisible());
    // The reason line quotes the phrase that made this a reminder.
    EXPECT_TRUE(fields.reasonLine()->text().contains(u"\u201CPay by\u201D"_s)) << fields.reasonLine()->text().toStdString();

    // The reminder fields hide for an event and show again for a reminder, on the same widget.
    QTest::keyClick(view->titleField(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(fields.isVisible()) << "an event has fields of its own";
    QTest::keyClick(view->titleField(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(fields.isVisible());
}

// The clock is made before the view so the disclosure's animation runs on it.
TEST_F(ReviewScreen, TheRecognisedTextOpensOverAMomentAndOnlyLongNotesScroll) {
    testsupport::AnimationClock clock;
    auto view = review(kFlyer);
    view->show();
    QCoreApplication::processEvents();
    RecognisedTextPanel& text = *view->recognisedText();
    // Height before opening, the base for the halfway checks.
    const int collapsed = text.height();
    QTest::mouseClick(text.disclosure(), Qt::LeftButton);
    ASSERT_TRUE(text.isOpen());
    // Halfway through, the panel sits between closed and fully open, with minimum and maximum
    // pinned together.
    clock.advance(RecognisedTextPanel::kDisclosureMs / 2);
    EXPECT_GT(text.minimumHeight(), collapsed);
    EXPECT_LT(text.minimumHeight(), collapsed + RecognisedTextPanel::kEditorHeight);
    EXPECT_EQ(text.maximumHeight(), text.minimumHeight()) << "held at the height it has reached";
    clock.advance(RecognisedTextPanel::kDisclosureMs);
    // Once the animation ends the maximum is released again.
    EXPECT_EQ(text.maximumHeight(), QWIDGETSIZE_MAX) << "free again once open";
    QCoreApplication::processEvents();
    EXPECT_FALSE(text.editor()->verticalScrollBar()->isVisible()) << "the flyer's few lines fit";

    QStringList lines;
    for (int line = 1; line <= 30; ++line)
        lines << u"Line %1 of the flyer"_s.arg(line);
    // Thirty lines are more than the editor's height shows, so the same panel now scrolls.
    view->model().setNotes(lines.join(u'\n'));
    QCoreApplication::processEvents();
    EXPECT_TRUE(text.editor()->verticalScrollBar()->isVisible()) << "long notes scroll";
    EXPECT_GT(text.editor()->verticalScrollBar()->maximum(), 0);
}

// Long notes open scrolled to the top, reopen at the top after being scrolled, and stay there when
// Tab or focus reaches the editor. Typing appends after the last line and scrolls to show it.
TEST_F(ReviewScreen, LongRecognisedTextOpensAtItsFirstLineAndWhatIsTypedGoesAfterIt) {
    testsupport::AnimationClock clock;
    auto view = review(kFlyer);
    view->show();
    QStringList lines;
    for (int line = 1; line <= 30; ++line)
        lines << u"Line %1 of the flyer"_s.arg(line);
    // Set before the first opening, so the top position is checked on the first open.
    view->model().setNotes(lines.join(u'\n'));
    RecognisedTextPanel& text = *view->recognisedText();
    QTest::mouseClick(text.disclosure(), Qt::LeftButton);
    clock.advance(RecognisedTextPanel::kDisclosureMs * 2);
    QCoreApplication::processEvents();
    QPlainTextEdit& editor = *text.editor();
    ASSERT_GT(editor.verticalScrollBar()->maximum(), 0) << "long enough to scroll";
    EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
    // The block under a point just inside the top-left corner is the first line.
    EXPECT_EQ(editor.cursorForPosition(QPoint(4, 4)).blockNumber(), 0) << "the first line shows at the top";

    // Closed and opened again, it is back at its start.
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QTest::mouseClick(text.disclosure(), Qt::LeftButton);
    clock.advance(RecognisedTextPanel::kDisclosureMs * 2);
    QTest::mouseClick(text.disclosure(), Qt::LeftButton);
    clock.advance(RecognisedTextPanel::kDisclosureMs * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.verticalScrollBar()->value(), 0);

    // A reminder's Tab opens it too, and the keyboard reaching it does not move it.
    QTest::mouseClick(text.disclosure(), Qt::LeftButton);
    clock.advance(RecognisedTextPanel::kDisclosureMs * 2);
    // Tab from the title opens the text only for a reminder.
    view->model().chooseKind(Kind::reminder);
    QApplication::setActiveWindow(view.get());
    QTest::keyClick(view->titleField(), Qt::Key_Tab);
    clock.advance(RecognisedTextPanel::kDisclosureMs * 2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(text.isOpen());
    EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
    // Focus by Tab must not scroll the editor to the caret.
    editor.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.verticalScrollBar()->value(), 0);

    QTest::keyClicks(&editor, u" Bring a bag"_s);
    // The notes end with the last recognized line followed by the typed words.
    EXPECT_TRUE(view->model().notes().endsWith(u"Line 30 of the flyer Bring a bag"_s)) << "typed after the text";
    EXPECT_GT(editor.verticalScrollBar()->value(), 0) << "the typing shows";
}

// The quick times in the 12-hour form are the widest; the cards open over the popover.
TEST_F(ReviewScreen, TheTimeAndRemindCardsFitThePopoverWithTwelveHourQuickTimes) {
    auto view = review(kFlyer);
    view->show();
    // The event's time card and the reminder's remind card each get the same checks.
    for (const auto& [kind, card] : {std::pair{Kind::event, Card::time}, std::pair{Kind::reminder, Card::remind}}) {
        view->model().chooseKind(kind);
        view->model().setOpenCard(card);
        design::AnchoredPopover* popover = view->cards()->openPopover();
        ASSERT_NE(popover, nullptr);
        auto* time = inPopover<design::TimeCard>(*view);
        ASSERT_NE(time, nullptr);
        // The 12-hour form is in use; otherwise the widest titles are not tested.
        ASSERT_EQ(time->quickTimes()->titles().first(), u"9:00\u202FAM"_s);
        EXPECT_LE(popover->width(), kWidth) << "card " << static_cast<int>(card);
        for (const design::ODButton* quick : time->quickTimes()->buttons()) {
            // Each quick-time button's rectangle, mapped into the popover, must lie wholly inside
            // it.
            const QRect at(quick->mapTo(popover, QPoint(0, 0)), quick->size());
            EXPECT_TRUE(popover->rect().contains(at)) << quick->title().toStdString() << " sticks out";
        }
    }
    view->model().chooseKind(Kind::event);
    view->model().setOpenCard(Card::time);
    // The event's open time card rendered with its popup in both looks.
    for (const bool dark : {false, true}) {
        const QString name = u"review-time-open"_s;
        EXPECT_TRUE(testsupport::matchesReference(
            testsupport::renderWithPopup(*view, kWidth, *view->cards()->openPopover(), dark, name),
            name + (dark ? u"-dark"_s : u"-light"_s)));
    }
}

// Picking a day or a quick time closes its card; the hour field's arrow keys keep it open. Tapping
// the chip again or Escape closes it too.
TEST_F(ReviewScreen, TheDueAndRemindChipsOpenTheirCardsAndAChoiceInThemClosesThem) {
    auto view = review(kUndated);
    // The undated text as a reminder starts with no due day.
    view->model().chooseKind(Kind::reminder);
    view->show();
    ReviewReminderFields& fields = *view->reminderFields();
    EXPECT_EQ(fields.dueChip()->value(), u"Pick a day"_s);
    EXPECT_TRUE(fields.dueChip()->isFocused()) << "a missing day asks for attention";
    EXPECT_EQ(fields.dueChip()->tag(), std::nullopt);
    ASSERT_TRUE(fields.quickDays()->isVisible());
    // The quick days show only while no day is set; index 1 is Tomorrow.
    EXPECT_EQ(fields.quickDays()->pills()[1]->title(), u"Tomorrow"_s);

    fields.dueChip()->click();
    design::MonthPicker* month = inPopover<design::MonthPicker>(*view);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->date(), local(2026, 3, 10)) << "today, with no day yet";
    // Weekday 2 is Monday when Sunday is 1, so the first day shown starts a Monday week.
    EXPECT_EQ(month->calendar().component(core::CalendarUnit::Weekday, month->days().front()), 2)
        << "its weeks start on Monday, as the month grid's do";
    month->pick(local(2026, 3, 20));
    EXPECT_EQ(view->model().day(), local(2026, 3, 20));
    EXPECT_FALSE(view->model().openCard());
    EXPECT_EQ(inPopover<design::MonthPicker>(*view), nullptr);
    EXPECT_EQ(fields.dueChip()->value(), u"Fri, Mar 20"_s);
    EXPECT_EQ(fields.dueChip()->tag(), std::nullopt) << "picked by hand";
    // With a day picked by hand the quick days hide.
    EXPECT_FALSE(fields.quickDays()->isVisible());

    fields.remindChip()->click();
    design::TimeCard* time = inPopover<design::TimeCard>(*view);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->allDaySwitch(), nullptr) << "a reminder is never all day";
    // The hour part is selected, so Up moves 9:00 to 10:00.
    time->field()->selectPart(design::TimeField::Part::hour);
    QTest::keyClick(time->field(), Qt::Key_Up);
    EXPECT_EQ(view->model().remindAt(), (TimeOfDay{10, 0}));
    EXPECT_TRUE(view->cards()->openPopover()->isVisible()) << "the field keeps the card open";
    // The third quick time sets 13:00 and, unlike the field, closes the card.
    time->quickTimes()->buttons()[2]->click();
    EXPECT_EQ(view->model().remindAt(), (TimeOfDay{13, 0}));
    EXPECT_FALSE(view->model().openCard());
    EXPECT_EQ(fields.remindChip()->value(), u"1:00\u202FPM"_s);
    EXPECT_EQ(fields.remindChip()->tag(), std::nullopt) << "set by hand";

    // A second tap closes the card; Escape too.
    fields.remindChip()->click();
    fields.remindChip()->click();
    EXPECT_FALSE(view->model().openCard());
    fields.dueChip()->click();
    // Escape is taken while a card is open, and it closes it.
    EXPECT_TRUE(env.appState.offerEscape());
    EXPECT_EQ(inPopover<design::MonthPicker>(*view), nullptr);
}

// Priority and list menus check the current choice and set the model. Without reminder access,
// tapping the list chip asks once, shows where to grant access after a refusal, and recovers once
// access appears.
TEST_F(ReviewScreen, TheListAndPriorityMenusChooseAndTheListAsksForAccessFirst) {
    useErrandsForNewReminders();
    auto view = review(kBill);
    view->show();
    ReviewReminderFields& fields = *view->reminderFields();
    std::vector<design::PopupMenuItem> priorities = fields.priorityMenuItems();
    ASSERT_EQ(priorities.size(), 4u);
    EXPECT_TRUE(priorities[0].checked);
    // The fourth item is High, which the model stores as priority 1.
    priorities[3].action();
    EXPECT_EQ(fields.priorityChip()->value(), u"High"_s);
    EXPECT_EQ(view->model().priority(), 1);
    EXPECT_TRUE(fields.priorityMenuItems()[3].checked);
    const std::vector<design::PopupMenuItem> lists = fields.listMenuItems();
    // Only reminder lists are offered, so the event calendar is not among them.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, u"Errands"_s);
    EXPECT_TRUE(lists[0].checked);

    // Without access there is no list to offer: the tap asks, and a refusal says where to turn it on.
    env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::NotDetermined);
    EXPECT_EQ(fields.listChip()->value(), u"Reminders"_s);
    // The next access request is answered with a refusal.
    env.ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::Denied, false);
    fields.listChip()->click();
    QCoreApplication::processEvents();
    // One tap makes exactly one request.
    EXPECT_EQ(env.ek.callCount(platform::FakeEventStore::Operation::RequestAccess), 1);
    EXPECT_TRUE(view->errorLine()->isVisible());
    EXPECT_TRUE(view->errorLine()->text().contains(app::words::privacyRemindersPath()));
    // Given later, the lists come back without another tap.
    env.ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::FullAccess);
    env.store.reload();
    EXPECT_EQ(fields.listChip()->value(), u"Errands"_s);
}

// Each reminder card and each menu rendered open over the view in both looks.
TEST_F(ReviewScreen, TheReminderLooksAsDesignedWithEachChipOpen) {
    useErrandsForNewReminders();
    auto view = review(kBill);
    view->show();
    ReviewReminderFields& fields = *view->reminderFields();
    for (const bool dark : {false, true}) {
        const QString look = dark ? u"-dark"_s : u"-light"_s;
        for (const auto& [card, name] : {std::pair{Card::due, u"review-reminder-due-open"_s},
                                         std::pair{Card::remind, u"review-reminder-remind-open"_s}}) {
            // Opened through the model and closed again after rendering, so each rendering shows
            // only one card.
            view->model().setOpenCard(card);
            ASSERT_NE(view->cards()->openPopover(), nullptr);
            EXPECT_TRUE(testsupport::matchesReference(
                testsupport::renderWithPopup(*view, kWidth, *view->cards()->openPopover(), dark, name), name + look));
            view->model().setOpenCard(std::nullopt);
        }
        // A menu opens at the pointer, here the middle of its chip.
        for (const auto& [chip, name] : {std::pair{fields.listChip(), u"review-reminder-list-open"_s},
                                         std::pair{fields.priorityChip(), u"review-reminder-priority-open"_s}}) {
            // Built from the same items the chips offer, and owned here, so each menu is freed
            // after its rendering.
            const std::unique_ptr<design::KitMenu> menu = design::PopupMenu::build(
                chip == fields.listChip() ? fields.listMenuItems() : fields.priorityMenuItems());
            menu->adjustSize();
            // Placed at the chip's centre in global coordinates, where a click on the chip would
            // open it.
            menu->move(chip->mapToGlobal(chip->rect().center()));
            EXPECT_TRUE(testsupport::matchesReference(testsupport::renderWithPopup(*view, kWidth, *menu, dark, name),
                                                      name + look));
        }
    }
}

}  // namespace
