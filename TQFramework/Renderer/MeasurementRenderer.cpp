/*
 * Gives the base answers for advances: NaN for an unknown advance, which both conversions hand
 * through, so it stays NaN.
 */
#include "TQFramework/Renderer/MeasurementRenderer.h"

#include <limits>

namespace TQ {

double LMeasurementRenderer::MeasureAdvance(const WString&, const RCPtr<LFont>&) {
    return std::numeric_limits<double>::quiet_NaN();
}

float LMeasurementRenderer::WidthOfAdvance(double advance, const RCPtr<LFont>&) {
    return static_cast<float>(advance);
}

double LMeasurementRenderer::PenOffsetOfAdvance(double advance, const RCPtr<LFont>&) {
    return advance;
}

} // namespace TQ
