/*
 * Tests the settings window through SettingsWindowController: how it is built and shown, and how
 * the selected tab survives closing and reopening. It also checks where keyboard focus and focus
 * rings go, and what the General and Notifications tabs write to settings and defaults. The
 * fixture hands a fake sound player and a fake login item to the controller, so tests can read
 * what was played and can set the login item's state or make it fail. Free helpers pick a menu row
 * the way a click would, read a row's second line, and read the value a menu button shows. Picture
 * tests compare each tab and the date-pattern popover, in light and dark, against references, with
 * the clock set to dates picked for their long or short names.
 */
#include "FocusRings.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/KitMenu.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODIconButton.h"
#include "design/widgets/ODMenuButton.h"
#include "design/widgets/ODSegmented.h"
#include "design/widgets/ODSwitch.h"
#include "design/widgets/SettingsRow.h"
#include "design/widgets/TextBlock.h"
#include "platform/loginitem/FakeLoginItem.h"
#include "platform/sound/FakeSoundPlayer.h"
#include "settings/CustomDateFormatPopover.h"
#include "settings/GeneralSettingsView.h"
#include "settings/NotificationsSettingsView.h"
#include "settings/SettingsTabModel.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsWindowController.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using app::SettingsTab;
using settings::SettingsWindowController;

namespace {

class SettingsWindow : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // Starts the shared environment at a fixed instant, so date previews and menu titles come out
    // the same on every run.
    SettingsWindow() : ScreenEnvironment(core::Date(1773131400)) {}

    QWidget& window() { return controller.window(); }
    // Bundles what a tab view's constructor takes, so tests can build General or Notifications
    // views on their own, outside the window.
    settings::SettingsTabContext SettingsTabContext() { return {environment, controller.tabModel(), sound, loginItem}; }
    void clickTab(SettingsTab tab) {
        QTest::mouseClick(controller.window().tabBar().button(tab), Qt::LeftButton);
    }

    platform::FakeSoundPlayer sound;
    platform::FakeLoginItem loginItem;
    // Declared after sound and loginItem because members are initialised in order, and the
    // controller takes references to both.
    SettingsWindowController controller{environment, sound, loginItem};
};

TEST_F(SettingsWindow, IsBuiltHiddenOnGeneralAtAFixedSize) {
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), u"General"_s);
    // Minimum and maximum are equal, so the window cannot be resized.
    EXPECT_EQ(window().minimumSize(), QSize(560, 470));
    EXPECT_EQ(window().maximumSize(), QSize(560, 470));
    EXPECT_TRUE(window().isWindow());
    EXPECT_TRUE(controller.window().tabBar().button(SettingsTab::general)->isSelected());
}

TEST_F(SettingsWindow, KeepsItsTabFromOneShowingToTheNextAndSwitchesInPlaceWhileShown) {
    // Without a tab, show keeps whichever tab is selected.
    controller.show(std::nullopt);
    ASSERT_TRUE(window().isVisible());
    clickTab(SettingsTab::shortcuts);
    EXPECT_EQ(controller.selectedTab(), SettingsTab::shortcuts);
    EXPECT_EQ(window().windowTitle(), u"Shortcuts"_s);
    EXPECT_TRUE(controller.window().tabBar().button(SettingsTab::shortcuts)->isSelected());
    EXPECT_FALSE(controller.window().tabBar().button(SettingsTab::general)->isSelected());

    // Closing only hides the window; reopening with no tab brings back Shortcuts.
    window().close();
    EXPECT_FALSE(window().isVisible());
    controller.show(std::nullopt);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(controller.selectedTab(), SettingsTab::shortcuts);

    // Showing a tab while the window is already shown switches its title in place and leaves the
    // window where it was moved.
    window().move(40, 50);
    const QPoint place = window().pos();
    controller.show(SettingsTab::calendars);
    EXPECT_EQ(window().windowTitle(), u"Calendars"_s);
    EXPECT_EQ(window().pos(), place) << "a shown window keeps its place";
}

TEST_F(SettingsWindow, ClosingStopsARecorderAndReselectingATabKeepsItsView) {
    controller.show(SettingsTab::notifications);
    QWidget* const view = controller.window().tabView();
    // Clicking the tab that is already selected keeps the same view object and does not rebuild
    // it.
    clickTab(SettingsTab::notifications);
    EXPECT_EQ(controller.window().tabView(), view);

    // A shortcut recorder is left running, and closing the window must stop it.
    controller.tabModel().setRecordingAction(app::HotKeyAction::quickCreate);
    window().close();
    EXPECT_FALSE(controller.tabModel().recordingAction());
    EXPECT_EQ(controller.selectedTab(), SettingsTab::notifications) << "the selection outlives the window's closing";
}

TEST_F(SettingsWindow, TheTabBarMarksTheSelectedTabInEitherAppearance) {
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    // The selection is set through the model without showing the window, and only the tab bar is
    // rendered, 560 pixels wide.
    controller.tabModel().setSelection(SettingsTab::notifications);
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(controller.window().tabBar(), 560, dark, u"settings-tabs"_s));
}

// Which tab buttons show the focus ring.
QList<SettingsTab> ringed(settings::SettingsTabBar& bar) {
    // Walks the tabs in kAllSettingsTabs order, so the result follows the bar's order. A button
    // without a FocusRing child counts as unringed.
    QList<SettingsTab> tabs;
    for (const SettingsTab tab : app::kAllSettingsTabs)
        if (const auto* ring = bar.button(tab)->findChild<design::FocusRing*>(); ring && ring->isShown())
            tabs << tab;
    return tabs;
}

TEST_F(SettingsWindow, TheTabBarsFocusGoesWithTheClickedTabAndItsRingOnlyWhereKeysTookIt) {
    controller.show(SettingsTab::general);
    // Waits for the window to become active, since focus is handed out only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    settings::SettingsTabBar& bar = controller.window().tabBar();
    EXPECT_EQ(QApplication::focusWidget(), bar.button(SettingsTab::general));
    EXPECT_TRUE(ringed(bar).isEmpty()) << "the first focus a window hands out shows none";

    // Keys typed while the focus sits quietly on the tab show where it is.
    QTest::keyClick(window().windowHandle(), Qt::Key_A);
    EXPECT_EQ(ringed(bar), QList{SettingsTab::general});
    clickTab(SettingsTab::notifications);
    EXPECT_EQ(QApplication::focusWidget(), bar.button(SettingsTab::notifications));
    EXPECT_TRUE(ringed(bar).isEmpty()) << "a ring stayed behind on a tab the user left";

    // Tab moves focus from Notifications to the next button, Shortcuts, which shows its ring.
    // Space then selects that tab and the ring stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ringed(bar), QList{SettingsTab::shortcuts});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(controller.tabModel().selection(), SettingsTab::shortcuts);
    EXPECT_EQ(ringed(bar), QList{SettingsTab::shortcuts});

    // Opened at another tab, the window's focus is on that tab.
    controller.window().close();
    controller.show(SettingsTab::calendars);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(QApplication::focusWidget(), bar.button(SettingsTab::calendars));
}

// Every control of the window that shows its focus ring now.
QList<QWidget*> ringedControls(QWidget& window) {
    // Each shown ring's parent is the control wearing it; qobject_cast gives null for a parent
    // that is not a widget.
    QList<QWidget*> controls;
    for (const design::FocusRing* ring : window.findChildren<design::FocusRing*>())
        if (ring->isShown())
            controls << qobject_cast<QWidget*>(ring->parent());
    return controls;
}

TEST_F(SettingsWindow, ATabOpenedFromElsewhereWhileKeysWereInAnotherTabsViewShowsNoRing) {
    controller.show(SettingsTab::notifications);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(ringedControls(window()).isEmpty());
    // Into the view, by keys: the ring is where they took it.
    while (!controller.window().tabView()->isAncestorOf(QApplication::focusWidget()))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Exactly one ring is shown, on the control the Tab presses reached.
    ASSERT_EQ(ringedControls(window()), QList{QApplication::focusWidget()});

    // The popover opens the window at General: its view replaces the one the keys were in.
    controller.show(SettingsTab::general);
    // Lets the view replacement and the focus move finish before focus is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), controller.window().tabBar().button(SettingsTab::general));
    EXPECT_TRUE(ringedControls(window()).isEmpty()) << "a ring the user did not Tab to";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ringedControls(window()), QList{QApplication::focusWidget()}) << "keys show it again";
}

TEST_F(SettingsWindow, ATabWithTheKeyboardsFocusWearsTheKitsRingInEitherAppearance) {
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    controller.show(SettingsTab::general);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    clickTab(SettingsTab::notifications);
    // The offscreen platform takes the window's activation away as a tab's
    // view is replaced; the ring shows only in an active window.
    QCoreApplication::processEvents();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Shift+Backtab from Notifications moves back one button, to Calendars, which must then wear
    // the ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(ringed(controller.window().tabBar()), QList{SettingsTab::calendars});
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(controller.window().tabBar(), 560, dark, u"settings-tabs-focus"_s));
}

// Chooses the row of that title in the button's menu, as a click on it would.
void choose(design::MenuButtonControl& button, const QString& title) {
    // Builds a fresh menu on each call; the unique_ptr destroys it on return. The first row whose
    // title matches is triggered. If none matches, ADD_FAILURE marks the test failed and lets it
    // go on.
    const std::unique_ptr<design::KitMenu> menu = button.buildMenu();
    for (QAction* action : menu->actions())
        if (const design::MenuRow* row = menu->row(action); row && row->title == title) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no row " << title.toStdString();
}

// The row's second line, empty while it has none.
QString detailOf(const design::SettingsRow& row) {
    // Skips the block whose text equals the row's label and returns the first other visible block.
    // The result is an empty QString when there is none.
    for (const design::TextBlock* block : row.findChildren<design::TextBlock*>())
        if (block->text() != row.label() && !block->isHidden())
            return block->text();
    return {};
}

QString shown(const design::MenuButtonControl& button) {
    // With no current index the placeholder is returned. For example, a countdown lead of 420
    // seconds matches no entry and reads "Choose…".
    const auto index = button.currentIndex();
    return index ? button.entries()[*index].row.title : button.placeholder();
}

class SettingsTabs : public SettingsWindow {
protected:
    settings::GeneralSettingsView& general() {
        // Shows the tab on each call and casts the window's current view; the cast yields null if
        // a different view is there.
        controller.show(SettingsTab::general);
        return *qobject_cast<settings::GeneralSettingsView*>(controller.window().tabView());
    }
    settings::NotificationsSettingsView& notifications() {
        controller.show(SettingsTab::notifications);
        return *qobject_cast<settings::NotificationsSettingsView*>(controller.window().tabView());
    }
};

// Every control Tab reaches on each tab, the tab bar's too, its ring whole.
TEST_F(SettingsTabs, EveryFocusRingTabReachesIsWhole) {
    // Event calendars, one of them from another source, and a reminder list give the Calendars tab
    // rows to Tab through.
    ek.addCalendar(platform::EntityType::Event, u"Work"_s, {}, u"Exchange"_s);
    ek.addCalendar(platform::EntityType::Event, u"Home"_s);
    ek.addCalendar(platform::EntityType::Reminder, u"Errands"_s);
    store.reload();
    for (const SettingsTab tab :
         {SettingsTab::general, SettingsTab::calendars, SettingsTab::notifications, SettingsTab::shortcuts}) {
        // Each tab is shown in turn, and its reference name ends with the tab's enum number.
        controller.show(tab);
        EXPECT_EQ(testsupport::cutFocusRings(window(), window().width(),
                                             u"settings-ring-"_s + QString::number(static_cast<int>(tab))),
                  QStringList())
            << static_cast<int>(tab);
    }
}

TEST_F(SettingsTabs, GeneralWritesEachChoiceAtOnceAndTheTrayDisplayFollowsIt) {
    settings::GeneralSettingsView& tab = general();
    // The first display-mode segment is icon, which is written both to settings and to the
    // defaults as the string "icon".
    tab.displayMode().segments()[0]->click();
    EXPECT_EQ(settings.menuBarDisplayMode(), app::MenuBarDisplayMode::icon);
    EXPECT_EQ(defaults.object(u"menuBarDisplayMode"_s).toString(), u"icon"_s);
    choose(tab.dateFormat(), u"2026-03-10"_s);
    EXPECT_EQ(settings.dateFormat(), app::DateFormatPreset::iso);
    EXPECT_EQ(shown(tab.dateFormat()), u"2026-03-10"_s);
    // The third appearance segment is dark.
    tab.appearance().segments()[2]->click();
    EXPECT_EQ(settings.appearance(), app::AppearanceMode::dark);
    choose(tab.firstWeekday(), u"Saturday"_s);
    EXPECT_EQ(settings.firstWeekday(), app::FirstWeekday::saturday);
    tab.weekNumbers().click();
    EXPECT_TRUE(settings.showWeekNumbers());

    // Changed elsewhere, shown here.
    settings.setMenuBarDisplayMode(app::MenuBarDisplayMode::date);
    // The control follows a value changed elsewhere, without another click.
    EXPECT_EQ(tab.displayMode().selection(), app::MenuBarDisplayMode::date);
}

TEST_F(SettingsTabs, TheCountdownLeadWaitsOnItsSwitchAndKeepsItsValue) {
    // 1800 seconds matches the "30 min before" entry.
    settings.setMeetingCountdownLeadTime(1800);
    settings::GeneralSettingsView& tab = general();
    EXPECT_EQ(shown(tab.countdownLead()), u"30 min before"_s);
    tab.countdownSwitch().click();
    EXPECT_FALSE(settings.showMeetingCountdown());
    EXPECT_FALSE(tab.countdownLead().isEnabled());
    // Turning the countdown off disables its menu but keeps the stored lead.
    EXPECT_EQ(settings.meetingCountdownLeadTime(), 1800);
    tab.countdownSwitch().click();
    EXPECT_TRUE(tab.countdownLead().isEnabled());
    // 420 seconds matches no entry, so the field falls back to its placeholder.
    settings.setMeetingCountdownLeadTime(420);
    EXPECT_EQ(shown(tab.countdownLead()), u"Choose\u2026"_s) << "a lead of no entry";
}

TEST_F(SettingsTabs, CustomOpensThePatternPopOverWhichWritesOnlyAReadablePattern) {
    settings::GeneralSettingsView& tab = general();
    // Picking Custom… opens the pattern popover and leaves the earlier preset in place.
    choose(tab.dateFormat(), u"Custom\u2026"_s);
    EXPECT_EQ(settings.dateFormat(), app::DateFormatPreset::weekdayDayMonth) << "picking Custom writes nothing";
    settings::CustomDateFormatPopover* popover = tab.customFormatPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->width(), settings::CustomDateFormatPopover::kWidth);
    EXPECT_TRUE(tab.dateFormat().showsFocused());
    EXPECT_EQ(popover->patternField().text(), u"EEE d MMM"_s);
    EXPECT_EQ(popover->previewText(), u"Tue 10 Mar"_s);

    // An unclosed quote makes the pattern unreadable. Use is disabled, the preview says so, and
    // Return neither closes the popover nor writes the pattern.
    popover->patternField().setText(u"EEE 'd"_s);
    EXPECT_FALSE(popover->useButton().isEnabled());
    EXPECT_EQ(popover->previewText(), u"Not a date pattern"_s);
    QTest::keyClick(&popover->patternField(), Qt::Key_Return);
    EXPECT_EQ(tab.customFormatPopover(), popover) << "Return does nothing for a refused pattern";
    EXPECT_EQ(settings.customDateFormat(), u"EEE d MMM"_s);

    // Typed as a user types it: spaces alone preview blank, and spaces round
    // the letters show in the preview though they are not stored.
    popover->patternField().clear();
    QTest::keyClicks(&popover->patternField(), u"  "_s);
    EXPECT_EQ(popover->previewText(), u"  "_s);
    EXPECT_FALSE(popover->useButton().isEnabled());
    QTest::keyClicks(&popover->patternField(), u"yyyy  "_s);
    EXPECT_EQ(popover->previewText(), u"  2026  "_s);
    // Return stores the pattern without its surrounding spaces and switches the preset to custom.
    QTest::keyClick(&popover->patternField(), Qt::Key_Return);
    EXPECT_EQ(settings.customDateFormat(), u"yyyy"_s);
    EXPECT_EQ(settings.dateFormat(), app::DateFormatPreset::custom);
    // Lets pending events run so the popover's closing has finished before it is checked.
    QTest::qWait(0);
    EXPECT_FALSE(tab.customFormatPopover());
    EXPECT_FALSE(tab.dateFormat().showsFocused());
    EXPECT_EQ(shown(tab.dateFormat()), u"2026"_s);

    // Reopens the popover to check that Cancel discards an edited pattern.
    tab.showCustomFormat();
    tab.customFormatPopover()->patternField().setText(u"d.M."_s);
    tab.customFormatPopover()->cancelButton().click();
    EXPECT_EQ(settings.customDateFormat(), u"yyyy"_s) << "Cancel writes nothing";
}

TEST_F(SettingsTabs, LaunchAtLoginShowsTheDesktopsStateAndWhyItCouldNotChange) {
    // Set before the tab is built, so the switch starts from the desktop's state and not from a
    // stored setting.
    loginItem.enabled = true;
    settings::GeneralSettingsView& tab = general();
    EXPECT_TRUE(tab.launchAtLoginSwitch().isOn()) << "shown as the desktop has it";
    EXPECT_TRUE(settings.launchAtLogin());

    // While a failure is set, a click leaves the switch on and the row's second line shows the
    // reason.
    loginItem.failure = u"Permission denied"_s;
    tab.launchAtLoginSwitch().click();
    EXPECT_TRUE(tab.launchAtLoginSwitch().isOn());
    EXPECT_EQ(detailOf(tab.launchAtLoginRow()), u"Couldn't change: Permission denied"_s);
    // Once the failure is cleared, the next click turns the login item off and removes the second
    // line.
    loginItem.failure.reset();
    tab.launchAtLoginSwitch().click();
    EXPECT_FALSE(tab.launchAtLoginSwitch().isOn());
    EXPECT_EQ(detailOf(tab.launchAtLoginRow()), QString());
    EXPECT_FALSE(loginItem.enabled);
}

TEST_F(SettingsTabs, NotificationRowsWaitOnTheAlertSwitchAndTheSoundPlaysWhenChosen) {
    settings::NotificationsSettingsView& tab = notifications();
    EXPECT_EQ(shown(tab.leadTime()), u"1 min before"_s);
    EXPECT_EQ(shown(tab.sound()), u"Pop"_s);
    EXPECT_EQ(shown(tab.autoDismiss()), u"5 min after start"_s);

    // With alerts off, every dependent row is disabled, while the alert switch itself stays
    // enabled so alerts can be turned back on.
    tab.alertSwitch().click();
    EXPECT_FALSE(settings.meetingAlertsEnabled());
    EXPECT_FALSE(tab.leadTime().isEnabled());
    for (design::SettingsRow* row : tab.dependentRows())
        EXPECT_FALSE(row->isEnabled()) << row->label().toStdString();
    EXPECT_TRUE(tab.alertSwitch().isEnabled());
    tab.alertSwitch().click();
    EXPECT_TRUE(tab.leadTime().isEnabled());
    EXPECT_TRUE(tab.previewButton().isEnabled());

    choose(tab.leadTime(), u"At start"_s);
    EXPECT_EQ(settings.alertLeadTime(), 0);
    EXPECT_EQ(shown(tab.leadTime()), u"At start"_s);
    // Choosing a sound plays it once; the preview button plays it again.
    choose(tab.sound(), u"Glass"_s);
    EXPECT_EQ(sound.played, QStringList{u"Glass"_s});
    tab.previewButton().click();
    EXPECT_EQ(sound.played, (QStringList{u"Glass"_s, u"Glass"_s}));
    // None stores no sound and disables the preview button.
    choose(tab.sound(), u"None"_s);
    EXPECT_EQ(settings.alertSound(), std::nullopt);
    EXPECT_FALSE(tab.previewButton().isEnabled());
    choose(tab.autoDismiss(), u"Never"_s);
    // Never is stored in the defaults as -1.
    EXPECT_EQ(defaults.object(u"alertAutoDismissAfter"_s).toDouble(), -1);
    EXPECT_EQ(shown(tab.autoDismiss()), u"Never"_s);
}

// The widest day either date menu can show: the longest weekday and month names.
constexpr double kWednesday30September = 1790757900;  // 2026-09-30 10:45 in Berlin

std::vector<design::MenuButtonControl*> menusOf(QWidget& tab) {
    // Collects every menu button below the tab, in findChildren order.
    std::vector<design::MenuButtonControl*> menus;
    for (design::MenuButtonControl* menu : tab.findChildren<design::MenuButtonControl*>())
        menus.push_back(menu);
    return menus;
}

// Chooses the entry whose title needs the widest field.
void chooseLongest(design::MenuButtonControl& menu) {
    // Compares entries by widthToShow, the width a row's title needs, and chooses the first of the
    // widest.
    const auto& entries = menu.entries();
    const auto longest = std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return design::MenuButtonControl::widthToShow(a.row) < design::MenuButtonControl::widthToShow(b.row);
    });
    choose(menu, longest->row.title);
}

TEST_F(SettingsTabs, EveryValueOfTheGeneralAndNotificationMenusReadsWholeInItsField) {
    // The clock is set before the views are built, so the date menu's titles use this date.
    clock.set(core::Date(kWednesday30September));
    // The views are built on their own, outside the window, at the widths their layout gives them.
    settings::GeneralSettingsView generalTab(SettingsTabContext());
    settings::NotificationsSettingsView notificationsTab(SettingsTabContext());
    for (QWidget* tab : {static_cast<QWidget*>(&generalTab), static_cast<QWidget*>(&notificationsTab)}) {
        const std::vector<design::MenuButtonControl*> menus = menusOf(*tab);
        ASSERT_FALSE(menus.empty());
        // Every entry of every menu must fit the field's width.
        for (design::MenuButtonControl* menu : menus)
            for (const auto& entry : menu->entries())
                EXPECT_LE(design::MenuButtonControl::widthToShow(entry.row), menu->width())
                    << entry.row.title.toStdString() << " is cut in a field " << menu->width() << " wide";
    }
    // Where the face is narrow enough the fields keep the widths they were given.
    EXPECT_GE(notificationsTab.leadTime().width(), 140);
    EXPECT_GE(notificationsTab.sound().width(), 120);
    EXPECT_GE(notificationsTab.autoDismiss().width(), 160);
    EXPECT_GE(generalTab.dateFormat().width(), 190);
    EXPECT_GE(generalTab.countdownLead().width(), 150);
    EXPECT_GE(generalTab.firstWeekday().width(), 150);
}

TEST_F(SettingsTabs, GeneralAndNotificationsWithTheirLongestValuesInEitherAppearance) {
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    clock.set(core::Date(kWednesday30September));
    // The countdown and alerts are switched on, so their menus are drawn enabled.
    settings.setShowMeetingCountdown(true);
    settings.setMeetingAlertsEnabled(true);
    for (const bool dark : {false, true}) {
        settings::GeneralSettingsView generalTab(SettingsTabContext());
        // Every menu except the date format takes its widest entry. The date format takes the long
        // preset's text for the current clock instead.
        for (design::MenuButtonControl* menu : menusOf(generalTab))
            if (menu != &generalTab.dateFormat())
                chooseLongest(*menu);
        // formatDate of the long preset at the set clock gives the row title to choose, which must
        // read "Wednesday, 30 September".
        choose(generalTab.dateFormat(), app::formatDate(app::DateFormatPreset::long_, core::Date::now(), {}));
        EXPECT_EQ(shown(generalTab.dateFormat()), u"Wednesday, 30 September"_s);
        EXPECT_TRUE(testsupport::rendersAsReference(generalTab, 560, dark, u"settings-general-longest"_s));

        settings::NotificationsSettingsView notificationsTab(SettingsTabContext());
        for (design::MenuButtonControl* menu : menusOf(notificationsTab))
            chooseLongest(*menu);
        EXPECT_TRUE(testsupport::rendersAsReference(notificationsTab, 560, dark, u"settings-notifications-longest"_s));
    }
}

// A date shorter than the field, with too little room left for its style's name.
constexpr double kFriday11December = 1796986800;  // 2026-12-11 12:00 in Berlin

TEST_F(SettingsTabs, ADateFormatWithoutRoomForItsStyleShowsTheDateAlone) {
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    clock.set(core::Date(kFriday11December));
    settings.setDateFormat(app::DateFormatPreset::long_);
    for (const bool dark : {false, true}) {
        settings::GeneralSettingsView generalTab(SettingsTabContext());
        ASSERT_EQ(shown(generalTab.dateFormat()), u"Friday, 11 December"_s);
        // The date fits its field, but the style name does not fit whole beside it, so the detail
        // is hidden.
        EXPECT_FALSE(generalTab.dateFormat().showsDetail()) << "no room for \u201CLong\u201D whole";
        EXPECT_TRUE(testsupport::rendersAsReference(generalTab, 560, dark, u"settings-general-long-date"_s));
    }
}

TEST_F(SettingsTabs, GeneralNotificationsAndThePatternPopOverInEitherAppearance) {
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    // A custom pattern is set, so the popover opens with it and shows its preview.
    settings.setCustomDateFormat(u"EEE d MMM yyyy"_s);
    for (const bool dark : {false, true}) {
        settings::GeneralSettingsView generalTab(SettingsTabContext());
        EXPECT_TRUE(testsupport::rendersAsReference(generalTab, 560, dark, u"settings-general"_s));
        for (const bool alertsOn : {true, false}) {
            // Notifications is drawn with alerts on and with alerts off, the second showing its
            // dependent rows disabled.
            settings.setMeetingAlertsEnabled(alertsOn);
            settings::NotificationsSettingsView notificationsTab(SettingsTabContext());
            EXPECT_TRUE(testsupport::rendersAsReference(
                notificationsTab, 560, dark, alertsOn ? u"settings-notifications"_s : u"settings-notifications-off"_s));
        }
        settings::CustomDateFormatPopover popover(settings);
        EXPECT_TRUE(testsupport::rendersAsReference(popover, settings::CustomDateFormatPopover::kWidth, dark,
                                                    u"settings-date-pattern"_s));
    }
}

// The pattern field's editing menu (Undo, Cut, Copy, Paste) is Qt's own, not the kit's: it takes the
// appearance chosen here rather than the desktop's, and follows it while the settings stay open.
TEST_F(SettingsTabs, ThePatternFieldsEditingMenuTakesTheAppearanceChosen) {
    settings::CustomDateFormatPopover popover(settings);
    auto* field = popover.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Light, then dark, then light again, to check that the menu follows a change back as well.
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        design::Theme::setAppearance({.isDark = dark});
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        const QImage drawn = menu->grab().toImage();
        // Samples a pixel 4 in from the right edge, at mid height, as the menu's panel colour. It
        // must lie within a summed channel difference of 16 of the theme's card colour.
        const QColor panel = drawn.pixelColor(drawn.width() - 4, drawn.height() / 2);
        const QColor card = design::toQColor(design::Theme::card().resolve({.isDark = dark}));
        EXPECT_LT(std::abs(panel.red() - card.red()) + std::abs(panel.green() - card.green()) +
                      std::abs(panel.blue() - card.blue()),
                  16)
            << panel.name().toStdString() << " for " << card.name().toStdString();
        // The menu's active text colour must equal the theme's text colour for the same
        // appearance.
        EXPECT_EQ(menu->palette().color(QPalette::Active, QPalette::Text),
                  design::toQColor(design::Theme::text().resolve({.isDark = dark})));
    }
}

}  // namespace
