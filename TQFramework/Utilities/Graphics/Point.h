// A point (x, y) of drawing or window coordinates, in doubles, floats or
// integers. Plain value; any thread.
#pragma once

namespace TQ {

template <class T>
struct PointT {
    T x{};
    T y{};

    constexpr PointT() = default;
    constexpr PointT(T x_, T y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const PointT& a, const PointT& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr PointT operator+(const PointT& a, const PointT& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr PointT operator-(const PointT& a, const PointT& b) { return {a.x - b.x, a.y - b.y}; }
};

} // namespace TQ
