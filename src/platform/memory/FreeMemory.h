#pragma once

namespace platform {

// Hands the free pages of the heap back to the system. The C library keeps what a
// burst of work freed (the popover's screens, an import's bitmaps, each thread's
// share of the store's reads) for the process to use again, and a tray app mostly
// rests: what it would reuse is soon made again.
void giveBackFreeMemory();

// Has the threads share two heaps instead of one each (eight per processor at most). Each pool thread's reads
// leave free pages scattered through a heap of its own, which malloc_trim can only partly hand back; with 50,000
// events that is about 10 MiB at rest and more after the popover opened. Call it before any thread starts.
void shareHeapsAmongThreads();

}  // namespace platform
