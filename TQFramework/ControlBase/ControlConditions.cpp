// LControl's conditions (the condition word and its notifications, enabled,
// visible, hover and cursor), its looks and their weights, clips and images,
// the font over the parent's or the application's, and the value range and
// text.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlInternal.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Renderer/Font.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// The notifications of a condition change after "NID_CONDITION_CHANGE", in
// the order they are sent, each with the bits whose change sends it.
struct ConditionNotification {
    const wchar_t* name;
    uint32_t bits;
};
constexpr ConditionNotification kConditionNotifications[] = {
    {L"NID_HAS_FOCUS_CONDITION_CHANGE", LControl::kConditionHasFocus},
    {L"NID_CONTAINS_FOCUS_CONDITION_CHANGE", LControl::kConditionContainsFocus},
    {L"NID_HOVER_CONDITION_CHANGE", LControl::kConditionHover},
    {L"NID_CAPTURE_CONDITION_CHANGE", LControl::kConditionCapture},
    {L"NID_LEFT_DRAG_CONDITION_CHANGE", LControl::kConditionLeftPressed | LControl::kConditionLeftDragging},
    {L"NID_MIDDLE_DRAG_CONDITION_CHANGE",
     LControl::kConditionMiddlePressed | LControl::kConditionMiddleDragging},
    {L"NID_RIGHT_DRAG_CONDITION_CHANGE",
     LControl::kConditionRightPressed | LControl::kConditionRightDragging},
    {L"NID_ENABLED_CONDITION_CHANGE", LControl::kConditionEnabled},
    // The system's own spelling, which subscribers use as it stands.
    {L"NID_VISIBLITY_CONDITION_CHANGE", LControl::kConditionShowing},
};

// The drawable part of a bitmap given to a control's looks, looked up in
// the registry once for all of them (and only when a look asks).
class OverlayPart {
public:
    OverlayPart(const RCPtr<LBitmap>& bitmap, ResizeType resize) : m_bitmap(bitmap), m_resize(resize) {}
    bool HasBitmap() const { return static_cast<bool>(m_bitmap); }
    const RCPtr<LVisualPart>& Get() {
        if (!m_made) {
            m_part = LVisualPartDescriptor::GetVisualPart(
                LVisualPartDescriptor::CreateForControl(m_bitmap, m_resize, 1.0f, ImageFileRef()));
            m_made = true;
        }
        return m_part;
    }

private:
    const RCPtr<LBitmap>& m_bitmap;
    ResizeType m_resize;
    RCPtr<LVisualPart> m_part;
    bool m_made = false;
};

// Gives look the image of the overlay's bitmap (none for null): 0 set, 1
// nothing to do (no image to drop, or the same image and flag again).
HRESULT SetLookOverlay(LLook& look, OverlayPart& overlay, bool replacesClient) {
    if (!overlay.HasBitmap()) {
        if (!look.GetImagePart())
            return S_FALSE;
        look.SetImagePart(nullptr, false);
        return S_OK;
    }
    const RCPtr<LVisualPart>& part = overlay.Get();
    if (part.Get() == look.GetImagePart().Get() && replacesClient == look.GetImageReplacesClient())
        return S_FALSE;
    look.SetImagePart(part, replacesClient);
    return S_OK;
}

} // namespace

// --- Conditions ----------------------------------------------------------------------------------

uint32_t LControl::ComputeConditions() const {
    return ComputeConditions(GetInheritedConditions());
}

uint32_t LControl::GetInheritedConditions() const {
    uint32_t word = kConditionEnabled | kConditionShowing;
    if (m_parent) {
        if (!m_parent->IsEnabled(true))
            word &= ~kConditionEnabled;
        if (!m_parent->IsShowing(true))
            word &= ~kConditionShowing;
    }
    return word;
}

uint32_t LControl::ComputeConditions(uint32_t inherited) const {
    uint32_t word = 0;
    const auto set = [&word](bool flag, uint32_t bit) {
        if (flag)
            word |= bit;
    };
    set(m_hasFocus, kConditionHasFocus);
    set(m_containsFocus, kConditionContainsFocus);
    set(m_mouseOver, kConditionMouseOver);
    set(m_hasCapture, kConditionCapture);
    set(m_leftPressed, kConditionLeftPressed);
    set(m_middlePressed, kConditionMiddlePressed);
    set(m_rightPressed, kConditionRightPressed);
    set(m_leftDragging, kConditionLeftDragging);
    set(m_middleDragging, kConditionMiddleDragging);
    set(m_rightDragging, kConditionRightDragging);
    set((inherited & kConditionEnabled) != 0 && m_layout->enabled, kConditionEnabled);
    set((inherited & kConditionShowing) != 0 && HasArea(), kConditionShowing);
    set(m_mouseOver || m_forcedHover, kConditionHover);
    return word;
}

void LControl::UpdateConditions() {
    UpdateConditions(GetInheritedConditions());
}

void LControl::UpdateConditions(uint32_t inherited) {
    const uint32_t now = ComputeConditions(inherited);
    const uint32_t before = m_conditions->current;
    if (now == before)
        return;
    // A handler may drop the last outside reference.
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LConditionsParam> conditions = m_conditions;
    conditions->previous = before;
    conditions->current = now;
    conditions->point = m_dragPressPoint;
    const uint32_t changed = before ^ now;
    const auto wentOn = [&](uint32_t bit) { return (changed & bit) != 0 && (now & bit) != 0; };
    const auto wentOff = [&](uint32_t bit) { return (changed & bit) != 0 && (before & bit) != 0; };

    if (m_cursor) {
        if (const RCPtr<LRootWindow> window = GetRootWindow()) {
            if (wentOn(kConditionMouseOver) && !m_hasCapture)
                m_savedCursor = window->SetCursor(m_cursor);
            else if ((wentOff(kConditionMouseOver) && !m_hasCapture) ||
                     (wentOff(kConditionCapture) && !m_mouseOver))
                window->SetCursor(m_savedCursor);
        }
    }
    if (m_dragMode != 0 && wentOff(kConditionLeftDragging))
        EndDrag();
    OnConditionsChanged(conditions);
    SendNotification(L"NID_CONDITION_CHANGE", conditions);
    for (const ConditionNotification& notification : kConditionNotifications) {
        if ((changed & notification.bits) != 0)
            SendNotification(notification.name, conditions);
    }
    if (m_dragMode != 0 && wentOn(kConditionLeftDragging))
        BeginDrag();
    // The hover moves away from a control that vanished under the mouse or
    // released the capture elsewhere.
    if ((m_mouseOver && (changed & kConditionShowing) != 0 && (now & kConditionShowing) == 0 &&
         !m_hasCapture) ||
        (wentOff(kConditionCapture) && !m_mouseOver)) {
        if (const RCPtr<LRootWindow> window = GetRootWindow()) {
            PointT<double> local;
            window->FindControlAt(window->GetCursorPos(), local, true);
        }
    }
    // Enabled and showing are part of the children's words. Each child takes
    // this control's word as it stands when its turn comes: a handler that
    // changed it meanwhile updated the word (and the children) already.
    if ((changed & (kConditionEnabled | kConditionShowing)) != 0) {
        for (uint32_t i = m_children.GetCount(); i-- > 0;) {
            if (i >= m_children.GetCount())
                continue;
            const RCPtr<LControl> child = m_children.GetAt(i);
            child->UpdateConditions(m_conditions->current & (kConditionEnabled | kConditionShowing));
        }
    }
}

bool LControl::IsEnabled(bool throughAncestors) const {
    for (const LControl* control = this; control;
         control = throughAncestors ? control->m_parent.Get() : nullptr) {
        if (!control->m_layout->enabled)
            return false;
    }
    return true;
}

bool LControl::IsShowing(bool throughAncestors) const {
    for (const LControl* control = this; control;
         control = throughAncestors ? control->m_parent.Get() : nullptr) {
        if (!control->HasArea())
            return false;
    }
    return true;
}

HRESULT LControl::SetForcedHover(bool forced) {
    if (m_forcedHover == forced)
        return S_FALSE;
    m_forcedHover = forced;
    UpdateConditions();
    return S_OK;
}

HRESULT LControl::SetCursor(CursorHandle cursor) {
    if (m_cursor == cursor)
        return S_FALSE;
    const CursorHandle previous = m_cursor;
    m_cursor = cursor;
    if (!m_mouseOver)
        return S_OK;
    if (const RCPtr<LRootWindow> window = GetRootWindow()) {
        if (!cursor) {
            // No cursor of its own any more: the one it replaced comes back.
            window->SetCursor(m_savedCursor);
        } else {
            const CursorHandle replaced = window->SetCursor(cursor);
            if (!previous)
                m_savedCursor = replaced;
        }
    }
    return S_OK;
}

HRESULT LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&) {
    return S_OK;
}

HRESULT LControl::SetVisible(bool visible) {
    if (m_layout->visible == visible)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    // Hiding repaints the area while the control still shows; showing once it does.
    if (!visible)
        InvalidateWithDescendants();
    ChangeLayout([visible](LLayoutDescriptor& layout) { layout.visible = visible; });
    // The focus leaves a control that hides, and enters one that shows
    // inside a parent that has it.
    if (!visible && HasOrContainsFocus() && m_parent)
        m_parent->SetFocus(true);
    else if (visible && m_parent && m_parent->m_hasFocus && CanTakeFocus())
        SetFocus(true);
    if (visible)
        InvalidateWithDescendants();
    UpdateConditions();
    return S_OK;
}

HRESULT LControl::SetEnabled(bool enabled) {
    if (m_layout->enabled == enabled)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    ChangeLayout([enabled](LLayoutDescriptor& layout) { layout.enabled = enabled; });
    // The focus leaves a control that is disabled, and enters one that is
    // enabled inside a parent that has it.
    if (!enabled && HasOrContainsFocus() && m_parent)
        m_parent->SetFocus(true);
    else if (enabled && m_parent && m_parent->m_hasFocus && CanTakeFocus())
        SetFocus(true);
    UpdateConditions();
    InvalidateWithDescendants();
    return S_OK;
}

// --- Looks ---------------------------------------------------------------------------------------

LLook* LControl::LookAt(int32_t index) const {
    return GetLook(index).Get();
}

const RCPtr<LLook>& LControl::GetLook(int32_t index) const {
    const uint32_t resolved = ResolveLookIndex(index);
    return resolved != kNoLook ? MakeLook(resolved) : RCPtr<LLook>::Null();
}

const RCPtr<LLook>& LControl::MakeLook(uint32_t index) const {
    RCPtr<LLook>& look = *m_looks.GetAt(index);
    RCPtr<LLookDescriptor>& source = m_unmadeLooks[index];
    if (look || !source)
        return look;
    // The steps a look made with the others would have gone through: the
    // font, the text, then the size.
    look = LLook::Create(source, m_textFitX == LFontDescriptor::kOverflowWrap);
    look->SetEndEllipsis(m_textFitX == LFontDescriptor::kOverflowEllipsis);
    source = nullptr;
    if (m_font)
        look->SetFont(m_font);
    look->SetText(m_text);
    look->SetSize(RoundToInt32(m_bounds.width), RoundToInt32(m_bounds.height));
    return look;
}

HRESULT LControl::SetLookWeight(uint32_t index, float weight, bool exclusive) {
    bool changed = false;
    const HRESULT answer = StoreLookWeight(index, weight, exclusive, changed);
    if (changed)
        InvalidateAll();
    return answer;
}

HRESULT LControl::SetLookClipRects(int32_t index, const RectListT<long>& rects) {
    LLook* look = LookAt(index);
    if (!look)
        return E_INVALIDARG;
    look->SetClipRects(rects);
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::SetLookClipToComplement(uint32_t a, uint32_t b) {
    const uint32_t count = m_looks.GetCount();
    LLook* target = a < count ? MakeLook(a).Get() : nullptr;
    const LLook* other = b < count ? MakeLook(b).Get() : nullptr;
    if (!target || !other)
        return E_INVALIDARG;
    RectListT<long> region;
    region.AddRect(0, 0, static_cast<long>(TruncateToWhole(m_bounds.width + 0.5)),
                   static_cast<long>(TruncateToWhole(m_bounds.height + 0.5)));
    region.SubtractList(other->GetClipRects());
    region.Optimize();
    target->SetClipRects(region);
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::UpdateLookPart(const RCPtr<LBitmap>& bitmap, ResizeType resize, int32_t index,
                                 bool replacesClient) {
    LLook* look = index >= 0 && static_cast<uint32_t>(index) < m_looks.GetCount()
                      ? MakeLook(static_cast<uint32_t>(index)).Get()
                      : nullptr;
    if (!look)
        return E_FAIL;
    OverlayPart overlay(bitmap, resize);
    const HRESULT answer = SetLookOverlay(*look, overlay, replacesClient);
    if (answer != S_FALSE && static_cast<uint32_t>(index) == GetActiveLookIndex())
        InvalidateAll();
    return answer;
}

HRESULT LControl::UpdateAllLookParts(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient) {
    bool anyChanged = false;
    return SetAllLookOverlays(bitmap, resize, replacesClient, anyChanged);
}

HRESULT LControl::SetLookImage(const RCPtr<LBitmap>& bitmap, bool replacesClient, bool fit) {
    bool anyChanged = false;
    SetAllLookOverlays(bitmap, fit ? ResizeType::Fit : ResizeType::Stretch, replacesClient, anyChanged);
    return anyChanged ? S_OK : S_FALSE;
}

HRESULT LControl::SetAllLookOverlays(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient,
                                     bool& anyChanged) {
    HRESULT answer = S_FALSE;
    bool activeChanged = false;
    const uint32_t active = GetActiveLookIndex();
    OverlayPart overlay(bitmap, resize);
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        const RCPtr<LLook>& look = MakeLook(i);
        if (!look)
            continue;
        answer = SetLookOverlay(*look, overlay, replacesClient);
        if (FAILED(answer))
            break;
        anyChanged = anyChanged || answer == S_OK;
        activeChanged = activeChanged || (answer == S_OK && i == active);
    }
    if (activeChanged)
        InvalidateAll();
    return answer;
}

HRESULT LControl::SetLookVisualPart(const RCPtr<LVisualPart>& part, int32_t index) {
    if (!part)
        return E_INVALIDARG;
    LLook* look = LookAt(index);
    if (!look)
        return E_FAIL;
    look->SetClientPart(part);
    return S_OK;
}

bool LControl::IsTextTruncated() {
    const LLook* look = LookAt(-1);
    if (!look || !look->GetDescriptor())
        return false;
    const RCPtr<LLookTextDescriptor> text = look->GetDescriptor()->GetEffectiveText();
    if (!text)
        return false;
    const LLookTextDescriptor::Placement& placement = text->GetPlacement();
    constexpr double kFloatLimit = 8388608.0; // 2^23
    const float width = static_cast<float>(std::clamp(m_bounds.width, -kFloatLimit, kFloatLimit));
    const float available = (width * placement.rightRelative + static_cast<float>(placement.rightAbsolute)) -
                            (width * placement.leftRelative + static_cast<float>(placement.leftAbsolute));
    const RCPtr<LFontText>& fontText = look->GetFontText();
    if (!fontText)
        return !m_text.IsEmpty();
    fontText->Layout();
    if (fontText->GetLineRects().GetCount() == 0)
        return false;
    return fontText->GetLineRects().GetAt(0)->width > available;
}

RCPtr<LLookTextDescriptor> LControl::GetEffectiveTextDescriptor() const {
    const RCPtr<LFontDescriptor> controlFont = LFontDescriptor::Create();
    if (m_font) {
        controlFont->family = m_font->GetFamily();
        controlFont->style = m_font->GetStyle();
        controlFont->size = m_font->GetAskedSize();
    }
    controlFont->xOverflow = m_textFitX;
    controlFont->yOverflow = m_textFitY;
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        const LLook* look = m_looks.GetAt(i)->Get();
        const LLookDescriptor* descriptor = look ? look->GetDescriptor().Get() : m_unmadeLooks[i].Get();
        if (GetLookWeight(i) == 0.0f || !descriptor)
            continue;
        const RCPtr<LLookTextDescriptor> text = descriptor->GetEffectiveText();
        if (!text || text.Get() == LLookTextDescriptor::Default().Get())
            continue;
        const RCPtr<LFontDescriptor> font =
            LFontDescriptor::ApplyOverride(text->GetFont().Get(), controlFont.Get());
        return LLookTextDescriptor::Create(text->GetPlacement(), text->GetPart(), font.Get());
    }
    return LLookTextDescriptor::Create(LLookTextDescriptor::Placement(), nullptr, controlFont.Get());
}

uint32_t LControl::GetLookColor(const PointT<double>& point, int32_t index) {
    const LLook* look = index >= 0 && static_cast<uint32_t>(index) < m_looks.GetCount()
                            ? MakeLook(static_cast<uint32_t>(index)).Get()
                            : nullptr;
    if (!look)
        return 0x00FFFFFFu;
    const PointT<long> at = PointT<double>::Round(point);
    return look->GetColorAtPoint(PointT<int32_t>(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)));
}

WString LControl::GetLookIndexName(uint32_t index) {
    if (index < m_looks.GetCount())
        return WString::Format(L"Look Index %02u:", index);
    return WString::Format(L"Undefined Look Index %02u:", index);
}

HRESULT LControl::SelectLook(uint32_t index) {
    return SetLookWeight(index, 1.0f, true);
}

int32_t LControl::AddLook(const RCPtr<LLook>& look) {
    const int32_t answer = AppendLook(look);
    // Laid out at once, as SetBounds lays out the looks already there.
    if (look && answer >= 0)
        look->SetSize(RoundToInt32(m_bounds.width), RoundToInt32(m_bounds.height));
    return answer;
}

// --- Font ----------------------------------------------------------------------------------------

HRESULT LControl::SetFont(const WString& family, float size, int32_t style, bool sizeIsRelative) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LFont> base =
        m_inheritsFontFromParent && m_parent ? m_parent->m_font : (app ? app->GetDefaultFont() : nullptr);
    // What the control asks for, over the base font (no base: no family, no
    // size, style 0), field by field: every control of a window comes this
    // way, so nothing here is made on the heap. A size of 0 or less, or a
    // relative one, is the base size (times a positive factor).
    const bool sizeFromBase = sizeIsRelative || !(size > 0.0f);
    const float factor = sizeIsRelative && size > 0.0f ? size : 1.0f;
    // Sizes are the skin's, which a relative size multiplies; only the
    // drawing of a font cuts its size (LFont::GetSize).
    const float baseSize = base ? base->GetAskedSize() : 0.0f;
    const WString& resolvedFamily = !family.IsEmpty() ? family
                                    : base            ? base->GetFamily()
                                                      : WString::GetEmptyString();
    const int32_t resolvedStyle = style != LFontDescriptor::kNotSet ? style : base ? base->GetStyle() : 0;
    // A relative size multiplies one that may already be at the bound; the
    // product stays within it too.
    const float resolvedSize = std::min(sizeFromBase ? factor * baseSize : size, LFontDescriptor::kMaxSize);
    const auto sameAs = [&](const LFont* font) {
        return font && font->GetFamily().IsEqual(resolvedFamily) && font->GetAskedSize() == resolvedSize &&
               font->GetStyle() == resolvedStyle;
    };
    RCPtr<LFont> font;
    if (sameAs(base.Get())) {
        font = base;
    } else {
        // Nothing to make a font of: no family, or no size above 0.
        if (resolvedFamily.IsEmpty() || !(resolvedSize > 0.0f))
            return E_FAIL;
        LFont::Create(font, resolvedFamily, resolvedSize, resolvedStyle);
        if (!font)
            return E_FAIL;
    }
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetFont(font);
    }
    m_inheritsFontFamily = family.IsEmpty();
    m_inheritsFontSize = sizeFromBase;
    m_inheritsFontStyle = style == LFontDescriptor::kNotSet;
    m_fontSizeIsRelative = sizeIsRelative;
    m_fontSizeFactor = factor;
    if (sameAs(m_font.Get()))
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_font = font;
    OnFontChanged();
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        if (i >= m_children.GetCount())
            continue;
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->UpdateInheritedFont();
    }
    if (ControlInternal::fontLayoutLeftToDescriptor != this)
        UpdateLayout();
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::OnFontChanged() {
    return S_OK;
}

HRESULT LControl::UpdateInheritedFont() {
    if (!m_inheritsFontFromParent || !(m_inheritsFontFamily || m_inheritsFontSize || m_inheritsFontStyle))
        return S_OK;
    const LFont* current = m_font.Get();
    const WString family = m_inheritsFontFamily || !current ? WString() : current->GetFamily();
    float size = 0.0f;
    if (m_inheritsFontSize)
        size = m_fontSizeIsRelative ? m_fontSizeFactor : 0.0f;
    else if (current)
        size = current->GetAskedSize();
    const int32_t style = m_inheritsFontStyle || !current ? LFontDescriptor::kNotSet : current->GetStyle();
    SetFont(family, size, style, m_inheritsFontSize && m_fontSizeIsRelative);
    return S_OK;
}

// --- Value and text ------------------------------------------------------------------------------

double LControl::NormalizedToValue(double normalised) const {
    if (m_rangeType == 1)
        return m_rangeMin * std::pow(m_rangeMax / m_rangeMin, normalised);
    return m_rangeMin + normalised * (m_rangeMax - m_rangeMin);
}

double LControl::ValueToNormalized(double value) const {
    const double low = std::min(m_rangeMin, m_rangeMax);
    const double high = std::max(m_rangeMin, m_rangeMax);
    const double v = value < low ? low : (value > high ? high : value);
    if (m_rangeMin == m_rangeMax)
        return 0.0;
    if (m_rangeType == 1)
        return std::log(v / m_rangeMin) / std::log(m_rangeMax / m_rangeMin);
    return (v - m_rangeMin) / (m_rangeMax - m_rangeMin);
}

double LControl::SetScaledValue(double value) {
    // A NaN is ignored as SetValue ignores it (an empty range would map it to 0).
    if (!std::isnan(value))
        SetValue(ValueToNormalized(value));
    return NormalizedToValue(m_value);
}

bool LControl::UpdateText(const WString& text, bool relayout) {
    if (m_text == text)
        return false;
    if (!m_parent && m_rootWindow && m_rootWindow->GetWindowServices())
        m_rootWindow->GetWindowServices()->SetTitle(text);
    m_text = text;
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetText(text);
    }
    // A control whose size follows its text takes the new text's size; an
    // axis whose minimum its children decide keeps theirs.
    if (relayout) {
        const bool fitsX = LFontDescriptor::SizeFollowsText(m_textFitX) && !m_layout->xMinSize.toControl;
        const bool fitsY = LFontDescriptor::SizeFollowsText(m_textFitY) && !m_layout->yMinSize.toControl;
        if (fitsX || fitsY)
            UpdateLayout();
    }
    InvalidateAll();
    return true;
}

HRESULT LControl::SetText(const WString& text) {
    return UpdateText(text, true) ? S_OK : S_FALSE;
}

double LControl::SetValue(double normalised) {
    // NaN would pass the clamp, be stored and notify on every call.
    if (std::isnan(normalised))
        return m_value;
    const double value = std::clamp(normalised, 0.0, 1.0);
    if (value == m_value)
        return m_value;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_value = value;
    OnValueChanged();
    RCPtr<LValueParam> param;
    LValueParam::Create(param, value, NormalizedToValue(value));
    SendNotification(L"NID_VALUE_CHANGE", param);
    return m_value;
}

HRESULT LControl::OnValueChanged() {
    return S_OK;
}

HRESULT LControl::SetValueRange(double minimum, double maximum, int32_t type) {
    // A logarithmic range needs both bounds above 0.
    if (type != 0 && !(type == 1 && minimum > 0.0 && maximum > 0.0))
        return E_INVALIDARG;
    m_rangeType = type;
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    return S_OK;
}

} // namespace TQ
