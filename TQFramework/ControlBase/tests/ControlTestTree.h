// Control trees for the tests of conditions, looks, hit testing and drawing:
// a control that logs its drawing hooks and condition changes, solid-colour
// looks with a content inset, and placing a control with its looks. Test
// thread only.
#pragma once

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/ui/RecordingControl.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace TQTest {

// Opaque colours the control tree tests paint with.
inline constexpr uint32_t kTreeRed = 0xFFFF0000u;
inline constexpr uint32_t kTreeBlue = 0xFF0000FFu;

// Logs "name:content" and "name:overlay" with the renderer's origin for
// each hook call, and counts OnConditionsChanged.
class TreeControl : public RecordingControl {
public:
    TreeControl(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name,
                std::vector<std::wstring>* log)
        : RecordingControl(parent, name), m_log(log) {}

    using LControl::SetButtonState;

    HRESULT DrawContent(TQ::LRenderer* renderer) override { return Log(renderer, L":content"); }
    HRESULT DrawOverlay(TQ::LRenderer* renderer) override { return Log(renderer, L":overlay"); }
    HRESULT OnConditionsChanged(const TQ::RCPtr<TQ::LConditionsParam>& param) override {
        changes.push_back(param->current);
        return S_OK;
    }

    // The condition words OnConditionsChanged saw, in order.
    std::vector<uint32_t> changes;

private:
    HRESULT Log(TQ::LRenderer* renderer, const wchar_t* what) {
        if (m_log)
            m_log->push_back(std::wstring(GetName().GetString()) + what);
        return S_OK;
    }
    std::vector<std::wstring>* m_log;
};

// A look that fills the box in one colour (0xAARRGGBB), its content
// rectangle inset by inset on every side (a frame part of the same colour
// fills the box around it).
inline TQ::RCPtr<TQ::LLook> SolidLook(uint32_t argb, int32_t inset = 0) {
    using namespace TQ::LookTestItems;
    const TQ::RCPtr<TQ::LLookDescriptorBase> base = TQ::LLookDescriptorBase::FindOrCreate(
        Docked(ColourPart(argb), kAllEdges, inset, inset, -inset, -inset),
        inset != 0 ? List({Docked(ColourPart(argb))}) : nullptr, nullptr);
    return TQ::LLook::Create(TQ::LLookDescriptor::Create(base), false);
}

// Gives a window's top control a layout that keeps it at (0, 0, width,
// height) whenever it is laid out again (as a child's move does).
inline void KeepTopControlAt(TQ::LControl& control, double width, double height) {
    {
        const TQ::LControl::LayoutEdit layout = control.EditLayout();
        for (TQ::PositionSpec* position : {&layout->xPosition, &layout->yPosition})
            *position = TQ::PositionSpec{0.0f, TQ::PositionReference::Parent, {}, 0.0f, 0.0, false};
        layout->xSize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, width};
        layout->ySize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, height};
    }
    control.SetBounds({0, 0, width, height});
}

// A TreeControl under parent at rect with the looks, the first selected.
inline TQ::RCPtr<TreeControl> Place(const TQ::RCPtr<TQ::LControl>& parent, const wchar_t* name,
                                    const TQ::RectT<double>& rect,
                                    std::initializer_list<TQ::RCPtr<TQ::LLook>> looks,
                                    std::vector<std::wstring>* log = nullptr) {
    TQ::RCPtr<TreeControl> control(new TreeControl(parent, name, log));
    control->SetBounds(rect);
    for (const TQ::RCPtr<TQ::LLook>& look : looks)
        control->AddLook(look);
    if (looks.size() > 0)
        control->SelectLook(0);
    return control;
}

// Writes every control's current rectangle into its layout record (position
// against the parent, fixed size), so a layout pass, such as the one a root
// window runs when the tree is installed, puts the tree where it is.
inline void PinLayoutToBounds(TQ::LControl& control) {
    const TQ::RectT<double>& bounds = control.GetBounds();
    {
        const TQ::LControl::LayoutEdit layout = control.EditLayout();
        for (int axis = 0; axis < 2; ++axis) {
            TQ::PositionSpec& position = axis == 0 ? layout->xPosition : layout->yPosition;
            TQ::SizeSpec& size = axis == 0 ? layout->xSize : layout->ySize;
            position.anchor = 0.0f;
            position.reference = TQ::PositionReference::Parent;
            position.relOffset = 0.0f;
            position.absOffset = axis == 0 ? bounds.x : bounds.y;
            size.reference = TQ::SizeReference::Self;
            size.relOffset = 0.0f;
            size.absOffset = axis == 0 ? bounds.width : bounds.height;
        }
    }
    for (uint32_t i = 0; i < control.GetChildren().GetCount(); ++i)
        PinLayoutToBounds(*control.GetChildren().GetAt(i));
}

} // namespace TQTest
