/*
 * Keeps the waiting parts disjoint: Add cuts the new rectangle out of them before appending it as
 * one part.
 */
#include "Platform/Graphics/PendingFills.h"

namespace Platform {

void PendingFills::Add(const Rect& rect, uint32_t value) {
    if (rect.IsEmpty())
        return;
    Drop(rect);
    m_parts.push_back({rect, value});
}

void PendingFills::Drop(const Rect& rect) {
    if (m_parts.empty() || rect.IsEmpty())
        return;
    Split(rect, [](const Rect&, uint32_t) {});
}

} // namespace Platform
