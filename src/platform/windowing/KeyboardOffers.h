#pragma once

class QWindow;

namespace platform {

// Whether the window manager may hand the window the keyboard on its own, as it does when the window that had
// the keyboard goes away. Qt::WindowDoesNotAcceptFocus only clears the window's input hint: the window still
// asks to be offered the keyboard (WM_TAKE_FOCUS), so a window manager picks it over the window that had the
// keyboard before, Qt turns the offer down, and the keyboard goes to nobody. Call it with `offer` false after
// setting that flag, and with true after clearing it. Does nothing where windows have no such protocols
// (Wayland, off screen).
void letWindowManagerOfferKeyboard(QWindow* window, bool offer);

}  // namespace platform
