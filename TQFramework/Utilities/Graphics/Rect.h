// A rectangle as origin plus extent (x, y, width, height), never two corners,
// in doubles, floats or integers. Plain value; any thread.
#pragma once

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

    friend constexpr bool operator==(const RectT& a, const RectT& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

} // namespace TQ
