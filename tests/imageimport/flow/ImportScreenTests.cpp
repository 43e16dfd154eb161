/*
 * Widget tests of the import screen, the drop target and the paste key, each on a fake screen
 * environment whose session queues its jobs for runJobs. The view's content card follows the
 * session's phase alone, and keys are sent to the window as the window system would send them.
 * Drags and drops go through QWindowSystemInterface, so Qt itself picks the widget under the
 * point. Ctrl+V is sent as a ShortcutOverride and then a key press. Picture tests compare each
 * card and the drop zone with reference renderings in light and dark appearances, under reduced
 * motion.
 */
#include "imageimport/flow/ImageDropTarget.h"
#include "imageimport/flow/ImageDropZone.h"
#include "imageimport/flow/ImageImportSession.h"
#include "imageimport/flow/ImageImportView.h"
#include "imageimport/flow/ImportHeader.h"
#include "imageimport/flow/ImportMessageCard.h"
#include "imageimport/flow/ImportReadingCard.h"
#include "imageimport/review/ImageReviewView.h"
#include "imageimport/review/ReviewEventFields.h"
#include "imageimport/review/ReviewPlaceRows.h"

#include "design/values/Theme.h"
#include "design/widgets/ODTextField.h"
#include "platform/images/FakeImageLoader.h"
#include "platform/textrecognition/FakeTextRecognizer.h"
#include "platform/workspace/FakeClipboardReader.h"

#include "AnimationClock.h"
#include "EventLoop.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using app::PopoverRoute;
using platform::AuthorizationStatus;
using Kind = ImageImportSession::Phase::Kind;

namespace {

// The width every panel here is laid out and rendered at.
constexpr int kWidth = 364;

// The import screen over fakes: the session's jobs wait until the test runs them.
class ImportScreen : public ::testing::Test {
protected:
    ImportScreen() {
        // Both access statuses start full, so drops and pastes are allowed unless a test changes
        // them.
        env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::FullAccess);
        session().setRunner([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
        session().setReading({&loader, &recognizer, nullptr});
        // Bytes "png" load as a 40×30 image with four bytes a pixel.
        loader.add("png", platform::ImageLoader::Format::image, {40, 30, QByteArray(40 * 30 * 4, '\x60')});
    }
    // The appearance is global, so each test puts back the one it found.
    ~ImportScreen() override { design::Theme::setAppearance(saved); }

    ImageImportSession& session() { return env.appState.imageImport(); }
    // Jobs queued while the loop runs are run too, but events are processed only once the queue is
    // empty. A job queued in reply to a delivered result, such as the second reading try,
    // therefore needs another call.
    void runJobs() {
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
        QCoreApplication::processEvents();
    }
    void setReduceMotion(bool on) {
        design::Appearance appearance = design::Theme::appearance();
        appearance.reduceMotion = on;
        design::Theme::setAppearance(appearance);
    }

    // Captured before any test changes the appearance.
    const design::Appearance saved = design::Theme::appearance();
    testsupport::ScreenEnvironment env{storetest::local(2026, 3, 10, 9, 0)};
    platform::FakeImageLoader loader;
    platform::FakeTextRecognizer recognizer;
    std::deque<std::function<void()>> jobs;
};

TEST_F(ImportScreen, ThePhaseAloneDecidesTheCard) {
    ImageImportView view(env.environment);
    auto* start = qobject_cast<ImportMessageCard*>(view.content());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->content().title, u"New from image"_s);

    session().begin(ImageImportInput::data("png"));
    auto* reading = qobject_cast<ImportReadingCard*>(view.content());
    ASSERT_TRUE(reading);
    env.clock.advance(ImageImportSession::kReadingDelay);
    EXPECT_EQ(view.content(), reading) << "the same card from preparing to reading";

    // An empty list of pieces gives the no-text card.
    recognizer.setResult(std::vector<platform::TextPiece>{});
    runJobs();
    auto* noText = qobject_cast<ImportMessageCard*>(view.content());
    ASSERT_TRUE(noText);
    EXPECT_EQ(noText->content().title, u"No text found"_s);

    // A reader that never answered, twice: the image is not blamed.
    recognizer.setResult(platform::RecognitionError{u"the reader crashed"_s, true});
    session().begin(ImageImportInput::data("png"));
    // Two calls: the retry is queued only once the first failure has been delivered.
    runJobs();
    runJobs();
    auto* readingFailed = qobject_cast<ImportMessageCard*>(view.content());
    ASSERT_TRUE(readingFailed);
    EXPECT_EQ(readingFailed->content().title, u"Reading the image failed"_s);
    // The message lists no image formats, which would point at the file.
    EXPECT_FALSE(readingFailed->content().message.contains(u"png, jpg"_s));

    session().begin(ImageImportInput::unsupported(u"letter.docx"_s));
    auto* failed = qobject_cast<ImportMessageCard*>(view.content());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->content().title, u"Only images can be dropped here"_s);
    // Cancel leads back to the main screen.
    failed->secondaryButton()->click();
    EXPECT_EQ(env.appState.route(), PopoverRoute::main());
}

// Keys typed into the popover's window, where the window system puts them.
class KeysOnImportScreen : public ImportScreen {
protected:
    KeysOnImportScreen() {
        env.appState.setRoute(PopoverRoute::imageImport());
        // The chooser only counts its showings and returns no file, so the screen stays on the
        // import route.
        session().setFileChooser([this] {
            ++chooserShown;
            return std::optional<QUrl>();
        });
        panel.resize(kWidth, 420);
        // The layout is made on the panel, which owns it.
        new QVBoxLayout(&panel);
        panel.layout()->addWidget(view);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    void press(Qt::Key key) {
        // Sent to the window rather than a widget, so the window's own focus decides where the key
        // goes.
        QTest::keyClick(panel.windowHandle(), key);
        QCoreApplication::processEvents();
    }
    ImportMessageCard* card() const { return qobject_cast<ImportMessageCard*>(view->content()); }

    QWidget panel;
    // Declared after panel, so the panel exists when the view is made its child, and the panel
    // deletes it.
    ImageImportView* view = new ImageImportView(env.environment, &panel);
    int chooserShown = 0;
};

TEST_F(KeysOnImportScreen, ReturnPressesTheCardsPrimaryButtonWhereverTheFocusIs) {
    ASSERT_TRUE(card());
    EXPECT_EQ(QApplication::focusWidget(), card()->primaryButton());
    press(Qt::Key_Return);
    EXPECT_EQ(chooserShown, 1) << "the start card's Choose image";
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());

    // Tab goes round the card's buttons; the header's esc key is the pointer's only.
    QWidget* esc = view->findChild<ImportHeader*>()->closeButton();
    // Three tabs round a card with two buttons would reach the header's close button if it took
    // focus.
    for (int step = 0; step < 3; ++step) {
        press(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), esc);
    }
    card()->secondaryButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(chooserShown, 2) << "Return is the primary button's, not the focused Cancel's";
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());

    recognizer.setResult(std::vector<platform::TextPiece>{});
    session().begin(ImageImportInput::data("png"));
    runJobs();
    ASSERT_EQ(card()->content().title, u"No text found"_s);
    press(Qt::Key_Enter);
    EXPECT_EQ(chooserShown, 3) << "the no-text card's Try another image";

    // An image opened from outside fails while nothing in the popover has the focus.
    QApplication::focusWidget()->clearFocus();
    session().begin(ImageImportInput::unsupported(u"letter.docx"_s));
    ASSERT_TRUE(card());
    press(Qt::Key_Return);
    EXPECT_EQ(chooserShown, 4) << "the failure card's Try another image";
    EXPECT_EQ(QApplication::focusWidget(), card()->primaryButton());

    // The reading card has no button for Return: the import goes on.
    session().begin(ImageImportInput::data("png"));
    ASSERT_TRUE(qobject_cast<ImportReadingCard*>(view->content()));
    press(Qt::Key_Return);
    EXPECT_EQ(session().phase().kind, Kind::preparing);
    EXPECT_EQ(env.appState.route(), PopoverRoute::imageImport());
    EXPECT_EQ(chooserShown, 4);
}

TEST_F(KeysOnImportScreen, TheKeyboardsFocusOnTheStartCardIsRingedInBothAppearances) {
    // The reference pictures hold only if the same fonts are there.
    ASSERT_EQ(testsupport::missingFontFamilies(), QStringList());
    // Reduced motion keeps the picture from depending on where an animation stands.
    setReduceMotion(true);
    // Round the card once: Cancel, then back on the button Return presses.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), card()->primaryButton());
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(*view, kWidth, dark, u"import-start-keyboard-focus"_s));
}

TEST_F(ImportScreen, LeavingTheScreenCancelsWhatIsStillBeingRead) {
    auto view = std::make_unique<ImageImportView>(env.environment);
    session().begin(ImageImportInput::data("png"));
    // Destroying the view cancels the import that was still preparing.
    view.reset();
    EXPECT_EQ(session().phase().kind, Kind::idle);
    // The queued job still runs, but its result changes nothing.
    runJobs();
    EXPECT_EQ(session().phase().kind, Kind::idle);
    EXPECT_FALSE(session().thumbnail());

    // As the popover closes for good, the screen goes down with the windows around it:
    // the cancelled read must not make a card in a parent that is being taken apart.
    auto window = std::make_unique<QWidget>();
    auto* inWindow = new ImageImportView(env.environment, window.get());
    window->show();
    inWindow->setFocus();
    session().begin(ImageImportInput::data("png"));
    // Deleting the window deletes the view as its child, mid-import.
    window.reset();
    EXPECT_EQ(session().phase().kind, Kind::idle);
}

TEST_F(ImportScreen, ResultsShowTheirReviewAndEachNewResultANewOne) {
    recognizer.setResult(std::vector<platform::TextPiece>{{u"Team offsite"_s, QRectF(0.1, 0.8, 0.5, 0.05)}});
    ImageImportView view(env.environment);
    session().begin(ImageImportInput::data("png"));
    runJobs();
    QWidget* first = view.content();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), u"ImportReview"_s);
    session().begin(ImageImportInput::data("png"));
    runJobs();
    // A second result, even of the same image, gets a new review widget.
    EXPECT_NE(view.content(), first);
}

TEST_F(ImportScreen, TheReadingCardHoldsStillUnderReducedMotion) {
    setReduceMotion(true);
    ImportReadingCard still;
    still.setThumbnail(platform::LoadedImage{40, 100, QByteArray(40 * 100 * 4, '\x60')});
    still.resize(kWidth, still.sizeHint().height());
    still.show();
    EXPECT_FALSE(still.isMoving());
    // Under reduced motion the bar stays 120 wide and the scan line stays 15% down the thumbnail.
    EXPECT_EQ(still.barWidth(), 120);
    EXPECT_NEAR(still.scanLineY(), still.thumbnailRect().top() + 0.15 * still.thumbnailRect().height(), 1e-9);
    // A tall image is held to 190 pixels, keeping its shape.
    EXPECT_EQ(still.thumbnailRect().size(), QSizeF(76, 190));

    setReduceMotion(false);
    ImportReadingCard moving;
    moving.show();
    EXPECT_TRUE(moving.isMoving());
}

// Drags over the popover, as the window system delivers them: Qt itself picks the
// widget under the pointer that takes the drag.
class DropOnPopover : public ImportScreen {
protected:
    DropOnPopover() {
        root.resize(kWidth, 600);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        layout->addStretch(1);
        root.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
        // The target's announcements are collected for the checks.
        target.announce = [this](const QString& text) { announced << text; };
    }
    // Ends any drag a test left over the window.
    ~DropOnPopover() override { leave(); }

    static constexpr Qt::DropActions kOffered = Qt::CopyAction | Qt::MoveAction;

    // Enters the popover (or moves on in it) at `at`: whether a drop there is taken.
    bool dragTo(const QMimeData& mime, QPoint at = QPoint(100, 100)) {
        // Qt answers for the widget under the point: accepted means a drop there would be taken.
        return QWindowSystemInterface::handleDrag(root.windowHandle(), &mime, at, kOffered, Qt::LeftButton,
                                                  Qt::NoModifier)
            .isAccepted();
    }
    void dragIn(const QMimeData& mime, QPoint at = QPoint(100, 100)) {
        dragTo(mime, at);
        // dragIn enters at `at` and then moves to at + (2, 1). moveAccepted keeps the answer to
        // that move, and drop's default point is that same spot.
        moveAccepted = dragTo(mime, at + QPoint(2, 1));
    }
    bool drop(const QMimeData& mime, QPoint at = QPoint(102, 101)) {
        const bool taken = QWindowSystemInterface::handleDrop(root.windowHandle(), &mime, at, kOffered,
                                                              Qt::LeftButton, Qt::NoModifier)
                               .isAccepted();
        QCoreApplication::processEvents();
        return taken;
    }
    void leave() {
        // Null mime data with IgnoreAction makes Qt treat this as the drag leaving the window.
        QWindowSystemInterface::handleDrag(root.windowHandle(), nullptr, QPoint(), Qt::IgnoreAction, Qt::NoButton,
                                           Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    // The middle of a widget of the popover, where a drag over it stands.
    QPoint middleOf(const QWidget* widget) const { return widget->mapTo(&root, widget->rect().center()); }

    QWidget root;
    ImageImportView* view = new ImageImportView(env.environment, &root);
    // The drop target is made over the root, like the view, with the same environment.
    ImageDropTarget target{env.environment, &root};
    QStringList announced;
    bool moveAccepted = false;
};

TEST_F(DropOnPopover, AnImageFileOrImageBytesShowTheAcceptingZoneAndStartAnImport) {
    QMimeData file;
    // Two image files are still accepted.
    file.setUrls({QUrl::fromLocalFile(u"/home/u/ticket.png"_s), QUrl::fromLocalFile(u"/home/u/b.png"_s)});
    dragIn(file);
    EXPECT_TRUE(moveAccepted);
    ASSERT_TRUE(target.zone()->isShown());
    EXPECT_TRUE(target.zone()->accepts());
    EXPECT_EQ(announced, QStringList{u"Drop image to create an event"_s});
    EXPECT_TRUE(drop(file));
    EXPECT_FALSE(target.zone()->isShown());
    EXPECT_EQ(session().phase().kind, Kind::preparing);

    QMimeData bytes;
    bytes.setData(u"image/png"_s, "png");
    dragIn(bytes);
    EXPECT_TRUE(target.zone()->accepts());
    EXPECT_TRUE(drop(bytes));
    runJobs();
    // Bytes "png" load as the 40-wide image.
    EXPECT_EQ(session().thumbnail()->width, 40);
}

TEST_F(DropOnPopover, AnImageDraggedInGetsItsReadingReadyBeforeItIsDropped) {
    QMimeData letter;
    letter.setUrls({QUrl::fromLocalFile(u"/home/u/letter.docx"_s)});
    dragIn(letter);
    leave();
    runJobs();
    // A refused drag prepares nothing.
    EXPECT_EQ(recognizer.preparations(), 0);

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/home/u/ticket.png"_s)});
    dragIn(file);
    runJobs();
    EXPECT_EQ(recognizer.preparations(), 1);
}

TEST_F(DropOnPopover, ADocumentShowsTheRefusingZoneAndItsDropDoesNothing) {
    QMimeData letter;
    letter.setUrls({QUrl::fromLocalFile(u"/home/u/letter.docx"_s)});
    dragIn(letter);
    EXPECT_FALSE(moveAccepted) << "the forbidden operation";
    ASSERT_TRUE(target.zone()->isShown());
    EXPECT_FALSE(target.zone()->accepts());
    EXPECT_EQ(announced, QStringList{u"Only images can be dropped here"_s});
    EXPECT_FALSE(drop(letter));
    EXPECT_FALSE(target.zone()->isShown());
    EXPECT_EQ(session().phase().kind, Kind::idle);

    // Leaving takes the zone away.
    dragIn(letter);
    leave();
    EXPECT_FALSE(target.zone()->isShown());
}

// Any program can put such an address on the clipboard or in a drag: its %00 decodes
// to NUL characters in the path.
const QUrl kCraftedAddress(u"file:///tmp/a%00%00.d"_s);
// The phase both tests of the crafted address end in.
const auto kUnreadable = ImageImportSession::Phase::failed(ImageImportError::unreadable());

TEST_F(DropOnPopover, AnAddressWithNulCharactersIsTakenAndFailsAsUnreadable) {
    QMimeData crafted;
    crafted.setData(u"text/uri-list"_s, kCraftedAddress.toEncoded() + "\r\n");
    dragIn(crafted);
    // The zone shows for it: the address is taken as a file.
    EXPECT_TRUE(target.zone()->isVisible());
    EXPECT_TRUE(drop(crafted));
    runJobs();
    EXPECT_EQ(session().phase(), kUnreadable);
}

TEST_F(DropOnPopover, NothingIsTakenWhileCalendarAccessIsDeniedOrOnTheAccessScreens) {
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/home/u/ticket.png"_s)});
    env.setAccess(AuthorizationStatus::Denied, AuthorizationStatus::FullAccess);
    dragIn(file);
    EXPECT_FALSE(moveAccepted);
    EXPECT_FALSE(target.zone()->isShown());
    EXPECT_TRUE(announced.isEmpty());
    leave();

    env.setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::FullAccess);
    env.appState.setRoute(PopoverRoute::onboarding());
    dragIn(file);
    EXPECT_FALSE(moveAccepted);
    leave();
    // Over the editor a drop is taken.
    env.appState.setRoute(PopoverRoute::eventCreate(core::Date(0)));
    dragIn(file);
    EXPECT_TRUE(moveAccepted);
}

TEST_F(DropOnPopover, AnImageOverTheReviewsTextFieldsIsImportedAndTextStaysTheFields) {
    recognizer.setResult(std::vector<platform::TextPiece>{{u"Team offsite"_s, QRectF(0.1, 0.8, 0.5, 0.05)}});
    session().begin(ImageImportInput::data("png"));
    runJobs();
    ASSERT_EQ(session().phase().kind, Kind::review);
    auto* review = qobject_cast<ImageReviewView*>(view->content());
    ASSERT_NE(review, nullptr);
    // The root is fitted to the review so that both fields lie inside the window.
    root.resize(kWidth, review->sizeHint().height());
    QCoreApplication::processEvents();
    const QPoint title = middleOf(review->titleField());
    const QPoint place = middleOf(review->eventFields()->locationRow()->field());
    const QUuid reviewed = session().resultID();

    // A file from the file manager carries its path as text as well.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/home/u/flyer.png"_s)});
    // The path is given as text too, so the fields could take it as text.
    file.setText(u"/home/u/flyer.png"_s);
    for (const QPoint at : {title, place}) {
        dragIn(file, at);
        EXPECT_TRUE(moveAccepted);
        EXPECT_TRUE(target.zone()->isShown());
        EXPECT_TRUE(target.zone()->accepts());
    }
    EXPECT_EQ(announced.size(), 1) << "one drag over several widgets is announced once";
    EXPECT_TRUE(drop(file, place));
    EXPECT_FALSE(target.zone()->isShown());
    EXPECT_EQ(session().phase().kind, Kind::preparing) << "the image dropped on the place is imported";

    // Dragged text goes into the field, with no zone over it.
    session().begin(ImageImportInput::data("png"));
    runJobs();
    ASSERT_EQ(session().phase().kind, Kind::review);
    EXPECT_NE(session().resultID(), reviewed);
    review = qobject_cast<ImageReviewView*>(view->content());
    ASSERT_NE(review, nullptr);
    root.resize(kWidth, review->sizeHint().height() + 1);
    QCoreApplication::processEvents();
    QMimeData words;
    words.setText(u"Boardroom"_s);
    const QPoint field = middleOf(review->eventFields()->locationRow()->field());
    // Plain text over a field is the field's own drop: no zone shows.
    dragIn(words, field);
    EXPECT_TRUE(moveAccepted);
    EXPECT_FALSE(target.zone()->isShown());
    EXPECT_TRUE(drop(words, field + QPoint(2, 1)));
    EXPECT_TRUE(review->eventFields()->locationRow()->field()->toPlainText().contains(u"Boardroom"_s));
    EXPECT_EQ(session().phase().kind, Kind::review);
}

TEST_F(DropOnPopover, TheZoneFadesInAndOutAndReadsAsOneLabelledElement) {
    // Animations run on this test clock, so the fade moves only on advance.
    testsupport::AnimationClock clock;
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/home/u/ticket.png"_s)});
    ImageDropZone& zone = *target.zone();
    dragIn(file);
    ASSERT_TRUE(zone.isVisible());
    clock.advance(ImageDropZone::kFadeMs / 2);
    EXPECT_GT(zone.presence(), 0);
    EXPECT_LT(zone.presence(), 1);
    clock.advance(ImageDropZone::kFadeMs);
    // A full fade after it began, the zone is fully present.
    EXPECT_EQ(zone.presence(), 1);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&zone);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::StaticText);
    EXPECT_EQ(element->text(QAccessible::Name), u"Drop image to create an event"_s);
    EXPECT_EQ(element->childCount(), 0);

    leave();
    EXPECT_TRUE(zone.isVisible()) << "still fading out";
    clock.advance(2 * ImageDropZone::kFadeMs);
    EXPECT_FALSE(zone.isVisible());

    // Under reduced motion the zone shows and hides with no fade.
    setReduceMotion(true);
    QMimeData letter;
    letter.setUrls({QUrl::fromLocalFile(u"/home/u/letter.docx"_s)});
    dragIn(letter);
    EXPECT_TRUE(zone.isVisible());
    EXPECT_EQ(zone.presence(), 1) << "at once";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&zone)->text(QAccessible::Name),
              u"Only images can be dropped here"_s);
    leave();
    EXPECT_FALSE(zone.isVisible());
}

// Ctrl+V in a panel of the popover.
class PasteInPopover : public ImportScreen {
protected:
    PasteInPopover() {
        panel.resize(kWidth, 200);
        field = new QLineEdit(&panel);
        // The layout is made on the panel, which owns it.
        new QVBoxLayout(&panel);
        panel.layout()->addWidget(field);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    // The clipboard is global, so it is emptied after each test.
    ~PasteInPopover() override { QGuiApplication::clipboard()->clear(); }

    void pasteKey(QWidget* target, bool autoRepeat = false) {
        // The ShortcutOverride goes first, as Qt sends it before a key press, so a widget that
        // claims Ctrl+V can take it.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier, u"v"_s, autoRepeat);
        QApplication::sendEvent(target, &override);
        if (override.isAccepted() && !QApplication::sendEvent(target, &override))
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, u"v"_s, autoRepeat);
        QApplication::sendEvent(target, &press);
    }
    static void offer(std::initializer_list<std::pair<QString, QByteArray>> formats) {
        auto* mime = new QMimeData;
        for (const auto& [format, bytes] : formats)
            mime->setData(format, bytes);
        // The clipboard takes ownership of the mime data.
        QGuiApplication::clipboard()->setMimeData(mime);
    }

    QWidget panel;
    QLineEdit* field;
    ImagePasteKey key{env.environment, &panel};
};

TEST_F(PasteInPopover, AnImageOnTheClipboardIsImportedAndARepeatedPressIgnored) {
    offer({{u"image/png"_s, "png"}});
    panel.setFocus();
    pasteKey(&panel);
    EXPECT_EQ(session().phase().kind, Kind::preparing);
    // The token marks the import under way: an unchanged token means no new import began.
    const auto token = session().token();
    pasteKey(&panel, true);
    EXPECT_EQ(session().token(), token) << "a held key starts no second import";
    runJobs();
    EXPECT_EQ(session().thumbnail()->width, 40);

    // Into a field with only an image on the clipboard, the image is still imported.
    session().cancel();
    field->setFocus();
    pasteKey(field);
    EXPECT_EQ(session().phase().kind, Kind::preparing);
}

TEST_F(PasteInPopover, AnAddressWithNulCharactersIsTakenAndFailsAsUnreadable) {
    offer({{u"text/uri-list"_s, kCraftedAddress.toEncoded() + "\r\n"}});
    panel.setFocus();
    pasteKey(&panel);
    runJobs();
    EXPECT_EQ(session().phase(), kUnreadable);
}

TEST_F(PasteInPopover, WhereTheClipboardCanBeReadElsewhereTheImportReadsTheImageBytes) {
    platform::FakeClipboardReader reader;
    reader.offer(u"image/png"_s, "png");
    session().setReading({&loader, &recognizer, nullptr, &reader});
    // The Qt clipboard holds other bytes. The width of 40 shows that the reader's bytes were
    // loaded.
    offer({{u"image/png"_s, "not these"}});
    panel.setFocus();
    pasteKey(&panel);
    EXPECT_EQ(session().phase().kind, Kind::preparing);
    EXPECT_EQ(reader.reads(), 0);
    runJobs();
    EXPECT_EQ(reader.reads(), 1);
    ASSERT_TRUE(session().thumbnail());
    EXPECT_EQ(session().thumbnail()->width, 40);
}

// Only an image that may be pasted makes the reading ready: the popover's opening alone does not.
TEST_F(PasteInPopover, TheReadingGetsReadyWhileThePopoverShowsWithAnImageOnTheClipboard) {
    offer({{u"image/png"_s, "png"}});
    runJobs();
    EXPECT_EQ(recognizer.preparations(), 0) << "the popover is closed";
    // Text alone on the clipboard when the popover opens prepares nothing.
    offer({{u"text/plain"_s, "Lunch"}});
    env.appState.setPopoverOpen(true);
    runJobs();
    EXPECT_EQ(recognizer.preparations(), 0) << "text alone";
    offer({{u"image/png"_s, "png"}});
    runJobs();
    EXPECT_EQ(recognizer.preparations(), 1) << "an image while it shows";
}

TEST_F(PasteInPopover, TheReadingGetsReadyWhenThePopoverOpensOverAnImageOnTheClipboard) {
    offer({{u"image/png"_s, "png"}});
    env.appState.setPopoverOpen(true);
    runJobs();
    EXPECT_EQ(recognizer.preparations(), 1);
}

TEST_F(PasteInPopover, TextGoesIntoTheFieldAndTextAloneIsAnOrdinaryPaste) {
    // Text beside an image on the clipboard goes into the focused field.
    offer({{u"image/png"_s, "png"}, {u"text/plain"_s, "Lunch"}});
    field->setFocus();
    pasteKey(field);
    EXPECT_EQ(session().phase().kind, Kind::idle);
    EXPECT_EQ(field->text(), u"Lunch"_s);

    offer({{u"text/plain"_s, "Dinner"}});
    panel.setFocus();
    pasteKey(&panel);
    EXPECT_EQ(session().phase().kind, Kind::idle);

    // Over the editor the key is not the import's.
    offer({{u"image/png"_s, "png"}});
    // On the event editor route the paste key starts no import, even with an image on the
    // clipboard.
    env.appState.setRoute(PopoverRoute::eventCreate(core::Date(0)));
    pasteKey(&panel);
    EXPECT_EQ(session().phase().kind, Kind::idle);
}

class ImportScreenPictures : public ImportScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportScreenPictures, EachCardAndTheDropZoneInBothAppearances) {
    ASSERT_EQ(testsupport::missingFontFamilies(), QStringList());
    // The parameter picks the dark appearance when true.
    const bool dark = GetParam();
    setReduceMotion(true);
    ImageImportView view(env.environment);
    EXPECT_TRUE(testsupport::rendersAsReference(view, kWidth, dark, u"import-start"_s));

    session().begin(ImageImportInput::data("png"));
    runJobs();
    EXPECT_TRUE(testsupport::rendersAsReference(view, kWidth, dark, u"import-no-text"_s));
    session().begin(ImageImportInput::unsupported());
    EXPECT_TRUE(testsupport::rendersAsReference(view, kWidth, dark, u"import-not-an-image"_s));
    recognizer.setResult(platform::RecognitionError{u"the reader crashed"_s, true});
    session().begin(ImageImportInput::data("png"));
    // Two calls: the retry is queued only once the first failure has been delivered.
    runJobs();
    runJobs();
    EXPECT_TRUE(testsupport::rendersAsReference(view, kWidth, dark, u"import-reading-failed"_s));

    ImportReadingCard reading;
    QImage photo(320, 200, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0x4a, 0x78, 0xa8));
    // The QImage's premultiplied ARGB bytes are handed to the card as its thumbnail.
    reading.setThumbnail(platform::LoadedImage{320, 200, QByteArray(reinterpret_cast<const char*>(photo.constBits()),
                                                                    photo.sizeInBytes())});
    EXPECT_TRUE(testsupport::rendersAsReference(reading, kWidth, dark, u"import-reading"_s));

    ImageDropZone zone;
    zone.setFixedHeight(420);
    EXPECT_TRUE(testsupport::rendersAsReference(zone, kWidth, dark, u"import-drop-accepting"_s));
    zone.setAccepts(false);
    EXPECT_TRUE(testsupport::rendersAsReference(zone, kWidth, dark, u"import-drop-refusing"_s));
}

// Runs every picture test once in light and once in dark, named after the appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, ImportScreenPictures, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Dark" : "Light"; });

}  // namespace
