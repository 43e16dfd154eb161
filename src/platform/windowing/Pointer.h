#pragma once

namespace platform {

// Whether a pointer button (the first three: wheel clicks are no press) is down
// now anywhere on the desktop. X11 tells any client, whichever window holds the
// button; elsewhere only a press in one of our own windows is known.
bool pointerButtonHeld();

}  // namespace platform
