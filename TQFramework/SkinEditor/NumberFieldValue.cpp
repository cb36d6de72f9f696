/*
 * Moves values between a number field's range units and the normalised value it stores, and takes
 * off the rounding noise of that trip on the way back. The whole-number readers share one cleaned
 * and limited source.
 */
#include "TQFramework/SkinEditor/NumberFieldValue.h"

#include "TQFramework/Controls/Text/NumericUpDown.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TQ {

namespace {

// The value without the noise of the trip through the normalised value.
double WholeNumberSource(const LNumericUpDown& field) {
    constexpr double kNoiseScale = 1e6;
    const double value = field.NormalizedToValue(field.GetValue());
    const double cleaned = std::round(value * kNoiseScale) / kNoiseScale;
    // Tested before the clamp because std::clamp lets a NaN through, and converting that to an
    // integer is undefined.
    if (!std::isfinite(cleaned))
        return 0.0;
    return std::clamp(cleaned, static_cast<double>(std::numeric_limits<int32_t>::min()),
                      static_cast<double>(std::numeric_limits<int32_t>::max()));
}

} // namespace

void ShowFieldValue(LNumericUpDown& field, double value) {
    field.SetValue(field.ValueToNormalized(value));
}

double ReadFieldValue(const LNumericUpDown& field) {
    const double value = field.NormalizedToValue(field.GetValue());
    const double scale = std::pow(10.0, field.GetDecimalPlaces());
    const double rounded = std::round(value * scale) / scale;
    // A value so large that scaling overflows is returned unrounded instead of as infinity.
    return std::isfinite(rounded) ? rounded : value;
}

int32_t ReadFieldRounded(const LNumericUpDown& field) {
    return static_cast<int32_t>(std::round(WholeNumberSource(field)));
}

int32_t ReadFieldTruncated(const LNumericUpDown& field) {
    return static_cast<int32_t>(std::trunc(WholeNumberSource(field)));
}

} // namespace TQ
