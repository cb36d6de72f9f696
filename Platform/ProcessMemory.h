// The process's heap. Each thread that allocates gets heap memory of its
// own, which other threads do not reuse: what a short-lived thread freed
// stays resident unless it is given back. Any thread.
#pragma once

namespace Platform {

class ProcessMemory {
public:
    // Gives the whole pages that the heaps (every thread's) hold free back
    // to the system.
    static void ReleaseFreePages();
};

} // namespace Platform
