#include "Platform/ProcessMemory.h"

#include <malloc.h>

namespace Platform {

void ProcessMemory::ShareOneHeap() {
    mallopt(M_ARENA_MAX, 1);
}

} // namespace Platform
