// What a control keeps of its value and text: the value, its range and range
// type, and the text its looks show. A base of LControl, which alone writes
// it; user-interface thread only.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LControl;

class LControlValueState {
public:
    double GetValue() const { return m_value; }
    double GetRangeMin() const { return m_rangeMin; }
    double GetRangeMax() const { return m_rangeMax; }
    int32_t GetRangeType() const { return m_rangeType; }
    const WString& GetText() const { return m_text; }

private:
    friend class LControl;

    double m_value = 0.0;
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    int32_t m_rangeType = 0;
    WString m_text;
};

} // namespace TQ
