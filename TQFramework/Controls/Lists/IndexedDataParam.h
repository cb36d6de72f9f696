// The parameters of a checked list's check-box notices
// ("NID_ITEM_CHECK_CHANGE", "NID_ITEM_CHECKBOX_CLICKED") and of other item
// notices that name an item: the item's index with an optional data object,
// and, in the second class, a value (the check box's, 0 or 1). Plain heap
// objects made for each notice; counted; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LIndexedDataParam : public virtual LRefCountedObject {
public:
    LIndexedDataParam(const RCPtr<LRefCountedObject>& data_, int32_t index_) : data(data_), index(index_) {}

    // "LIndexedDataParam: Index = <index>, Data = " and the data's own text
    // (nothing without data).
    WString ToString() const override;

    RCPtr<LRefCountedObject> data;
    int32_t index = -1;
};

class LIndexedDataWithValueParam : public LIndexedDataParam {
public:
    static RCPtr<LIndexedDataWithValueParam> Create(const RCPtr<LRefCountedObject>& data, int32_t index,
                                                    double value);

    // The base's text, then " Value = " and the value with six decimals, as
    // "%lf" writes it in the C locale.
    WString ToString() const override;

    double value = 0.0;

private:
    LIndexedDataWithValueParam(const RCPtr<LRefCountedObject>& data_, int32_t index_, double value_)
        : LIndexedDataParam(data_, index_), value(value_) {}
};

} // namespace TQ
