// A mask handed to the renderer with a look's clips: a size and the rectangle
// (0, 0, width, height). Shared by counted references (none is a null
// pointer); immutable once made. User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>

namespace TQ {

class LStencil : public virtual LRefCountedObject {
public:
    static RCPtr<LStencil> Create(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The stencil's rectangle as left, top, right, bottom: (0, 0, width, height).
    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }

protected:
    LStencil(int32_t width, int32_t height);

private:
    int32_t m_width;
    int32_t m_height;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right;
    int32_t m_bottom;
};

} // namespace TQ
