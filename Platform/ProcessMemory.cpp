/*
 * Asks glibc's malloc_trim to return free heap pages, with no padding kept.
 */
#include "Platform/ProcessMemory.h"

#include <malloc.h>

namespace Platform {

void ProcessMemory::ReleaseFreePages() {
    malloc_trim(0);
}

} // namespace Platform
