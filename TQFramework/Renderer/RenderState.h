// One drawing state of a render context: the origin of the drawing
// coordinates on the surface, the clip (in drawing coordinates), the alpha and
// the stencil. A value copied whole; contexts keep a stack of saved ones.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

namespace TQ {

class RenderState {
public:
    // The clip of a fresh state: x = y = -5e15, width = height = 1e16, both
    // single-precision constants widened to double.
    static constexpr double kDefaultClipOrigin = static_cast<double>(-5e15f);
    static constexpr double kDefaultClipExtent = static_cast<double>(1e16f);

    RenderState() = default;
    RenderState(const RenderState&) = default;
    RenderState& operator=(const RenderState&) = default;
    virtual ~RenderState() = default;

    PointT<double> origin{0.0, 0.0};
    RectT<double> clip{kDefaultClipOrigin, kDefaultClipOrigin, kDefaultClipExtent, kDefaultClipExtent};
    // Opacity for back ends that honour it.
    float alpha = 1.0f;
    // A stencil was installed by a clip push in this chain of states.
    bool stencilSet = false;
    RCPtr<LStencil> stencil;
};

} // namespace TQ
