/*
 * Answers whether button 1, 2 or 3 is down by asking the X server for the pointer's state, and
 * falls back to Qt's record of presses in its own windows where there is no X connection.
 */
#include "platform/windowing/Pointer.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

bool pointerButtonHeld() {
    if (!qGuiApp)
        return false;
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    // Queried at the first screen's root, the mask covers presses in any window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), &std::free);
    constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return pointer && (pointer->mask & kButtons) != 0;
}

}  // namespace platform
