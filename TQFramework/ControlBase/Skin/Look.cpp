/*
 * Turns a look descriptor and a box size into rectangles and visual parts, then draws them and
 * answers colour queries from them. SetDescriptor picks the text and client parts and hands over
 * to SetSize, which computes the client, docked and text boxes that the drawing methods, CoversBox
 * and GetColorAtPoint read. Each drawing method converts the region to the control's own
 * coordinates, cuts it against the box of a part and draws under a clip that is popped on scope
 * exit. The docked rectangles and docked parts are parallel arrays: one index means the same entry
 * of the non-client list in both. Font, text and image part are set separately, and the first two
 * are kept only while the descriptor has a text part.
 */
#include "TQFramework/ControlBase/Skin/Look.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace TQ {
namespace {

// A clip pushed on the renderer, popped again however the scope is left, so
// an error raised while drawing leaves the renderer's states balanced.
class PushedClip {
public:
    // Whether a pop is owed is settled before the push, from the renderer having a current
    // context. The destructor relies on that stored answer, not on the context at the time it
    // runs.
    PushedClip(LRenderer& renderer, const RectT<double>& frame, const RectT<double>& clip,
               const RCPtr<LStencil>& stencil)
        : m_renderer(renderer), m_pushed(renderer.GetCurrentContext() != nullptr) {
        renderer.PushClipRect(frame, clip, stencil, true);
    }
    ~PushedClip() {
        if (m_pushed)
            m_renderer.PopState();
    }
    // A copy would pop the same state a second time.
    PushedClip(const PushedClip&) = delete;
    PushedClip& operator=(const PushedClip&) = delete;

private:
    LRenderer& m_renderer;
    bool m_pushed;
};

// The part of r inside target, when it has an extent and meets the
// renderer's current clip.
bool IntersectTarget(const RectT<double>& r, const RectT<double>& target, const RectT<double>& clip,
                     RectT<double>& out) {
    // The negated comparisons also reject a NaN extent. The last test is strict, so a rectangle
    // that only shares an edge with the clip does not count as meeting it. The result is cut to
    // target but not to the clip.
    out = IntersectRects(r, target);
    if (!(out.width > kGeometryEpsilon) || !(out.height > kGeometryEpsilon))
        return false;
    return out.x < clip.Right() && out.y < clip.Bottom() && clip.x < out.Right() && clip.y < out.Bottom();
}

RectT<double> ToDouble(const RectT<int32_t>& r) {
    return RectT<double>(r.x, r.y, r.width, r.height);
}

// Rounded half away from zero, limited to the 32-bit range.
int32_t RoundSaturated(double v) {
    if (std::isnan(v))
        return 0;
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined.
    const double rounded = RoundHalfAwayFromZero(v);
    return static_cast<int32_t>(std::clamp<double>(rounded, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

int32_t TruncateSaturated(double v) {
    return static_cast<int32_t>(std::clamp<double>(TruncateToWhole(v), std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// One side of the client rectangle: where it starts in a box of extent, and
// how far it reaches with the far offset (inward offsets are negative).
void ClientSpan(int32_t extent, int32_t nearOffset, int32_t farOffset, int32_t& start, int32_t& length) {
    // With extent 100, near 10 and far -20, the span starts at 10 and is 70 long. A far offset of
    // +5 would reach 95, but the length is held to the 90 left in the box. A near offset of 120
    // starts at 100 and leaves length 0.
    start = nearOffset < 0 ? 0 : std::min(nearOffset, extent);
    // Widened to 64 bits so that extreme offsets cannot overflow the sum.
    const int64_t reach = int64_t(extent) - start + farOffset;
    length = reach < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(reach, int64_t(extent) - start));
}

} // namespace

LLook::LLook() = default;

LLook::~LLook() = default;

RCPtr<LLook> LLook::Create(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap) {
    RCPtr<LLook> look(new LLook());
    // The result can be dropped, since SetDescriptor returns nothing but S_OK.
    look->SetDescriptor(descriptor, wordWrap);
    return look;
}

HRESULT LLook::SetDescriptor(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap) {
    // An existing font text object is reused when the new descriptor also has text, so its font
    // and text survive the change. A descriptor without text releases it, and both must be set
    // again later.
    m_descriptor = descriptor;
    m_textPart = nullptr;
    const RCPtr<LLookTextDescriptor> text = descriptor ? descriptor->GetEffectiveText() : nullptr;
    if (!text) {
        m_fontText = nullptr;
    } else {
        m_textPart = LVisualPartDescriptor::GetVisualPart(text->GetPart());
        if (!m_fontText)
            m_fontText = LFontText::Create();
        m_fontText->SetWordWrap(wordWrap);
        // The flag is held in the look as well, so a font text made here gets a setting that was
        // chosen before it existed.
        m_fontText->SetEndEllipsis(m_endEllipsis);
        m_fontText->SetAlignment(text->GetPlacement().xAlignment, text->GetPlacement().yAlignment);
    }
    const RCPtr<LDockedPart> client = descriptor ? descriptor->GetEffectiveClientPart() : nullptr;
    m_clientPart = client ? LVisualPartDescriptor::GetVisualPart(client->GetPart()) : nullptr;

    const RCPtr<LNonClientList> list = descriptor ? descriptor->GetEffectiveNonClientList() : nullptr;
    const uint32_t docked = list ? list->GetParts().GetCount() : 0;
    // Sized here as well as in SetSize, which returns early for a 0 x 0 box and would otherwise
    // leave the arrays at the length of the previous list.
    m_dockedRects.SetCount(docked);
    m_dockedParts.SetCount(docked);

    const int32_t width = m_boxWidth;
    const int32_t height = m_boxHeight;
    // Zeroing the stored size first makes SetSize see a change and recompute everything for the
    // new descriptor, even though the box is the same.
    m_boxWidth = 0;
    m_boxHeight = 0;
    SetSize(width, height);
    return S_OK;
}

void LLook::SetEndEllipsis(bool ellipsis) {
    m_endEllipsis = ellipsis;
    if (m_fontText)
        m_fontText->SetEndEllipsis(ellipsis);
}

bool LLook::SetSize(int32_t width, int32_t height) {
    if (width == m_boxWidth && height == m_boxHeight)
        return true;
    m_boxWidth = width;
    m_boxHeight = height;

    const RCPtr<LDockedPart> client = m_descriptor ? m_descriptor->GetEffectiveClientPart() : nullptr;
    // Without a client part, default offsets are used.
    const LDockedPart::Geometry offsets = client ? client->GetGeometry() : LDockedPart::Geometry();
    ClientSpan(width, offsets.offsetLeft, offsets.offsetRight, m_clientRect.x, m_clientRect.width);
    ClientSpan(height, offsets.offsetTop, offsets.offsetBottom, m_clientRect.y, m_clientRect.height);

    const RCPtr<LNonClientList> list = m_descriptor ? m_descriptor->GetEffectiveNonClientList() : nullptr;
    const uint32_t docked = list ? list->GetParts().GetCount() : 0;
    m_dockedRects.SetCount(docked);
    m_dockedParts.SetCount(docked);
    for (uint32_t i = 0; i < docked; ++i) {
        const LDockedPart& part = **list->GetParts().GetAt(i);
        *m_dockedRects.GetAt(i) = part.ComputeRect(width, height);
        *m_dockedParts.GetAt(i) = LVisualPartDescriptor::GetVisualPart(part.GetPart());
    }

    const RCPtr<LLookTextDescriptor> text = m_descriptor ? m_descriptor->GetEffectiveText() : nullptr;
    if (m_fontText && text) {
        const LLookTextDescriptor::Placement& p = text->GetPlacement();
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Each edge is an absolute offset plus a fraction of the box. With width 200, left 4 + 0
        // and right -4 + 1.0 give edges 4 and 196, so a text box 192 wide at x 4.
        const float left = static_cast<float>(p.leftAbsolute) + w * p.leftRelative;
        const float right = static_cast<float>(p.rightAbsolute) + w * p.rightRelative;
        const float top = static_cast<float>(p.topAbsolute) + h * p.topRelative;
        const float bottom = static_cast<float>(p.bottomAbsolute) + h * p.bottomRelative;
        // The extent is rounded from the unrounded edges, while the origin is truncated on its
        // own.
        m_fontText->SetBoxSize(RoundSaturated(right - left), RoundSaturated(bottom - top));
        m_textX = TruncateSaturated(left);
        m_textY = TruncateSaturated(top);
    }
    // Reached only when the size really changed or SetDescriptor forced the recomputation; an
    // unchanged size keeps the stencil.
    m_stencil = nullptr;
    return true;
}

std::vector<RectT<double>> LLook::RegionToDraw(const LRenderer& renderer,
                                               const RectListT<long>& region) const {
    const RenderState* state = renderer.GetCurrentState();
    // The region arrives in the coordinates the origin is given in. With origin (10, 20), edges
    // 15, 30, 35, 50 become a 20 x 20 rectangle at (5, 10).
    const PointT<double> origin = state ? state->origin : PointT<double>();
    std::vector<RectT<double>> rects;
    const auto add = [&](const RectListT<long>& list) {
        for (const RectEdgesT<long>& r : list)
            rects.push_back(
                RectT<double>(static_cast<double>(r.left) - origin.x, static_cast<double>(r.top) - origin.y,
                              static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)));
    };
    // No clip rectangles means no restriction, not that everything is hidden.
    if (m_clipRects.IsEmpty()) {
        add(region);
        return rects;
    }
    // Works on a copy, because the stored rectangles stay relative to the control while this one
    // is moved to the origin to meet the region.
    RectListT<long> clipped(m_clipRects);
    clipped.Offset(static_cast<int32_t>(TruncateToWhole(origin.x)),
                   static_cast<int32_t>(TruncateToWhole(origin.y)));
    clipped.Intersect(region);
    clipped.Optimize();
    add(clipped);
    return rects;
}

int32_t LLook::DrawClient(LRenderer& renderer, const RectListT<long>& region) {
    const RenderState* state = renderer.GetCurrentState();
    if (state == nullptr)
        return 0;
    // An image replaces the client part only while there is an image; the flag alone hides
    // nothing.
    const bool drawClient = m_clientPart && !(m_imagePart && m_imageReplacesClient);
    const RectT<double> frame = ToDouble(m_clientRect);
    // The parts get the full client size, not that of the piece being redrawn, so a partial redraw
    // lines up with its surroundings. The clip does the cutting.
    const PointT<float> size(static_cast<float>(m_clientRect.width), static_cast<float>(m_clientRect.height));
    int32_t drew = 0;
    const std::vector<RectT<double>> rects = RegionToDraw(renderer, region);
    for (const RectT<double>& r : rects) {
        RectT<double> target;
        if (!IntersectTarget(r, frame, renderer.GetCurrentState()->clip, target))
            continue;
        PushedClip clip(renderer, frame, target, m_stencil);
        if (drawClient && m_clientPart->Draw(renderer, size) != 0)
            drew = 1;
        // Drawn second, so the image lies over the client part.
        if (m_imagePart && m_imagePart->Draw(renderer, size) != 0)
            drew = 1;
    }
    return drew;
}

int32_t LLook::DrawNonClient(LRenderer& renderer, const RectListT<long>& region) {
    if (renderer.GetCurrentState() == nullptr)
        return 0;
    // Computed once for all docked parts, since each clip is popped before the next part is drawn.
    const std::vector<RectT<double>> rects = RegionToDraw(renderer, region);
    int32_t drew = 0;
    for (uint32_t i = 0; i < m_dockedRects.GetCount(); ++i) {
        const RCPtr<LVisualPart>& part = *m_dockedParts.GetAt(i);
        if (!part)
            continue;
        const RectT<int32_t>& docked = *m_dockedRects.GetAt(i);
        const RectT<double> frame = ToDouble(docked);
        const PointT<float> size(static_cast<float>(docked.width), static_cast<float>(docked.height));
        for (const RectT<double>& r : rects) {
            RectT<double> target;
            if (!IntersectTarget(r, frame, renderer.GetCurrentState()->clip, target))
                continue;
            // No stencil here: it applies to the client and the text, not to docked parts.
            PushedClip clip(renderer, frame, target, nullptr);
            if (part->Draw(renderer, size) != 0)
                drew = 1;
        }
    }
    return drew;
}

// True only when one part alone fills the whole box opaquely. Parts that cover it between them are
// not added up and the image is not considered, so false means no more than not established.
bool LLook::CoversBox() const {
    if (m_boxWidth <= 0 || m_boxHeight <= 0 || !m_clipRects.IsEmpty())
        return false;
    const RectT<int32_t> box(0, 0, m_boxWidth, m_boxHeight);
    const bool drawsClient = m_clientPart && !(m_imagePart && m_imageReplacesClient);
    // A stencil could cut holes in the client part. The docked parts below are drawn without one,
    // so they skip this test.
    if (drawsClient && !m_stencil && m_clientRect == box && m_clientPart->FillsBoxOpaque())
        return true;
    for (uint32_t i = 0; i < m_dockedRects.GetCount(); ++i) {
        const RCPtr<LVisualPart>& part = *m_dockedParts.GetAt(i);
        if (part && *m_dockedRects.GetAt(i) == box && part->FillsBoxOpaque())
            return true;
    }
    return false;
}

int32_t LLook::DrawLabelText(LRenderer& renderer, const RectListT<long>& region,
                             const PointT<double>& offset) {
    if (!m_fontText)
        return 1;
    if (renderer.GetCurrentState() == nullptr)
        return 0;
    const RectT<double> textBox(m_textX, m_textY, m_fontText->GetBoxWidth(), m_fontText->GetBoxHeight());
    const RectT<double> box(0, 0, m_boxWidth, m_boxHeight);
    const std::vector<RectT<double>> rects = RegionToDraw(renderer, region);
    for (const RectT<double>& r : rects) {
        RectT<double> target;
        if (!IntersectTarget(r, textBox, renderer.GetCurrentState()->clip, target))
            continue;
        PushedClip outer(renderer, box, target, m_stencil);
        const LColorizer* colorizer = m_textPart ? m_textPart->GetColorizer().Get() : nullptr;
        // Raised only once some of the text box needs drawing; the clip already pushed is popped
        // as the exception leaves.
        if (m_textPart && m_textPart->GetBitmap())
            TQ_THROW_DOMAIN("Bitmap fill for text foreground part not yet implemented.");
        // Without a colorizer the text is not drawn, and no error is raised.
        if (colorizer == nullptr)
            continue;
        if (colorizer->GetType() != LColorizer::Solid)
            TQ_THROW_DOMAIN("Gradient fill for text foreground part not yet implemented.");
        RGBAColor color;
        color.FromARGB(m_textPart->GetColorAtPoint(PointT<int32_t>(0, 0)));

        // The text box is the frame here, so the line positions below do not add m_textX and
        // m_textY.
        PushedClip inner(renderer, textBox, textBox, nullptr);
        // Layout comes first, as its result bounds the index into both the line rectangles and the
        // lines.
        const int32_t lines = m_fontText->Layout();
        for (int32_t i = 0; i < lines; ++i) {
            const uint32_t index = static_cast<uint32_t>(i);
            const RectT<float>& line = *m_fontText->GetLineRects().GetAt(index);
            // Subtracting the offset scrolls the text: a line at x 12 with offset 5.5 gives 6.5,
            // drawn at 7.
            const PointT<long> position(RoundSaturated(line.x - offset.x), RoundSaturated(line.y - offset.y));
            renderer.DrawText(*m_fontText->GetLines().GetAt(index), m_fontText->GetFont(), position, color);
        }
    }
    return 0;
}

// Asks the docked parts in list order, then the image, then the client, and takes the first colour
// whose alpha is not zero. The client comes last, so its answer is returned even when fully
// transparent.
uint32_t LLook::GetColorAtPoint(const PointT<int32_t>& point) const {
    constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
    const auto found = [](uint32_t color) { return (color >> 24) != 0; };
    const auto colorIn = [&point](const LVisualPart& part, const RectT<int32_t>& rect) {
        // The point is made relative to the part's rectangle, subtracting in 64 bits so that
        // distant coordinates cannot overflow.
        return part.GetColorAtPoint(
            PointT<float>(static_cast<float>(int64_t(point.x) - rect.x),
                          static_cast<float>(int64_t(point.y) - rect.y)),
            PointT<float>(static_cast<float>(rect.width), static_cast<float>(rect.height)));
    };
    // Parts not made yet (no size so far) show nothing.
    for (uint32_t i = 0; i < m_dockedRects.GetCount(); ++i) {
        const RCPtr<LVisualPart>& part = *m_dockedParts.GetAt(i);
        if (!part)
            continue;
        const uint32_t color = colorIn(*part, *m_dockedRects.GetAt(i));
        if (found(color))
            return color;
    }
    if (m_imagePart) {
        const uint32_t color = colorIn(*m_imagePart, m_clientRect);
        if (found(color))
            return color;
    }
    return m_clientPart ? colorIn(*m_clientPart, m_clientRect) : kTransparentWhite;
}

int32_t LLook::SetFont(const RCPtr<LFont>& font) {
    if (!m_fontText)
        return 1;
    return m_fontText->SetFont(font) ? 1 : 0;
}

// Without a font text the string is not stored, so a descriptor with text must be set first.
int32_t LLook::SetText(const WString& text) {
    if (!m_fontText)
        return 1;
    return m_fontText->SetText(text) ? 1 : 0;
}

// Needs no new layout, because the image is drawn in the client rectangle. The client part is
// kept, so passing null brings it back.
void LLook::SetImagePart(const RCPtr<LVisualPart>& part, bool replacesClient) {
    m_imagePart = part;
    m_imageReplacesClient = replacesClient;
}

} // namespace TQ
