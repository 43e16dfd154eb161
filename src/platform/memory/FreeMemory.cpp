#include "platform/memory/FreeMemory.h"

#include <malloc.h>

namespace platform {

void giveBackFreeMemory() {
    // Every thread's arena, and the free pages inside them, not only the heap's top.
    malloc_trim(0);
}

void shareHeapsAmongThreads() {
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace platform
