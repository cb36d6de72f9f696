// The values of the editor panels' number fields, shown and read through the
// field's value range (its normalised value). A value reads back as the
// field shows it, rounded to its decimal places: the trip through the
// normalised value leaves noise (12 comes back as 11.999999999998) that an
// owner would otherwise write into the skin. User-interface thread.
#pragma once

namespace TQ {

class LNumericUpDown;

// The field shows value (clamped into its range).
void ShowFieldValue(LNumericUpDown& field, double value);
// The field's value in range units, rounded to its decimal places.
double ReadFieldValue(const LNumericUpDown& field);

} // namespace TQ
