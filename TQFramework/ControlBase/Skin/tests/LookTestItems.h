// Skin items the look tests build looks from: solid colour parts, parts
// docked at offsets, non-client lists and a typical label placement. Each
// comes from its class's registry, so the test holds what it keeps.
// Test thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>
#include <initializer_list>

namespace TQ::LookTestItems {

inline constexpr int32_t kAllEdges =
    LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
// Against the left edge, full height, the part's own width.
inline constexpr int32_t kLeftStrip = LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeBottom;

// A stretched part of one solid colour (0xAARRGGBB).
inline RCPtr<LVisualPartDescriptor> ColourPart(uint32_t argb, PointT<int32_t> size = {10, 10}) {
    const RCPtr<LColorizer> colorizer =
        LColorizer::FindOrCreate(RGBAColor().FromARGB(argb), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    return LVisualPartDescriptor::FindOrCreate(colorizer, size, ResizeType::Stretch, 1.0f, {});
}

inline RCPtr<LDockedPart> Docked(const RCPtr<LVisualPartDescriptor>& part, int32_t edges = kAllEdges,
                                 int32_t left = 0, int32_t top = 0, int32_t right = 0, int32_t bottom = 0) {
    LDockedPart::Geometry geometry;
    geometry.edges = edges;
    geometry.offsetLeft = left;
    geometry.offsetTop = top;
    geometry.offsetRight = right;
    geometry.offsetBottom = bottom;
    return LDockedPart::Create(part, geometry);
}

inline RCPtr<LNonClientList> List(std::initializer_list<RCPtr<LDockedPart>> parts) {
    RCPtrArray<LDockedPart, 1, 0> array;
    for (const RCPtr<LDockedPart>& part : parts)
        array.Add(part);
    return LNonClientList::FindOrCreate(array);
}

// Left 0/6, right 1.0/0, X alignment 0, top 0.15/0, bottom 0.85/0, Y
// alignment 0.5: 6 pixels in from the left, from 15 % to 85 % of the height,
// centred vertically.
inline LLookTextDescriptor::Placement LabelPlacement() {
    LLookTextDescriptor::Placement p;
    p.leftAbsolute = 6;
    p.rightRelative = 1.0f;
    p.topRelative = 0.15f;
    p.bottomRelative = 0.85f;
    p.yAlignment = 0.5f;
    return p;
}

} // namespace TQ::LookTestItems
