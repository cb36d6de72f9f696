// The framework's rounding of drawing coordinates to whole numbers, by integer
// truncation (never the library's rounding calls), so that every back end and
// the control base land on the same pixels. Pure functions; any thread.
#pragma once

#include <cstdint>

namespace TQ {

// 2^-52: the tolerance below which an extent counts as empty and by which an
// edge just under a whole number counts as that number.
inline constexpr double kGeometryEpsilon = 2.220446049250313e-16;
// 2^-23: the single-precision counterpart, for coordinates that were floats.
inline constexpr double kFloatEpsilon = 1.1920928955078125e-07;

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
// than about e * tolerance below a whole number counts as that number.
inline double SnapEdgeDown(double e, double tolerance = kGeometryEpsilon) {
    return e >= 0.0 ? TruncateToWhole(e + e * tolerance) : TruncateToWhole(e - e * tolerance - 1.0);
}

// A whole number limited to the 32-bit range (NaN gives 0).
inline int32_t ClampToInt32(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Rounded half away from zero, saturating to the 32-bit range.
inline int32_t RoundToInt32(double v) {
    return ClampToInt32(RoundHalfAwayFromZero(v));
}

// A window coordinate: rounded half away from zero into the 32-bit range; NaN
// gives the smallest value, so an undefined edge lies outside every window.
inline int32_t RoundToWindowInt32(double v) {
    if (!(v == v))
        return INT32_MIN;
    return ClampToInt32(RoundHalfAwayFromZero(v));
}

// 2^52: the largest magnitude a whole-numbered double coordinate keeps.
inline constexpr double kCoordinateLimit = 4503599627370496.0;

// A coordinate limited to +-2^52 (NaN stays NaN).
inline double ClampCoordinate(double v) {
    return v > kCoordinateLimit ? kCoordinateLimit : (v < -kCoordinateLimit ? -kCoordinateLimit : v);
}

// Truncated toward zero, saturating to the 32-bit range.
inline int32_t TruncateToInt32(double v) {
    return ClampToInt32(TruncateToWhole(v));
}

} // namespace TQ
