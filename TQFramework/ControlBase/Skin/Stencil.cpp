#include "TQFramework/ControlBase/Skin/Stencil.h"

namespace TQ {

LStencil::LStencil(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_right(width), m_bottom(height) {}

RCPtr<LStencil> LStencil::Create(int32_t width, int32_t height) {
    return RCPtr<LStencil>(new LStencil(width, height));
}

} // namespace TQ
