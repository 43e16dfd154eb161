#pragma once

namespace platform {

// Hands the free pages of the heap back to the system. The C library keeps what a
// burst of work freed (the popover's screens, an import's bitmaps, each thread's
// share of the store's reads) for the process to use again, and a tray app mostly
// rests: what it would reuse is soon made again.
void giveBackFreeMemory();

}  // namespace platform
