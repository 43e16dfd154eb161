#pragma once

namespace platform {

// Hands the free pages of the heap back to the system. The C library keeps what a
// burst of work freed (the popover's screens, an import's bitmaps, each thread's
// share of the store's reads) for the process to use again, and a tray app mostly
// rests: what it would reuse is soon made again.
void giveBackFreeMemory();

// Sets the heap up for threads that read tens of thousands of events while the main thread draws. Call it before
// any thread starts.
//
// Each thread keeps a heap of its own, as the C library does unless told otherwise: a heap the readers share with the
// main thread holds what they free there, and the main thread's next larger allocation sorts all of it out (20 to
// 40 ms after a sync of 10,000 files at 50,000 events), or waits for a reader that holds the heap.
// Blocks of 4 MiB and more (a window's event array, a catalogue's tables, the vectors that grow into them)
// are mapped and unmapped on their own, at that size always: the library would otherwise raise the size to that of
// the largest such block freed, after which the next window's arrays are cut out of a thread's heap and leave holes
// there that one heap per thread multiplies.
void setUpHeap();

}  // namespace platform
