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
#include <functional>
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

// An arrangement of children under a 200 x 100 root with one opaque blue
// look, as the opaque-cover walk judges it: rootFill is how many of the
// root's pixels its fill still reaches with the walk (20,000 without it).
struct CoverArrangement {
    const char* what;
    std::function<void(const TQ::RCPtr<TreeControl>&)> build;
    long rootFill;
};

// The walk's cases: children it spares the root's fill, and children it must
// not. The tests count the fill it saves and compare the picture painted with
// the walk and without it.
inline const std::vector<CoverArrangement>& OpaqueCoverArrangements() {
    using TQ::RCPtr;
    constexpr uint32_t kGlass = 0x00FFFFFFu;
    static const std::vector<CoverArrangement> arrangements = {
        {"an opaque child",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed)}); },
         20000 - 8000},
        {"an opaque child with a frame of its own colour",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed, 6)}); },
         20000 - 8000},
        {"an opaque grandchild in a see-through panel",
         [](const RCPtr<TreeControl>& r) {
             auto panel = Place(r, L"panel", {20, 10, 100, 80}, {SolidLook(kGlass)});
             Place(panel, L"c", {10, 0, 90, 80}, {SolidLook(kTreeRed)});
         },
         20000 - 7200},
        {"a row of small opaque cells side by side",
         [](const RCPtr<TreeControl>& r) {
             for (const wchar_t* name : {L"c1", L"c2", L"c3", L"c4"})
                 Place(r, name, {20.0 + 40 * (name[1] - L'1'), 10, 40, 40}, {SolidLook(kTreeRed)});
         },
         20000 - 6400},
        {"an opaque child reaching outside the root",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {120, 20, 100, 80}, {SolidLook(kTreeRed)}); },
         20000 - 6400},
        {"an opaque child in a see-through panel scrolled by (10, 5)",
         [](const RCPtr<TreeControl>& r) {
             auto panel = Place(r, L"panel", {20, 10, 100, 80}, {SolidLook(kGlass)});
             Place(panel, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed)});
             panel->SetScrollOffset({10, 5});
         },
         20000 - 90 * 75},
        {"opaque children in the content and over the frame of an opaque panel (docked on both axes)",
         [](const RCPtr<TreeControl>& r) {
             auto panel = Place(r, L"panel", {20, 10, 120, 80}, {SolidLook(0xFF00FF00u, 8)});
             Place(panel, L"inner", {4, 4, 80, 64}, {SolidLook(kTreeRed)});
             auto docked = Place(panel, L"docked", {-8, -8, 70, 70}, {SolidLook(0xFFFFFF00u)});
             {
                 const TQ::LControl::LayoutEdit layout = docked->EditLayout();
                 layout->xPosition.docked = true;
                 layout->yPosition.docked = true;
             }
             // The edit's end lays the child out again; the row is about its box.
             docked->SetBounds({-8, -8, 70, 70});
         },
         20000 - 9600},
        {"opaque children under the full look of a see-through panel whose first look is at half weight",
         [](const RCPtr<TreeControl>& r) {
             auto panel = Place(r, L"panel", {20, 10, 100, 80}, {SolidLook(kGlass), SolidLook(kGlass, 10)});
             Place(panel, L"c", {0, 0, 100, 80}, {SolidLook(kTreeRed)});
             panel->SetLookWeight(0, 0.5f, false);
             panel->SetLookWeight(1, 1.0f, false);
         },
         20000 - 80 * 60},
        {"an opaque child off the pixel grid",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {20.5, 10, 100, 80}, {SolidLook(kTreeRed)}); },
         20000},
        {"a tinted child",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {20, 10, 100, 80}, {SolidLook(0x80FF0000u)}); },
         20000},
        {"an opaque child under a look at half weight",
         [](const RCPtr<TreeControl>& r) {
             Place(r, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed)})->SetLookWeight(0, 0.5f, false);
         },
         20000},
        {"an opaque grandchild in a panel at half weight",
         [](const RCPtr<TreeControl>& r) {
             auto panel = Place(r, L"panel", {20, 10, 100, 80}, {SolidLook(kGlass)});
             Place(panel, L"c", {0, 0, 100, 80}, {SolidLook(kTreeRed)});
             panel->SetLookWeight(0, 0.5f, false);
         },
         20000},
        {"a hidden opaque child",
         [](const RCPtr<TreeControl>& r) {
             Place(r, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed)})->SetVisible(false);
         },
         20000},
        {"an opaque child that does not clip (drawn later, on top)",
         [](const RCPtr<TreeControl>& r) {
             Place(r, L"c", {20, 10, 100, 80}, {SolidLook(kTreeRed)})->SetClip(false);
         },
         20000},
        {"a small opaque child",
         [](const RCPtr<TreeControl>& r) { Place(r, L"c", {20, 10, 30, 30}, {SolidLook(kTreeRed)}); },
         20000},
    };
    return arrangements;
}

// Paints below the renderer's current state without the opaque-cover walk,
// as if it did not exist: the walk stays out of drawing under a stencil, and
// a state marked as under one, with none installed, changes nothing else.
inline void LeaveOutOpaqueCoverWalk(TQ::LRenderer& renderer) {
    renderer.GetCurrentState()->stencilSet = true;
}

} // namespace TQTest
