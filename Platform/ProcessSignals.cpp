/*
 * Sets SIG_IGN for two signals, trying the second even when the first fails, and reports success
 * only for both.
 */
#include "Platform/ProcessSignals.h"

#include <csignal>

namespace Platform {

bool ProcessSignals::IgnoreWriteFailureSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool pipe = ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
    const bool fileSize = ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    return pipe && fileSize;
}

} // namespace Platform
