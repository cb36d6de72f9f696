/*
 * Draws handles from one atomic counter; relaxed order suffices since only uniqueness matters.
 */
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"

#include <atomic>

namespace TQ {

GraphicsHandle NewGraphicsHandle() {
    static std::atomic<GraphicsHandle> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace TQ
