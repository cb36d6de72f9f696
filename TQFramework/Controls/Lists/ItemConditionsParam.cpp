/*
 * Makes the counted heap object that carries a row's condition change, handing the words and the
 * point to the base parameter and keeping the item's index, look and pointer state itself.
 */
#include "TQFramework/Controls/Lists/ItemConditionsParam.h"

namespace TQ {

LItemConditionsParam::LItemConditionsParam(uint32_t previous_, uint32_t current_,
                                           const PointT<double>& point_, int32_t itemIndex_,
                                           int32_t lookIndex_, bool mouseOver_)
    : LConditionsParam(previous_, current_, point_), itemIndex(itemIndex_), lookIndex(lookIndex_),
      mouseOver(mouseOver_ ? 1 : 0) {}

RCPtr<LItemConditionsParam> LItemConditionsParam::Create(uint32_t previous, uint32_t current,
                                                         const PointT<double>& point, int32_t itemIndex,
                                                         int32_t lookIndex, bool mouseOver) {
    // The constructor is private, so an instance begins on the heap and in a counted pointer.
    return RCPtr<LItemConditionsParam>(
        new LItemConditionsParam(previous, current, point, itemIndex, lookIndex, mouseOver));
}

} // namespace TQ
