/*
 * Acts as an XDND drag source on an xcb connection of its own. X11 holds the connection, the
 * source window and the interned atoms. The constructor makes and maps the window and watches the
 * root for unmaps. press fakes a button press through XTEST. dragTo claims XdndSelection and sends
 * Enter, Leave and Position to whichever XDND-aware window lies under the pointer. release fakes
 * the release and sends Drop or Leave depending on the last Status. Nothing is read from the
 * server unless pump runs, which takes in Status and Finished, answers selection requests and
 * records unmapped windows.
 */
#include "XdndFileSource.h"

#include <QFileInfo>
#include <QUrl>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {

// The protocol version Qt speaks, and so the one offered.
constexpr std::uint32_t kXdndVersion = 5;

// xcb replies are allocated with malloc, so they are freed with std::free; a null reply gives an
// empty pointer.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* pointer) {
    return {pointer, &std::free};
}

}  // namespace

// Members initialise in declaration order: the connection first, then the screen from its setup,
// then the atoms, which all need the connection.
struct XdndFileSource::X11 {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t root = screen->root;
    xcb_window_t window = 0;

    xcb_atom_t aware = atom("XdndAware");
    xcb_atom_t enter = atom("XdndEnter");
    xcb_atom_t position = atom("XdndPosition");
    xcb_atom_t status = atom("XdndStatus");
    xcb_atom_t leave = atom("XdndLeave");
    xcb_atom_t drop = atom("XdndDrop");
    xcb_atom_t finished = atom("XdndFinished");
    xcb_atom_t selection = atom("XdndSelection");
    xcb_atom_t copy = atom("XdndActionCopy");
    xcb_atom_t uriList = atom("text/uri-list");
    xcb_atom_t targets = atom("TARGETS");

    ~X11() { xcb_disconnect(c); }

    // only_if_exists is 0, so a missing atom is created; without a reply it is NONE, which ok()
    // catches through enter.
    xcb_atom_t atom(const char* name) const {
        auto answer = owned(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // A GetInputFocus round trip flushes the requests and waits until the server has handled all
    // earlier ones, so faked input has taken effect when a call returns.
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    bool isAware(xcb_window_t candidate) const {
        auto answer =
            owned(xcb_get_property_reply(c, xcb_get_property(c, 0, candidate, aware, XCB_ATOM_ATOM, 0, 1), nullptr));
        // Reads one 32-bit value of XdndAware, the version the window speaks, and requires at
        // least 3.
        return answer && answer->type == XCB_ATOM_ATOM && xcb_get_property_value_length(answer.get()) >= 4 &&
               *static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get())) >= 3;
    }
};

// The address ends in CRLF, as text/uri-list lines do.
XdndFileSource::XdndFileSource(const QString& path, const QRect& window)
    : m_x(std::make_unique<X11>()),
      m_uriList(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "\r\n"),
      m_rect(window) {
    xcb_connection_t* c = m_x->c;
    // On a failed connection no window is made, so ok() reports false.
    if (xcb_connection_has_error(c))
        return;
    m_x->window = xcb_generate_id(c);
    // Values follow the order of their mask bits: the background pixel, then the event mask.
    const std::uint32_t values[] = {m_x->screen->white_pixel,
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_BUTTON_MOTION};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_x->window, m_x->root, static_cast<std::int16_t>(window.x()),
                      static_cast<std::int16_t>(window.y()), static_cast<std::uint16_t>(window.width()),
                      static_cast<std::uint16_t>(window.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      m_x->screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, m_x->window);
    // Every window that is hidden while the test runs is seen here.
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // This replaces any event mask this client had set on the root.
    xcb_change_window_attributes(c, m_x->root, XCB_CW_EVENT_MASK, &watch);
    m_x->sync();
}

XdndFileSource::~XdndFileSource() {
    // Lets go of the button if the test ends mid-drag.
    if (m_pressed)
        release();
}

bool XdndFileSource::ok() const {
    return !xcb_connection_has_error(m_x->c) && m_x->window != 0 && m_x->enter != XCB_ATOM_NONE;
}

void XdndFileSource::moveTo(const QPoint& point) {
    // A motion with detail 0 is absolute, in root coordinates.
    xcb_test_fake_input(m_x->c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_x->root, static_cast<std::int16_t>(point.x()),
                        static_cast<std::int16_t>(point.y()), 0);
    m_x->sync();
}

void XdndFileSource::press() {
    moveTo(m_rect.center());
    // Detail 1 is the first button, pressed wherever the pointer is, here at the window's centre.
    xcb_test_fake_input(m_x->c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // No window manager runs: the window takes the keyboard itself, as one would give it on the press.
    xcb_set_input_focus(m_x->c, XCB_INPUT_FOCUS_POINTER_ROOT, m_x->window, XCB_CURRENT_TIME);
    m_x->sync();
    m_pressed = true;
}

// Translating from root to root gives as child the root's child that holds the point, which is a
// top-level window, or 0 over bare root.
std::uint32_t XdndFileSource::topLevelAt(const QPoint& point) const {
    auto under = owned(xcb_translate_coordinates_reply(
        m_x->c,
        xcb_translate_coordinates(m_x->c, m_x->root, m_x->root, static_cast<std::int16_t>(point.x()),
                                  static_cast<std::int16_t>(point.y())),
        nullptr));
    return under ? under->child : 0;
}

std::uint32_t XdndFileSource::dropTargetAt(const QPoint& point) const {
    const xcb_window_t window = topLevelAt(point);
    // Its own window is never a target, nor is a window without XdndAware.
    return window != XCB_NONE && window != m_x->window && m_x->isAware(window) ? window : 0;
}

// Every XDND message carries the source window in its first word; format 32 gives five 32-bit
// words. With an empty event mask the event goes to the client that made the target window.
void XdndFileSource::sendToTarget(std::uint32_t type, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
                                  std::uint32_t l4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_target;
    message.type = type;
    message.data.data32[0] = m_x->window;
    message.data.data32[1] = l1;
    message.data.data32[2] = l2;
    message.data.data32[3] = l3;
    message.data.data32[4] = l4;
    xcb_send_event(m_x->c, 0, m_target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    m_x->sync();
}

void XdndFileSource::dragTo(const QPoint& point) {
    if (!m_pressed)
        return;
    // The selection is claimed while no target is entered, so it is owned before any Enter can
    // make a target ask for the data.
    if (m_target == 0)
        xcb_set_selection_owner(m_x->c, m_x->window, m_x->selection, XCB_CURRENT_TIME);
    moveTo(point);
    const std::uint32_t target = dropTargetAt(point);
    if (target != m_target) {
        if (m_target != 0)
            sendToTarget(m_x->leave, 0, 0, 0, 0);
        m_target = target;
        // Acceptance is per target, so a new target starts as not accepting.
        m_accepted = false;
        // Three types or fewer travel in the message itself: the file's address is the one.
        if (m_target != 0)
            sendToTarget(m_x->enter, kXdndVersion << 24, m_x->uriList, XCB_ATOM_NONE, XCB_ATOM_NONE);
    }
    if (m_target != 0) {
        // x goes in the high 16 bits and y in the low: (100, 600) packs to 0x00640258.
        const auto at = static_cast<std::uint32_t>((point.x() << 16) | (point.y() & 0xffff));
        // The words are reserved, position, timestamp and the copy action.
        sendToTarget(m_x->position, 0, at, XCB_CURRENT_TIME, m_x->copy);
    }
}

void XdndFileSource::release() {
    xcb_test_fake_input(m_x->c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    m_x->sync();
    m_pressed = false;
    if (m_target == 0)
        return;
    // Pumped first, so a Status that arrived since the last pump decides between Drop and Leave.
    pump();
    if (m_accepted)
        sendToTarget(m_x->drop, 0, XCB_CURRENT_TIME, 0, 0);
    else
        sendToTarget(m_x->leave, 0, 0, 0, 0);
}

void XdndFileSource::pump() {
    xcb_connection_t* c = m_x->c;
    while (auto event = owned(xcb_poll_for_event(c))) {
        // The high bit marks events sent with SendEvent, which client messages from other programs
        // are, so it is masked off.
        switch (event->response_type & ~0x80) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                // Replies count only when their first word names the current target; m_target
                // stays set after release so Finished still matches.
                if (message->type == m_x->status && message->data.data32[0] == m_target)
                    m_accepted = (message->data.data32[1] & 1) != 0;
                else if (message->type == m_x->finished && message->data.data32[0] == m_target) {
                    m_finished = true;
                    m_dropTaken = (message->data.data32[1] & 1) != 0;
                }
                break;
            }
            case XCB_SELECTION_REQUEST: {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
                // A requestor that names no property gets the data in a property named after the
                // target.
                xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
                if (request->selection != m_x->selection) {
                    property = XCB_ATOM_NONE;
                } else if (request->target == m_x->uriList) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, m_x->uriList, 8,
                                        static_cast<std::uint32_t>(m_uriList.size()), m_uriList.constData());
                    ++m_handedOver;
                } else if (request->target == m_x->targets) {
                    // TARGETS lists both targets it can convert to.
                    const std::vector<xcb_atom_t> offered{m_x->targets, m_x->uriList};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                        static_cast<std::uint32_t>(offered.size()), offered.data());
                } else {
                    // Any other target is refused with property NONE.
                    property = XCB_ATOM_NONE;
                }
                // SelectionNotify tells the requestor that the property is ready, or that the
                // request was refused.
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = property;
                xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                break;
            }
            case XCB_UNMAP_NOTIFY:
                m_unmapped.insert(reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window);
                break;
            default:
                break;
        }
    }
    // Sends the property changes and notifies without waiting for a reply.
    xcb_flush(c);
}

}  // namespace testsupport
