/*
 * Places a part in a box and defines the order by which equal placements are found and shared.
 * Create passes a candidate through the registry, so callers get the registered object. The order
 * compares parts first and geometry second, and FindInsertPosition searches arrays sorted that
 * way. Equality and order must agree on which geometry fields count, so a size is compared only
 * when its flag is set.
 */
#include "TQFramework/ControlBase/Skin/DockedPart.h"

#include <algorithm>

namespace TQ {
namespace {

// A 32-bit result of 64-bit arithmetic, wrapped as the 32-bit sum would be.
int32_t Wrap32(int64_t v) {
    // Keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(v);
}

} // namespace

bool LDockedPart::Geometry::IsEqual(const Geometry& other) const {
    return edges == other.edges && offsetLeft == other.offsetLeft && offsetTop == other.offsetTop &&
           offsetRight == other.offsetRight && offsetBottom == other.offsetBottom &&
           hasWidth == other.hasWidth && (!hasWidth || width == other.width) &&
           hasHeight == other.hasHeight && (!hasHeight || height == other.height);
}

bool LDockedPart::Geometry::IsLess(const Geometry* other) const {
    if (other == nullptr)
        return false;
    // The first pair that differs decides, so edges 1 with offsetLeft 50 sorts before edges 2 with
    // offsetLeft 0.
    for (const auto& [mine, theirs] :
         {std::pair{edges, other->edges}, std::pair{offsetLeft, other->offsetLeft},
          std::pair{offsetTop, other->offsetTop}, std::pair{offsetRight, other->offsetRight},
          std::pair{offsetBottom, other->offsetBottom}})
        if (mine != theirs)
            return mine < theirs;
    // A geometry without a width sorts before one with a width, whatever its value. Past this test
    // both flags are equal, so the widths are comparable.
    if (hasWidth != other->hasWidth)
        return !hasWidth;
    if (hasWidth && width != other->width)
        return width < other->width;
    if (hasHeight != other->hasHeight)
        return !hasHeight;
    return hasHeight && height < other->height;
}

LDockedPart::LDockedPart(const RCPtr<LVisualPartDescriptor>& part, const Geometry& geometry)
    : m_part(part), m_geometry(geometry) {}

LDockedPart::~LDockedPart() = default;

InternRegistry<LDockedPart>& LDockedPart::Registry() {
    static InternRegistry<LDockedPart> registry;
    return registry;
}

RCPtr<LDockedPart> LDockedPart::Create(const RCPtr<LVisualPartDescriptor>& part, const Geometry& geometry) {
    // A candidate is built on every call because the registry is searched with a whole object. Use
    // the returned pointer, which may be an object made earlier.
    return Registry().FindOrCreate(RCPtr<LDockedPart>(new LDockedPart(part, geometry)));
}

uint32_t LDockedPart::FindInsertPosition(const ConstRCPtrArray<LDockedPart>& sorted, const LDockedPart& key) {
    const ConstRCPtr<LDockedPart>* first = sorted.GetDataConst();
    if (first == nullptr)
        return 0;
    const ConstRCPtr<LDockedPart>* last = first + sorted.GetCount();
    return static_cast<uint32_t>(
        std::upper_bound(first, last, key,
                         [](const LDockedPart& k, const ConstRCPtr<LDockedPart>& item) {
                             // upper_bound asks whether the key goes before the item, which is the
                             // case when the item is not less than or equal to it. For key B in A,
                             // B, B, D the answers are false, false, false, true, giving 3.
                             return !item->IsLessOrEqual(&k);
                         }) -
        first);
}

WString LDockedPart::GetGeometryText() const {
    const Geometry& g = m_geometry;
    WString text =
        WString::Format(L"%d:%d:%d:%d:%d", g.edges, g.offsetLeft, g.offsetTop, g.offsetRight, g.offsetBottom);
    if (g.hasWidth)
        text += WString::Format(L":W%d", g.width);
    if (g.hasHeight)
        text += WString::Format(L":H%d", g.height);
    return text;
}

WString LDockedPart::ToString() const {
    return GetGeometryText() + WString(L":") + (m_part ? m_part->GetName() : WString());
}

bool LDockedPart::IsEqual(const LDockedPart* other) const {
    return other != nullptr && m_part.Get() == other->m_part.Get() && m_geometry.IsEqual(other->m_geometry);
}

bool LDockedPart::IsLess(const LDockedPart* other) const {
    if (other == nullptr)
        return false;
    // Handles missing parts before either pointer is dereferenced; when both are missing, geometry
    // alone decides.
    if (!m_part || !other->m_part) {
        if (m_part || other->m_part)
            return !m_part;
    } else if (m_part.Get() != other->m_part.Get()) {
        if (m_part->IsLess(other->m_part.Get()))
            return true;
        // Reached when this part is not less: a part that is not identical ends the comparison,
        // while identical ones go on to geometry.
        if (!m_part->IsIdentical(other->m_part.Get()))
            return false;
    }
    return m_geometry.IsLess(&other->m_geometry);
}

RectT<int32_t> LDockedPart::ComputeRect(int32_t width, int32_t height) const {
    if (!m_part)
        return RectT<int32_t>();
    const Geometry& g = m_geometry;
    const int64_t w = g.hasWidth ? g.width : m_part->GetWidth();
    const int64_t h = g.hasHeight ? g.height : m_part->GetHeight();
    const bool left = g.edges & EdgeLeft;
    const bool top = g.edges & EdgeTop;
    const bool right = g.edges & EdgeRight;
    const bool bottom = g.edges & EdgeBottom;

    // An undocked right or bottom edge starts at the box's own edge, so that the left and top
    // below always have something to subtract the size from.
    int64_t r = right ? Wrap32(int64_t(width) + g.offsetRight) : width;
    int64_t b = bottom ? Wrap32(int64_t(height) + g.offsetBottom) : height;
    int64_t l = left ? g.offsetLeft : Wrap32(r - w);
    int64_t t = top ? g.offsetTop : Wrap32(b - h);
    // In a box 200 wide with w 50, docking left at 10 gives 10 to 60, and docking right at -20
    // gives 130 to 180. Docked to both, the part spans 10 to 180 and w is not used.
    if (!right)
        r = Wrap32(l + w);
    if (!bottom)
        b = Wrap32(t + h);
    // Replaces the provisional edges. With w 50 in a box 101 wide, 51 / 2 puts the left at 25;
    // with w 152 it is -51 / 2, or -25.
    if (!left && !right) {
        l = Wrap32(int64_t(width) - w) / 2;
        r = Wrap32(l + w);
    }
    if (!top && !bottom) {
        t = Wrap32(int64_t(height) - h) / 2;
        b = Wrap32(t + h);
    }
    // The last two arguments are a width and a height, not the right and bottom edges.
    return RectT<int32_t>(Wrap32(l), Wrap32(t), Wrap32(r - l), Wrap32(b - t));
}

} // namespace TQ
