/*
 * Builds the text form of the item notices' parameters, the derived class adding its value to the
 * base's text, and makes the parameter with a value as a counted heap object.
 */
#include "TQFramework/Controls/Lists/IndexedDataParam.h"

#include "TQFramework/Controls/NumberText.h"

namespace TQ {

WString LIndexedDataParam::ToString() const {
    WString text = WString::Format(L"LIndexedDataParam: Index = %d, Data = ", index);
    if (data)
        text += data->ToString();
    return text;
}

RCPtr<LIndexedDataWithValueParam> LIndexedDataWithValueParam::Create(const RCPtr<LRefCountedObject>& data,
                                                                     int32_t index, double value) {
    return RCPtr<LIndexedDataWithValueParam>(new LIndexedDataWithValueParam(data, index, value));
}

WString LIndexedDataWithValueParam::ToString() const {
    // The qualified call runs the base's version; an unqualified one would call this override
    // again without end.
    return LIndexedDataParam::ToString() + WString(L" Value = ") + WString(NumberText::FormatFixed(value, 6));
}

} // namespace TQ
