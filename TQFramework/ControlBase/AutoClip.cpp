/*
 * Pushes one entry on a renderer's state stack when made and pops it when destroyed, so the two
 * stay paired even if the drawing in between throws.
 */
#include "TQFramework/ControlBase/AutoClip.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"

#include <stdexcept>

namespace TQ {

CAutoClip::CAutoClip(const RCPtr<LRenderer>& renderer, const ClipRecord& record)
    : m_hold(renderer), m_renderer(renderer.Get()) {
    Push(record);
}

CAutoClip::CAutoClip(LRenderer& renderer, const ClipRecord& record) : m_renderer(&renderer) {
    Push(record);
}

void CAutoClip::Push(const ClipRecord& record) {
    switch (record.flavor) {
    case ClipRecord::kPushState:
        m_renderer->PushState();
        break;
    case ClipRecord::kPushClipRect:
        m_renderer->PushClipRect(record.frame, record.clip, record.stencil, record.relative);
        break;
    case ClipRecord::kPushClipTranslate:
        m_renderer->PushClipTranslate(record.offset);
        break;
    default:
        // Leaves the constructor by exception, so the destructor does not run and nothing is
        // popped that was not pushed.
        TQ_THROW_AT(std::runtime_error, "Unknown PushClip flavor", "TQ::CAutoClip::CAutoClip");
    }
}

// Runs before m_hold is released, so a held renderer is still there.
CAutoClip::~CAutoClip() {
    m_renderer->PopState();
}

} // namespace TQ
