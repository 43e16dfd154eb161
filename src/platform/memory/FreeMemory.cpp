#include "platform/memory/FreeMemory.h"

#include <malloc.h>

namespace platform {

void giveBackFreeMemory() {
    // Every thread's arena, and the free pages inside them, not only the heap's top.
    malloc_trim(0);
}

void setUpHeap() {
    // A size set here stays put: the library raises only one it chose itself.
    constexpr int kOwnMappingBytes = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

}  // namespace platform
