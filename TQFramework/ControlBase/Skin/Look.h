// A look laid out for one control: the client part, the docked parts of the
// non-client list and the label text of a look-list entry, placed in the
// control's box (whose top-left corner is (0, 0)). It draws them in three
// passes through the renderer and says which colour shows at a point. Looks
// are not shared: each belongs to the control that made it, on the
// user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LFont;
class LFontText;
class LLookDescriptor;
class LRenderer;
class LStencil;

class LLook : public virtual LRefCountedObject {
public:
    // A new look over descriptor, not laid out until it gets a size. wordWrap
    // wraps the label text at its box.
    static RCPtr<LLook> Create(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap);
    ~LLook() override;

    // Takes the descriptor's effective parts and text placement and lays
    // them out again at the current size. A label text already set stays
    // when the new descriptor has text too. Returns 0.
    HRESULT SetDescriptor(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap);
    // A label text line wider than its box ends in an ellipsis (see
    // LFontText::SetEndEllipsis), under this descriptor and the next.
    void SetEndEllipsis(bool ellipsis);
    // Lays the look out in a box of the size: the client rectangle from the
    // client part's offsets (limited to the box), each docked part's
    // rectangle, and the text box from the text placement. Nothing happens
    // for the current size. Returns true.
    bool SetSize(int32_t width, int32_t height);

    // The three drawing passes, each over the rectangles of region (device
    // pixels of the renderer, restricted to the clip rectangles when there
    // are any) that meet the part and the renderer's clip. They answer 1 when
    // a part reported drawing, else 0.
    // The docked parts in list order, later ones over earlier ones.
    virtual int32_t DrawNonClient(LRenderer& renderer, const RectListT<long>& region);
    // The client part and then the image part, or the image part alone when
    // it replaces the client part.
    virtual int32_t DrawClient(LRenderer& renderer, const RectListT<long>& region);
    // The label text's lines in the colour of the text part, clipped to the
    // control's box and the text box, moved back by offset. 1 without text.
    // A text part filled with an image or a gradient raises a domain error;
    // the renderer's states are restored first.
    virtual int32_t DrawLabelText(LRenderer& renderer, const RectListT<long>& region,
                                  const PointT<double>& offset);
    // Whether drawing the look at full weight leaves nothing below it showing
    // in its box: the client part (not replaced by the image part) or a
    // docked part fills the whole box opaque, and no clip rectangles hold
    // the look back.
    bool CoversBox() const;
    // The packed 0xAARRGGBB colour at a point of the control: the first
    // docked part (in list order) that shows a colour there, else the image
    // part, else the client part's answer whatever its alpha (transparent
    // white 0x00FFFFFF without one).
    uint32_t GetColorAtPoint(const PointT<int32_t>& point) const;

    // The label's font: 1 when the look has no text or the font changed
    // (family, size or style), 0 otherwise. Another object of equal values
    // is kept without laying out again.
    int32_t SetFont(const RCPtr<LFont>& font);
    // The label's text: 1 when the look has no text or the text changed, 0
    // for the same text.
    int32_t SetText(const WString& text);

    // An image drawn over the client part, or instead of it (null: none).
    void SetImagePart(const RCPtr<LVisualPart>& part, bool replacesClient);
    const RCPtr<LVisualPart>& GetImagePart() const { return m_imagePart; }
    // The part drawn in the client rectangle; the next layout keeps it, a new
    // descriptor replaces it.
    void SetClientPart(const RCPtr<LVisualPart>& part) { m_clientPart = part; }
    const RCPtr<LVisualPart>& GetClientPart() const { return m_clientPart; }
    // The stencil the look's clips go with (null: none).
    const RCPtr<LStencil>& GetStencil() const { return m_stencil; }
    bool GetImageReplacesClient() const { return m_imageReplacesClient; }
    // Restricts the look's drawing to rectangles of control coordinates; an
    // empty list lifts the restriction.
    void SetClipRects(const RectListT<long>& rects) { m_clipRects = rects; }
    const RectListT<long>& GetClipRects() const { return m_clipRects; }

    const RCPtr<LLookDescriptor>& GetDescriptor() const { return m_descriptor; }
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }
    const RectT<int32_t>& GetClientRect() const { return m_clientRect; }
    const Array<RectT<int32_t>>& GetDockedRects() const { return m_dockedRects; }
    // The label text, null when the look has none.
    const RCPtr<LFontText>& GetFontText() const { return m_fontText; }
    // The top-left corner of the text box in the control's box.
    PointT<int32_t> GetTextPosition() const { return PointT<int32_t>(m_textX, m_textY); }

protected:
    LLook();

private:
    // The rectangles of region to draw, in control coordinates.
    std::vector<RectT<double>> RegionToDraw(const LRenderer& renderer, const RectListT<long>& region) const;

    RCPtr<LLookDescriptor> m_descriptor;
    RCPtr<LVisualPart> m_textPart;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    RectT<int32_t> m_clientRect;
    Array<RectT<int32_t>> m_dockedRects;
    Array<RCPtr<LVisualPart>> m_dockedParts;
    RCPtr<LVisualPart> m_clientPart;
    RCPtr<LVisualPart> m_imagePart;
    bool m_imageReplacesClient = false;
    RCPtr<LStencil> m_stencil;
    RCPtr<LFontText> m_fontText;
    bool m_endEllipsis = false;
    int32_t m_textX = 0;
    int32_t m_textY = 0;
    RectListT<long> m_clipRects;
};

} // namespace TQ
