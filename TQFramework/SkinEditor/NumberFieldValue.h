// The values of the editor panels' number fields, shown and read through the
// field's value range (its normalised value). A value reads back as the
// field shows it, rounded to its decimal places: the trip through the
// normalised value leaves noise (12 comes back as 11.999999999998) that an
// owner would otherwise write into the skin. User-interface thread.
#pragma once

#include <cstdint>

namespace TQ {

class LNumericUpDown;

// The field shows value (clamped into its range).
void ShowFieldValue(LNumericUpDown& field, double value);
// The field's value in range units, rounded to its decimal places.
double ReadFieldValue(const LNumericUpDown& field);
// The field's value as a whole number of pixels, the trip's noise taken off
// first (12 stays 12) and limited to 32 bits: rounded half away from zero
// (2.5 gives 3, -2.5 gives -3), or truncated toward zero (2.9 gives 2, -2.9
// gives -2).
int32_t ReadFieldRounded(const LNumericUpDown& field);
int32_t ReadFieldTruncated(const LNumericUpDown& field);

} // namespace TQ
