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

    // The pen advance of text: how far along a text drawn right after it
    // would start. Advances of pieces add up to the advance of the pieces
    // joined (no kerning across a seam), where MeasureText's widths need not
    // (it may add room and round), so an editor can keep the advances of the
    // parts of a long text and measure only what changed. NaN, the base's
    // answer, when the renderer cannot tell: texts are then measured whole.
    virtual double MeasureAdvance(const WString& text, const RCPtr<LFont>& font);
    // The width MeasureText gives a non-empty one-line text whose advance is
    // advance; the base answers advance.
    virtual float WidthOfAdvance(double advance, const RCPtr<LFont>& font);
    // Where the pen stands, right of the point DrawText is given, after a
    // text whose advance is advance: the boundary after its last character
    // as drawn, in MeasureText's units. A renderer that starts the first
    // character some way in (as GDI+ does) adds that; MeasureText's width
    // may add room beyond it. The base answers advance.
    virtual double PenOffsetOfAdvance(double advance, const RCPtr<LFont>& font);
};

} // namespace TQ
