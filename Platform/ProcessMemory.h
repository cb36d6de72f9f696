// The process's heap. By default each thread that allocates gets heap memory
// of its own, which other threads do not reuse: what a thread frees stays
// resident for that thread alone, and memory the user-interface thread later
// needs is touched anew. Any thread.
#pragma once

namespace Platform {

class ProcessMemory {
public:
    // From now on every thread allocates from the heap the process started
    // with (each keeps its small per-thread cache), so what one thread lets
    // go another reuses. Before the threads it concerns allocate.
    static void ShareOneHeap();
};

} // namespace Platform
