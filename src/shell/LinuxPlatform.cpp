/*
 * Builds the desktop's implementation of each platform service and hands them to the application
 * as one PlatformServices. The constructor builds the members in their declared order, so each
 * object that takes a reference to another (the privacy config to the consent prompt, the event
 * store to the privacy config, the image loader and text recognizer to the imaging process) gets
 * one already built. Two connections join the services: access switched in the privacy config
 * reaches the event store's accessChanged signal, and the workspace's request for privacy settings
 * opens a window made on first use.
 */
#include "shell/LinuxPlatform.h"

#include "platform/appearance/PortalSystemAppearance.h"
#include "platform/datadetector/RuleDataDetector.h"
#include "platform/defaults/IniUserDefaults.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/haptics/Haptics.h"
#include "platform/hotkeys/X11HotKeyRegistrar.h"
#include "platform/imaging/ImagingProcess.h"
#include "platform/imaging/ProcessReading.h"
#include "platform/loginitem/AutostartLoginItem.h"
#include "platform/notifications/DBusNotifications.h"
#include "platform/privacy/ConfigPrivacy.h"
#include "platform/privacy/ConsentWindow.h"
#include "platform/sound/CanberraSoundPlayer.h"
#include "platform/statusitem/TrayStatusItem.h"
#include "platform/systemevents/LinuxSystemEvents.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/XcbClipboardReader.h"
#include "shell/PrivacySettingsWindow.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

namespace app {

// Members are built in the order the header declares them, which this list follows, and destroyed
// in reverse, so the loader, the recognizer, the event store and the privacy window go before the
// objects they hold references to.
LinuxPlatform::LinuxPlatform()
    : m_defaults(std::make_unique<platform::IniUserDefaults>(platform::IniUserDefaults::standardFilePath())),
      m_consentPrompt(std::make_unique<platform::ConsentWindowPrompt>()),
      m_privacy(std::make_unique<platform::ConfigPrivacy>(platform::ConfigPrivacy::defaultConfigFile(),
                                                          platform::vdir::VdirEventStore::defaultRoot(),
                                                          *m_consentPrompt)),
      // The tray item comes before the calendars are read: a large folder takes seconds.
      m_eventStore(std::make_unique<platform::vdir::VdirEventStore>(
          *m_privacy, platform::vdir::VdirEventStore::defaultRoot(),
          platform::vdir::VdirEventStore::FirstRead::InBackground)),
      m_systemEvents(std::make_unique<platform::LinuxSystemEvents>()),
      m_hotKeys(std::make_unique<platform::X11HotKeyRegistrar>()),
      m_appearance(std::make_unique<platform::PortalSystemAppearance>()),
      m_statusItem(std::make_unique<platform::TrayStatusItem>()),
      m_workspace(std::make_unique<platform::LinuxWorkspace>()),
      m_haptics(std::make_unique<platform::NoHaptics>()),
      m_sound(std::make_unique<platform::CanberraSoundPlayer>()),
      m_loginItem(std::make_unique<platform::AutostartLoginItem>(platform::AutostartLoginItem::standardFolder(),
                                                                 QCoreApplication::applicationFilePath())),
      m_imaging(std::make_unique<platform::imaging::ImagingProcess>()),
      m_imageLoader(std::make_unique<platform::imaging::ProcessImageLoader>(*m_imaging)),
      m_textRecognizer(std::make_unique<platform::imaging::ProcessTextRecognizer>(*m_imaging)),
      m_dataDetector(std::make_unique<platform::RuleDataDetector>()),
      // The desktop names the notices after the launcher entry, with its icon.
      m_notifications(std::make_unique<platform::DBusNotifications>(QDBusConnection::sessionBus(),
                                                                    QStringLiteral("Orbitday"),
                                                                    QStringLiteral("x-office-calendar"),
                                                                    QStringLiteral("orbitday"))) {
    // Elsewhere (Wayland) the toolkit's clipboard is read as it is.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_clipboardReader = std::make_unique<platform::XcbClipboardReader>();
    // Access switched in our privacy settings reaches the store as the system's would.
    QObject::connect(m_privacy.get(), &platform::ConfigPrivacy::accessChanged, m_eventStore.get(),
                     &platform::EventStore::accessChanged);
    // The workspace is the connection's context, so the connection ends when the workspace is
    // destroyed.
    QObject::connect(m_workspace.get(), &platform::LinuxWorkspace::privacySettingsRequested, m_workspace.get(),
                     [this](platform::EntityType pane) {
                         // The first request makes the window on the privacy config; later
                         // requests reuse it.
                         if (!m_privacyWindow)
                             m_privacyWindow = std::make_unique<PrivacySettingsWindow>(*m_privacy);
                         // Each request shows the pane for the entity type asked for, whether or
                         // not the window was just made.
                         m_privacyWindow->showPane(pane);
                     });
}

// Defaulted here, where the types the header only forward-declares are complete, as each
// unique_ptr needs in order to delete its object.
LinuxPlatform::~LinuxPlatform() = default;

// The references point into objects this platform owns, so it must outlive the delegate and
// anything else given them; the clipboard reader is null unless the display is xcb.
PlatformServices LinuxPlatform::services() const {
    // The values follow the order of PlatformServices' fields, which aggregate initialization
    // binds by position.
    return {*m_defaults, *m_eventStore, *m_systemEvents, *m_hotKeys, *m_appearance, *m_statusItem, *m_workspace,
            *m_haptics,  *m_sound, *m_loginItem, *m_imageLoader, *m_textRecognizer, *m_dataDetector,
            m_clipboardReader.get(), m_notifications.get()};
}

}  // namespace app
