// The framework's rounding of drawing coordinates to whole numbers, by integer
// truncation (never the library's rounding calls), so that every back end and
// the control base land on the same pixels. Pure functions; any thread.
#pragma once

#include <cstdint>

namespace TQ {

// 2^-52: the tolerance below which an extent counts as empty and by which an
// edge just under a whole number counts as that number.
inline constexpr double kGeometryEpsilon = 2.220446049250313e-16;

// Truncation toward zero. Values beyond +-2^62 are limited first and NaN gives
// 0, so the conversion to an integer is always defined.
inline double TruncateToWhole(double v) {
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    if (!(v == v))
        return 0.0;
    if (v > kLimit)
        return kLimit;
    if (v < -kLimit)
        return -kLimit;
    return static_cast<double>(static_cast<int64_t>(v));
}

// Rounds half away from zero: x + 0.5 truncated at or above 0, x - 0.5 below.
inline double RoundHalfAwayFromZero(double v) {
    return TruncateToWhole(v >= 0.0 ? v + 0.5 : v - 0.5);
}

// Snaps an edge down to a whole number; an edge at or above 0 that lies less
// than about e * 2^-52 below a whole number counts as that number.
inline double SnapEdgeDown(double e) {
    return e >= 0.0 ? TruncateToWhole(e + e * kGeometryEpsilon)
                    : TruncateToWhole(e - e * kGeometryEpsilon - 1.0);
}

} // namespace TQ
