// A label that fills itself with one colour ("DynamicColorLabel"): the
// swatch beside each pad colour selector and the light of each pad, whose
// colour the pad sets from the stored parameter. The fill covers the client
// area of its current look (the whole label without a look) after the look
// is drawn; a colour with alpha 0 draws nothing. It starts opaque black.
// Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Graphics/Color.h"

class LDynamicColorLabel : public TQ::WithHandlerMap<LDynamicColorLabel, TQ::LLabel> {
public:
    LDynamicColorLabel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LDynamicColorLabel() override;

    // --- LControl ------------------------------------------------------------------
    // The label's; when it succeeds the colour becomes opaque black.
    HRESULT Initialize() override;
    // The look's client rectangle, each edge limited to +-2^52 and rounded
    // half away from zero, filled and framed (line width 1) in the colour.
    HRESULT DrawContent(TQ::LRenderer* renderer) override;

    // --- Colour label --------------------------------------------------------------
    // Keeps color and repaints the whole label.
    virtual void SetColor(const TQ::RGBAColor& color);
    const TQ::RGBAColor& GetColor() const { return m_color; }

private:
    TQ::RGBAColor m_color;
};
