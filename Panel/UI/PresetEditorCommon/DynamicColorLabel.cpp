/*
 * Fills a label with one stored colour: SetColor keeps the colour and asks for a repaint, and
 * DrawContent later paints with whatever colour is stored by then.
 */
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Renderer/Renderer.h"

using namespace TQ;

LDynamicColorLabel::LDynamicColorLabel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LDynamicColorLabel::~LDynamicColorLabel() = default;

HRESULT LDynamicColorLabel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (SUCCEEDED(result)) {
        MakeHandlerMap();
        SetColor(RGBAColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    return result;
}

void LDynamicColorLabel::SetColor(const RGBAColor& color) {
    m_color = color;
    const RectT<double>& bounds = GetBounds();
    // The rectangle starts at 0,0 because only the size is taken from the bounds, not the
    // position. Without a layout the clip flag is true.
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout() ? GetLayout()->clip : true);
}

HRESULT LDynamicColorLabel::DrawContent(LRenderer* renderer) {
    // Written as a negated comparison so that a NaN alpha draws nothing either.
    if (renderer == nullptr || !(m_color.alpha > 0.0f))
        return S_OK;
    // Already limited to +-2^52 (the whole label without a look).
    const RectT<double> client = GetLookBounds(-1);
    const RectT<long> fill(RoundToInt32(client.x), RoundToInt32(client.y), RoundToInt32(client.width),
                           RoundToInt32(client.height));
    renderer->FillAndFrameRect(fill, m_color, m_color, 1.0f);
    return S_OK;
}
