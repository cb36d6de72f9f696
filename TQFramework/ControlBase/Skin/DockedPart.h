// A visual part placed in a box (a control's rectangle): docked to some of
// the box's edges at offsets, with an optional fixed width and height.
// Docked parts make up non-client lists and the client part of looks. They
// are interned: one object per part descriptor object and geometry, in a
// process-wide registry, so lists compare them by identity. Immutable once
// made. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LDockedPart : public LInterned<LDockedPart> {
public:
    enum Edge : int32_t { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8 };

    // How the part is placed. Offsets of edges that are not docked are kept:
    // they do not move the part but tell geometries apart.
    struct Geometry {
        // Edge bits.
        int32_t edges = 0;
        // From the box's left and top edges.
        int32_t offsetLeft = 0;
        int32_t offsetTop = 0;
        // Added to the box's width and height (inward is negative).
        int32_t offsetRight = 0;
        int32_t offsetBottom = 0;
        bool hasWidth = false;
        int32_t width = 0;
        bool hasHeight = false;
        int32_t height = 0;

        // Edges and offsets equal, and each size given on both sides and
        // equal, or on neither (then its value does not count).
        bool IsEqual(const Geometry& other) const;
        // Field by field in declaration order, a size only when given; false
        // for null.
        bool IsLess(const Geometry* other) const;
    };

    // The registered docked part of this part descriptor object and geometry,
    // registered now when new. Never null; part may be null (it then places
    // and draws nothing).
    static RCPtr<LDockedPart> Create(const RCPtr<LVisualPartDescriptor>& part, const Geometry& geometry);
    // Sorted by IsLess; one held reference per entry.
    static InternRegistry<LDockedPart>& Registry();
    // The index just past every element of the sorted array that is less
    // than or equal to key.
    static uint32_t FindInsertPosition(const ConstRCPtrArray<LDockedPart>& sorted, const LDockedPart& key);

    ~LDockedPart() override;

    // "geometry:partName".
    WString ToString() const override;
    // "edges:left:top:right:bottom", then ":W<width>" and ":H<height>" for
    // the sizes given.
    WString GetGeometryText() const;
    // The same part descriptor object and equal geometries; false for null.
    bool IsEqual(const LDockedPart* other) const;
    bool HasEqualValues(const LDockedPart* other) const { return IsEqual(other); }
    // No part first, then the part descriptors' order, then the geometry
    // order. A strict weak order; false for null.
    bool IsLess(const LDockedPart* other) const;
    bool IsLessOrEqual(const LDockedPart* other) const { return IsEqual(other) || IsLess(other); }

    // Where the part lies in a box of width x height (32-bit arithmetic):
    // stretched between two docked opposite edges, against one docked edge
    // at its own size, centred (rounding toward zero) when docked to neither.
    // The size is the fixed one when given, else the part's. Without a part,
    // an empty rectangle at (0, 0).
    RectT<int32_t> ComputeRect(int32_t width, int32_t height) const;

    const RCPtr<LVisualPartDescriptor>& GetPart() const { return m_part; }
    const Geometry& GetGeometry() const { return m_geometry; }

private:
    LDockedPart(const RCPtr<LVisualPartDescriptor>& part, const Geometry& geometry);

    RCPtr<LVisualPartDescriptor> m_part;
    Geometry m_geometry;
};

} // namespace TQ
