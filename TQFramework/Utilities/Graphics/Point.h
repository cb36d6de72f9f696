// A point (x, y) of drawing or window coordinates, in doubles, floats or
// integers. Plain value; any thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <type_traits>

namespace TQ {

template <class T>
struct PointT {
    T x{};
    T y{};

    constexpr PointT() = default;
    constexpr PointT(T x_, T y_) : x(x_), y(y_) {}

    // Window coordinates of a point: each coordinate rounded half away from
    // zero into the 32-bit range, NaN giving the smallest value.
    static PointT<long> Round(const PointT& point) requires std::is_floating_point_v<T> {
        return {RoundToWindowInt32(point.x), RoundToWindowInt32(point.y)};
    }

    friend constexpr bool operator==(const PointT& a, const PointT& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr PointT operator+(const PointT& a, const PointT& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr PointT operator-(const PointT& a, const PointT& b) { return {a.x - b.x, a.y - b.y}; }
};

} // namespace TQ
