/*
 * Drives the application under test from outside, as a user's desktop would. It prepares the
 * application's HOME with settings and iCalendar files, then starts the binary with an environment
 * that points every XDG folder into that HOME. While it runs, the driver watches the X server
 * through a connection of its own (X11): it finds windows and follows them through window manager
 * frames, reads the focus, injects keys, pointer moves and clicks through XTEST, and grabs pixels.
 * stop() ends the process and then waits for the fake tray watcher to drop the application's item.
 */
#include "AppDriver.h"

#include "Processes.h"
#include "EventLoop.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTimeZone>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace testsupport {

namespace {

// panelGeometry() tells the panel from the application's other windows by this width alone.
constexpr int kPanelWidth = 364;

// xcb hands back each reply as a malloc'd block that the caller frees; this releases it with
// std::free and holds null when the request failed.
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XReply<T> reply(T* pointer) {
    return XReply<T>(pointer, &std::free);
}

// Makes the missing parent folders first. QSaveFile writes to a temporary file and only replaces
// the target on commit(), so readers never see a half-written file.
bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// A file's lines, none if it is not there (yet).
QStringList lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are dropped, so a trailing newline adds no empty entry.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A time's value with its parameters (":20260310T090000Z"): a time in a named zone
// keeps that zone's wall clock and its TZID, any other is written in UTC.
QByteArray icsTime(const QDateTime& time) {
    // Only a QDateTime whose spec is Qt::TimeZone keeps its wall clock. One with an offset spec,
    // such as 11:00 at +02:00, is converted and written as 090000 with a Z.
    if (time.timeSpec() == Qt::TimeZone)
        return ";TZID=" + time.timeZone().id() + ':' + time.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    return ':' + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

}  // namespace

// A connection of the driver's own to the X server.
struct AppDriver::X11 {
    // Members are built in declaration order, and atom() uses connection, so the connection must
    // stay declared first.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_atom_t pidAtom = atom("_NET_WM_PID");
    xcb_atom_t wmStateAtom = atom("WM_STATE");
    xcb_atom_t activeAtom = atom("_NET_ACTIVE_WINDOW");
    xcb_atom_t wmCheckAtom = atom("_NET_SUPPORTING_WM_CHECK");
    xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    xcb_atom_t utf8Atom = atom("UTF8_STRING");
    xcb_atom_t requestExtentsAtom = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t frameExtentsAtom = atom("_NET_FRAME_EXTENTS");
    // The window another application stands for (focusElsewhere), once made.
    xcb_window_t elsewhere = XCB_NONE;

    // Freeing the key symbols needs the connection, so they go before xcb_disconnect.
    // Disconnecting also makes the server drop windows this connection created, such as elsewhere.
    ~X11() {
        xcb_key_symbols_free(symbols);
        xcb_disconnect(connection);
    }

    // only_if_exists is 0, so the server creates the atom if no one has yet; XCB_ATOM_NONE comes
    // back only when the request fails.
    xcb_atom_t atom(const char* name) const {
        auto answer = reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // A round trip: a reply means the server has handled every request sent before it. Fake input
    // and focus changes have therefore taken effect when this returns.
    void sync() const { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    // Takes the first keycode the keyboard map lists for the keysym and sends a single press or
    // release for it, with no Shift added.
    void key(std::uint8_t type, std::uint32_t keysym) const {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // The key that gives the keysym, and whether Shift is needed for it.
    std::optional<std::pair<xcb_keycode_t, bool>> keyFor(std::uint32_t keysym) const {
        // The keycode list ends with a 0 entry and is malloc'd, so it is freed below on every path
        // that got one.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (codes == nullptr)
            return std::nullopt;
        std::optional<std::pair<xcb_keycode_t, bool>> found;
        // Column 0 of a keycode is its plain symbol and column 1 its shifted one. The first
        // keycode that matches either column wins, and a plain match on that key is preferred over
        // a shifted one.
        for (const xcb_keycode_t* code = codes; *code != 0 && !found; ++code) {
            if (xcb_key_symbols_get_keysym(symbols, *code, 0) == keysym)
                found = std::pair(*code, false);
            else if (xcb_key_symbols_get_keysym(symbols, *code, 1) == keysym)
                found = std::pair(*code, true);
        }
        std::free(codes);
        return found;
    }

    // Shift is pressed before the key and released after it, so the key's press and release both
    // happen with Shift held.
    void tap(xcb_keycode_t code, bool shifted) const {
        xcb_keycode_t* shifts = xcb_key_symbols_get_keycode(symbols, 0xffe1);  // Shift_L
        const xcb_keycode_t shift = shifts ? shifts[0] : 0;
        std::free(shifts);
        if (shifted)
            xcb_test_fake_input(connection, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (shifted)
            xcb_test_fake_input(connection, XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // Asks for at most one 32-bit value of type WINDOW. A reply shorter than 4 bytes means the
    // property is missing or has another type.
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property) const {
        auto answer = reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!answer || xcb_get_property_value_length(answer.get()) < 4)
            return std::nullopt;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(answer.get()));
    }

    // A length of 0 fetches no data, only the type; a type of NONE is how X reports a property
    // that is not set.
    bool hasProperty(xcb_window_t window, xcb_atom_t property) const {
        auto answer = reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        return answer && answer->type != XCB_ATOM_NONE;
    }

    // The children are copied out because the reply that holds them is freed when this returns.
    std::vector<xcb_window_t> children(xcb_window_t window) const {
        auto tree = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

    // The application's window that a child of the root stands for. A reparenting window manager puts each
    // window it manages into a frame of its own and marks the window with WM_STATE: the nearest window under
    // the frame that holds it, as window managers' own tools look for it. Without a window manager nothing
    // holds WM_STATE and the child is the application's window itself.
    xcb_window_t clientOf(xcb_window_t topLevel) const {
        // A breadth-first search: each pass goes one level deeper, so the marked window nearest
        // the frame wins over one nested further down.
        std::vector<xcb_window_t> level{topLevel};
        while (!level.empty()) {
            std::vector<xcb_window_t> next;
            for (const xcb_window_t window : level) {
                if (hasProperty(window, wmStateAtom))
                    return window;
                const std::vector<xcb_window_t> under = children(window);
                next.insert(next.end(), under.begin(), under.end());
            }
            level = std::move(next);
        }
        return topLevel;
    }

    // The child of the root that holds the window (its frame under a window manager).
    xcb_window_t topLevelOf(xcb_window_t window) const {
        // Climbs parent by parent until the parent is the root; a failed query stops the climb at
        // the window reached so far.
        while (true) {
            auto tree = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            if (!tree || tree->parent == root || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
    }

    // The window's place on the screen, wherever in a frame it stands.
    std::optional<QRect> screenGeometry(xcb_window_t window) const {
        // The geometry gives the size. Translating the window's origin into root coordinates gives
        // its screen position, which counts the frame it sits in.
        auto geometry = reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        auto at = reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
        if (!geometry || !at)
            return std::nullopt;
        return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    }

    // VIEWABLE needs the window and all its ancestors mapped. A window in an unmapped frame is not
    // viewable.
    bool isViewable(xcb_window_t window) const {
        auto attributes =
            reply(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The application's window that has the keyboard: the X input focus may rest on a window inside it, or on
    // its frame while the window manager hands it over.
    xcb_window_t focusedClient() const {
        // NONE and PointerRoot name no window, so both yield XCB_NONE. The root is returned as it
        // is, and callers treat it as nobody's window.
        auto focus = reply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return XCB_NONE;
        if (focus->focus == root)
            return root;
        return clientOf(topLevelOf(focus->focus));
    }

    // Returns -1 when _NET_WM_PID is missing. That value never equals pid(), which is 0 or a real
    // process id, so such windows never count as the application's.
    qint64 windowPid(xcb_window_t window) const {
        auto answer = reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!answer || xcb_get_property_value_length(answer.get()) < 4)
            return -1;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get()));
    }
};

// The X connection opens here, so the display must be reachable before the driver is made.
AppDriver::AppDriver(QString binary, const QString& homeName)
    : m_home(homeFolder() + u'/' + homeName),
      m_binary(std::move(binary)),
      m_tray(std::make_unique<FakeStatusNotifierWatcher>()),
      m_x(std::make_unique<X11>()) {
    // The folder serves as XDG_RUNTIME_DIR, which the XDG base directory rules want readable and
    // writable by its owner only.
    QDir().mkpath(m_home + QStringLiteral("/run"));
    QFile::setPermissions(m_home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

AppDriver::~AppDriver() {
    stop();
}

// Under XDG_DATA_HOME as start() sets it, so the application finds the same files.
QString AppDriver::calendarRoot() const {
    return m_home + QStringLiteral("/.local/share/orbitday/calendars");
}

void AppDriver::grantCalendarAccess() {
    writeFile(m_home + QStringLiteral("/.config/orbitday/privacy.conf"),
              "[General]\ncalendars=granted\nreminders=granted\n");
}

// The line is appended, so setting a key twice leaves two lines for it. A missing file starts with
// the [General] group.
void AppDriver::setPreference(const QString& key, const QString& value) {
    const QString path = m_home + QStringLiteral("/.config/orbitday/settings.ini");
    QFile existing(path);
    QByteArray content = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray("[General]\n");
    content += key.toUtf8() + '=' + value.toUtf8() + '\n';
    writeFile(path, content);
}

// Each call rewrites the same folder and its two files, so calling it again makes no second
// calendar.
QString AppDriver::addCalendar() {
    const QString folder = calendarRoot() + QStringLiteral("/work");
    writeFile(folder + QStringLiteral("/displayname"), "Work");
    writeFile(folder + QStringLiteral("/color"), "#2D7FF9");
    return folder;
}

QString AppDriver::addEvent(const QString& title, const QDateTime& start, const QDateTime& end,
                           const QByteArray& moreProperties) {
    const QString folder = addCalendar();
    // Lines end with CRLF as iCalendar wants. moreProperties is added after one more CRLF, exactly
    // as given.
    QByteArray properties =
        "DTSTART" + icsTime(start) + "\r\nDTEND" + icsTime(end) + "\r\nSUMMARY:" + title.toUtf8();
    if (!moreProperties.isEmpty())
        properties += "\r\n" + moreProperties;
    return writeItem(folder, "VEVENT", properties);
}

void AppDriver::recordOpenedAddresses() {
    // It only takes effect through start(), which puts HOME/bin before PATH, so it must be called
    // first.
    const QString script = m_home + QStringLiteral("/bin/xdg-open");
    // The environment is written first: once the address shows, both are there.
    writeFile(script,
              "#!/bin/sh\nenv > \"$HOME/opener-environment\"\nprintf '%s\\n' \"$1\" >> \"$HOME/opened-addresses\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_recordOpened = true;
}

QStringList AppDriver::openedAddresses() const {
    return lines(m_home + QStringLiteral("/opened-addresses"));
}

QStringList AppDriver::openerEnvironment() const {
    return lines(m_home + QStringLiteral("/opener-environment"));
}

// The components file limits this collection to to-dos.
QString AppDriver::addReminder(const QString& title, const QDateTime& due) {
    const QString folder = calendarRoot() + QStringLiteral("/reminders");
    writeFile(folder + QStringLiteral("/displayname"), "Reminders");
    writeFile(folder + QStringLiteral("/components"), "VTODO\n");
    return writeItem(folder, "VTODO",
                     "DUE" + icsTime(due) + "\r\nSTATUS:NEEDS-ACTION\r\nSUMMARY:" + title.toUtf8());
}

QString AppDriver::writeItem(const QString& folder, const QByteArray& component, const QByteArray& properties) {
    // The counter is the driver's own, so UIDs, and with them file names, are unique per driver.
    // The first item gets e2e-1.
    const QByteArray uid = "e2e-" + QByteArray::number(++m_items) + "@orbitday.test";
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orbitday tests//EN\r\nBEGIN:" + component +
                           "\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + properties + "\r\nEND:" +
                           component + "\r\nEND:VCALENDAR\r\n";
    // The file is named after the UID, so a second item never overwrites the first.
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics");
    writeFile(path, ics);
    return path;
}

// Each call replaces m_process. Time zone, opener recording and HOME contents must be set before
// this.
bool AppDriver::start(const QStringList& arguments) {
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
    // The time zone is read here, so setTimeZone() after start() has no effect on the running
    // instance.
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(m_timeZone));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    // No sound from a test, whatever the machine's speakers: no such output.
    env.insert(QStringLiteral("CANBERRA_DRIVER"), QStringLiteral("none"));
    // Prepending makes the shell find the recording xdg-open before the system one.
    if (m_recordOpened)
        env.insert(QStringLiteral("PATH"), m_home + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(m_binary, arguments);
    // Only waits until the process has started, not until any window shows.
    return m_process->waitForStarted(scaledTimeout(10000));
}

int AppDriver::launchAgain(const QStringList& arguments, int timeoutMs) {
    return launchAgainFrom({}, arguments, timeoutMs);
}

// Expects start() to have run, as it copies the running instance's environment so the second
// launch sees the same HOME, TZ and PATH.
int AppDriver::launchAgainFrom(const QString& folder, const QStringList& arguments, int timeoutMs) {
    QProcess again;
    again.setProcessEnvironment(m_process->processEnvironment());
    again.setWorkingDirectory(folder);
    again.start(m_binary, arguments);
    if (!again.waitForStarted(scaledTimeout(timeoutMs)))
        return -1;
    // Run the event loop meanwhile: the running instance answers the bus too.
    if (!waitUntil([&] { return again.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    // A crash counts as -1, the same as a timeout.
    return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
}

qint64 AppDriver::pid() const {
    // 0 when the driver has no process, including after stop().
    return m_process ? m_process->processId() : 0;
}

bool AppDriver::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

long AppDriver::residentKiB() const {
    return testsupport::residentKiB(pid());
}

QStringList AppDriver::childPrograms() const {
    QStringList programs;
    // Each child's executable is read from the /proc/<pid>/exe link; an unreadable link gives an
    // empty string.
    for (const qint64 child : childProcesses(pid()))
        programs << QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget();
    return programs;
}

// Returns an empty string when there is no process. Otherwise it asks politely first and kills
// only after the scaled wait runs out.
QString AppDriver::stop() {
    if (!m_process)
        return {};
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(scaledTimeout(10000))) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // Standard error is read after the process has ended, so it holds all it wrote.
    const QString errors = QString::fromLocal8Bit(m_process->readAllStandardError());
    m_process.reset();
    // Until the panel has let the old item go, a next start would find it there at once.
    waitUntil([this] { return m_tray->registeredItems().isEmpty(); });
    return errors;
}

// Releasing in reverse keeps modifiers held until the last key is up. For Ctrl, Alt, c the order
// is Ctrl, Alt, c down, then c, Alt, Ctrl up.
void AppDriver::chord(std::initializer_list<std::uint32_t> keysyms) {
    for (const std::uint32_t keysym : keysyms)
        m_x->key(XCB_KEY_PRESS, keysym);
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
        m_x->key(XCB_KEY_RELEASE, *it);
    m_x->sync();
}

bool AppDriver::type(const QString& text) {
    // Latin-1 characters are their own keysyms.
    std::vector<std::pair<xcb_keycode_t, bool>> keys;
    for (const QChar c : text) {
        // Newline and tab map to the Return and Tab keysyms; every other character's code is used
        // as its keysym.
        const std::uint32_t keysym = c == u'\n' ? Keys::returnKey : c == u'\t' ? Keys::tab : c.unicode();
        // Characters above 0xff get no lookup and fail the whole call. Every key is resolved
        // before any is sent, so a failure types nothing. Empty text types nothing and returns
        // true.
        const auto key = c.unicode() <= 0xff ? m_x->keyFor(keysym) : std::nullopt;
        if (!key)
            return false;
        keys.push_back(*key);
    }
    for (const auto& [code, shifted] : keys)
        m_x->tap(code, shifted);
    m_x->sync();
    return true;
}

void AppDriver::focusElsewhere() {
    xcb_connection_t* c = m_x->connection;
    // The window is made once and kept for the driver's life, so later calls only hand it the
    // focus again.
    if (m_x->elsewhere == XCB_NONE) {
        m_x->elsewhere = xcb_generate_id(c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // A 100×100 window at x 0, y 700, with no attributes set.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_x->elsewhere, m_x->root, 0, 700, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, m_x->elsewhere);
    }
    // A window manager maps it in its own time; the keyboard goes only to a window on the screen.
    waitUntil([this] { return m_x->isViewable(m_x->elsewhere) && waitForWindowManager(); });
    // A window manager busy with the window it has just framed may hand the keyboard around once more.
    waitUntil([&] {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, m_x->elsewhere, XCB_CURRENT_TIME);
        m_x->sync();
        return waitForWindowManager() && elsewhereHasTheKeyboard();
    });
}

bool AppDriver::elsewhereHasTheKeyboard() const {
    return m_x->elsewhere != XCB_NONE && m_x->focusedClient() == m_x->elsewhere;
}

void AppDriver::moveTo(const QPoint& point) {
    // With the root as the window, XTEST treats x and y as absolute screen coordinates.
    xcb_test_fake_input(m_x->connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_x->root,
                        static_cast<std::int16_t>(point.x()), static_cast<std::int16_t>(point.y()), 0);
    m_x->sync();
}

void AppDriver::click(const QPoint& point) {
    moveTo(point);
    xcb_connection_t* c = m_x->connection;
    // Button 1 is the left button; the press and release land wherever moveTo left the pointer.
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    m_x->sync();
}

std::vector<QRect> AppDriver::visibleWindows() const {
    std::vector<QRect> windows;
    for (const xcb_window_t topLevel : m_x->children(m_x->root)) {
        const xcb_window_t window = m_x->clientOf(topLevel);
        // A frame can hold an unmapped window, and other programs' windows share the root, so both
        // tests are needed.
        if (!m_x->isViewable(window) || m_x->windowPid(window) != pid())
            continue;
        if (const auto geometry = m_x->screenGeometry(window))
            windows.push_back(*geometry);
    }
    return windows;
}

std::optional<QRect> AppDriver::focusedWindow() const {
    const xcb_window_t window = m_x->focusedClient();
    // The root counts as no window of the application's.
    if (window == XCB_NONE || window == m_x->root || m_x->windowPid(window) != pid())
        return std::nullopt;
    return m_x->screenGeometry(window);
}

AppDriver::Focus AppDriver::focus() const {
    // Reported as X has them, with no frame resolving, so a test compares raw window ids.
    auto focus = reply(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection), nullptr));
    return {focus ? focus->focus : xcb_window_t{XCB_NONE},
            m_x->windowProperty(m_x->root, m_x->activeAtom).value_or(xcb_window_t{XCB_NONE})};
}

QString AppDriver::windowManager() const {
    // The root's _NET_SUPPORTING_WM_CHECK must name a window whose own property names itself.
    const auto check = m_x->windowProperty(m_x->root, m_x->wmCheckAtom);
    // A window manager that went away leaves its mark on the root behind: its own window names it.
    if (!check || m_x->windowProperty(*check, m_x->wmCheckAtom) != check)
        return {};
    xcb_connection_t* c = m_x->connection;
    // Reads at most 256 32-bit units, so names up to 1024 bytes come back whole.
    auto name =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, *check, m_x->nameAtom, m_x->utf8Atom, 0, 256), nullptr));
    if (!name)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

std::optional<QRect> AppDriver::panelGeometry() const {
    // The first mapped window exactly kPanelWidth wide counts as the panel, in the order the root
    // lists its children.
    for (const QRect& window : visibleWindows()) {
        if (window.width() == kPanelWidth)
            return window;
    }
    return std::nullopt;
}

bool AppDriver::waitForPanel(int timeoutMs) const {
    return waitUntil([this] { return panelGeometry().has_value(); }, timeoutMs);
}

bool AppDriver::waitForNoPanel(int timeoutMs) const {
    return waitUntil([this] { return !panelGeometry().has_value(); }, timeoutMs);
}

bool AppDriver::waitForWindowManager() const {
    if (windowManager().isEmpty())
        return true;
    // The frame a window would get, asked for a window that is never shown: the window manager's answer,
    // _NET_FRAME_EXTENTS on it, comes after it handled every event that came before the question.
    xcb_connection_t* c = m_x->connection;
    // The probe is never mapped, so nothing shows on the screen.
    const xcb_window_t probe = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, m_x->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = m_x->requestExtentsAtom;
    // Client messages meant for the window manager go to the root with these masks, as EWMH asks,
    // so the manager that selected substructure redirect receives it.
    xcb_send_event(c, 0, m_x->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    m_x->sync();
    // False when no answer came in time. The probe is destroyed on both outcomes.
    const bool answered = waitUntil([&] { return m_x->hasProperty(probe, m_x->frameExtentsAtom); });
    xcb_destroy_window(c, probe);
    m_x->sync();
    return answered;
}

QImage AppDriver::screenshot(const QRect& area) const {
    xcb_connection_t* c = m_x->connection;
    // Reads the root's pixels in the area with every plane (~0U); a part of the area off the
    // screen makes the request fail.
    auto image = reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->root, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0U),
        nullptr));
    // Only depth 24 is handled, stored as 4 bytes a pixel; any other depth gives a null image.
    if (!image || image->depth != 24)
        return {};
    const auto* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    // A short reply gives a null image rather than reading past its end.
    if (length < area.width() * area.height() * 4)
        return {};
    // copy() is needed because the QImage only wraps the reply's buffer, which is freed when this
    // returns.
    return QImage(data, area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
}

}  // namespace testsupport
