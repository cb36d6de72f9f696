#include "TQFramework/SkinEditor/NumberFieldValue.h"

#include "TQFramework/Controls/Text/NumericUpDown.h"

#include <cmath>

namespace TQ {

void ShowFieldValue(LNumericUpDown& field, double value) {
    field.SetValue(field.ValueToNormalized(value));
}

double ReadFieldValue(const LNumericUpDown& field) {
    const double value = field.NormalizedToValue(field.GetValue());
    const double scale = std::pow(10.0, field.GetDecimalPlaces());
    const double rounded = std::round(value * scale) / scale;
    return std::isfinite(rounded) ? rounded : value;
}

} // namespace TQ
