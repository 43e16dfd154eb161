/*
 * Adds WM_TAKE_FOCUS to an X11 window's WM_PROTOCOLS list or takes it out, leaving the other atoms
 * in place: it reads the list, edits a copy and writes the whole copy back. Without an X
 * connection, a window, both atoms or a 32-bit list, it leaves the window as it is.
 */
#include "platform/windowing/KeyboardOffers.h"

#include "platform/windowing/X11Session.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

void letWindowManagerOfferKeyboard(QWindow* window, bool offer) {
    xcb_connection_t* connection = x11::applicationConnection();
    if (window == nullptr || connection == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t protocols = x11::internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = x11::internAtom(connection, "WM_TAKE_FOCUS");
    if (protocols == XCB_ATOM_NONE || takeFocus == XCB_ATOM_NONE)
        return;
    x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, protocols, XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return;
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes, so three atoms come back as 12, hence the division by four.
    std::vector<xcb_atom_t> atoms(first, first + xcb_get_property_value_length(reply.get()) / 4);
    const auto found = std::find(atoms.begin(), atoms.end(), takeFocus);
    // Already as wanted (present when offering, absent when not), so nothing is written.
    if ((found != atoms.end()) == offer)
        return;
    if (offer)
        atoms.push_back(takeFocus);
    else
        atoms.erase(found);
    // The rest of what Qt asked for (closing by the window manager, its pings) stays as it was.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

}  // namespace platform
