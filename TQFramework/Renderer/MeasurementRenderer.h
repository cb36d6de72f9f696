// The measuring part of a renderer: font metrics and text extents. Handed out
// by the framework application to code that only measures text. Shared by
// counted references; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LFont;

class LMeasurementRenderer : public virtual LRefCountedObject {
public:
    // Line height, ascent (negative: above the baseline) and descent, in pixels.
    virtual HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                   int32_t& descent) = 0;
    // The text's bounds (x, y, width, height).
    virtual RectT<float> MeasureText(const WString& text, const RCPtr<LFont>& font) = 0;
};

} // namespace TQ
