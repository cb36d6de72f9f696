// A rectangle as origin plus extent (x, y, width, height), never two corners,
// in doubles, floats or integers, and the conversions between the double and
// the integer forms. Plain value; any thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <type_traits>

namespace TQ {

template <class T>
struct RectT {
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr RectT() = default;
    constexpr RectT(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}

    constexpr T Right() const { return x + width; }
    constexpr T Bottom() const { return y + height; }

    // The rectangle on whole numbers: a negative extent is first turned
    // around its other corner, then each edge is snapped down with the
    // renderer's edge tolerance and the extent taken between the snapped
    // edges.
    RectT SnapDown() const requires std::is_floating_point_v<T> {
        T left = width < 0 ? x + width : x;
        T top = height < 0 ? y + height : y;
        T right = width < 0 ? x : x + width;
        T bottom = height < 0 ? y : y + height;
        left = static_cast<T>(SnapEdgeDown(left));
        top = static_cast<T>(SnapEdgeDown(top));
        right = static_cast<T>(SnapEdgeDown(right));
        bottom = static_cast<T>(SnapEdgeDown(bottom));
        return {left, top, right - left, bottom - top};
    }

    friend constexpr bool operator==(const RectT& a, const RectT& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// The overlap of a and b; an extent at or below 0 when they do not meet.
template <class T>
constexpr RectT<T> IntersectRects(const RectT<T>& a, const RectT<T>& b) {
    const T left = std::max(a.x, b.x);
    const T top = std::max(a.y, b.y);
    return {left, top, std::min(a.Right(), b.Right()) - left, std::min(a.Bottom(), b.Bottom()) - top};
}

// The four values each rounded half away from zero into the 32-bit range
// (NaN giving the smallest value), as window coordinates want.
inline RectT<long> RoundRect(const RectT<double>& rect) {
    return {RoundToWindowInt32(rect.x), RoundToWindowInt32(rect.y), RoundToWindowInt32(rect.width),
            RoundToWindowInt32(rect.height)};
}

// An integer rectangle in doubles, each value limited to +-2^52.
template <class I>
inline RectT<double> ToDoubleRect(const RectT<I>& rect) {
    return {ClampCoordinate(static_cast<double>(rect.x)), ClampCoordinate(static_cast<double>(rect.y)),
            ClampCoordinate(static_cast<double>(rect.width)),
            ClampCoordinate(static_cast<double>(rect.height))};
}

} // namespace TQ
