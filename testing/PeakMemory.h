// The resident memory of this process, for the benchmarks that measure what a
// piece of work holds at its peak: the peak is restarted at what is resident
// before the work (freed memory given back to the system first), and the
// rise of the peak over that is the work's. Read from the kernel's account of
// the process (Linux /proc). The resident figures are for benchmarks (under
// AddressSanitizer freed memory stays resident in its quarantine); the heap
// in use also serves tests, which run sanitized. Their own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TQ_PEAK_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_PEAK_MEMORY_ASAN 1
#endif
#endif
#if defined(TQ_PEAK_MEMORY_ASAN)
// AddressSanitizer's own account of its live blocks (declared here: GCC
// ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace TQ::Testing {

class PeakMemory {
public:
    // One of the kernel's figures for this process in KiB ("VmRSS:",
    // "VmHWM:"), or -1.
    static int64_t StatusKiB(const char* key) {
        std::ifstream status("/proc/self/status");
        const std::string prefix(key);
        for (std::string line; std::getline(status, line);)
            if (line.compare(0, prefix.size(), prefix) == 0)
                return std::stoll(line.substr(prefix.size()));
        return -1;
    }
    static int64_t ResidentKiB() { return StatusKiB("VmRSS:"); }
    // The most this process has held resident since it started or since
    // the last Restart.
    static int64_t PeakKiB() { return StatusKiB("VmHWM:"); }

    // The bytes the allocator holds in live blocks now, by its own account:
    // unlike the resident figures it does not miss memory that a freed
    // block left resident and a new one reuses. Under AddressSanitizer its
    // allocator's account (blocks in quarantine are not live).
    static int64_t HeapInUseBytes() {
#if defined(TQ_PEAK_MEMORY_ASAN)
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
        const struct mallinfo2 info = mallinfo2();
        return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
    }

    // Gives freed memory back and restarts the peak at what is resident now.
    // False when the kernel keeps the peak of the whole run.
    static bool Restart() {
        malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good();
    }
};

} // namespace TQ::Testing
