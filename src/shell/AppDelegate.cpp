/*
 * Builds the app's long-lived state and wires the controllers, callbacks and platform messages
 * around it. The constructor makes only the settings, store, hot keys, reminder completions and
 * the environment that bundles them with the platform services. applicationDidFinishLaunching()
 * then creates the status item, settings window, meeting card and alerts, and alarm delivery when
 * notifications exist. It installs callbacks on the app state that capture a QPointer to the
 * delegate and do nothing once it is gone. The destructor tears the controllers down and empties
 * those callbacks.
 */
#include "shell/AppDelegate.h"

#include "alerts/AlarmDelivery.h"
#include "alerts/AlarmLedger.h"
#include "alerts/MeetingAlertController.h"
#include "alerts/MeetingCardPanel.h"
#include "core/ClockTimer.h"
#include "design/values/AppearanceBinding.h"
#include "design/widgets/KitMenu.h"
#include "imageimport/flow/ImageFileDialog.h"
#include "imageimport/flow/ImageImportSession.h"
#include "platform/singleinstance/InstanceMessage.h"
#include "platform/workspace/Workspace.h"
#include "popover/PopoverRootView.h"
#include "settings/SettingsWindowController.h"
#include "shell/PopoverPanel.h"
#include "shell/StatusItemController.h"
#include "state/Updater.h"

#include <QPointer>
#include <QUrl>

namespace app {
// m_environment holds the store, settings, state, hot keys and completions together with the
// platform services; every screen reaches them through it.
AppDelegate::AppDelegate(const PlatformServices& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_settings(services.defaults),
      m_store(services.eventStore, &services.systemEvents),
      m_hotKeys(services.hotKeys),
      m_reminderCompletions(m_store),
      m_environment{m_store,
                    m_settings,
                    m_appState,
                    m_hotKeys,
                    services.systemEvents,
                    services.workspace,
                    services.haptics,
                    m_reminderCompletions} {
    // A child of the state, through which every screen reaches it.
    m_appState.setImageImport(*new imageimport::ImageImportSession(&m_appState));
}

// Alerts are reset before the card they hold by reference.
AppDelegate::~AppDelegate() {
    // The controllers hold callbacks into the state and the store; they go first.
    m_alarms.reset();
    m_meetingAlerts.reset();
    m_meetingCard.reset();
    m_settingsWindow.reset();
    m_statusItem.reset();
    // Emptying the callbacks drops the last captures that reach into this delegate.
    m_appState.onOpenPopover = nullptr;
    m_appState.onClosePopover = nullptr;
    m_appState.onOpenSettings = nullptr;
    m_appState.onShowMeetingCard = nullptr;
}

// Every controller is null until this runs, which is why the handlers below check them before use.
void AppDelegate::applicationDidFinishLaunching() {
    // Text fields bring their own editing keys (undo, redo, cut, copy, paste,
    // select all): there is no application menu to install them in.

    m_store.setEnabledCalendarIDs(m_settings.enabledCalendarIDs());
    // The store is seeded once from the settings, then follows every later change.
    connect(&m_settings, &AppSettings::enabledCalendarIDsChanged, this,
            [this] { m_store.setEnabledCalendarIDs(m_settings.enabledCalendarIDs()); });

    // chosenDark() turns the saved appearance mode into what the binding takes, both at start and
    // on each change.
    m_appearance = std::make_unique<design::AppearanceBinding>(m_services.appearance, chosenDark(m_settings.appearance()));
    connect(&m_settings, &AppSettings::appearanceChanged, this,
            [this](AppearanceMode mode) { m_appearance->setChosenDark(chosenDark(mode)); });
    // The menus Qt builds itself, any text's Cut, Copy and Paste, with the kit's from the start.
    design::followAppearanceInStandardMenus();

    // The factory makes a new PopoverRootView on each call.
    m_statusItem = std::make_unique<StatusItemController>(
        m_environment, m_services.statusItem, m_services.appearance,
        [this]() -> QWidget* { return new popover::PopoverRootView(m_environment); });
    m_settingsWindow = std::make_unique<settings::SettingsWindowController>(m_environment, m_services.sound,
                                                                            m_services.loginItem);

    // Each callback below checks this guard, so a callback that outlives the delegate does
    // nothing.
    const QPointer<AppDelegate> self(this);
    // The card is placed against the status item's anchor; with no delegate or status item it gets
    // no value.
    m_meetingCard = std::make_unique<alerts::MeetingCardPanel>(
        m_settings, m_services.workspace, [self]() -> std::optional<QRectF> {
            if (self && self->m_statusItem)
                return self->m_statusItem->anchor();
            return std::nullopt;
        });
    // Relies on m_statusItem being created just above.
    m_meetingCard->keepClearOf(&m_statusItem->panel());
    // The alerts controller takes the card by reference, so the card is built first.
    m_meetingAlerts = std::make_unique<alerts::MeetingAlertController>(m_store, m_settings, m_services.workspace,
                                                                       m_services.sound, *m_meetingCard);

    m_appState.onOpenPopover = [self] {
        if (self && self->m_statusItem)
            self->m_statusItem->showPopover();
    };
    m_appState.onClosePopover = [self] {
        if (self && self->m_statusItem)
            self->m_statusItem->closePopover();
    };
    m_appState.onOpenSettings = [self](std::optional<SettingsTab> tab) {
        if (self && self->m_settingsWindow)
            self->m_settingsWindow->show(tab);
    };
    m_appState.onShowMeetingCard = [self](const model::ODEvent& event) {
        if (self && self->m_meetingAlerts)
            self->m_meetingAlerts->showCard(event);
    };

    // The detector is wrapped by the aliasing shared_ptr constructor with an empty owner, so the
    // session never deletes it.
    imageimport::ImageImportSession& import = m_appState.imageImport();
    import.setAppState(&m_appState);
    import.setFileChooser(&imageimport::ImageFileDialog::choose);
    // The detector belongs to the platform, which outlives the session.
    import.setReading({&m_services.imageLoader, &m_services.textRecognizer,
                       std::shared_ptr<const platform::DataDetector>(std::shared_ptr<void>(), &m_services.dataDetector),
                       m_services.clipboardReader});

    // Hot keys are bound against the settings, and every action goes through handleHotKey().
    m_hotKeys.bind(m_settings, [self](HotKeyAction action) {
        if (self)
            self->handleHotKey(action);
    });

    m_meetingAlerts->start();
    // Alarms exist only when the platform offers notifications; their ledger is made in the same
    // case.
    if (m_services.notifications) {
        m_alarmLedger = std::make_unique<alerts::AlarmLedger>(alerts::AlarmLedger::defaultPath());
        alerts::AlarmActions actions;
        // Setting both the selected date and the displayed month makes the popover open on that
        // day's month.
        actions.openDay = [self](core::Date day) {
            if (!self)
                return;
            self->m_appState.setSelectedDate(day);
            self->m_appState.setDisplayedMonth(day);
            self->m_appState.openPopover(PopoverRoute::main());
        };
        // The reminders the popover lists are today's, whatever day it last showed.
        actions.openReminder = [self](const QString& reminderID) {
            if (!self)
                return;
            self->m_appState.goToToday();
            self->m_appState.openPopover(PopoverRoute::main());
            self->m_appState.revealReminder(reminderID);
        };
        actions.openLink = [self](const QUrl& link) {
            if (self)
                self->m_services.workspace.open(link);
        };
        m_alarms = std::make_unique<alerts::AlarmDelivery>(m_store, *m_services.notifications,
                                                           &m_services.systemEvents, *m_alarmLedger, std::move(actions),
                                                           &m_settings);
        m_alarms->start();
    }
    // The result is dropped: the call only brings the shared updater into being at launch.
    Updater::shared();

    // While event access is still undecided, the popover opens on onboarding.
    if (m_store.eventAccess() == model::AccessStatus::notDetermined)
        m_appState.setRoute(PopoverRoute::onboarding());
}

// openPopover toggles the popover, while quickCreate always opens it on its route through the app
// state, and joinMeeting looks for the next meeting from the current moment.
void AppDelegate::handleHotKey(HotKeyAction action) {
    switch (action) {
        case HotKeyAction::openPopover:
            if (m_statusItem)
                m_statusItem->togglePopover();
            break;
        case HotKeyAction::quickCreate:
            m_appState.openPopover(PopoverRoute::quickCreate());
            break;
        case HotKeyAction::joinMeeting:
            if (m_meetingAlerts)
                m_meetingAlerts->joinNextMeeting(core::Date::now());
            break;
    }
}

// A reopen always shows the popover, never toggles it closed.
void AppDelegate::handleReopen() {
    if (m_statusItem)
        m_statusItem->showPopover();
}

// Only the first path is imported; the others are ignored.
void AppDelegate::openFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    m_appState.imageImport().begin(imageimport::ImageImportInput::file(QUrl::fromLocalFile(paths.first())));
}

void AppDelegate::handleMessage(const platform::InstanceMessage& message) {
    switch (message.kind) {
        case platform::InstanceMessage::Kind::reopen: handleReopen(); break;
        case platform::InstanceMessage::Kind::openFiles: openFiles(message.paths); break;
        case platform::InstanceMessage::Kind::privacySettings: openPrivacySettings(); break;
    }
}

// Opens the system privacy pane for calendar event access.
void AppDelegate::openPrivacySettings() {
    m_services.workspace.open(platform::privacySettingsURL(platform::EntityType::Event));
}

}  // namespace app
