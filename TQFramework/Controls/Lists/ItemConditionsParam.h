// The parameter of a list box's item notices ("NID_ITEM_HOVER_CONDITION_CHANGE",
// "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE"): the item control's condition words
// and press point, with the index of the item it shows, its active look and
// whether the pointer is over it. A plain heap object, not pooled, made for
// each notice; counted; user-interface thread.
#pragma once

#include "TQFramework/ControlBase/ConditionsParam.h"

#include <cstddef>
#include <cstdint>

namespace TQ {

class LItemConditionsParam : public LConditionsParam {
public:
    static RCPtr<LItemConditionsParam> Create(uint32_t previous, uint32_t current,
                                              const PointT<double>& point, int32_t itemIndex,
                                              int32_t lookIndex, bool mouseOver);

    // Not from the conditions' pool, whose cells are the base record's size.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    int32_t itemIndex = -1;
    int32_t lookIndex = -1;
    // 0 or 1.
    int32_t mouseOver = 0;

private:
    LItemConditionsParam(uint32_t previous_, uint32_t current_, const PointT<double>& point_,
                         int32_t itemIndex_, int32_t lookIndex_, bool mouseOver_);
};

} // namespace TQ
